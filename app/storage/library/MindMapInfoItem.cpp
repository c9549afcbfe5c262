/*
 * Ties one map file of the library to an item of the tree: finds it by name, reads it, rewrites it
 * and packs it for export. Paths come from the item's store, so without a store they are empty and
 * reads and writes do nothing. On loading, synchronizeWithFileData takes title and digest from the
 * bytes and hands older forms to commitMindMap. Reading and writing the map first check that its
 * path resolves inside the library folder.
 */
#include "app/storage/library/MindMapInfoItem.h"

#include "app/storage/SafeFileWriter.h"
#include "app/storage/library/MindMapStore.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxDataExtractor.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/DataUtils.h"
#include "core/support/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace {

constexpr qint32 NativeXmlFormat = 1;

// Cuts at the last dot only: "A.B.ovmx" gives "A.B", and a name without a dot is kept whole.
QString fileBaseName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

} // namespace

// The file name without its extension becomes the GUID, so the index finds the map only while the
// file keeps its name.
MindMapInfoItem::MindMapInfoItem(MindMapStoreFolder *parent, const QString &fileName)
    : MindMapStoreItem(parent, fileBaseName(fileName))
    , m_mindMapFile(canonicalForFileSystem(fileName))
{ }

QString MindMapInfoItem::mindMapFilePath() const
{
    // Without a folder the answer is an empty path; QDir would otherwise take the empty name for
    // the working directory.
    const QString folder = store() ? store()->folder() : QString();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(m_mindMapFile);
}

QString MindMapInfoItem::associatedFilePath(const QString &extension) const
{
    const QString folder = store() ? store()->folder() : QString();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(canonicalForFileSystem(guid()) + QLatin1Char('.') + extension);
}

QString MindMapInfoItem::slidesFilePath() const
{
    return associatedFilePath(QStringLiteral("ovsx"));
}

bool MindMapInfoItem::isInsideLibrary(const QString &path) const
{
    return store() && store()->resolvesInside(path);
}

QByteArray MindMapInfoItem::getMindMapData() const
{
    const QString path = mindMapFilePath();
    if (!isInsideLibrary(path))
        return QByteArray();
    return readRegularFile(path, MaximumMindMapDocumentSize, OvmxDataExtractor::ReadTimeLimit);
}

QDateTime MindMapInfoItem::lastModified() const
{
    // A missing file is remembered too, as an invalid date; the file is asked again only after
    // m_lastModified is reset.
    if (!m_lastModified) {
        const QFileInfo info(mindMapFilePath());
        m_lastModified = info.exists() ? info.lastModified() : QDateTime();
    }
    return *m_lastModified;
}

// Newer maps come first: a map changed at noon answers -1 against one changed at nine. Folders,
// equal dates and maps without a date fall back to the order by title.
int MindMapInfoItem::compareDate(const MindMapStoreItem &other) const
{
    if (const auto *map = dynamic_cast<const MindMapInfoItem *>(&other)) {
        const QDateTime mine = lastModified();
        const QDateTime theirs = map->lastModified();
        if (mine.isValid() && theirs.isValid() && mine != theirs)
            return mine > theirs ? -1 : 1;
    }
    return compare(other);
}

void MindMapInfoItem::setSha1(const QString &sha1)
{
    if (sha1 == m_sha1)
        return;
    m_sha1 = sha1;
    reportChange();
}

void MindMapInfoItem::updateSha1(const QByteArray &data)
{
    setSha1(stringByHexEncoding(SHA1(data)));
}

