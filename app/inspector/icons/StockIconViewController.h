#pragma once

#include "app/inspector/icons/IconBrowserViewController.h"

#include <QString>

class IconSelectorTarget;
class QListView;
class QMimeData;
class StockIconListModel;
struct Notification;

// Posted with the page as object after the user reordered the stock icons.
inline constexpr char StockIconsChangedNotification[] = "StockIconsChangedNotification";
// Private drag type of reordering drags.
inline constexpr char StockIconDragDropType[] = "com.brindlecraft.StockIconDragDropData";

// The stock icon page of the icon picker: the catalogue in the user's order. A click hands the
// icon to the target; in edit mode the icons are reordered by dropping one onto another.
class StockIconViewController : public IconBrowserViewController
{
    Q_OBJECT

public:
    explicit StockIconViewController(IconSelectorTarget *delegate, QWidget *parent = nullptr);
    ~StockIconViewController() override;

    QAbstractItemView *browserView() const override;
    QListView *collectionView() const { return m_collectionView; }
    qsizetype dragSourceIndex() const { return m_dragSourceIndex; }

    void setToolbar(IconPickerToolbarController *toolbar) override;
    void setEditing(bool editing) override;
    void clearSelection();
    // Null when nothing is selected.
    QString selectedIconName() const;

    // Drag and drop, edit mode only. Starting a drag remembers the source; null when no drag may
    // start there.
    QMimeData *pasteboardWriterForItemAtIndex(qsizetype index);
    // onItem false means between items, which is refused.
    bool validateDrop(qsizetype index, bool onItem) const;
    bool acceptDrop(qsizetype index, bool onItem);

    void stockIconsChanged(const Notification &notification);

private:
    void selectionDidChange();
    void reloadData();

    QListView *m_collectionView = nullptr;
    StockIconListModel *m_model = nullptr;
    qint64 m_iconSize = 32;
    IconSelectorTarget *m_delegate = nullptr;
    qsizetype m_dragSourceIndex = -1;
};
