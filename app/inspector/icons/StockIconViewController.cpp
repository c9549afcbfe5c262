/*
 * Shows the stock icons in a grid that works in two modes. Outside edit mode a selection counts as
 * a pick: the name is completed with the size, sent to the delegate, recorded in the icon history,
 * and the selection is cleared. In edit mode items can be dragged onto one another to change the
 * shared order; the view filters positions, the model checks the drag type, and the controller
 * validates and carries out the move. A notification then makes the other grids reload.
 */
#include "app/inspector/icons/StockIconViewController.h"

#include "app/inspector/icons/ImageGridView.h"
#include "core/model/icons/IconHistoryStore.h"
#include "core/model/icons/IconProvider.h"
#include "core/model/icons/StockIcons.h"
#include "core/model/interfaces/IconSelectorTarget.h"
#include "platform/foundation/NotificationCenter.h"

#include <QMimeData>
#include <QVBoxLayout>

namespace {

constexpr int ItemSpacing = 5;

// Only points inside an item's picture count as onto that item.
class StockIconGridView : public ImageGridView
{
public:
    using ImageGridView::ImageGridView;

protected:
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // Ignoring the event over a gap shows the user that nothing can be dropped there.
        // dropEvent repeats the test, so the drop follows the same rule.
        if (!onItem(event->position().toPoint())) {
            event->ignore();
            return;
        }
        QListView::dragMoveEvent(event);
    }
    void dropEvent(QDropEvent *event) override
    {
        if (!onItem(event->position().toPoint())) {
            event->ignore();
            return;
        }
        ImageGridView::dropEvent(event);
    }

private:
    // The spacing between items belongs to no item.
    bool onItem(const QPoint &point) const
    {
        const QModelIndex index = indexAt(point);
        return index.isValid() && visualRect(index).contains(point);
    }
};

} // namespace

// Keeps a copy of the ordered names, where the row is the position in that order, and leaves the
// decision about drops to the controller.
class StockIconListModel : public ImageGridModel<StockIconViewController>
{
public:
    explicit StockIconListModel(StockIconViewController *page)
        : ImageGridModel(page, StockIconDragDropType)
    { }

    // Hides the base class's reload, which is not virtual, so it must be called through this type
    // for the names to be fetched again. The reset also makes the view forget its selection.
    void reload()
    {
        beginResetModel();
        m_names = FlatStockIcons::flatStockIcons().orderedIconNames();
        endResetModel();
    }

    QString nameAt(qsizetype row) const
    {
        return row >= 0 && row < m_names.size() ? m_names.at(row) : QString();
    }

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_names.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_names.size())
            return {};
        if (role == Qt::DecorationRole)
            return StockIcons::instance().iconNamed(m_names.at(index.row()));
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return m_names.at(index.row());
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Empty space takes no drops even while editing, unlike in editableFlags.
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (owner()->editing())
            flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        return flags;
    }

    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int /*column*/,
                         const QModelIndex &parent) const override
    {
        if (!isOwnMove(data, action))
            return false;
        // Onto an item the view passes the item as parent and no row.
        const bool onItem = parent.isValid() && row < 0;
        // For a drop onto row 7 the view passes row -1 with item 7 as parent, giving
        // validateDrop(7, true). Between items it passes a row and no parent item, which
        // validateDrop refuses.
        return owner()->validateDrop(onItem ? parent.row() : row, onItem);
    }

    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override
    {
        if (!canDropMimeData(data, action, row, column, parent))
            return false;
        // The check above passes only for a drop onto an item, so parent is valid here and its row
        // is the target.
        return owner()->acceptDrop(parent.row(), true);
    }

private:
    QStringList m_names;
};

StockIconViewController::StockIconViewController(IconSelectorTarget *delegate, QWidget *parent)
    : IconBrowserViewController(parent)
    , m_collectionView(new StockIconGridView(this))
    , m_model(new StockIconListModel(this))
    , m_delegate(delegate)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_collectionView);

    const QSize itemSize {int(m_iconSize), int(m_iconSize)};
    setUpImageGrid(m_collectionView, itemSize);
    m_collectionView->setSpacing(ItemSpacing);
    // Drops land on items, never between them.
    m_collectionView->setDragDropOverwriteMode(true);
    m_collectionView->setMouseTracking(true);
    m_collectionView->setModel(m_model);
    // The model starts empty; this first reload fills it.
    m_model->reload();

    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would be to another object or none.
    connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(); });

    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(StockIconsChangedNotification), nullptr,
        [this](const Notification &notification) { stockIconsChanged(notification); });
}

