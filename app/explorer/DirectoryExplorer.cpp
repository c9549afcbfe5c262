/*
 * Shows one provider's folder tree a level at a time, with m_pathStack holding the way from the
 * root to the folder listed. Navigation changes that stack and then calls refreshListing, which
 * fills the adapter from the disk or, while a search filter is set, from the provider's search
 * cache. In NavigateMode a newly selected map row opens in the editor, and a change of the
 * editor's map comes back through a notification that moves the selection or rebuilds the stack.
 * Renames, moves and deletions deal with open editors first, then change the disk directly or
 * through the provider.
 */
#include "app/explorer/DirectoryExplorer.h"

#include "app/explorer/ThumbnailsCommand.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandItems.h"
#include "app/kit/FileNameDialog.h"
#include "app/kit/Presenters.h"
#include "app/storage/ExternalDocument.h"
#include "app/storage/FilesProviderSupport.h"
#include "app/storage/StoredMapEditor.h"
#include "app/storage/search/MindMapSearchCache.h"
#include "app/storage/search/MindMapSearchInfo.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/interfaces/EditorInterface.h"
#include "platform/foundation/FileDate.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

DirectoryExplorer::NewDocumentHandler &newDocumentHandler()
{
    // One handler serves every page. It is an empty function until the application sets it, which
    // is why canMakeMap and newDocument test it before use.
    static DirectoryExplorer::NewDocumentHandler handler;
    return handler;
}

DirectoryExplorer::MoveTargetPicker &moveTargetPicker()
{
    static DirectoryExplorer::MoveTargetPicker picker;
    return picker;
}

// "%s" in the table's texts takes the file name.
QString deleteMessage(const char *key, const QString &name)
{
    // The stored text marks the name with %s, while formatWithArguments is handed %@, so the
    // marker is exchanged before the name goes in.
    return formatWithArguments(localized(key).replace(QLatin1String("%s"), QLatin1String("%@")),
                               {name});
}

} // namespace

void DirectoryExplorer::setNewDocumentHandler(NewDocumentHandler handler)
{
    newDocumentHandler() = std::move(handler);
}

void DirectoryExplorer::setMoveTargetPicker(MoveTargetPicker picker)
{
    moveTargetPicker() = std::move(picker);
}

QString DirectoryExplorer::sortOnDateKey(const QString &guid)
{
    // The key's spelling is kept as stored by earlier versions.
    return QStringLiteral("DirectoryBrowser.%1.SortOnData").arg(guid);
}

QString DirectoryExplorer::showThumbnailsKey(const QString &guid)
{
    return QStringLiteral("DirectoryBrowser.%1.ShowThumbnails").arg(guid);
}

QString DirectoryExplorer::dragDataType(const QString &guid)
{
    return QStringLiteral("com.brindlecraft.orvella.browser.%1.DataType").arg(guid);
}

