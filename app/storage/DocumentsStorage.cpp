/*
 * Keeps one open map file in step with a working copy in a cache folder. Opening reads the whole
 * file and hands its bytes to the data cache; committing goes the other way, packing the cache
 * into a new container and adding it to a queue shared by the storages of this class. The event
 * loop or a direct flush empties that queue, and each write ends with a notice that clears the
 * saving flag and refreshes the recorded file date. The check for external changes relies on both,
 * so a write without its notice would leave that check switched off.
 */
#include "app/storage/DocumentsStorage.h"

#include "app/storage/DocumentURLCache.h"
#include "app/storage/ExternalDocument.h"
#include "app/storage/ExternalFileStorage.h"
#include "app/storage/SafeFileWriter.h"
#include "app/storage/SecurityScopedURLResolver.h"
#include "app/storage/StoredMapEditor.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/OvmxDataCache.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/MindMapPainter.h"
#include "core/support/ArchiveBase.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

DocumentsStorage::DocumentsStorage(MindMapProvider *provider, const QString &id,
                                   const QString &cacheDirectory)
    : MindMapStorage(provider, id)
    , m_dataCache(std::make_shared<OvmxDataCache>(cacheDirectory))
    , m_cacheDirectory(cacheDirectory)
{ }

DocumentsStorage::~DocumentsStorage() = default;

QList<DocumentsStorage::PendingWrite> &DocumentsStorage::pendingWrites()
{
    // Created at the first call and shared across storages, which is what keeps writes to
    // different files in commit order.
    static QList<PendingWrite> writes;
    return writes;
}

void DocumentsStorage::flushPendingWrites()
{
    QList<PendingWrite> &writes = pendingWrites();
    // Each entry is taken out before it is written, so a flush started from inside a write does
    // not repeat it, and commits added meanwhile are picked up by the same loop. The local copy
    // holds the storage's shared pointer until its write has ended.
    while (!writes.isEmpty()) {
        const PendingWrite write = writes.takeFirst();
        write.storage->finishWrite(write);
    }
}

bool DocumentsStorage::hasPendingWrites()
{
    return !pendingWrites().isEmpty();
}

void DocumentsStorage::finishWrite(const PendingWrite &write)
{
    Error failure;
    const ExternalDocument document(write.data);
    const QByteArray bytes = document.dataOfType(QLatin1String(NativeDocumentType), &failure);
    SecurityScopedURLResolver &resolver = SecurityScopedURLResolver::instance();
    bool written = false;
    if (!bytes.isNull() && resolver.startAccessingSecurityScopedResource(write.url)) {
        written = SafeFileWriter::writeData(bytes, write.url, &failure);
        resolver.stopAccessingSecurityScopedResource(write.url);
    }
    // The provider is asked again now, as the one present at the commit may be gone. Without an
    // owner or a thumbnail store the image is dropped.
    auto *owner = dynamic_cast<DocumentsStorageOwner *>(provider());
    if (CustomImageStore *thumbnails = owner ? owner->thumbnailStore() : nullptr;
        written && thumbnails && !write.thumbnail.isNull())
        thumbnails->importImage(write.thumbnail, hashForFileId(write.mindMapId));
    // A storage that left its provider hears the notice itself.
    if (auto *receiver = dynamic_cast<DocumentSavedReceiver *>(provider()))
        receiver->documentSaved(write.mindMapId);
    else
        documentSaved(write.mindMapId);
    // By now the notice has gone out, after a failure too, so the saving flag no longer blocks the
    // check for external changes when the error is reported.
    if (failure.isNull())
        return;
    // The editor cleared its changes when it committed: they are unsaved again, and it says why.
    if (auto *editor = dynamic_cast<StoredMapEditor *>(delegate()); editor && isOpen()) {
        // Returning here keeps the user from being told twice; the notification below serves a
        // storage that is closed or has no such editor.
        editor->mapWriteFailed(failure);
        return;
    }
    FeedbackCenter::feedbackCenter().showEditorNotification(localized("gdrive_file_save_error"),
                                                            failure.localizedFailureReason(), 2);
}

OvmxDataCache &DocumentsStorage::dataCache()
{
    // Closing deleted the working copy; opening again starts a fresh one.
    if (!m_dataCache)
        m_dataCache = std::make_shared<OvmxDataCache>(m_cacheDirectory);
    return *m_dataCache;
}

QString DocumentsStorage::securityScopedURL() const
{
    // An empty answer is not kept: the next call asks again. Without an owner the path is derived
    // from the id.
    if (m_securityScopedURL.isEmpty()) {
        auto *owner = dynamic_cast<DocumentsStorageOwner *>(provider());
        m_securityScopedURL = owner ? owner->fileURLForMapId(id()) : urlForFileId(id());
    }
    return m_securityScopedURL;
}

QString DocumentsStorage::title() const
{
    return QFileInfo(securityScopedURL()).fileName();
}

std::shared_ptr<CustomImageStore> DocumentsStorage::imageStore() const
{
    // Null after a close, because this const method does not start a new working copy the way
    // dataCache() does.
    return m_dataCache ? m_dataCache->imageStore() : nullptr;
}

QString DocumentsStorage::mindMapFileUrl() const
{
    return m_cacheDirectory + QStringLiteral("/mindmap.xml");
}

QString DocumentsStorage::getSlidesFileUrl() const
{
    return m_cacheDirectory + QStringLiteral("/slides.xml");
}

