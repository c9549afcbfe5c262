/*
 * Connects files opened by their path to the general map-provider interface. Locations come from
 * the owning services when they are set, otherwise the id itself serves as the path. Saves and
 * moves are passed on to the open DocumentsStorage objects, and validateOpenStorages() compares
 * them with the disk. The search cache is rebuilt from the services' recent documents, reusing
 * entries from the build before.
 */
#include "app/storage/DocumentsProvider.h"

#include "app/storage/DocumentURLCache.h"
#include "app/storage/DocumentsStorage.h"
#include "app/storage/ExternalProvider.h"
#include "app/storage/FilesProviderSupport.h"
#include "app/storage/OV2Provider.h"
#include "app/storage/search/MindMapSearchCache.h"
#include "app/storage/search/MindMapSearchInfo.h"
#include "core/model/interfaces/EditorInterface.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Picks out the storages of the type that understands saves and moves. The raw pointers do not
// keep the storages alive, so use the result at once and do not store it.
QList<DocumentsStorage *> documentsStorages(const QList<std::shared_ptr<MindMapStorage>> &list)
{
    QList<DocumentsStorage *> result;
    for (const std::shared_ptr<MindMapStorage> &storage : list) {
        if (auto *documents = dynamic_cast<DocumentsStorage *>(storage.get()))
            result.append(documents);
    }
    return result;
}

} // namespace

DocumentsProvider::DocumentsProvider()
    : MindMapProvider(Files)
{ }

QString DocumentsProvider::title() const
{
    return localized("files_provider_title");
}

QImage DocumentsProvider::iconImage() const
{
    return filesProviderFolderImage(16);
}

QImage DocumentsProvider::largeIcon() const
{
    return filesProviderFolderImage(128);
}

quint64 DocumentsProvider::capabilities() const
{
    return 12;
}

std::shared_ptr<MindMapStorage> DocumentsProvider::createStorage(const QString &mindMapId)
{
    if (mindMapId.isNull())
        return nullptr;
    const QString folder = ExternalProvider::createCacheDirectory();
    if (folder.isNull())
        return nullptr;
    return MindMapStorage::create<DocumentsStorage>(this, mindMapId, folder);
}

// Only emptiness is tested; a valid id may still name a file that does not exist.
bool DocumentsProvider::isValidMapId(const QString &mindMapId) const
{
    return !mindMapId.isEmpty();
}

// With services set, the answer may differ from the id, since a listed file can have been given a
// new location.
QString DocumentsProvider::getSourceFileURL(const QString &mindMapId) const
{
    if (m_services)
        return m_services->securityScopedURLForFileId(mindMapId);
    return mindMapId.isEmpty() ? QString() : urlForFileId(mindMapId);
}

void DocumentsProvider::validateOpenStorages()
{
    // Disposing shortens the list; walk a copy, keeping every storage alive meanwhile.
    const QList<std::shared_ptr<MindMapStorage>> open = storages();
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        auto *storage = dynamic_cast<DocumentsStorage *>(open.at(i).get());
        // Storages of another type or another provider are left alone, whatever the state of their
        // files.
        if (!storage || storage->provider() != this)
            continue;
        if (QFileInfo::exists(storage->securityScopedURL()))
            storage->detectExternalChanges();
        else
            storage->dispose();
    }
}

// Takes the ids of all open storages, without the type filter used for saves and moves.
QStringList DocumentsProvider::getOpenStorageFileIds() const
{
    QStringList ids;
    for (const std::shared_ptr<MindMapStorage> &storage : storages())
        ids.append(storage->id());
    return ids;
}

// Every open document storage hears of the save, not only the one with this id, and each decides
// what it means for itself.
void DocumentsProvider::documentSaved(const QString &mindMapId)
{
    for (DocumentsStorage *storage : documentsStorages(storages()))
        storage->documentSaved(mindMapId);
}

// Both locations go to every open document storage, so each can compare the old one with its own.
void DocumentsProvider::fileMovedFromURL(const QString &oldUrl, const QString &newUrl)
{
    for (DocumentsStorage *storage : documentsStorages(storages()))
        storage->fileMovedFromURL(oldUrl, newUrl);
}

void DocumentsProvider::asyncOpenStorage(const QString &mindMapId, const QVariantMap &info,
                                         const QString &editorId)
{
    (void)editorId;
    // The path is taken straight from the id here, without asking the services.
    const QString url = mindMapId.isEmpty() ? QString() : urlForFileId(mindMapId);
    openStorageOfFile(this, mindMapId, url, info);
}

void DocumentsProvider::openCloudLink(const QString &link)
{
    openLocalDocumentLink(link);
}

QString DocumentsProvider::uploadMediaFromPath(const QString &path, const QString &targetName,
                                               MindMapStorage *reference)
{
    auto *storage = dynamic_cast<DocumentsStorage *>(reference);
    if (!storage || storage->id().isEmpty())
        return {};
    // The target folder is that of the reference's map: for a map at "/maps/plan" the copy goes
    // into "/maps". A reference of another type or without an id gives no folder, hence the early
    // null.
    return copyMediaIntoFolder(path, QFileInfo(storage->securityScopedURL()).path(), targetName);
}

QByteArray DocumentsProvider::getMindMapXmlScanData(const QString &mindMapId) const
{
    return mindMapXmlScanDataOfFile(urlForFileId(mindMapId));
}

std::shared_ptr<MindMapSearchCache> DocumentsProvider::buildSearchCache()
{
    // The member outlives a single build, so texts loaded into its entries can be used again.
    if (!m_searchCache)
        m_searchCache = std::make_shared<MindMapSearchCache>(this);
    // The new contents are collected apart from the kept cache, which is still needed for lookups
    // during the loop. Only recent documents are put in, so files that left the list are not
    // carried over; without services it stays empty.
    MindMapSearchCache contents(this);
    const QStringList urls = m_services ? m_services->recentDocumentURLs() : QStringList();
    for (const QString &url : urls) {
        const QString mindMapId = fileIdForURL(url);
        const std::optional<FileDate> date = getDateOfItemAtPath(url);
        std::shared_ptr<MindMapSearchInfo> info = m_searchCache->get(mindMapId);
        if (info) {
            contents.mergeSearchInfo(info);
            // Must run before the new date is stored below, or the two would always agree. A date
            // missing on either side counts as a change, so the loaded text is dropped rather than
            // kept on a guess.
            if (!(info->timestamp() && date && isPracticallyEqualToDate(*info->timestamp(), *date)))
                info->clearFullText();
        } else {
            info = contents.addSearchInfo(mindMapId);
            // The title is the file name with its extension, as the map itself is not read here.
            info->setTitle(QFileInfo(mindMapId).fileName());
        }
        // Stored for new and reused entries alike; the next build compares the file against this
        // date.
        info->setTimestamp(date);
    }
    m_searchCache->replaceItems(contents);
    return m_searchCache;
}

void DocumentsProvider::dropSearchCache()
{
    // Whoever still holds the old cache keeps it; the next build starts with no entries and so has
    // no loaded texts to reuse.
    m_searchCache.reset();
}
