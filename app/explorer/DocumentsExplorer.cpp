/*
 * Fills the list of recent maps from the URL cache, or from search matches while a filter is set,
 * and opens the map whose row gets selected. Notifications about stored images, the URL cache and
 * changed maps lead back to the listing, while rename, delete and clear are handed to
 * DocumentServices without touching the rows here. m_navigationLock is held while a map opens and
 * keeps listing and selection code from running in between. Thumbnails that are not stored yet
 * wait in a queue of map ids and are rendered one per turn of the event loop.
 */
#include "app/explorer/DocumentsExplorer.h"

#include "app/explorer/ThumbnailsCommand.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandItems.h"
#include "app/kit/Presenters.h"
#include "app/storage/DocumentServices.h"
#include "app/storage/DocumentURLCache.h"
#include "app/storage/search/MindMapSearchCache.h"
#include "app/storage/search/MindMapSearchInfo.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/EditorInterface.h"
#include "platform/foundation/FileDate.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

DocumentsExplorer::DocumentsExplorer(qint32 mode, DocumentServices *services, Clock *clock,
                                     QWidget *parent)
    // Thumbnails come from the document services' store, which saving keeps up to date.
    : FileListExplorer(mode, mode == NavigateMode || mode == MapLinkMode, false, parent)
    , m_services(services ? services : &DocumentServices::instance())
    , m_renameSupported(mode == NavigateMode)
    , m_invalidateTimer(clock)
{
    FileListAdapter *list = adapter();
    CloudTableView *table = tableView();
    // provider() reads m_services, which the initializer list has already set.
    MindMapProvider *owner = provider();
    list->setCaseSensitive(owner ? owner->hasCaseSensitiveIds() : true);
    list->setReadOnly(!m_renameSupported);
    const QVariant shown = UserDefaults::standardUserDefaults().objectForKey(showThumbnailsKey());
    // Without a stored choice the thumbnails are shown; a stored false is needed to hide them.
    m_showThumbnails = canShowThumbnails() && (!shown.isValid() || shown.toBool());
    list->setShowThumbnails(m_showThumbnails);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    table->setEmptyText(localized("caption_recent_files_list"));
    // A click selects a row and thereby opens its map, so editing a name starts with the edit key
    // and not with a click.
    table->setEditTriggers(m_renameSupported ? QAbstractItemView::EditKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });

    // The first two observers name the object they listen to; the third passes none, as a changed
    // map is not tied to one sender here.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QLatin1String(customImagesChangedNotification),
                       m_services->thumbnailImages(),
                       [this](const Notification &) { thumbnailsChanged(); });
    center.addObserver(this, QLatin1String(DocumentsURLCacheChangeNotification),
                       m_services->urlCache(), [this](const Notification &) { refreshListing(); });
    center.addObserver(this, QStringLiteral("AfterChangingMindMapNotification"), nullptr,
                       [this](const Notification &) { refreshListing(); });
}

DocumentsExplorer::~DocumentsExplorer()
{
    // The observers and the timer hold callbacks that capture this, so both are ended before the
    // members go.
    NotificationCenter::defaultCenter().removeObserver(this);
    m_invalidateTimer.stop();
}

QString DocumentsExplorer::showThumbnailsKey()
{
    return QStringLiteral("DocumentsExplorer.ShowThumbnails");
}

MindMapProvider *DocumentsExplorer::provider() const
{
    return m_services->provider();
}

