#pragma once

#include "app/inspector/icons/IconBrowserViewController.h"

#include <QString>
#include <QStringList>

#include <memory>

class CustomIconListModel;
class CustomImageStore;
class IconSelectorTarget;
class QListView;
class QMimeData;

// Private drag type of reordering drags.
inline constexpr char CustomIconDragDropType[] = "com.brindlecraft.CustomIconDragDropData";

// The my-icons browser: the pictures of the custom-icon store in the user's order, kept in
// "custom-icons-order.plist". A click hands the picture to the target; in edit mode pictures are
// added from files, deleted and reordered by dragging.
class CustomIconViewController : public IconBrowserViewController
{
    Q_OBJECT

public:
    static constexpr int ItemSide = 40;
    static constexpr int ItemSpacing = 5;

    explicit CustomIconViewController(IconSelectorTarget *delegate, QWidget *parent = nullptr);
    ~CustomIconViewController() override;

    QAbstractItemView *browserView() const override;
    QListView *collectionView() const { return m_collectionView; }
    const QStringList &imageHashes() const { return m_imageHashes; }
    qsizetype dragSourceIndex() const { return m_dragSourceIndex; }

    void setToolbar(IconPickerToolbarController *toolbar) override;
    void setEditing(bool editing) override;

    // Null without a support folder.
    static QString orderedHashesFileName();
    void saveOrderedHashes() const;
    // The saved order, less the pictures that are gone, then the store's new pictures.
    void loadImageFiles();

    // Null when nothing, or nothing inside the list, is selected.
    QString selectedImageHash() const;
    qsizetype indexOfImageHash(const QString &hash) const;
    void clearSelection();
    void selectIconAtIndex(qsizetype index);
    void updateButtonStates() override;

    void addIcon() override;
    void deleteIcon() override;

    // Drag and drop, edit mode only. `onItem` false means before the item at the index.
    QMimeData *pasteboardWriterForItemAtIndex(qsizetype index);
    bool validateDrop(qsizetype index, bool onItem) const;
    bool acceptDrop(qsizetype index, bool onItem);
    void draggingSessionEnded();

private:
    void selectionDidChange();

    IconSelectorTarget *m_delegate = nullptr;
    std::shared_ptr<CustomImageStore> m_images;
    QStringList m_imageHashes;
    QListView *m_collectionView = nullptr;
    CustomIconListModel *m_model = nullptr;
    qsizetype m_dragSourceIndex = -1;
    // Raised while the controller changes the selection itself.
};
