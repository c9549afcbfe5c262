#pragma once

#include "app/inspector/icons/CollectionImageViewItem.h"
#include "app/inspector/style/StyleSheetBrowserBase.h"

class ImageGridView;
class QListView;
class QMimeData;
class StyleSheetListModel;

// Private drag type of reordering drags.
inline constexpr char StyleSheetDragDropType[] = "com.brindlecraft.StyleSheetDragDropData";
// Posted with the browser that moved a sheet as object; the other browsers reload.
inline constexpr char StyleSheetOrderChangedNotification[] = "StyleSheetOrderChangedNotification";

// A grid tile: the sheet's preview above its name, the name drawn as plain text. Selected tiles,
// and the tile under a drop, are drawn emphasised.
class StyleCollectionViewItem : public CollectionImageViewItem
{
    Q_OBJECT

public:
    static constexpr int PreviewHeight = 108;

    using CollectionImageViewItem::CollectionImageViewItem;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// The style-sheet grid: every sheet of the style manager, in the user's order, as a preview tile.
// A click applies the sheet; in edit mode tiles are reordered by dragging, and every grid of the
// application follows.
class StyleSheetCollectionViewBrowser : public StyleSheetBrowserBase
{
    Q_OBJECT

public:
    static constexpr int ItemWidth = 192;
    static constexpr int ItemHeight = 127;
    static constexpr int ItemSpacing = 8;

    // The initial sheet is selected once the grid is loaded.
    StyleSheetCollectionViewBrowser(const std::shared_ptr<StyleSheet> &initialStyleSheet,
                                    StyleSheetBrowserDelegate *delegate,
                                    QWidget *parent = nullptr);
    ~StyleSheetCollectionViewBrowser() override;

    QListView *collectionView() const;
    qsizetype dragSourceIndex() const { return m_dragSourceIndex; }

    qsizetype selectedStyleSheetIndex() const override;
    void selectStyleSheet(const std::shared_ptr<StyleSheet> &sheet) override;
    // Answers the selected index, -1 when the sheet is not listed.
    qsizetype selectStyleSheetEx(const std::shared_ptr<StyleSheet> &sheet);
    void reloadData() override;
    void setEditing(bool editing) override;

    // Drag and drop, edit mode only. `onItem` false means before the item at the index.
    QMimeData *pasteboardWriterForItemAtIndex(qsizetype index);
    bool validateDrop(qsizetype index, bool onItem) const;
    bool acceptDrop(qsizetype index, bool onItem);
    void draggingSessionEnded();

private:
    void viewDidLoad(const std::shared_ptr<StyleSheet> &initialStyleSheet);
    void selectIndexQuietly(qsizetype index);
    void selectionDidChange();

    ImageGridView *m_collectionView = nullptr;
    StyleSheetListModel *m_model = nullptr;
    qsizetype m_dragSourceIndex = -1;
    // Raised while the browser changes the selection itself.
    int m_changingSelection = 0;
};