void DocumentsExplorer::refreshListing()
{
    // Rebuilding the rows while a map is being opened would disturb the very selection that is
    // being acted on.
    if (m_navigationLock || !active() || explorerMode() != NavigateMode)
        return;
    QList<std::shared_ptr<FileListItem>> items;
    // The item's path holds the map's id, not its place on disk. Opening, renaming, deleting and
    // thumbnails all pass item->path() on as that id. A map whose file does not exist still gets a
    // row, without size and date.
    const auto makeItem = [](const QString &url, const QString &mindMapId) {
        auto item = std::make_shared<FileListItem>(FileListItem::NativeMap);
        item->setFileName(QFileInfo(url).fileName());
        item->setPath(mindMapId);
        const QFileInfo info(url);
        if (info.exists()) {
            item->setSize(quint64(info.size()));
            item->setModified(getDateOfItemAtPath(url));
        }
        return item;
    };
    CloudTableView *table = tableView();
    if (!searchFilter().isEmpty()) {
        table->setEmptyText(localized("map_list_no_search_matches"));
        MindMapProvider *owner = provider();
        const std::shared_ptr<MindMapSearchCache> cache
            = owner ? owner->buildSearchCache() : nullptr;
        if (cache) {
            for (const std::shared_ptr<MindMapSearchInfo> &match :
                 cache->getSearchMatches(searchFilter(), fullTextSearch())) {
                // A match whose id leads to no URL is left out, since the row takes its name, size
                // and date from that URL.
                const QString url = m_services->securityScopedURLForFileId(match->mindMapId());
                if (!url.isEmpty())
                    items.append(makeItem(url, match->mindMapId()));
            }
        }
    } else {
        table->setEmptyText(localized("caption_recent_files_list"));
        if (DocumentURLCache *cache = m_services->urlCache()) {
            for (const std::shared_ptr<DocumentURLCacheItem> &entry : cache->items())
                items.append(makeItem(entry->url(), entry->mindMapId()));
        }
    }
    // The rows are sorted before the adapter gets them, and the selection comes last because it
    // has to be found among the new rows.
    FileListAdapter::sortItems(items, false);
    adapter()->assignItems(items, false);
    selectCurrentMindMap();
}

void DocumentsExplorer::selectCurrentMindMap()
{
    if (isMoveToFolderMode(explorerMode()) || m_navigationLock)
        return;
    EditorInterface *editor = editorInterface();
    MindMapStorage *storage = editor ? editor->currentStorage() : nullptr;
    // A map of another provider has no row to follow here, so the selection is left alone.
    if (!storage || storage->provider() != provider())
        return;
    // When the open map is not listed, for instance because the search filters it out, a row left
    // selected would point at a different map. An ordinary selection change would run
    // tableViewSelectionDidChange() and open a map, hence the quiet calls.
    if (!selectPathQuietly(storage->id()) && selectedFileListItem())
        clearSelectionQuietly();
}

void DocumentsExplorer::tableViewSelectionDidChange()
{
    if (explorerMode() != NavigateMode || m_navigationLock)
        return;
    FileListItem *item = selectedFileListItem();
    EditorInterface *editor = editorInterface();
    MindMapProvider *owner = provider();
    if (!item || !editor || !owner)
        return;
    // Until the lock is released, refreshListing(), selectCurrentMindMap() and a nested call of
    // this method return at once.
    m_navigationLock = true;
    // The id is copied first, because item is a bare pointer into the list and should not be
    // relied on once the editor has run.
    const QString path = item->path();
    editor->asyncOpenMindMap(owner->id(), path, QVariant());
    m_navigationLock = false;
    // The open map stayed (its edit could not be written): its row is selected again.
    MindMapStorage *shown = editor->currentStorage();
    // Selecting again waits for the next turn, when the selection change being handled now has
    // finished.
    if (shown && shown->id() != path)
        QTimer::singleShot(0, this, [this] { selectCurrentMindMap(); });
}

void DocumentsExplorer::setSearchBar(MindMapSearchField *field)
{
    // A field that is already this page's search bar is not lent again, just enabled.
    if (field != searchBar())
        lendSearchBar(field);
    if (field)
        field->setEnabled(true);
}

void DocumentsExplorer::thumbnailsChanged()
{
    if (!active() || !m_showThumbnails)
        return;
    // Waiting 0.1 seconds lets a run of store changes, such as several maps saved together, be
    // gathered before the thumbnails are dropped.
    m_invalidateTimer.start(ThumbnailInvalidationDelay, [this] {
        m_invalidateTimer.stop();
        adapter()->invalidateThumbnails();
    });
}

