/*
 * Keeps one search index over the chosen folders and turns its matches into list items. A search
 * first asks for an up-to-date index: a stale flag, set by the folder watcher, by a new folder
 * list or by a dropped cache, decides whether the folders are scanned again. A scan fills a
 * temporary cache from the disk and the old index, then moves the result into the lasting one.
 */
#include "app/storage/search/OVSearchServices.h"

#include "app/storage/FileListItem.h"
#include "app/storage/FilesProviderSupport.h"
#include "app/storage/FolderWatcher.h"
#include "app/storage/OV2Provider.h"
#include "app/storage/search/MindMapSearchCache.h"
#include "app/storage/search/MindMapSearchInfo.h"
#include "app/storage/search/SearchCacheLoader.h"
#include "core/support/UrlUtils.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QVariant>

namespace {

// Held by pointer so that resetInstance() can destroy the services and the next instance() call
// builds them anew from the defaults.
std::unique_ptr<OVSearchServices> &sharedInstance()
{
    static std::unique_ptr<OVSearchServices> services;
    return services;
}

// A stored element: a path, or the data of a bookmark (which holds a path here).
QString folderFromStoredElement(const QVariant &element)
{
    QString path;
    // The helper takes bookmarks as base64 text, so the raw bytes are encoded again first.
    if (element.typeId() == QMetaType::QByteArray)
        path = URLFromBase64EncodedBookmark(QString::fromLatin1(element.toByteArray().toBase64()));
    else if (element.typeId() == QMetaType::QString)
        path = element.toString();
    // Relative paths are dropped, since they would depend on the working directory. Cleaning turns
    // "/Maps/../Docs/" into "/Docs".
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return QDir::cleanPath(path);
}

} // namespace

OVSearchServices &OVSearchServices::instance()
{
    std::unique_ptr<OVSearchServices> &services = sharedInstance();
    if (!services)
        services = std::make_unique<OVSearchServices>();
    return *services;
}

void OVSearchServices::resetInstance()
{
    sharedInstance().reset();
}

// The watcher's callback merely marks the index stale; the scan waits for the next search. It
// captures this, which holds because the watcher is the last member and so is destroyed first.
OVSearchServices::OVSearchServices(Clock *clock)
    : m_watcher(
        std::make_unique<FolderWatcher>(clock, ChangeDelay, [this] { m_needsRescan = true; }))
{
    const QVariantList stored
        = UserDefaults::standardUserDefaults().arrayForKey(QLatin1String(SearchDirectoriesKey));
    for (const QVariant &element : stored) {
        const QString folder = folderFromStoredElement(element);
        if (!folder.isEmpty())
            m_directoryURLs.append(folder);
    }
}

// Defined here, where FolderWatcher is a complete type, as the unique_ptr needs it for deletion.
OVSearchServices::~OVSearchServices() = default;

// The new folders reach the watcher at the next buildSearchCache(), which also scans them because
// of the flag.
void OVSearchServices::setSearchDirectoryURLs(const QStringList &urls)
{
    m_directoryURLs = urls;
    m_needsRescan = true;
    QVariantList paths;
    for (const QString &url : urls)
        paths.append(url);
    UserDefaults::standardUserDefaults().setObject(paths, QLatin1String(SearchDirectoriesKey));
}

// The answer can change between calls, from the fallback to a provider registered later;
// buildSearchCache() compares for that.
MindMapProvider *OVSearchServices::searchProvider()
{
    if (OV2Provider *provider = OV2Provider::instance())
        return provider;
    // Reading maps needs no registered provider; keep one of our own for that.
    if (!m_fallbackProvider)
        m_fallbackProvider = OV2Provider::createDefault();
    return m_fallbackProvider.get();
}

void OVSearchServices::watchDirectories()
{
    m_watcher->setPaths(m_directoryURLs, {});
}

std::shared_ptr<MindMapSearchCache> OVSearchServices::buildSearchCache()
{
    MindMapProvider *provider = searchProvider();
    // Infos and keys are bound to the provider they were made with, so an index of another
    // provider cannot be carried over.
    if (m_searchCache && m_searchCache->provider() != provider)
        m_searchCache.reset();
    if (!m_searchCache) {
        m_searchCache = std::make_shared<MindMapSearchCache>(provider);
        m_needsRescan = true;
    }
    // Watching starts before the scan, so that a change made while the folders are walked can
    // still be reported.
    watchDirectories();
    // Without a watch nothing would tell of changes: scan every time then.
    if (!m_needsRescan && m_watcher->isWatching())
        return m_searchCache;
    // Cleared before the scan rather than after it, so a change reported meanwhile keeps its mark.
    m_needsRescan = false;
    ++m_scanCount;
    // Filling an empty cache lets deleted maps drop out, since just the files found are entered.
    // The old index is passed along to supply infos, and texts, of unchanged files.
    MindMapSearchCache contents(provider);
    SearchCacheLoader loader(&contents, m_searchCache.get());
    // Texts are read during the scan, so the matching that follows finds them loaded.
    loader.setPreloadFullText(true);
    for (const QString &folder : std::as_const(m_directoryURLs)) {
        startAccessingSecurityScopedResource(folder);
        loader.scanDirectory(folder);
        stopAccessingSecurityScopedResource(folder);
    }
    // The contents are exchanged inside the same object, so holders of an earlier pointer see the
    // new index too.
    m_searchCache->replaceItems(contents);
    return m_searchCache;
}

// The next build starts without old infos and so reads the texts of every map again.
void OVSearchServices::dropSearchCache()
{
    m_searchCache.reset();
    m_needsRescan = true;
}

void OVSearchServices::getSearchMatches(const QString &text, QList<FileListItem> &matches)
{
    if (m_isBuilding)
        return;
    // Guards against a search started from within this one, which would otherwise scan into an
    // index that is being rebuilt.
    m_isBuilding = true;
    const std::shared_ptr<MindMapSearchCache> cache = buildSearchCache();
    for (const std::shared_ptr<MindMapSearchInfo> &info : cache->getSearchMatches(text, true)) {
        FileListItem item(FileListItem::NativeMap);
        item.setPath(info->mindMapId());
        item.setFileName(info->title());
        item.setModified(info->timestamp());
        item.setSize(info->size());
        matches.append(item);
    }
    m_isBuilding = false;
}

void OVSearchServices::openSearchMatch(const QString &path)
{
    if (path.isEmpty())
        return;
    startAccessingSecurityScopedResource(path);
    openDocumentAtPath(path);
    stopAccessingSecurityScopedResource(path);
}