QByteArray DocumentsStorage::readSourceData(QString *refusal) const
{
    return ExternalDocument::readSourceData(securityScopedURL(), refusal);
}

QString DocumentsStorage::openFailureReason() const
{
    // A refusal met while reading the file wins; the cache's own reason is used when the read gave
    // none. With both absent the result is empty.
    return m_openFailureReason.isEmpty() && m_dataCache ? m_dataCache->openFailureReason()
                                                        : m_openFailureReason;
}

QByteArray DocumentsStorage::getMindMapExportData() const
{
    return readSourceData();
}

void DocumentsStorage::open()
{
    // Cleared first, so the reason of an earlier failed attempt does not outlast a successful one.
    m_openFailureReason.clear();
    const QByteArray data = readSourceData(&m_openFailureReason);
    // Covers a failed read and a file of zero bytes. Nothing has been touched yet, so a storage
    // that was already open stays open on its old working copy.
    if (data.isEmpty())
        return;
    // Slides of an earlier read must not outlive a version of the file that has none.
    QFile::remove(getSlidesFileUrl());
    dataCache().open(data);
    m_timeStamp = getDateOfItemAtPath(securityScopedURL());
    // Comes last, so the working copy is filled and the date recorded by the time the base class
    // opens.
    MindMapStorage::open();
}

void DocumentsStorage::reopen()
{
    if (isOpen())
        open();
}

bool DocumentsStorage::reopenWithData(const QByteArray &data)
{
    // The recorded file date stays as it is, since these bytes are handed in and not read from the
    // file here.
    if (!isOpen())
        return false;
    QFile::remove(getSlidesFileUrl());
    return dataCache().open(data);
}

void DocumentsStorage::close()
{
    // Asked before the base class closes, since the answer can differ afterwards. A storage that
    // was not open keeps its cache.
    const bool wasOpen = isOpen();
    MindMapStorage::close();
    if (wasOpen)
        m_dataCache.reset();
}

bool DocumentsStorage::commitMindMap(MindMap *mindMap, MapSlides *slides, Error *error)
{
    if (!mindMap)
        return false;
    // Order matters: the cache must take the map before it is packed, as the container is built
    // from the cache. Any return before the entry is queued leaves the file and the saving flag
    // untouched.
    OvmxDataCache &cache = dataCache();
    if (!cache.commitMindMap(mindMap, slides, error))
        return false;
    Error packError;
    const QByteArray data = cache.getOvmxData(&packError);
    if (data.isEmpty()) {
        setError(error, packError);
        return false;
    }
    const QString url = securityScopedURL();
    if (url.isEmpty())
        return false;
    // The write runs later; a file or folder known to refuse it fails the commit now, so the
    // edits stay unsaved and the user is told.
    if (const QString refused = SafeFileWriter::unwritableReason(url); !refused.isEmpty()) {
        setError(error, SafeFileWriter::cannotWriteError(url, refused));
        return false;
    }
    // Must be set before the write is queued: without an application object the write runs inside
    // this call and clears the flag, and setting it afterwards would leave it on.
    m_isSaving = true;
    // Drawn from the map now, stored only once the file holds it: the list shows the file.
    auto *owner = dynamic_cast<DocumentsStorageOwner *>(provider());
    const QImage thumbnail = owner && owner->thumbnailStore()
        ? MindMapPainter::createThumbnailImage(mindMap)
        : QImage();
    pendingWrites().append({std::static_pointer_cast<DocumentsStorage>(shared_from_this()), data,
                            url, id(), thumbnail});
    // Each commit posts its own flush. After two quick commits the first flush writes both, and
    // the second finds the list empty.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { flushPendingWrites(); }, Qt::QueuedConnection);
    else
        flushPendingWrites();
    return true;
}

void DocumentsStorage::detectExternalChanges()
{
    if (changedOnDisk())
        externallyChanged();
}

bool DocumentsStorage::changedOnDisk() const
{
    if (!isOpen() || !m_timeStamp || m_isSaving)
        return false;
    // Something else in the file's place (a folder) is no newer version; writing there fails.
    const QString path = securityScopedURL();
    const std::optional<FileDate> date = getDateOfItemAtPath(path);
    // A missing file has no date and counts as unchanged. With the 1 ms tolerance, a recorded
    // 12.0000 s against 12.0004 s on disk is no change, while 12.0030 s is one.
    return date && QFileInfo(path).isFile() && !isPracticallyEqualToDate(*date, *m_timeStamp);
}

void DocumentsStorage::documentSaved(const QString &mindMapId)
{
    // A notice can concern another storage's file, so one with a different id must not clear this
    // flag.
    if (id() != mindMapId)
        return;
    m_isSaving = false;
    // A write that failed leaves the file as it was, or no file at all.
    const QString path = securityScopedURL();
    if (const std::optional<FileDate> date = getDateOfItemAtPath(path);
        date && QFileInfo(path).isFile())
        m_timeStamp = date;
}

void DocumentsStorage::fileMovedFromURL(const QString &oldUrl, const QString &newUrl)
{
    if (id() != fileIdForURL(oldUrl))
        return;
    // The kept path has to be replaced along with the id, otherwise reads and writes would go on
    // using the old one. The recorded date stays, so the move alone does not reset the comparison.
    m_securityScopedURL = newUrl;
    changeId(fileIdForURL(newUrl));
}