void DocumentsExplorer::fetchThumbnail(FileListItem *item)
{
    // The unavailable mark keeps a map that gave no picture from being queued again each time its
    // row asks.
    if (!item || item->isDirectory() || !item->thumbnail().isNull() || item->thumbnailUnavailable())
        return;
    const QString mindMapId = item->path();
    // The store is keyed by a hash of the map's id, so the id has to go through hashForFileId()
    // first.
    const QImage stored
        = m_services->thumbnailImages()->customImageWithHash(hashForFileId(mindMapId));
    if (!stored.isNull()) {
        item->setThumbnail(stored);
        return;
    }
    // One not stored yet is rendered from the map, which means reading it: later, one at a
    // turn, never while rows are laid out. The store then reports it and the list reloads.
    if (!m_thumbnailQueue.contains(mindMapId))
        m_thumbnailQueue.append(mindMapId);
    // With two or more ids waiting, a turn is already scheduled and each turn schedules the next,
    // so just a queue of one needs a start.
    if (m_thumbnailQueue.size() == 1)
        QTimer::singleShot(0, this, &DocumentsExplorer::renderQueuedThumbnail);
}

void DocumentsExplorer::renderQueuedThumbnail()
{
    // An earlier turn may already have emptied the queue.
    if (m_thumbnailQueue.isEmpty())
        return;
    // Reading and drawing a map holds the window up: a window not on screen yet shows first what
    // it opened (a big map's own paint would otherwise wait for its thumbnail), for a while.
    const QWindow *handle = isVisible() ? window()->windowHandle() : nullptr;
    // The wait is bounded: 40 rounds of 50 ms make about 2 seconds, after which the thumbnail is
    // rendered even if the window is still not exposed. A page that is not visible has no handle
    // here and does not wait.
    if (handle && !handle->isExposed() && m_thumbnailWaits < ThumbnailScreenWaits) {
        ++m_thumbnailWaits;
        QTimer::singleShot(ThumbnailScreenWait, this, &DocumentsExplorer::renderQueuedThumbnail);
        return;
    }
    m_thumbnailWaits = 0;
    const QString mindMapId = m_thumbnailQueue.constFirst();
    const QImage image = m_services->getThumbnailForFileId(mindMapId);
    // The id stays at the head while it is rendered, so that fetchThumbnail() finds it in the
    // queue and does not add it a second time.
    m_thumbnailQueue.removeFirst();
    // The listing may have been rebuilt since the id was queued, so the rows are looked up by id
    // now instead of being remembered as pointers.
    for (const std::shared_ptr<FileListItem> &item : adapter()->items()) {
        if (item->path() != mindMapId)
            continue;
        if (image.isNull())
            item->setThumbnailUnavailable(true);
        else
            item->setThumbnail(image);
    }
    // Going through the event loop between two maps lets input and painting in.
    if (!m_thumbnailQueue.isEmpty())
        QTimer::singleShot(0, this, &DocumentsExplorer::renderQueuedThumbnail);
}

void DocumentsExplorer::setShowThumbnails(bool show)
{
    if (!canShowThumbnails() || show == m_showThumbnails)
        return;
    m_showThumbnails = show;
    adapter()->setShowThumbnails(show);
    UserDefaults::standardUserDefaults().setBool(show, showThumbnailsKey());
    if (show)
        refreshListing();
}

void DocumentsExplorer::rename()
{
    if (!m_renameSupported)
        return;
    const QModelIndexList rows = tableView()->selectionModel()->selectedRows();
    // Through the base class the public one-argument edit() is found, even if a subclass declares
    // an edit() of its own that would hide it.
    if (!rows.isEmpty())
        static_cast<QAbstractItemView *>(tableView())->edit(rows.first());
}

void DocumentsExplorer::renameFileItem(FileListItem *item, const QString &newName)
{
    if (m_renameSupported && item)
        m_services->renameMindMap(item->path(), newName);
}

