/*
 * Keeps an open document as loose files in a cache folder and packs that folder into a container
 * again. Opening and committing both write the parts under fixed names and set one bit of m_states
 * for each part that is current; packing takes the map and the slides only while their bits are
 * set. A commit can run on a worker thread that uses the same folder and fields, so opening,
 * committing, packing and reading the map wait for it first. The private helpers that the worker
 * itself runs must not wait.
 */
#include "core/formats/OvmxDataCache.h"

#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxDataExtractor.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/SlidesFiler.h"
#include "core/model/DocumentInformation.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/ArchiveBase.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace {

const QString mindMapFileName = QStringLiteral("mindmap.xml");
const QString slidesFileName = QStringLiteral("slides.xml");
const QString imagesFolderName = QStringLiteral("images");

bool isSymLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

// QSaveFile writes through a symbolic link to its target; a link in the cache folder is removed
// first so that the write lands in the folder and nowhere else.
bool writeAtomically(const QString &path, const QByteArray &data, Error *error = nullptr)
{
    QFile link(path);
    // Removing a link deletes the link and leaves its target alone. If that fails, nothing is
    // written, since the write would otherwise go through the link.
    if (isSymLink(path) && !link.remove()) {
        setError(error,
                 OrvellaErrorWithDetails(ArchiveErrorCannotWrite,
                                         localizedFormat(QStringLiteral("file_write_error"),
                                                         {QFileInfo(path).fileName()}),
                                         link.errorString()));
        return false;
    }
    return writeFileAtomically(path, data, error);
}

void removeFile(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone, so a dangling link needs the
    // second test to be removed as well.
    if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

// Never follows links (QDir::removeRecursively removes a link, not what it points to) and never
// touches an empty path, the root or the home folder.
void removeFolder(const QString &path)
{
    // QDir takes an empty path as the working directory, which would then be the folder to delete.
    if (path.isEmpty())
        return;
    // Cleaning also drops a trailing slash, so that the link test below sees the link itself and
    // not the folder behind it.
    const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
    const QFileInfo info(cleaned);
    if (info.isSymLink()) {
        QFile::remove(cleaned);
        return;
    }
    if (!info.isDir() || QDir(cleaned).isRoot())
        return;
    // The canonical path resolves links in the parent folders too, so the home folder is
    // recognised even when it is reached by another route.
    const QString canonical = info.canonicalFilePath();
    if (canonical == QDir::rootPath()
        || canonical == QFileInfo(QDir::homePath()).canonicalFilePath())
        return;
    QDir(cleaned).removeRecursively();
}

} // namespace

OvmxDataCache::OvmxDataCache(const QString &cacheDirectory)
    : m_cacheDirectory(cacheDirectory)
{
    const QString imagesDirectory = QDir(cacheDirectory).filePath(imagesFolderName);
    // mkpath is content with a link to an existing folder, and the pictures would then be stored
    // outside the cache folder. The link has to go before the store is created on this path.
    if (isSymLink(imagesDirectory))
        QFile::remove(imagesDirectory);
    QDir().mkpath(imagesDirectory);
    m_imageStore = std::make_shared<CustomImageStore>(imagesDirectory);
}

OvmxDataCache::~OvmxDataCache()
{
    // The worker holds a plain pointer to this object and writes into the folder, so it must have
    // ended before the folder and the members go.
    waitForBackgroundCommit();
    removeFolder(m_cacheDirectory);
}

QString OvmxDataCache::cacheMindMapFileName() const
{
    return QDir(m_cacheDirectory).filePath(mindMapFileName);
}

QString OvmxDataCache::cacheSlidesFileName() const
{
    return QDir(m_cacheDirectory).filePath(slidesFileName);
}

QByteArray OvmxDataCache::getMindMapXMLData() const
{
    waitForBackgroundCommit();
    const QString path = cacheMindMapFileName();
    const QFileInfo info(path);
    // A link, a folder, a missing file and an oversized file all give null. The states are not
    // consulted here: whatever map file lies in the folder is read.
    if (info.isSymLink() || !info.isFile() || info.size() > MaximumArchiveEntrySize)
        return QByteArray();
    return readRegularFile(path, MaximumArchiveEntrySize, OvmxDataExtractor::ReadTimeLimit);
}

