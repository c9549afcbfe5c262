/*
 * Packs a map, its slides and its pictures into one archive file. The constructor starts the
 * archive, the add methods fill it, and getArchiveData finishes it and reads the bytes back;
 * without that call the destructor finishes it. A failure on the map or slides clears m_archiveOK,
 * which no later step sets again, so the archive is discarded. A picture that fails is noted in
 * m_unwrittenImageHashes instead and does not stop the save.
 */
#include "core/formats/OvmxArchiveWriter.h"

#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

namespace {

const QString mindMapEntryName = QStringLiteral("document/mindmap.xml");
const QString slidesEntryName = QStringLiteral("document/slides.xml");

} // namespace

OvmxArchiveWriter::OvmxArchiveWriter(const QString &fileName, bool isTemp)
    : m_fileName(fileName)
    , m_usesTempFile(isTemp)
{
    m_archiveOK = m_archive.CreateZipFile2(fileName);
}

std::unique_ptr<OvmxArchiveWriter> OvmxArchiveWriter::createWithTempFile()
{
    // Claims a unique name; the archive replaces this empty file when it is finished.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/orvella-XXXXXX.ovmx"));
    // The name must outlive this local object; the writer made below with isTemp set takes over
    // deleting the file.
    file.setAutoRemove(false);
    const QString path = file.open() ? file.fileName() : QString();
    file.close();
    if (path.isEmpty())
        return std::make_unique<OvmxArchiveWriter>(QString(), false);
    return std::make_unique<OvmxArchiveWriter>(path, true);
}

OvmxArchiveWriter::~OvmxArchiveWriter()
{
    // The archive is finished or discarded before the file is removed; finishing it afterwards
    // would put a file back at the temporary path.
    if (m_archiveOK)
        m_archive.CloseZipFile2();
    else
        m_archive.discardZipFile();
    if (m_usesTempFile && !m_fileName.isEmpty())
        QFile::remove(m_fileName);
}

void OvmxArchiveWriter::addMindMapDocument(const QString &path)
{
    const bool added = m_archive.addFileToZip(path, mindMapEntryName);
    // Keeps an earlier failure: a later entry that succeeds cannot turn the flag true again.
    m_archiveOK = added && m_archiveOK;
}

void OvmxArchiveWriter::addMindMapDocumentData(const QByteArray &data)
{
    const bool added = m_archive.addDataToZip(data, QDateTime::currentDateTime(), mindMapEntryName);
    m_archiveOK = added && m_archiveOK;
}

void OvmxArchiveWriter::addSlidesDocument(const QString &path)
{
    // Slides are optional, so a missing file leaves m_archiveOK as it is.
    if (!QFileInfo::exists(path))
        return;
    const bool added = m_archive.addFileToZip(path, slidesEntryName);
    m_archiveOK = added && m_archiveOK;
}

void OvmxArchiveWriter::addCustomImages(const QStringList &hashes, CustomImageStore *imageStore)
{
    if (!imageStore)
        return;
    // Hashes that differ only in case name one picture file of the store, which packs it once.
    QSet<QString> entries;
    for (const QString &hash : hashes) {
        // Hashes come from the document: never let one name a file outside the folder.
        const QString path
            = ArchiveBase::isSafeFileName(hash) ? imageStore->customImageFilePath(hash) : QString();
        const QString entry = QStringLiteral("images/") + QFileInfo(path).fileName();
        if (!path.isEmpty() && entries.contains(entry))
            continue;
        // The tests run left to right, so only a non-empty path that is no link reaches the
        // archive. A link could lead outside the picture folder, so it is listed as unwritten and
        // not followed.
        if (path.isEmpty() || QFileInfo(path).isSymLink() || !m_archive.addFileToZip(path, entry)) {
            m_unwrittenImageHashes.append(hash);
            continue;
        }
        // Noted only once packed: after a failure, a later hash naming the same file is tried
        // again.
        entries.insert(entry);
    }
}

void OvmxArchiveWriter::addCustomImageDataList(
    const QList<std::pair<QString, QByteArray>> &pictures)
{
    if (!m_imageDataDate.isValid())
        m_imageDataDate = QDateTime::currentDateTime();
    // Entries and hashes grow together, so that a result's index finds its hash. Of the pictures
    // "a", "../b" and "c", the second is refused and the lists hold "a" and "c"; results of true
    // and false then list "c" as unwritten too.
    QList<std::pair<QString, QByteArray>> entries;
    QStringList hashes;
    entries.reserve(pictures.size());
    for (const auto &[hash, pngData] : pictures) {
        if (!ArchiveBase::isSafeFileName(hash) || pngData.isNull()) {
            m_unwrittenImageHashes.append(hash);
            continue;
        }
        entries.append({QStringLiteral("images/") + hash + QStringLiteral(".png"), pngData});
        hashes.append(hash);
    }
    const QList<bool> added = m_archive.addDataListToZip(entries, m_imageDataDate);
    for (qsizetype index = 0; index < added.size(); ++index) {
        if (!added.at(index))
            m_unwrittenImageHashes.append(hashes.at(index));
    }
}

QByteArray OvmxArchiveWriter::getArchiveData(Error *error)
{
    // Every failure below leaves through here, so a null result comes with its reason.
    const auto fail = [this, error](const QString &reason) {
        setError(error,
                 OrvellaErrorWithDetails(ArchiveErrorCannotWrite,
                                         localizedFormat(QStringLiteral("archive_write_error"),
                                                         {QFileInfo(m_fileName).fileName()}),
                                         reason));
        return QByteArray();
    };
    // An incomplete archive never replaces the file at the target.
    if (!m_archiveOK) {
        m_archive.discardZipFile();
        return fail(m_archive.failureReason());
    }
    // The bytes can be read only after closing, which puts the finished archive at the target
    // path.
    if (!m_archive.CloseZipFile2()) {
        // Makes the destructor discard the archive instead of trying to close it again.
        m_archiveOK = false;
        return fail(m_archive.failureReason());
    }
    QFile file(m_fileName);
    // The size is checked before reading, so that an archive above the limit is never loaded into
    // memory.
    if (!QFileInfo(m_fileName).isFile() || file.size() > MaximumArchiveTotalSize
        || !file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QByteArray data = file.readAll();
    // readAll answers whatever it got before a failure, so only the file's error state tells a cut
    // read from a whole one.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return data;
}