void DocumentsExplorer::deleteItem()
{
    FileListItem *item = selectedFileListItem();
    if (!item)
        return;
    AlertRequest alert;
    alert.messageText = localized("explorer_delete_file_title");
    // The localized text marks the name with %s, while the formatter is given %@: "Delete %s?"
    // becomes "Delete %@?" before the file name goes in.
    alert.informativeText = formatWithArguments(
        localized("explorer_delete_file_message").replace(QLatin1String("%s"), QLatin1String("%@")),
        {item->fileName()});
    // The order fixes the numbers used below: 0 is delete, 1 is cancel. Swapping the titles alone
    // would make cancel delete the map.
    alert.buttons = {localized("action_delete"), localized("cancel_button_title")};
    // The file goes for good: Return keeps it.
    alert.defaultButton = 1;
    // Copied before the alert runs, since the list can be rebuilt while it is up and item may then
    // be gone.
    const QString mindMapId = item->path();
    if (AlertPresenter::presenter()->runAlert(alert, window()).button == 0)
        m_services->deleteMindMap(mindMapId);
}

void DocumentsExplorer::clearHistory()
{
    m_services->clearHistory();
}

// Selectors that only this file names.
namespace Action {
constexpr QLatin1String clearHistory("clearHistory:");
constexpr QLatin1String refreshListing("refreshListing:");
} // namespace Action

namespace {

using Page = const DocumentsExplorer;

// For commands offered in every mode; refreshListing() itself still returns early outside
// NavigateMode.
bool always(Page &)
{
    return true;
}

bool browsing(Page &page)
{
    return page.explorerMode() == NavigateMode;
}

bool itemSelected(Page &page)
{
    return browsing(page) && page.selectedFileListItem();
}

using D = DocumentsExplorer;

// Each row joins a selector to its method, its test and its label. The context menu and
// validateAction() both read these rows, so a new command needs its row here.
constexpr DocumentsExplorerCommand documentsExplorerRows[] = {
    {Action::rename, &D::rename, {}, itemSelected, {.key = "map_list_rename"}},
    {Action::delete_, &D::deleteItem, {}, itemSelected, {.key = "action_delete"}},
    {Action::clearHistory, &D::clearHistory, {}, browsing, {.key = "action_clear_history"}},
    ThumbnailsCommand::row(&D::toggleShowThumbnails),
    {Action::refreshListing, &D::refreshListing, {}, always, {.key = "action_refresh"}},
};

} // namespace

const CommandTable<DocumentsExplorerCommand> &DocumentsExplorer::commands()
{
    static const CommandTable<DocumentsExplorerCommand> table(documentsExplorerRows);
    return table;
}

bool DocumentsExplorer::validateAction(const QString &action) const
{
    // An unknown selector finds no row and counts as disabled.
    const DocumentsExplorerCommand *command = commands().find(action);
    return command && command->answer(*this).enabled;
}

QMenu *DocumentsExplorer::updatedContextMenu()
{
    if (explorerMode() != NavigateMode)
        return nullptr;
    if (!m_contextMenu)
        m_contextMenu = new QMenu(this);
    QMenu *menu = m_contextMenu;
    // The one menu is kept and refilled each time, so its items fit the present selection.
    menu->clear();
    const auto add = [&](QLatin1String selector) {
        // The result of find() is used unchecked, so every selector added below must have a row in
        // the table.
        addCommandItem(menu, *commands().find(selector), *this);
    };
    if (selectedFileListItem()) {
        if (m_renameSupported)
            add(Action::rename);
        add(Action::delete_);
    }
    add(Action::clearHistory);
    if (canShowThumbnails()) {
        menu->addSeparator();
        add(Action::toggleShowThumbnails);
    }
    add(Action::refreshListing);
    return menu;
}

QMenu *DocumentsExplorer::menuForEvent(QContextMenuEvent *event)
{
    if (explorerMode() != NavigateMode)
        return nullptr;
    // The selection has to be settled before the menu is built, because the items for rename and
    // delete depend on it.
    selectRowForMenu(event);
    return updatedContextMenu();
}