StockIconViewController::~StockIconViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

QAbstractItemView *StockIconViewController::browserView() const
{
    return m_collectionView;
}

void StockIconViewController::setToolbar(IconPickerToolbarController *toolbar)
{
    IconBrowserViewController::setToolbar(toolbar);
    // Stock icons can be neither added nor deleted.
    if (toolbar) {
        toolbar->removeAddButton();
        toolbar->removeDeleteButton();
    }
}

void StockIconViewController::setEditing(bool editing)
{
    IconBrowserViewController::setEditing(editing);
    // A highlight left from one mode should not carry over into the other. The empty selection
    // that results is not taken as a pick.
    clearSelection();
}

void StockIconViewController::clearSelection()
{
    m_collectionView->selectionModel()->clearSelection();
}

QString StockIconViewController::selectedIconName() const
{
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    return m_model->nameAt(selected.first().row());
}

// Runs on each selection change, including those caused by clearSelection below; these nested
// calls find no name and return. While editing, a selection is just a highlight and applies
// nothing.
void StockIconViewController::selectionDidChange()
{
    if (editing())
        return;
    const QString name = selectedIconName();
    if (name.isEmpty())
        return;
    // Without a topic to receive it the click only clears the selection.
    if (!enabled()) {
        clearSelection();
        return;
    }
    const bool large = toolbar() && toolbar()->largeSizeIcons();
    // The history receives this same name, size included, so picking it there repeats the size
    // chosen now.
    const QString iconName = FlatStockIcons::iconNameForBaseName(name, large ? 1 : 0);
    if (m_delegate)
        m_delegate->stockIconSelected(iconName, false);
    IconHistoryStore::instance().iconPicked(getStockIconProvider(), iconName);
    // The same icon may be picked again right away.
    clearSelection();
}

// Called by the model's mimeData when a drag begins; null outside edit mode or for a row out of
// range. The source row is kept in m_dragSourceIndex, and the drop is worked out from that field,
// not from the bytes. The caller takes over the returned data.
QMimeData *StockIconViewController::pasteboardWriterForItemAtIndex(qsizetype index)
{
    if (!editing() || index < 0 || index >= m_model->rowCount(QModelIndex()))
        return nullptr;
    m_dragSourceIndex = index;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(StockIconDragDropType), QByteArrayLiteral("Hello"));
    return data;
}

// Accepts an existing item other than the dragged one, and only while a source row is remembered.
// With source 3, a drop onto 5 is accepted and one onto 3 is refused.
bool StockIconViewController::validateDrop(qsizetype index, bool onItem) const
{
    if (!onItem || m_dragSourceIndex < 0)
        return false;
    return index >= 0 && index < m_model->rowCount(QModelIndex()) && index != m_dragSourceIndex;
}

bool StockIconViewController::acceptDrop(qsizetype index, bool onItem)
{
    if (!validateDrop(index, onItem))
        return false;
    FlatStockIcons::flatStockIcons().moveIconFromIndex(m_dragSourceIndex, index);
    // Reset only after the move has used it; the next drop then needs a new drag.
    m_dragSourceIndex = -1;
    reloadData();
    const qsizetype count = m_model->rowCount(QModelIndex());
    if (count > 0) {
        // The reload dropped the selection, so the target row is selected anew. The index is
        // capped at the last row: with 9 rows left, 9 becomes 8. In edit mode this selection does
        // not apply the icon.
        const QModelIndex selected = m_model->index(int(std::min(index, count - 1)));
        m_collectionView->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
        m_collectionView->scrollTo(selected, QAbstractItemView::PositionAtCenter);
    }
    // Posted with this as object so that stockIconsChanged skips the sender; reloading here again
    // would lose the selection just made.
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(StockIconsChangedNotification), this);
    return true;
}

void StockIconViewController::stockIconsChanged(const Notification &notification)
{
    if (notification.object != this)
        reloadData();
}

void StockIconViewController::reloadData()
{
    m_model->reload();
}
