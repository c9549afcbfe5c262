#pragma once

#include "app/inspector/icons/CollectionImageViewItem.h"
#include "app/inspector/icons/CollectionViewEx.h"

#include <QAbstractListModel>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>

#include <functional>

// A wrapping grid of same-sized pictures that are picked one at a time and reordered by dragging.
// Drops go straight to the model, whose rules decide; the list view's own item moving is not
// wanted.
class ImageGridView : public CollectionViewEx
{
public:
    static constexpr int SectionInset = 4;

    explicit ImageGridView(QWidget *parent)
        : CollectionViewEx(parent)
    {
        setViewportMargins(SectionInset, SectionInset, SectionInset, SectionInset);
    }

    // Told when a drag that started here has ended, dropped anywhere or not.
    std::function<void()> dragEnded;

protected:
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        CollectionViewEx::dragMoveEvent(event);
        copyWhenForeign(event);
    }
    void dropEvent(QDropEvent *event) override
    {
        QAbstractItemView::dropEvent(event);
        copyWhenForeign(event);
    }
    void startDrag(Qt::DropActions supportedActions) override
    {
        QListView::startDrag(supportedActions);
        if (dragEnded)
            dragEnded();
    }

private:
    // What comes from elsewhere (text, pictures, files) is taken as a copy: a source told that
    // its data moved would delete it. A grid's own items (from this grid, or another window's
    // grid of the same kind) carry its private drag type, the model's first type.
    void copyWhenForeign(QDropEvent *event) const
    {
        if (!event->isAccepted() || event->source() == this
            || !(event->possibleActions() & Qt::CopyAction))
            return;
        const QStringList types = model() ? model()->mimeTypes() : QStringList();
        if (!types.isEmpty() && event->mimeData() && event->mimeData()->hasFormat(types.first()))
            return;
        event->setDropAction(Qt::CopyAction);
    }
};

// The grid's common settings, once the owner knows its item size.
inline void setUpImageGrid(QListView *view, const QSize &itemSize)
{
    // A wrapping left-to-right list rather than icon mode: its drop positions are before, on and
    // after an item along the line, where icon mode's are above and below.
    view->setViewMode(QListView::ListMode);
    view->setFlow(QListView::LeftToRight);
    view->setWrapping(true);
    view->setResizeMode(QListView::Adjust);
    view->setUniformItemSizes(true);
    view->setItemDelegate(new CollectionImageViewItem(itemSize, view));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::MoveAction);
}

// The drag side of such a grid's model: one private drag type, moves only, and the owner writes
// the drag data and remembers the source.
template<typename Owner> class ImageGridModel : public QAbstractListModel
{
public:
    ImageGridModel(Owner *owner, const char *dragType)
        : QAbstractListModel(owner)
        , m_owner(owner)
        , m_dragType(QString::fromLatin1(dragType))
    { }

    QStringList mimeTypes() const override { return {m_dragType}; }

    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        if (indexes.isEmpty())
            return nullptr;
        return m_owner->pasteboardWriterForItemAtIndex(indexes.first().row());
    }

    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    // The owner's items changed as a whole.
    void reload()
    {
        this->beginResetModel();
        this->endResetModel();
    }

protected:
    Owner *owner() const { return m_owner; }
    // Where a drop lands, as (index, onto that item): the view names a drop onto an item by the
    // item as parent and no row, a drop between items by the row before which it lands, and a
    // drop on empty space by neither (after the last of `count` items).
    static std::pair<qsizetype, bool> dropTarget(int row, const QModelIndex &parent,
                                                 qsizetype count)
    {
        if (parent.isValid() && row < 0)
            return {parent.row(), true};
        if (row >= 0)
            return {row, false};
        return {count, false};
    }
    // A grid whose items are dragged to new places only while it is being edited.
    static Qt::ItemFlags editableFlags(const QModelIndex &index, bool editing)
    {
        if (!index.isValid())
            return editing ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (editing)
            flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        return flags;
    }
    bool isOwnMove(const QMimeData *data, Qt::DropAction action) const
    {
        return data && data->hasFormat(m_dragType) && action == Qt::MoveAction;
    }

private:
    Owner *m_owner;
    QString m_dragType;
};