// The digest is that of the XML, even when the file is a container. The file is left alone only if
// it is plain XML, carries this item's GUID and has version 3; otherwise the map is read and
// written back through commitMindMap.
bool MindMapInfoItem::synchronizeWithFileData(const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    QByteArray xml = data;
    const bool zipped = hasPKZIPSignature(data);
    if (zipped) {
        std::unique_ptr<OvmxArchiveReader> reader = OvmxArchiveReader::createWithData(data);
        xml = reader ? reader->extractMindMapDocument() : QByteArray();
        if (xml.isEmpty())
            return false;
    }
    const QString oldSha1 = m_sha1;
    updateSha1(xml);
    m_lastModified.reset();

    OvmxDataExtractor extractor;
    if (extractor.readFromXMLData(xml, 0)) {
        setTitle(extractor.title());
        if (!zipped && extractor.loadedGuid().compare(guid(), Qt::CaseInsensitive) == 0
            && extractor.loadedVersion() == 3) {
            // On a first load the old digest is still null, so it differs and the thumbnail goes
            // as well.
            if (oldSha1 != m_sha1)
                deleteThumbnail();
            return true;
        }
    }
    // An older form: brought up to the current one in place. Its pictures stay in the container;
    // the library's pictures are in the local store already.
    MindMap mindMap(CustomImageStore::localOrNullImageStore());
    mindMap.setEnabled(true);
    if (mindMap.readFromData(xml, guid(), NativeXmlFormat))
        commitMindMap(&mindMap);
    return true;
}

bool MindMapInfoItem::commitMindMap(MindMap *mindMap, Error *error)
{
    const QString path = mindMapFilePath();
    // Written through a link, the write would land outside the library.
    if (!mindMap || !isInsideLibrary(path))
        return false;
    mindMap->assertIdentity(guid());
    const QByteArray data = OvmxMindMapWriter::writeMindMap(mindMap, error);
    if (data.isNull())
        return false;
    // The library holds the user's only copy: the old file stays until the new one is whole.
    if (!SafeFileWriter::writeData(data, path, error))
        return false;
    // Reached only after the write has succeeded, so a failed write leaves digest, title and
    // thumbnail as they were.
    updateSha1(data);
    setTitle(mindMap->title());
    deleteThumbnail();
    m_lastModified.reset();
    // setSha1 and setTitle report only a difference. This also reports a rewrite with equal
    // content, whose new date can change the order by date.
    reportChange();
    return true;
}

void MindMapInfoItem::collectReferencedImages(QSet<QString> &images) const
{
    OvmxDataExtractor extractor;
    if (extractor.readFromData(getMindMapData(), OvmxDataExtractorImages))
        images.unite(extractor.images());
}

QByteArray MindMapInfoItem::getMindMapExportData() const
{
    const QString path = mindMapFilePath();
    if (!isInsideLibrary(path) || !QFileInfo(path).isFile())
        return QByteArray();
    std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
    if (!writer)
        return QByteArray();
    writer->addMindMapDocument(path);
    // Most maps need no warning here: a slides file that does not exist fails this test too,
    // because a missing path does not resolve. Only a link, dangling or leading outside, is
    // logged.
    if (const QString slides = slidesFilePath(); isInsideLibrary(slides))
        writer->addSlidesDocument(slides);
    else if (QFileInfo(slides).isSymLink())
        qWarning().noquote() << QStringLiteral("Legacy library: slides skipped, not inside the "
                                               "library: ")
                + slides;
    QSet<QString> referenced;
    collectReferencedImages(referenced);
    QStringList hashes;
    for (const QString &hash : std::as_const(referenced)) {
        if (!CustomImageStore::isClipArtImageHash(hash))
            hashes.append(hash);
    }
    // A set has no fixed order; sorting hands the pictures to the writer in the same order each
    // time.
    hashes.sort();
    // Hashes come from the file: the writer packs only those that are plain picture names.
    writer->addCustomImages(hashes, CustomImageStore::localOrNullImageStore().get());
    return writer->getArchiveData();
}

QString MindMapInfoItem::thumbnailFilePath() const
{
    const QString caches = store() ? store()->cachesFolder() : QString();
    if (caches.isEmpty())
        return QString();
    return QDir(caches).filePath(guid() + QStringLiteral("-tn.png"));
}

void MindMapInfoItem::deleteThumbnail() const
{
    const QString path = thumbnailFilePath();
    if (!path.isEmpty())
        QFile::remove(path);
}
