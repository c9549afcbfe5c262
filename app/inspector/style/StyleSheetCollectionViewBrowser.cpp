/*
 * Shows the style manager's sheets as preview tiles and lets the user pick one or, in edit mode,
 * drag them into a new order. The model keeps no copy of the list, so a row is an index into the
 * manager's current order and the grid must be reloaded when that order changes. User selections
 * reach the delegate through selectionDidChange(), while selections made by code go through
 * selectIndexQuietly() and stay silent. A drag must first record its source row in
 * m_dragSourceIndex, or validateDrop() refuses the drop.
 */
#include "app/inspector/style/StyleSheetCollectionViewBrowser.h"

#include "app/inspector/icons/ImageGridView.h"
#include "core/render/StylePreviewCache.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheet.h"
#include "platform/foundation/NotificationCenter.h"

#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QList<std::shared_ptr<StyleSheet>> &orderedSheets()
{
    return StyleManager::styleManager().orderedStyleSheets();
}

} // namespace

void StyleCollectionViewItem::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // Pen, brush, font and render hints all change below. The view uses the same painter for other
    // tiles, so the state has to be restored at the end.
    painter->save();
    const QPalette &palette = option.palette;
    const QRect rect = option.rect;
    const bool emphasized = option.state & QStyle::State_Selected;
    if (emphasized) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::Highlight));
        painter->drawRoundedRect(QRectF(rect), 6, 6);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(rect, palette.color(QPalette::Midlight));
    }
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    // The preview is capped at the height of the tile, and the name gets what is left. If the tile
    // is 100 high and the preview 80, the text rectangle is 20 high.
    const QRect previewRect(rect.x(), rect.y(), rect.width(),
                            std::min(PreviewHeight, rect.height()));
    if (!image.isNull()) {
        QSizeF size = image.deviceIndependentSize();
        // Leaves a margin of 2 on each side and only shrinks, never enlarges. In a 104 x 84
        // preview area a 200 x 100 image has 100 x 80 available, becomes 100 x 50 and is then
        // centred.
        const QSizeF available = QSizeF(previewRect.size()) - QSizeF(4, 4);
        if (size.width() > available.width() || size.height() > available.height())
            size.scale(available, Qt::KeepAspectRatio);
        const QRectF target(previewRect.x() + (previewRect.width() - size.width()) / 2,
                            previewRect.y() + (previewRect.height() - size.height()) / 2,
                            size.width(), size.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    }
    // Names come from style files: always plain text, elided to the tile.
    const QRect textRect(rect.x() + 4, previewRect.bottom() + 1, rect.width() - 8,
                         rect.bottom() - previewRect.bottom());
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->setFont(option.font);
    painter->setPen(palette.color(emphasized ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(name, Qt::ElideRight, textRect.width()));
    painter->restore();
}

class StyleSheetListModel : public ImageGridModel<StyleSheetCollectionViewBrowser>
{
public:
    explicit StyleSheetListModel(StyleSheetCollectionViewBrowser *owner)
        : ImageGridModel(owner, StyleSheetDragDropType)
    { }

    int rowCount(const QModelIndex &parent) const override
    {
        // The list is flat, so a valid parent, which would be a tile, has no children.
        return parent.isValid() ? 0 : int(orderedSheets().size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row is checked against the current list, because the view may still ask for a row
        // that existed before the list shrank.
        const QList<std::shared_ptr<StyleSheet>> &sheets = orderedSheets();
        if (!index.isValid() || index.row() >= sheets.size())
            return {};
        const std::shared_ptr<StyleSheet> &sheet = sheets.at(index.row());
        if (role == Qt::DecorationRole)
            return StylePreviewCache::instance().stylePreviewImage(sheet);
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return sheet->description();
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Drops onto a tile are offered so that they can be refused: only drops between tiles
        // move a sheet.
        return editableFlags(index, owner()->editing());
    }

    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int /*column*/,
                         const QModelIndex &parent) const override
    {
        if (!isOwnMove(data, action))
            return false;
        // dropMimeData() converts the position in the same way, so what is offered during the drag
        // agrees with what acceptDrop() takes.
        const auto [index, onItem] = dropTarget(row, parent, orderedSheets().size());
        return owner()->validateDrop(index, onItem);
    }

    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int /*column*/,
                      const QModelIndex &parent) override
    {
        if (!isOwnMove(data, action)) {
            reload();
            return false;
        }
        const auto [index, onItem] = dropTarget(row, parent, orderedSheets().size());
        return owner()->acceptDrop(index, onItem);
    }
};

StyleSheetCollectionViewBrowser::StyleSheetCollectionViewBrowser(
    const std::shared_ptr<StyleSheet> &initialStyleSheet, StyleSheetBrowserDelegate *delegate,
    QWidget *parent)
    : StyleSheetBrowserBase(delegate, parent)
{
    viewDidLoad(initialStyleSheet);
}