DirectoryExplorer::DirectoryExplorer(qint32 mode,
                                     const std::shared_ptr<DirectoryProvider> &provider,
                                     QWidget *parent)
    : FileListExplorer(mode, mode == NavigateMode || mode == MapLinkMode, true, parent)
    , m_provider(provider)
{
    FileListAdapter *list = adapter();
    CloudTableView *table = tableView();
    // Set before the first listing, so that rows are handled by the provider's own rule on upper
    // and lower case from the start.
    list->setCaseSensitive(m_provider->hasCaseSensitiveIds());
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString guid = m_provider->guid();
    m_sortOnDate = defaults.boolForKey(sortOnDateKey(guid));
    const QVariant shown = defaults.objectForKey(showThumbnailsKey(guid));
    // A setting that was never stored counts as on: an invalid value gives true, a stored false
    // gives false. Where canShowThumbnails() refuses, the result is false whatever was stored.
    m_showThumbnails = canShowThumbnails() && (!shown.isValid() || shown.toBool());
    list->setShowThumbnails(m_showThumbnails);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_breadcrumbBar = new BreadcrumbBar(this);
    m_breadcrumbBar->setFixedHeight(22);
    layout->addWidget(m_breadcrumbBar);
    layout->addWidget(table, 1);
    table->setEmptyText(localized("map_list_empty_folder"));
    m_breadcrumbBar->setRootImage(m_provider->iconImage());
    m_breadcrumbBar->setRootCaption(m_provider->title());
    m_breadcrumbBar->setRootPath(m_provider->rootURL());
    m_breadcrumbBar->setNavigationListener(this);
    if (mode == NavigateMode) {
        // This replaces the triggers the table set for itself, so clicking a row that is already
        // selected no longer starts a rename; only the platform's edit key does.
        table->setEditTriggers(QAbstractItemView::EditKeyPressed);
        list->setDragDataFormat(dragDataType(guid));
    } else {
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setReadOnly(true);
    }
    // The connection belongs to the present selection model. Setting another model on the table
    // would bring a new selection model, and selections would no longer arrive here.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { tableViewDoubleClicked(index); });
    // The callback holds a bare pointer to this page, so the destructor has to remove the observer
    // before the page is gone.
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("AfterChangingMindMapNotification"), nullptr,
        [this](const Notification &) { currentMindMapChanged(); });
    // Comes last because it uses the breadcrumb bar and the adapter set up above.
    activateStateChanged();
}

DirectoryExplorer::~DirectoryExplorer()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The provider keeps a single observer, and another page may have taken the place since. It is
    // cleared only while it is still this page; onDeactivated follows the same rule.
    if (m_provider->observer() == this)
        m_provider->setObserver(nullptr);
}

void DirectoryExplorer::onActivated()
{
    // Clearing the filter may ask for a new listing. With the lock above zero refreshListing
    // returns at once, and the list is filled a single time by activateStateChanged.
    ++m_refreshLock;
    cancelSearchFilter();
    --m_refreshLock;
    activateStateChanged();
    // Pages in the picker modes do not register, so they leave the sidebar page's place as
    // observer alone.
    if (explorerMode() == NavigateMode)
        m_provider->setObserver(this);
}

void DirectoryExplorer::onDeactivated()
{
    if (m_provider->observer() == this)
        m_provider->setObserver(nullptr);
}

void DirectoryExplorer::activateStateChanged()
{
    // The order matters from here on: the filter is cleared before refreshListing, which would
    // list matches otherwise, the stack is rebuilt before it is read, and the map's row is
    // selected once the rows exist.
    m_pathStack.clear();
    m_breadcrumbBar->setPathItems({});
    adapter()->removeAllObjects();
    ++m_refreshLock;
    cancelSearchFilter();
    --m_refreshLock;
    if (MindMapSearchField *field = searchBar())
        field->setEnabled(true);
    rebuildStackForCurrentMindMap();
    refreshListing();
    selectCurrentMindMap();
}

void DirectoryExplorer::currentMindMapChanged()
{
    if (!active() || explorerMode() != NavigateMode)
        return;
    EditorInterface *editor = editorInterface();
    MindMapStorage *storage = editor ? editor->currentStorage() : nullptr;
    if (!storage || storage->provider() != m_provider.get())
        return;
    // The folder shown already holds the map: only the selection follows, so that a press
    // that opened the map can still drag its row.
    const FileListItem *selected = selectedFileListItem();
    // The tests run from cheap to costly. If the map's row is already selected nothing is touched,
    // else a quiet selection is tried; only when no such row is listed does the whole page get
    // rebuilt below.
    if (searchFilter().isEmpty() && pathStackTop() == QFileInfo(storage->id()).path()
        && ((selected && samePath(selected->path(), storage->id()))
            || selectPathQuietly(storage->id())))
        return;
    activateStateChanged();
}

