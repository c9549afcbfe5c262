/*
 * Ties one folder of the user's to the storages of the maps opened from it, to a file watcher and
 * to a search cache. A change of the open storages, of the observer or of the shown folder ends in
 * updateWatchedPaths, which works out anew what to watch. Reports travel the other way: the
 * watcher gathers them and calls delayedValidateStorages, which marks the search cache stale,
 * checks the open storages and tells the observer. Renames and moves made here change the disk
 * first, then the open storages, and then join that path through dispatchChange.
 */
#include "app/storage/DirectoryProvider.h"

#include "app/storage/ExternalProvider.h"
#include "app/storage/FilesProviderSupport.h"
#include "app/storage/FolderWatcher.h"
#include "app/storage/OV2Provider.h"
#include "app/storage/ProviderIconPictures.h"
#include "app/storage/search/MindMapSearchCache.h"
#include "app/storage/search/SearchCacheLoader.h"
#include "core/formats/MindMapProviders.h"
#include "core/model/icons/StockIcons.h"
#include "core/model/interfaces/EditorInterface.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iterator>

namespace {

// The pointers are borrowed: they stay valid only while the storages of the given list are alive.
QList<ExternalFileStorage *> fileStorages(const QList<std::shared_ptr<MindMapStorage>> &list)
{
    QList<ExternalFileStorage *> result;
    for (const std::shared_ptr<MindMapStorage> &storage : list) {
        if (auto *file = dynamic_cast<ExternalFileStorage *>(storage.get()))
            result.append(file);
    }
    return result;
}

// The added slash keeps siblings apart: "/A/MapsOld" is not below "/A/Maps". This compares text
// only, so both paths must be in the same cleaned form.
bool isSameOrBelow(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

DirectoryProvider::DirectoryProvider(const QString &rootURL, const QString &guid, Clock *clock)
    : MindMapProvider(Directory)
    , m_guid(guid)
    , m_rootURL(rootURL.isEmpty() ? QString() : QDir::cleanPath(rootURL))
    , m_watcher(std::make_unique<FolderWatcher>(clock, ChangeDelay,
                                                [this] { delayedValidateStorages(); }))
{ }

DirectoryProvider::~DirectoryProvider()
{
    terminate();
    // The storages leave while the base is destroyed; nothing may watch for them then.
    m_watcher.reset();
}

DirectoryProvider *DirectoryProvider::directoryProviderForPath(const QString &path)
{
    DirectoryProvider *best = nullptr;
    qsizetype bestLength = 0;
    for (const std::shared_ptr<MindMapProvider> &provider :
         MindMapProviders::instance().providers()) {
        auto *directory = dynamic_cast<DirectoryProvider *>(provider.get());
        if (!directory)
            continue;
        const QString &root = directory->rootURL();
        // Skipping a root that is no longer than the best so far makes the nearest folder win: for
        // "/A/Maps/x.ovmx", "/A/Maps" beats "/A" whichever is registered first.
        if (root.isEmpty() || root.size() <= bestLength || !path.startsWith(root))
            continue;
        best = directory;
        bestLength = root.size();
    }
    return best;
}

QString DirectoryProvider::getProviderCustomIcon(quint32 icon)
{
    static const char *const names[]
        = {"ov-icon-16x16", "icloud_16",          "dropbox_white_16", "google_drive",
           "onedrive_16",   "nextcloud_white_16", "folder_yellow"};
    if (icon >= std::size(names))
        return {};
    return QString::fromLatin1(names[icon]);
}

QImage DirectoryProvider::iconImage() const
{
    // An unknown choice shows the application's own picture, as an unknown image name would.
    return providerIconPicture(getProviderCustomIcon(m_customIcon).isEmpty() ? 0 : m_customIcon);
}

QImage DirectoryProvider::largeIcon() const
{
    return StockIcons::bundleImageNamed(QStringLiteral("icon_transparent"));
}

void DirectoryProvider::setObserver(DirectoryProviderObserver *observer)
{
    m_observer = observer;
    updatePresenterState();
}

void DirectoryProvider::setShownPath(const QString &path)
{
    m_shownPath = path.isEmpty() ? QString() : QDir::cleanPath(path);
    updateWatchedPaths();
}

QStringList DirectoryProvider::watchedPaths() const
{
    return m_watcher->watchedPaths();
}

void DirectoryProvider::updatePresenterState()
{
    const bool wanted = m_observer || !storages().isEmpty();
    if (wanted != m_presenterRegistered)
        m_presenterRegistered = wanted;
    // Needed even when the state stays the same: opening a second map leaves watching on but adds
    // paths to watch.
    updateWatchedPaths();
}

void DirectoryProvider::updateWatchedPaths()
{
    if (!m_watcher)
        return;
    if (!m_presenterRegistered || m_rootURL.isEmpty()) {
        m_watcher->clear();
        return;
    }
    QStringList singles;
    // The shown folder and those above it, up to the root.
    if (!m_shownPath.isEmpty() && isSameOrBelow(m_shownPath, m_rootURL)) {
        // With the root "/R" and "/R/a/b" shown, this adds "/R/a/b", "/R/a" and "/R". The break
        // matters for the root "/", whose parent is "/" again and would keep the loop running.
        for (QString folder = m_shownPath; isSameOrBelow(folder, m_rootURL);
             folder = QFileInfo(folder).path()) {
            singles.append(folder);
            if (folder == m_rootURL)
                break;
        }
    }
    // Each open map is watched as a file and through its folder, where a replacement by renaming
    // another file over it also shows.
    for (const std::shared_ptr<MindMapStorage> &storage : storages()) {
        singles.append(storage->id());
        singles.append(QFileInfo(storage->id()).path());
    }
    m_watcher->setPaths({m_rootURL}, singles);
}

std::shared_ptr<MindMapStorage> DirectoryProvider::createStorage(const QString &path)
{
    if (path.isNull())
        return nullptr;
    // A storage needs a cache folder for its working copy; without one no storage is made.
    const QString folder = ExternalProvider::createCacheDirectory();
    if (folder.isNull())
        return nullptr;
    return MindMapStorage::create<ExternalFileStorage>(this, path, folder);
}

bool DirectoryProvider::isValidMapId(const QString &path) const
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString DirectoryProvider::getSourceFileURL(const QString &path) const
{
    return path;
}

void DirectoryProvider::asyncOpenStorage(const QString &path, const QVariantMap &info,
                                         const QString &editorId)
{
    (void)editorId;
    openStorageOfFile(this, path, path, info);
}

void DirectoryProvider::openCloudLink(const QString &link)
{
    openLocalDocumentLink(link);
}

QString DirectoryProvider::uploadMediaFromPath(const QString &path, const QString &targetName,
                                               MindMapStorage *reference)
{
    // The copy goes beside the reference map, so that map must have a path, belong to this
    // provider and lie below the root. Otherwise nothing is copied and the result is empty.
    auto *storage = dynamic_cast<ExternalFileStorage *>(reference);
    if (!storage || storage->id().isEmpty() || storage->provider() != this)
        return {};
    const QString folder = QFileInfo(storage->id()).path();
    if (!isSameOrBelow(folder, m_rootURL))
        return {};
    return copyMediaIntoFolder(path, folder, targetName);
}

QByteArray DirectoryProvider::getMindMapXmlScanData(const QString &path) const
{
    return mindMapXmlScanDataOfFile(path);
}

std::shared_ptr<MindMapSearchCache> DirectoryProvider::buildSearchCache()
{
    if (!m_searchCache) {
        m_searchCache = std::make_shared<MindMapSearchCache>(this);
        m_searchCacheStale = true;
    }
    // Without a running watch no report can arrive, so a clear stale flag proves nothing and the
    // folder is scanned on each call.
    if (!m_searchCacheStale && m_watcher->isWatching())
        return m_searchCache;
    // Cleared before the scan, not after it: a change reported meanwhile sets the flag again and
    // the next call scans once more.
    m_searchCacheStale = false;
    ++m_scanCount;
    // The scan fills a separate cache and can take the loaded texts of unchanged maps from the
    // present one. The result is then put into the existing object, so callers that hold the
    // shared pointer see the new items.
    MindMapSearchCache contents(this);
    SearchCacheLoader loader(&contents, m_searchCache.get());
    loader.setPreloadFullText(false);
    loader.scanDirectory(m_rootURL);
    m_searchCache->replaceItems(contents);
    return m_searchCache;
}

void DirectoryProvider::dropSearchCache()
{
    // Callers that still hold the old cache keep it alive; the next build makes a new object,
    // which later scans refill.
    m_searchCache.reset();
    m_searchCacheStale = true;
}

void DirectoryProvider::validateOpenStorages()
{
    // Disposing shortens the list; walk a copy, keeping every storage alive meanwhile.
    const QList<std::shared_ptr<MindMapStorage>> open = storages();
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        // The provider is checked at each storage's turn, since the copied list may hold one that
        // has left this provider in the meantime.
        auto *storage = dynamic_cast<ExternalFileStorage *>(open.at(i).get());
        if (!storage || storage->provider() != this)
            continue;
        if (QFileInfo::exists(storage->id()))
            storage->detectExternalChanges();
        else
            storage->dispose();
    }
}

void DirectoryProvider::documentSaved(const QString &path)
{
    for (ExternalFileStorage *storage : fileStorages(storages()))
        storage->documentSaved(path);
}

void DirectoryProvider::fileMovedFromURL(const QString &oldPath, const QString &newPath)
{
    for (ExternalFileStorage *storage : fileStorages(storages()))
        storage->fileMovedFromURL(oldPath, newPath);
    updateWatchedPaths();
}

bool DirectoryProvider::renamePath(const QString &path, bool isDirectory, const QString &newName)
{
    // Names come from the user or from documents: one component, in the same folder.
    if (path.isEmpty() || !isPlainFileName(newName) || !isSameOrBelow(path, m_rootURL)
        || path == m_rootURL)
        return false;
    // The root itself was refused above, because m_rootURL would go on naming the old place.
    const QString target = QFileInfo(path).path() + QLatin1Char('/') + newName;
    if (target == path || !safeMovePath(path, target, m_rootURL))
        return false;
    if (isDirectory) {
        // Open maps inside the folder follow it.
        for (ExternalFileStorage *storage : fileStorages(storages())) {
            // Only the front of the id changes. Renaming "/R/a" to "b" turns "/R/a/x.ovmx" into
            // "/R/b" plus the id from position 4, "/x.ovmx".
            const QString id = storage->id();
            if (id.startsWith(path + QLatin1Char('/')))
                storage->fileMovedFromURL(id, target + id.mid(path.size()));
        }
        updateWatchedPaths();
    } else {
        fileMovedFromURL(path, target);
    }
    // The folder's own report may come late, after the open maps' new paths changed what is
    // watched: the change is known here, so the explorer shows it without waiting for that.
    dispatchChange();
    return true;
}

bool DirectoryProvider::movePath(const QString &path, bool isDirectory,
                                 const QString &targetDirectory)
{
    if (path.isEmpty() || targetDirectory.isEmpty() || !isSameOrBelow(path, m_rootURL)
        || path == m_rootURL)
        return false;
    // Cleaning drops a trailing slash, so "/R/b" and "/R/b/" lead to the same target. The item
    // keeps its name; only its folder changes.
    const QString target
        = QDir::cleanPath(targetDirectory) + QLatin1Char('/') + QFileInfo(path).fileName();
    if (!safeMovePath(path, target, m_rootURL))
        return false;
    // The open maps are told only after the move has succeeded, so a refused move leaves their ids
    // as they were.
    if (isDirectory) {
        for (ExternalFileStorage *storage : fileStorages(storages())) {
            const QString id = storage->id();
            if (id.startsWith(path + QLatin1Char('/')))
                storage->fileMovedFromURL(id, target + id.mid(path.size()));
        }
        updateWatchedPaths();
    } else {
        fileMovedFromURL(path, target);
    }
    dispatchChange();
    return true;
}

void DirectoryProvider::storagesChanged()
{
    // The first opened map can switch watching on, and the last closed one switches it off unless
    // an observer is set.
    updatePresenterState();
}

void DirectoryProvider::terminate()
{
    m_presenterRegistered = false;
    if (m_watcher)
        m_watcher->clear();
}

void DirectoryProvider::dispatchChange()
{
    // The cache is stale at once, while the storages and the observer wait for the delay to run
    // out.
    m_searchCacheStale = true;
    m_watcher->dispatchChange();
}

void DirectoryProvider::delayedValidateStorages()
{
    // Set here too, because changes reported by the file system reach this method without passing
    // through dispatchChange. The storages are checked before the observer is told, so it reloads
    // when maps whose files are gone have already been disposed of.
    m_searchCacheStale = true;
    validateOpenStorages();
    if (m_observer)
        m_observer->directoryContentsChanged();
}