bool OvmxDataCache::open(const QByteArray &data)
{
    waitForBackgroundCommit();
    m_openFailureReason.clear();
    // Empty input is refused before anything changes, so the files and states of the previous
    // document stay as they are.
    if (data.isEmpty())
        return false;
    if (hasPKZIPSignature(data))
        return openZipDocument(data);
    // The bits are cleared before the write, so a failed write leaves no part marked as current.
    // Bare XML has no slides, and a slides file left from earlier stays unmarked and is not
    // packed.
    m_states = 0;
    if (!writeAtomically(cacheMindMapFileName(), data))
        return false;
    m_states |= OvmxDataCacheMindMapState;
    return true;
}

bool OvmxDataCache::openZipDocument(const QByteArray &data)
{
    waitForBackgroundCommit();
    m_states = 0;
    const std::unique_ptr<OvmxArchiveReader> reader = OvmxArchiveReader::createWithData(data);
    // Everything is extracted before anything is written, so that a damaged container leaves
    // neither its parts nor the previous document's map in the folder.
    Error extractError;
    const QByteArray mindMapData = reader->extractMindMapDocument(&extractError);
    if (mindMapData.isNull()) {
        if (extractError.code() == ArchiveErrorTooLarge)
            m_openFailureReason = extractError.localizedFailureReason();
        // Clearing the bits is not enough, because getMindMapXMLData reads the file without
        // looking at them and would return the previous document's map.
        removeFile(cacheMindMapFileName());
        removeFile(cacheSlidesFileName());
        return true;
    }
    const QByteArray slidesData = reader->extractSlidesDocument();

    if (writeAtomically(cacheMindMapFileName(), mindMapData))
        m_states |= OvmxDataCacheMindMapState;
    if (!slidesData.isNull() && writeAtomically(cacheSlidesFileName(), slidesData))
        m_states |= OvmxDataCacheSlidesState;
    // The pictures' files are written while the document reads its map.
    reader->importCustomImages(m_imageStore.get(), nullptr, true);
    m_states |= OvmxDataCacheImagesState;
    return true;
}

// Does all the reading of the map and slides on the caller's thread. It is static and touches no
// cache state, so the result can be handed to a worker while the map goes on changing.
bool OvmxDataCache::takeCommitParts(MindMap *mindMap, MapSlides *slides, CommitParts &parts)
{
    if (!mindMap)
        return false;
    // The document keeps the identity it was loaded with.
    mindMap->assertIdentity(mindMap->documentInformation()->loadedGuid());
    // Only the topics changed since the map's last state are written again: the saved form
    // and an undo state are the same bytes.
    parts.mindMap = OvmxMindMapWriter::captureUndoState(mindMap);
    if (parts.mindMap.isNull())
        return false;
    if (slides && slides->count() > 0) {
        parts.hasSlides = true;
        parts.slides = SlidesFiler::slidesData(slides);
    }
    QSet<QString> referenced;
    mindMap->collectReferencedImages(referenced);
    for (const QString &hash : std::as_const(referenced)) {
        if (!CustomImageStore::isClipArtImageHash(hash))
            parts.imageHashes.insert(hash);
    }
    return true;
}

// Runs on the caller's thread or on the worker, and so does not wait: on the worker it would wait
// for itself. If the map cannot be written, every bit stays clear and packing refuses the folder.
bool OvmxDataCache::storeCommitParts(const CommitParts &parts, Error *error)
{
    m_states = 0;
    if (!writeAtomically(cacheMindMapFileName(), parts.mindMap.bytes(), error))
        return false;
    m_states |= OvmxDataCacheMindMapState;
    if (parts.hasSlides) {
        writeAtomically(cacheSlidesFileName(), parts.slides);
        m_states |= OvmxDataCacheSlidesState;
    }
    // Even an empty set counts as a settled list: a committed map without pictures packs none,
    // whereas an unset list packs the whole store.
    m_imageHashes = parts.imageHashes;
    m_states |= OvmxDataCacheImagesState;
    return true;
}

bool OvmxDataCache::commitMindMap(MindMap *mindMap, MapSlides *slides, Error *error)
{
    waitForBackgroundCommit();
    CommitParts parts;
    if (!takeCommitParts(mindMap, slides, parts)) {
        // A map that cannot be written leaves nothing of an earlier commit marked as current.
        if (mindMap)
            m_states = 0;
        return false;
    }
    return storeCommitParts(parts, error);
}