void DirectoryExplorer::rebuildStackForCurrentMindMap()
{
    QString target;
    // When a target folder is being picked, the open map does not matter: target stays empty and
    // the page starts at the root.
    if (!isMoveToFolderMode(explorerMode())) {
        EditorInterface *editor = editorInterface();
        MindMapStorage *storage = editor ? editor->currentStorage() : nullptr;
        if (storage && storage->provider() == m_provider.get())
            target = QFileInfo(storage->id()).path();
    }
    rebuildStackForDirectory(target);
}

void DirectoryExplorer::rebuildStackForDirectory(const QString &target)
{
    m_pathStack.clear();
    const QString root = QDir::cleanPath(m_provider->rootURL());
    m_pathStack.append(root);
    const QString cleaned = QDir::cleanPath(target);
    // The added slash keeps a sibling out: with the root /maps, /maps/a is inside but /maps2/a is
    // not. An empty target, the root itself or a path outside leaves the root alone on the stack.
    if (target.isEmpty() || !cleaned.startsWith(root + QLatin1Char('/')))
        return;
    const QStringList parts
        = cleaned.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = root;
    // Each step adds one part to the path before it. Root /maps and target /maps/a/b give /maps,
    // /maps/a and /maps/a/b.
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        m_pathStack.append(path);
    }
}

void DirectoryExplorer::pushPath(const QString &path)
{
    // While a search is on, the list shows matches rather than the folder on top of the stack, so
    // the stack is not changed.
    if (!canChangePathStack())
        return;
    m_pathStack.append(path);
    refreshListing();
}

void DirectoryExplorer::popPath()
{
    // The root is the lowest entry and is never removed, so pathStackTop() still names a folder
    // after any number of steps back.
    if (m_pathStack.size() <= 1 || !canChangePathStack())
        return;
    m_pathStack.removeLast();
    refreshListing();
}

void DirectoryExplorer::goBack()
{
    popPath();
}

bool DirectoryExplorer::tableViewMoveLeft()
{
    popPath();
    // True even at the root, where popPath changes nothing: the table then treats the key as used
    // and the list does not act on it.
    return true;
}

void DirectoryExplorer::navigateToBreadcrumbPath(const QString &path)
{
    // The crumb for search results carries an empty path, which names no folder to go to.
    if (path.isEmpty() || !canChangePathStack())
        return;
    rebuildStackForDirectory(path);
    refreshListing();
}

QList<BreadcrumbBarPathItem> DirectoryExplorer::breadcrumbPathItems(const QString &folder) const
{
    QList<BreadcrumbBarPathItem> items;
    const QString root = QDir::cleanPath(m_provider->rootURL());
    // The bar has its own root entry, so the root is left out of the items. The stack /maps,
    // /maps/a, /maps/a/b yields the crumbs a and b, and the root folder yields none.
    if (root.isEmpty() || QDir::cleanPath(folder) == root)
        return items;
    for (const QString &path : m_pathStack) {
        if (path == root)
            continue;
        items.append({QFileInfo(path).fileName(), path});
        if (path == folder)
            break;
    }
    return items;
}

qint32 DirectoryExplorer::fileListItemTypeFilter() const
{
    // A bit mask that loadContentsOfDirectory tests with &. A type of 2 passes both masks, while a
    // type of 4 passes 6 but not 250. Folders are listed without this test.
    return explorerMode() == DocumentLinkMode ? 250 : 6;
}

