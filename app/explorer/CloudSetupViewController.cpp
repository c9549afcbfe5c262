/*
 * Shows the directory providers as rows and turns drags and button clicks into calls on a
 * DirectoryProvidersEditor. The table works out where a drop lands and reports the move through
 * moveHandler, which the page connects to the editor. Adding, removing and moving do not touch the
 * rows here; they change when reloadDirectoryProviders() runs and fetches the list afresh. The
 * page does not own the editor, which may be null.
 */
#include "app/explorer/CloudSetupViewController.h"

#include "platform/foundation/Localized.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One chooser shared by all pages, empty until setFolderChooser() is called.
CloudSetupViewController::FolderChooser &folderChooser()
{
    static CloudSetupViewController::FolderChooser chooser;
    return chooser;
}

} // namespace

CloudSetupTableView::CloudSetupTableView(QWidget *parent)
    : QListWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CloudSetupTableView::beginDrag(int row)
{
    m_dragSourceIndex = row;
}

std::pair<int, bool> CloudSetupTableView::proposedDrop(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return {count(), false};
    const QRect rect = visualRect(index);
    // The top and bottom quarters of a row mean the gaps beside it, the middle means the row
    // itself. For row 2 of height 44, spanning y 88 to 131, the margin is 11: y 90 gives gap 2, y
    // 110 the row, y 125 gap 3. At least 2 pixels are kept for very low rows.
    const int margin = std::max(2, rect.height() / 4);
    if (position.y() < rect.top() + margin)
        return {index.row(), false};
    if (position.y() > rect.bottom() - margin)
        return {index.row() + 1, false};
    return {index.row(), true};
}

bool CloudSetupTableView::validateDrop(int row, bool, const QObject *source) const
{
    // A negative source index means no drag of ours is running. Drags from other widgets and drops
    // back onto the source row are refused too.
    if (row == m_dragSourceIndex || m_dragSourceIndex < 0 || source != this)
        return false;
    // count() is refused here, so the end of the list is reached by dropping on the last row,
    // which acceptDrop() turns into count().
    return row >= 0 && row < count();
}

bool CloudSetupTableView::acceptDrop(int row, bool onRow)
{
    if (row == m_dragSourceIndex || m_dragSourceIndex < 0)
        return false;
    const qsizetype from = m_dragSourceIndex;
    // A drop on a row below the source lands after it: the move places downward moves before
    // the index it is given.
    const qsizetype to = onRow && row > from ? row + 1 : row;
    // Cleared before the callback, which may lead to a rebuilt list; a second drop from the same
    // drag is then refused.
    m_dragSourceIndex = -1;
    if (moveHandler)
        moveHandler(from, to);
    return true;
}

// Replaces the base version, which would remove the dragged row itself after a move; here the
// editor's list decides the order.
void CloudSetupTableView::startDrag(Qt::DropActions)
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    beginDrag(rows.first().row());
    auto *data = new QMimeData;
    // Only the format name is checked on drop, never these bytes. The dragged row travels in
    // m_dragSourceIndex.
    data->setData(QLatin1String(DragType), QByteArrayLiteral("Hello"));
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    // exec() returns when the drag is over. A cancelled drag never reaches acceptDrop(), so the
    // source index is reset here as well.
    m_dragSourceIndex = -1;
}