StyleSheetCollectionViewBrowser::~StyleSheetCollectionViewBrowser()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void StyleSheetCollectionViewBrowser::viewDidLoad(
    const std::shared_ptr<StyleSheet> &initialStyleSheet)
{
    m_collectionView = new ImageGridView(this);
    m_collectionView->setObjectName(QStringLiteral("styleSheetGrid"));
    m_model = new StyleSheetListModel(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_collectionView);

    setUpImageGrid(m_collectionView, QSize(ItemWidth, ItemHeight));
    // The view does not delete a delegate that is replaced, so the old one is freed by hand, and
    // only after the new one is in place.
    QAbstractItemDelegate *plain = m_collectionView->itemDelegate();
    m_collectionView->setItemDelegate(
        new StyleCollectionViewItem(QSize(ItemWidth, ItemHeight), m_collectionView));
    delete plain;
    m_collectionView->setSpacing(ItemSpacing / 2);
    // Dragging stays off until setEditing() turns it on.
    m_collectionView->setDragEnabled(false);
    m_collectionView->setAcceptDrops(false);
    m_collectionView->setModel(m_model);
    m_collectionView->dragEnded = [this] {
        draggingSessionEnded();
    };
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(); });

    const qsizetype selected = selectStyleSheetEx(initialStyleSheet);
    if (selected >= 0)
        m_collectionView->scrollTo(m_model->index(int(selected)),
                                   QAbstractItemView::PositionAtCenter);

    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(StyleSheetOrderChangedNotification), nullptr,
        [this](const Notification &notification) {
            // The grid that made the move has already reloaded and selected the moved tile in
            // acceptDrop(). A reload here could lose that selection, so only other grids react.
            if (notification.object != this)
                reloadData();
        });
}

QListView *StyleSheetCollectionViewBrowser::collectionView() const
{
    return m_collectionView;
}

qsizetype StyleSheetCollectionViewBrowser::selectedStyleSheetIndex() const
{
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void StyleSheetCollectionViewBrowser::selectStyleSheet(const std::shared_ptr<StyleSheet> &sheet)
{
    selectStyleSheetEx(sheet);
}

qsizetype
StyleSheetCollectionViewBrowser::selectStyleSheetEx(const std::shared_ptr<StyleSheet> &sheet)
{
    // Sheets are matched by pointer, not by content. A null or unlisted sheet gives -1, which
    // clears the selection.
    const qsizetype index = sheet ? orderedSheets().indexOf(sheet) : -1;
    selectIndexQuietly(index);
    if (index >= 0)
        m_collectionView->scrollTo(m_model->index(int(index)), QAbstractItemView::PositionAtCenter);
    return index;
}

void StyleSheetCollectionViewBrowser::selectIndexQuietly(qsizetype index)
{
    // A counter rather than a flag, so that nested quiet sections stay silent until the outermost
    // one ends. The selection signal arrives during the calls below, while the counter is still
    // raised.
    ++m_changingSelection;
    QItemSelectionModel *selection = m_collectionView->selectionModel();
    selection->clearSelection();
    if (index >= 0 && index < m_model->rowCount({})) {
        const QModelIndex item = m_model->index(int(index));
        // Sets the current item along with the selection, so keyboard movement starts from this
        // tile.
        selection->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    }
    --m_changingSelection;
}

void StyleSheetCollectionViewBrowser::reloadData()
{
    // Keeps selection changes caused by the reload from applying a sheet. Callers that need a
    // certain tile selected must select it again afterwards.
    ++m_changingSelection;
    m_model->reload();
    --m_changingSelection;
}

void StyleSheetCollectionViewBrowser::setEditing(bool editing)
{
    StyleSheetBrowserBase::setEditing(editing);
    m_collectionView->setDragEnabled(editing);
    m_collectionView->setAcceptDrops(editing);
}

void StyleSheetCollectionViewBrowser::selectionDidChange()
{
    if (m_changingSelection > 0 || !delegate())
        return;
    const qsizetype index = selectedStyleSheetIndex();
    // In edit mode a click only picks a sheet for the tool strip and does not apply it to the map.
    // An empty or outdated selection ends here too.
    if (editing() || index < 0 || index >= orderedSheets().size()) {
        delegate()->updateButtonsState();
        return;
    }
    delegate()->applyStyleSheet(orderedSheets().at(index));
}

QMimeData *StyleSheetCollectionViewBrowser::pasteboardWriterForItemAtIndex(qsizetype index)
{
    if (!editing() || index < 0 || index >= orderedSheets().size())
        return nullptr;
    // The row travels in this member, since the data below does not say which sheet is being
    // dragged.
    m_dragSourceIndex = index;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(StyleSheetDragDropType), QByteArrayLiteral("Hello"));
    return data;
}

bool StyleSheetCollectionViewBrowser::validateDrop(qsizetype index, bool onItem) const
{
    // Only drops between tiles that would change the order.
    if (m_dragSourceIndex < 0 || onItem)
        return false;
    // An index names the gap before that tile. For source row 2, gaps 2 and 3 both leave the sheet
    // where it is, so they are refused.
    return index != m_dragSourceIndex && index != m_dragSourceIndex + 1;
}

bool StyleSheetCollectionViewBrowser::acceptDrop(qsizetype index, bool onItem)
{
    const qsizetype source = m_dragSourceIndex;
    // Validation reads m_dragSourceIndex, so it has to come before the reset on the next line. The
    // local copy serves the rest of the method.
    const bool valid = validateDrop(index, onItem);
    m_dragSourceIndex = -1;
    // Dropped before a tile further on, the sheet lands just before that tile.
    const qsizetype target = valid && source < index ? index - 1 : index;
    // Taking the sheet out moves the later ones up by one. Dragging B in A, B, C, D, E to gap 4
    // gives target 3 and the order A, C, D, B, E; dragging E to gap 1 keeps target 1.
    const bool moved
        = valid && StyleManager::styleManager().moveStyleSheetFromIndex(source, target);
    reloadData();
    if (!moved)
        return false;
    selectIndexQuietly(std::min(target, orderedSheets().size() - 1));
    // Passing this browser as the sender lets its own observer skip the notification.
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(StyleSheetOrderChangedNotification), this);
    // The quiet selection above does not reach the delegate, so the buttons are updated
    // explicitly.
    if (delegate())
        delegate()->updateButtonsState();
    return true;
}

void StyleSheetCollectionViewBrowser::draggingSessionEnded()
{
    // Covers drags that end without a drop on this grid, so that an old source row cannot make a
    // later drop look valid.
    m_dragSourceIndex = -1;
}