void DirectoryExplorer::refreshListing()
{
    // Calls that arrive while the page is inactive or locked are dropped, not kept for later, so
    // code that holds the lock must list the folder itself if it needs to.
    if (!active() || m_refreshLock > 0)
        return;
    CloudTableView *table = tableView();
    if (!searchFilter().isEmpty()) {
        m_breadcrumbBar->setPathItems({{localized("map_list_search_results"), QString()}});
        m_breadcrumbBar->setBarEnabled(false);
        table->setEmptyText(localized("map_list_no_search_matches"));
        adapter()->removeAllObjects();
        loadSearchMatches();
        return;
    }
    const QString folder = pathStackTop();
    if (folder.isEmpty())
        return;
    m_breadcrumbBar->setPathItems(breadcrumbPathItems(folder));
    m_breadcrumbBar->setBarEnabled(true);
    table->setEmptyText(localized("map_list_empty_folder"));
    // Picker pages browse the same provider without changing the path it takes as shown.
    if (explorerMode() == NavigateMode)
        m_provider->setShownPath(folder);
    // The path is copied out because the item belongs to the rows that are about to be removed.
    // The same path finds the new row afterwards.
    const FileListItem *selected = selectedFileListItem();
    const QString selectedPath = selected ? selected->path() : QString();
    // The scroll position is kept unless the list stands at its top.
    const int scroll = table->verticalScrollBar()->value();
    adapter()->removeAllObjects();
    loadContentsOfDirectory(folder);
    table->verticalScrollBar()->setValue(scroll);
    if (!selectedPath.isEmpty())
        selectPathQuietly(selectedPath);
}

void DirectoryExplorer::loadContentsOfDirectory(const QString &folder)
{
    const qint32 filter = fileListItemTypeFilter();
    QList<std::shared_ptr<FileListItem>> items;
    // Sorting is left to sortItems, which follows the user's choice. Hidden entries are not asked
    // for and so do not appear.
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &info : entries) {
        // isDir() follows links, so a link to a folder is listed as a folder too.
        if (info.isDir()) {
            auto item = std::make_shared<FileListItem>(FileListItem::Folder);
            item->setPath(info.filePath());
            item->setFileName(info.fileName());
            items.append(item);
            continue;
        }
        if (!info.isFile())
            continue;
        // suffix() is the part after the last dot, so plan.old.txt is judged by txt alone.
        const qint32 type = FileListItem::extensionToItemType(info.suffix());
        if (!(type & filter))
            continue;
        auto item = std::make_shared<FileListItem>(type);
        item->setPath(info.filePath());
        item->setFileName(info.fileName());
        item->setModified(getDateOfItemAtPath(info.filePath()));
        item->setSize(quint64(info.size()));
        items.append(item);
    }
    FileListAdapter::sortItems(items, m_sortOnDate);
    adapter()->assignItems(items, false);
}

void DirectoryExplorer::loadSearchMatches()
{
    // If building the cache leads back to refreshListing, the inner call ends here, and the outer
    // one fills the list once the cache is ready.
    if (m_isBuilding)
        return;
    m_isBuilding = true;
    const std::shared_ptr<MindMapSearchCache> cache = m_provider->buildSearchCache();
    m_isBuilding = false;
    // Without a cache the list stays empty, since refreshListing has removed the rows already.
    if (!cache)
        return;
    QList<std::shared_ptr<FileListItem>> items;
    for (const std::shared_ptr<MindMapSearchInfo> &match :
         cache->getSearchMatches(searchFilter(), fullTextSearch())) {
        auto item = std::make_shared<FileListItem>(FileListItem::NativeMap);
        // The map's id serves as the row's path, so opening, moving and deleting a match work just
        // as for a row of a folder.
        item->setPath(match->mindMapId());
        item->setFileName(match->title());
        item->setModified(match->timestamp());
        item->setSize(match->size());
        items.append(item);
    }
    FileListAdapter::sortItems(items, m_sortOnDate);
    adapter()->assignItems(items, true);
}

void DirectoryExplorer::selectCurrentMindMap()
{
    if (isMoveToFolderMode(explorerMode()))
        return;
    EditorInterface *editor = editorInterface();
    MindMapStorage *storage = editor ? editor->currentStorage() : nullptr;
    if (!storage || storage->provider() != m_provider.get())
        return;
    // If the open map is not in the list, a selected row of another map would mislead and is
    // cleared. A selected folder stays selected.
    if (!selectPathQuietly(storage->id()) && selectedMindMapItem())
        clearSelectionQuietly();
}

FileListItem *DirectoryExplorer::selectedMindMapItem() const
{
    FileListItem *item = selectedFileListItem();
    return item && item->isOvmxMindMap() ? item : nullptr;
}