bool OvmxDataCache::commitMindMapInBackground(MindMap *mindMap, MapSlides *slides,
                                              ContainerReceiver receiver)
{
    waitForBackgroundCommit();
    // Shared ownership keeps the parts alive in the worker's lambda after this call has returned.
    auto parts = std::make_shared<CommitParts>();
    if (!takeCommitParts(mindMap, slides, *parts)) {
        if (mindMap)
            m_states = 0;
        return false;
    }
    // The future must be kept: one from std::async blocks in its destructor until the task ends,
    // so dropping it would make this call synchronous. The receiver runs before the future is
    // ready and must not call anything that waits for the commit.
    m_backgroundCommit
        = std::async(std::launch::async, [this, parts, receiver = std::move(receiver)] {
              Error failure;
              QByteArray container;
              // packOvmxData is called directly because getOvmxData would wait for this very task.
              // When storing fails, the receiver gets a null container and the error.
              if (storeCommitParts(*parts, &failure))
                  container = packOvmxData(&failure);
              if (receiver)
                  receiver(container, failure);
          });
    return true;
}

void OvmxDataCache::waitForBackgroundCommit() const
{
    // get() leaves the future invalid, so later calls skip it until another commit starts. An
    // exception thrown in the worker comes out here.
    if (m_backgroundCommit.valid())
        m_backgroundCommit.get();
    // So are the pictures of the last open, which may still be being written.
    if (m_imageStore)
        m_imageStore->finishWritingPictures();
}

bool OvmxDataCache::isCommittingInBackground() const
{
    // Waiting for zero seconds only polls. A finished commit answers false even before its result
    // has been collected.
    return m_backgroundCommit.valid()
        && m_backgroundCommit.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

QByteArray OvmxDataCache::getOvmxData(Error *error)
{
    waitForBackgroundCommit();
    return packOvmxData(error);
}

QByteArray OvmxDataCache::packOvmxData(Error *error)
{
    m_unwrittenImageHashes.clear();
    if (!(m_states & OvmxDataCacheMindMapState) || isSymLink(cacheMindMapFileName())) {
        setError(
            error,
            OrvellaErrorWithDetails(
                ArchiveErrorMissingEntry, localized("export_failed_error"),
                localizedFormat(QStringLiteral("archive_missing_entry_error"), {mindMapFileName})));
        return QByteArray();
    }
    const std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
    writer->addMindMapDocument(cacheMindMapFileName());
    if ((m_states & OvmxDataCacheSlidesState) && !isSymLink(cacheSlidesFileName()))
        writer->addSlidesDocument(cacheSlidesFileName());

    // With pictures a, b and c in the store and a map that uses a and c, a and c are packed after
    // a commit, but all three before the first one.
    QStringList hashes = m_imageHashes ? QStringList(m_imageHashes->cbegin(), m_imageHashes->cend())
                                       : m_imageStore->imageHashes();
    // Pictures are packed from files in the folder itself, never through a link.
    hashes.removeIf([this](const QString &hash) {
        const QString path = m_imageStore->customImageFilePath(hash);
        return path.isEmpty() || isSymLink(path);
    });
    // The order of a QSet is not fixed between runs; sorting hands the pictures to the writer in
    // the same order each time.
    std::sort(hashes.begin(), hashes.end());
    writer->addCustomImages(hashes, m_imageStore.get());
    const QByteArray data = writer->getArchiveData(error);
    if (data.isNull())
        return data;
    // The map is saved all the same; the caller can say which pictures are missing.
    m_unwrittenImageHashes = writer->unwrittenImageHashes();
    // This error accompanies a valid container, so callers must tell failure by null data and not
    // by the error alone.
    if (!m_unwrittenImageHashes.isEmpty())
        setError(error,
                 OrvellaErrorWithDetails(
                     OvmxDataCacheMissingImagesError, localized("save_missing_images_error"),
                     localizedFormat(QStringLiteral("save_missing_images_reason"),
                                     {m_unwrittenImageHashes.join(QStringLiteral(", "))})));
    return data;
}