void CloudSetupTableView::dragEnterEvent(QDragEnterEvent *event)
{
    // Checks only that the drag is ours; the target row is judged on each move and again on the
    // drop.
    if (event->mimeData()->hasFormat(QLatin1String(DragType)) && event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CloudSetupTableView::dragMoveEvent(QDragMoveEvent *event)
{
    const auto [row, onRow] = proposedDrop(event->position().toPoint());
    if (event->mimeData()->hasFormat(QLatin1String(DragType))
        && validateDrop(row, onRow, event->source())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CloudSetupTableView::dropEvent(QDropEvent *event)
{
    const auto [row, onRow] = proposedDrop(event->position().toPoint());
    // acceptDrop() must stay last in the chain, since it performs the move and uses up the source
    // index.
    if (event->mimeData()->hasFormat(QLatin1String(DragType))
        && validateDrop(row, onRow, event->source()) && acceptDrop(row, onRow)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Pages already open pick up the change in their add button at the next reload.
void CloudSetupViewController::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

CloudSetupViewController::CloudSetupViewController(DirectoryProvidersEditor *editor,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setWindowTitle(localized("action_manage_directories"));
    auto *layout = new QVBoxLayout(this);
    m_headerLabel = new QLabel(this);
    m_headerLabel->setWordWrap(true);
    m_headerLabel->setTextFormat(Qt::PlainText);
    m_headerLabel->setText(QStringLiteral("%1\n\n%2\n\n%3")
                               .arg(localized("windows_clouds_panel_hint_line_1a_new"),
                                    localized("windows_clouds_panel_hint_line_1b_new"),
                                    localized("windows_clouds_panel_hint_line_2")));
    layout->addWidget(m_headerLabel);
    m_tableView = new CloudSetupTableView(this);
    m_tableView->moveHandler = [this](qsizetype from, qsizetype to) {
        if (m_editor)
            m_editor->moveDirectoryProvider(nullptr, from, to);
    };
    layout->addWidget(m_tableView, 1);
    m_addButton = new QPushButton(localized("action_add_directory"), this);
    m_addButton->setEnabled(bool(folderChooser()));
    connect(m_addButton, &QPushButton::clicked, this, [this] { addDirectoryClicked(); });
    layout->addWidget(m_addButton, 0, Qt::AlignLeft);
    reloadDirectoryProviders();
}

void CloudSetupViewController::reloadDirectoryProviders()
{
    // The shared pointers are kept so that a row number can be turned back into its provider. List
    // and rows are rebuilt together, which keeps those numbers matching.
    m_providers = m_editor ? m_editor->directoryProviders()
                           : QList<std::shared_ptr<DirectoryProvider>>();
    m_addButton->setEnabled(bool(folderChooser()));
    // Deletes the old rows along with their cell widgets, including the disconnect buttons.
    m_tableView->clear();
    for (qsizetype row = 0; row < m_providers.size(); ++row) {
        const std::shared_ptr<DirectoryProvider> &provider = m_providers.at(row);
        auto *item = new QListWidgetItem(m_tableView);
        item->setSizeHint(QSize(0, 44));
        auto *cell = new QWidget;
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(6, 2, 6, 2);
        auto *icon = new QLabel(cell);
        icon->setPixmap(QPixmap::fromImage(provider->iconImage()));
        cellLayout->addWidget(icon);
        auto *title = new QLabel(provider->title(), cell);
        // Plain text, so a title containing markup is shown literally.
        title->setTextFormat(Qt::PlainText);
        title->setToolTip(provider->rootURL());
        cellLayout->addWidget(title, 1);
        auto *remove = new QPushButton(localized("action_disconnect"), cell);
        remove->setProperty("row", int(row));
        connect(remove, &QPushButton::clicked, this, [this, row] { deleteProviderClicked(int(row)); });
        cellLayout->addWidget(remove);
        m_tableView->setItemWidget(item, cell);
    }
}

void CloudSetupViewController::addDirectoryClicked()
{
    if (!folderChooser() || !m_editor)
        return;
    const std::optional<DirectoryProviderProps> props = folderChooser()(window());
    // A cancelled choice or invalid properties end here without a message.
    if (props && props->isValid())
        m_editor->addDirectoryProvider(*props);
}

void CloudSetupViewController::deleteProviderClicked(int row)
{
    if (!m_editor || row < 0 || row >= m_providers.size())
        return;
    // The sidebar calls back to reload this list, which deletes the button that was clicked.
    const std::shared_ptr<DirectoryProvider> provider = m_providers.at(row);
    // Queued so that the click handler has returned before the button can go. The captured shared
    // pointer keeps the provider alive even if a reload replaces m_providers first, and the call
    // is dropped if this page is destroyed before it runs.
    QMetaObject::invokeMethod(
        this, [this, provider] {
            if (m_editor)
                m_editor->deleteDirectoryProvider(provider.get());
        },
        Qt::QueuedConnection);
}