void DirectoryExplorer::tableViewSelectionDidChange()
{
    // The lock is held while a map is being opened, so selection changes caused by the opening do
    // not open a map in turn.
    if (m_navigationLock || explorerMode() != NavigateMode)
        return;
    FileListItem *item = selectedMindMapItem();
    EditorInterface *editor = editorInterface();
    if (!item || !editor)
        return;
    const QString path = item->path();
    // The refill waits for the event loop, because replacing the rows now would change the model
    // while its selection signal is still being delivered.
    if (!QFileInfo(path).isFile()) {
        // The row outlived its file (renamed, moved or deleted meanwhile): the list is filled
        // again instead of opening what is not there, which would close the open map.
        QTimer::singleShot(0, this, [this] {
            refreshListing();
            selectCurrentMindMap();
        });
        return;
    }
    // path is a copy, so it stays valid for the comparison below even if the opening refills the
    // list and drops the item.
    m_navigationLock = true;
    editor->asyncOpenMindMap(m_provider->id(), path, QVariant());
    m_navigationLock = false;
    // The open map stayed (its edit could not be written): its row is selected again.
    MindMapStorage *shown = editor->currentStorage();
    if (shown && shown->id() != path)
        QTimer::singleShot(0, this, [this] { selectCurrentMindMap(); });
}

void DirectoryExplorer::tableViewDoubleClicked(const QModelIndex &index)
{
    FileListItem *item = adapter()->itemAt(index.row());
    // Only folders react. A map row in the sidebar has been opened by the click that selected it.
    if (item && item->isDirectory())
        pushPath(item->path());
}

void DirectoryExplorer::setSearchBar(MindMapSearchField *field)
{
    lendSearchBar(field);
}

void DirectoryExplorer::setDefaultFocus()
{
    tableView()->setFocus();
}

void DirectoryExplorer::setShowThumbnails(bool show)
{
    if (!canShowThumbnails() || show == m_showThumbnails)
        return;
    m_showThumbnails = show;
    adapter()->setShowThumbnails(show);
    UserDefaults::standardUserDefaults().setBool(show, showThumbnailsKey(m_provider->guid()));
    if (show)
        refreshListing();
}

void DirectoryExplorer::setSortOnDate(bool sortOnDate)
{
    // Choosing the order already in force ends here, without storing the setting or filling the
    // list again.
    if (sortOnDate == m_sortOnDate)
        return;
    m_sortOnDate = sortOnDate;
    UserDefaults::standardUserDefaults().setBool(sortOnDate, sortOnDateKey(m_provider->guid()));
    refreshListing();
}

QString DirectoryExplorer::selectedBrowserItem() const
{
    const FileListItem *item = selectedFileListItem();
    // When picking a target, the answer is the folder being shown, not the selected row, so a
    // subfolder has to be entered to be chosen. In the sidebar nothing is picked and the answer is
    // empty.
    switch (explorerMode()) {
    case DocumentLinkMode:
        return item && !item->isDirectory() ? item->path() : QString();
    case MapLinkMode:
        return item && item->isOvmxMindMap() ? item->path() : QString();
    case MoveToFolderMode:
        return pathStackTop();
    default:
        return QString();
    }
}

QString DirectoryExplorer::selectedBrowserItemTitle() const
{
    const QString path = selectedBrowserItem();
    const QString root = m_provider->rootURL();
    if (path.isEmpty() || !path.startsWith(root))
        return path;
    QString rest = path.mid(root.size());
    if (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    // With the root /maps and the title Work, /maps/a/x becomes [Work]/a/x, and the root itself
    // becomes [Work]/.
    return QStringLiteral("[%1]/%2").arg(m_provider->title(), rest);
}

// Selectors that only this file names.
namespace Action {
constexpr QLatin1String addFolder("addFolder:");
constexpr QLatin1String goBack("goBack:");
constexpr QLatin1String moveToFolder("moveToFolder:");
} // namespace Action

namespace {

using Page = const DirectoryExplorer;

bool searching(Page &page)
{
    return !page.searchFilter().isEmpty();
}

// Changes to the folder's items are offered while the page browses a folder.
bool browsing(Page &page)
{
    return page.explorerMode() == NavigateMode && !page.pathStack().isEmpty();
}

bool canGoBack(Page &page)
{
    // The same two conditions that popPath checks, so the command is enabled exactly when a step
    // back is possible.
    return !searching(page) && page.pathStack().size() > 1;
}

bool canAddFolder(Page &page)
{
    // A new folder needs one folder to go into, which a list of matches does not give.
    return browsing(page) && !searching(page);
}

bool canMakeMap(Page &page)
{
    return canAddFolder(page) && bool(newDocumentHandler());
}

bool itemSelected(Page &page)
{
    // This holds during a search too, so matches can be deleted and moved. Renaming asks for more
    // in canRename.
    return browsing(page) && page.selectedFileListItem();
}

bool canMove(Page &page)
{
    return itemSelected(page) && bool(moveTargetPicker());
}

bool canRename(Page &page)
{
    return itemSelected(page) && !searching(page);
}

using D = DirectoryExplorer;

// Each row ties a selector to the method it runs, the test that enables it and its title. The
// order here does not set the order of the context menu, which updatedContextMenu decides. Going
// back has no title and is not put in that menu.
constexpr DirectoryExplorerCommand directoryExplorerRows[] = {
    {Action::newDocument, &D::newDocument, {}, canMakeMap, {.key = "action_new_mindmap"}},
    {Action::rename, &D::rename, {}, canRename, {.key = "map_list_rename"}},
    {Action::moveToFolder, &D::moveToFolder, {}, canMove, {.key = "action_move_to_folder"}},
    {Action::delete_, &D::deleteItem, {}, itemSelected, {.key = "action_delete"}},
    {Action::addFolder, &D::addFolder, {}, canAddFolder, {.key = "action_add_folder"}},
    ThumbnailsCommand::row(&D::toggleShowThumbnails),
    {Action::goBack, &D::goBack, {}, canGoBack},
};

} // namespace

const CommandTable<DirectoryExplorerCommand> &DirectoryExplorer::commands()
{
    static const CommandTable<DirectoryExplorerCommand> table(directoryExplorerRows);
    return table;
}

bool DirectoryExplorer::validateAction(const QString &action) const
{
    const DirectoryExplorerCommand *command = commands().find(action);
    // An action without a row in the table is reported as disabled.
    return command && command->answer(*this).enabled;
}

void DirectoryExplorer::newDocument()
{
    if (!newDocumentHandler())
        return;
    // The stack still holds a folder during a search, but the list does not show it, so the choice
    // of folder is left to the handler.
    const QString folder = searchFilter().isEmpty() ? pathStackTop() : QString();
    newDocumentHandler()(folder);
}

void DirectoryExplorer::addFolder()
{
    const QString folder = pathStackTop();
    if (!searchFilter().isEmpty() || folder.isEmpty())
        return;
    const QString name = FileNameDialog::selectNewFileName(FileNameDialog::NewFolder);
    if (name.isEmpty() || !isPlainFileName(name))
        return;
    // mkpath would make both levels of a name such as a/b, hence the check of the name above.
    // Nothing is listed here; changes on the disk reach the page through directoryContentsChanged.
    QDir(folder).mkpath(name);
}

void DirectoryExplorer::rename()
{
    FileListItem *item = selectedFileListItem();
    if (!item || pathStackTop().isEmpty())
        return;
    // Committing editors can write files and so report changes to this page. The lock keeps the
    // rows in place, because item points to one of them and is read again below.
    ++m_refreshLock;
    EditorInterfaces::commitAllEditors();
    --m_refreshLock;
    const bool folder = item->isDirectory();
    const QString path = item->path();
    // For a file the dialog edits the name without its extension, which is kept here and put back
    // later. A folder named v1.2 has no extension in this sense and is edited whole.
    const QString extension = folder ? QString() : QFileInfo(item->fileName()).suffix();
    const QString name = FileNameDialog::selectNewFileName(
        folder ? FileNameDialog::RenameFolder : FileNameDialog::RenameMindMap,
        folder ? item->fileName() : item->justFileName());
    if (name.isEmpty())
        return;
    // For a file the typed text plan and the extension txt give plan.txt. From here on only copies
    // are used, since the rows may have changed while the dialog was open.
    const QString newName = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    if (m_provider->renamePath(path, folder, newName))
        showRenamedItem(QFileInfo(path).path() + QLatin1Char('/') + newName);
}

void DirectoryExplorer::showRenamedItem(const QString &path)
{
    // Our own rename shows at once (the folder's report would come later), with the item
    // selected under its new name; selecting it opens nothing.
    refreshListing();
    // If the new name is not among the rows, for instance because its new type is filtered out,
    // the selection goes back to the open map.
    if (!selectPathQuietly(path))
        selectCurrentMindMap();
}

void DirectoryExplorer::deleteItem()
{
    FileListItem *item = selectedFileListItem();
    if (!item)
        return;
    const bool folder = item->isDirectory();
    AlertRequest alert;
    alert.messageText = localized(folder ? "action_delete_folder" : "explorer_delete_file_title");
    alert.informativeText
        = deleteMessage(folder ? "explorer_delete_folder_message" : "explorer_delete_file_message",
                        item->fileName());
    alert.buttons = {localized("action_delete"), localized("cancel_button_title")};
    // The file goes for good: Return keeps it.
    alert.defaultButton = 1;
    // Copied before the alert runs, as the list may be refilled while it waits for an answer.
    // Button 0 is the deletion; every other answer leaves the item alone.
    const QString path = item->path();
    if (AlertPresenter::presenter()->runAlert(alert, window()).button != 0)
        return;
    // Only what the list shows, below the folder's root; a link goes, never its target.
    const QFileInfo info(path);
    // The path is cleaned before the comparison, so /maps/a/../../x counts as /x and fails. The
    // closing slash rules out the root itself as well as a sibling such as /maps2.
    const QString root = QDir::cleanPath(m_provider->rootURL()) + QLatin1Char('/');
    if (!QDir::cleanPath(info.absoluteFilePath()).startsWith(root))
        return;
    // Has to come before the removal, while the open maps can still be matched to the path and
    // told about it.
    closeMapsBeingDeleted(QDir::cleanPath(info.absoluteFilePath()));
    // isDir() is also true for a link to a folder. Such a link must take the other branch, as
    // removeRecursively would work on the contents of the folder behind it.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

void DirectoryExplorer::closeMapsBeingDeleted(const QString &path)
{
    // A write still waiting would bring the file back.
    ExternalDocument::flushPendingSaves();
    // Deleting is the user's choice: a map open from what goes closes without saving, or its
    // editor would write it back once it noticed the file gone.
    const QList<std::shared_ptr<MindMapStorage>> open = m_provider->storages();
    // The local list shares ownership of each storage, so none vanishes during the loop when
    // disposing of it changes the provider's own list.
    for (const std::shared_ptr<MindMapStorage> &storage : open) {
        const QString id = QDir::cleanPath(storage->id());
        // Deleting /maps/a closes a map with that id and those below it such as /maps/a/x, but not
        // /maps/ab.
        if (id != path && !id.startsWith(path + QLatin1Char('/')))
            continue;
        // The editor is told before dispose(), while the storage still leads to it. The cast gives
        // null for a delegate of another kind, and then only the storage is closed.
        if (auto *editor = dynamic_cast<StoredMapEditor *>(storage->delegate()))
            editor->mapDeletedOnPurpose();
        storage->dispose();
    }
}

void DirectoryExplorer::moveToFolder()
{
    FileListItem *item = selectedFileListItem();
    if (!item || !moveTargetPicker())
        return;
    // As in rename, the rows must not be replaced while item is still to be read.
    ++m_refreshLock;
    EditorInterfaces::commitAllEditors();
    --m_refreshLock;
    const QString path = item->path();
    const bool folder = item->isDirectory();
    // The callback holds the provider and copies of the item's data, not this page, so the answer
    // may come after the page has been destroyed.
    std::shared_ptr<DirectoryProvider> provider = m_provider;
    moveTargetPicker()(provider, [provider, path, folder](const QString &target) {
        // An empty target means that no folder was picked.
        if (!target.isEmpty())
            provider->movePath(path, folder, target);
    });
}

bool DirectoryExplorer::moveSourceItem(FileListItem *item, FileListItem *directory)
{
    if (!item || !directory)
        return false;
    // Both pointers lead into the list, so the lock has to cover the commit; their paths are read
    // only after it.
    ++m_refreshLock;
    EditorInterfaces::commitAllEditors();
    --m_refreshLock;
    m_provider->movePath(item->path(), item->isDirectory(), directory->path());
    return true;
}

void DirectoryExplorer::renameFileItem(FileListItem *item, const QString &newName)
{
    if (!item)
        return;
    const QString path = item->path();
    // newName is taken as the complete name, extension included, unlike the text typed into the
    // dialog of rename().
    if (!m_provider->renamePath(path, item->isDirectory(), newName))
        return;
    // The list is being edited: it is filled again once the editor has closed.
    const QString renamed = QFileInfo(path).path() + QLatin1Char('/') + newName;
    QTimer::singleShot(0, this, [this, renamed] { showRenamedItem(renamed); });
}

QMenu *DirectoryExplorer::updatedContextMenu()
{
    if (explorerMode() != NavigateMode)
        return nullptr;
    // One menu is made on first use, owned by the page, and filled anew on each call.
    if (!m_contextMenu)
        m_contextMenu = new QMenu(this);
    QMenu *menu = m_contextMenu;
    menu->clear();
    const bool searching = !searchFilter().isEmpty();
    // The result of find is used without a test, so every selector added below needs a row in
    // directoryExplorerRows.
    const auto add = [&](QLatin1String selector) {
        addCommandItem(menu, *commands().find(selector), *this);
    };
    if (!searching)
        add(Action::newDocument);
    // These three act on the selected row and are offered for search matches too, where canRename
    // leaves renaming disabled.
    if (selectedFileListItem()) {
        menu->addSeparator();
        add(Action::rename);
        add(Action::moveToFolder);
        add(Action::delete_);
    }
    if (!searching) {
        if (!menu->isEmpty())
            menu->addSeparator();
        add(Action::addFolder);
    }
    if (!menu->isEmpty())
        menu->addSeparator();
    if (canShowThumbnails())
        add(Action::toggleShowThumbnails);
    QMenu *sorting = menu->addMenu(localized("map_list_sorting"));
    QAction *byName = sorting->addAction(localized("map_list_sort_on_name"));
    byName->setCheckable(true);
    // Both check marks are derived from m_sortOnDate on every rebuild, so exactly one is set when
    // the menu opens.
    byName->setChecked(!m_sortOnDate);
    connect(byName, &QAction::triggered, this, &DirectoryExplorer::sortListByName);
    QAction *byDate = sorting->addAction(localized("map_list_sort_on_date"));
    byDate->setCheckable(true);
    byDate->setChecked(m_sortOnDate);
    connect(byDate, &QAction::triggered, this, &DirectoryExplorer::sortListByDate);
    return menu;
}

QMenu *DirectoryExplorer::menuForEvent(QContextMenuEvent *event)
{
    if (explorerMode() != NavigateMode)
        return nullptr;
    // The row under the pointer is dealt with first, because updatedContextMenu decides by the
    // selection whether to offer renaming, moving and deleting. The table then pops up the menu
    // returned.
    selectRowForMenu(event);
    return updatedContextMenu();
}
