#include "core/formats/OvmxArchiveReader.h"

#include "core/formats/OvmxMindMapReader.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/DataUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

namespace {

const QString mindMapEntryName = QStringLiteral("document/mindmap.xml");
const QString slidesEntryName = QStringLiteral("document/slides.xml");

} // namespace

OvmxArchiveReader::OvmxArchiveReader(const QString &fileName, bool isTemp)
    : m_fileName(fileName)
    , m_usesTempFile(isTemp)
{
    if (m_archive.UnzipOpenFile(fileName, &m_error))
        m_archive.readContainedFiles(m_files, &m_error);
}

std::unique_ptr<OvmxArchiveReader> OvmxArchiveReader::createWithData(const QByteArray &data)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/orvella-XXXXXX.ovmx"));
    file.setAutoRemove(false);
    QString path;
    if (file.open()) {
        path = file.fileName();
        // A failed write shows as an archive that cannot be opened.
        file.write(data);
        file.close();
    }
    return std::make_unique<OvmxArchiveReader>(path, !path.isEmpty());
}

OvmxArchiveReader::~OvmxArchiveReader()
{
    m_archive.UnzipCloseFile();
    if (m_usesTempFile && !m_fileName.isEmpty())
        QFile::remove(m_fileName);
}

QByteArray OvmxArchiveReader::extractMindMapDocument(Error *error)
{
    if (!m_error.isNull() && m_files.isEmpty()) {
        setError(error, m_error);
        return QByteArray();
    }
    return m_archive.extractFileData(mindMapEntryName, MaximumMindMapDocumentSize, error);
}

QByteArray OvmxArchiveReader::extractSlidesDocument(Error *error)
{
    if (!m_error.isNull() && m_files.isEmpty()) {
        setError(error, m_error);
        return QByteArray();
    }
    return m_archive.extractFileData(slidesEntryName, MaximumMindMapDocumentSize, error);
}

QByteArray OvmxArchiveReader::extractFile(const QString &name, Error *error)
{
    if (!m_error.isNull() && m_files.isEmpty()) {
        setError(error, m_error);
        return QByteArray();
    }
    return m_archive.extractFileData(name, error);
}

namespace {

// The hash an entry "images/<hash>.png" stores a picture under; null for every other entry.
QString pictureHash(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (slash < 0 || dot < slash
        || QStringView(name).left(slash).compare(u"images", Qt::CaseInsensitive) != 0
        || QStringView(name).mid(dot + 1).compare(u"png", Qt::CaseInsensitive) != 0)
        return {};
    const QString hash = name.mid(slash + 1, dot - slash - 1);
    // The hash becomes a file name: only one harmless component is accepted.
    return ArchiveBase::isSafeFileName(hash) ? hash : QString();
}

// The map read next asks for each picture: it gets them decoded on several threads here, each
// told of as imported.
void keepImportedPictures(CustomImageStore *imageStore, const QStringList &hashes,
                          const QList<QByteArray> &data)
{
    imageStore->keepDecodedPictures(hashes, data);
    for (const QString &hash : hashes)
        imageStore->imageExternallyImported(hash);
}

} // namespace

void OvmxArchiveReader::importCustomImages(CustomImageStore *imageStore, Error *error,
                                           bool inBackground)
{
    if (!imageStore)
        return;
    // Checked to the last byte and put in place together. Not flushed to the disk: the pictures
    // go into a working copy, which the next start removes after a crash, and flushed files
    // cost far more to delete when the document closes.
    QList<std::pair<QString, QByteArray>> files;
    QStringList hashes;
    qsizetype held = 0;
    // Whatever is in the folder already stays, a dangling link too. Its names are read once:
    // looking for each of many pictures cost more than writing them.
    const QString folder = QFileInfo(imageStore->imagesDirectory()).absoluteFilePath();
    const QStringList present = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden
                                                       | QDir::System | QDir::NoDotAndDotDot);
    QSet<QString> taken(present.cbegin(), present.cend());
    const auto occupied = [&](const QFileInfo &target) {
        if (target.absolutePath() == folder)
            return taken.contains(target.fileName());
        return target.exists() || target.isSymLink();
    };
    for (const QString &name : std::as_const(m_files)) {
        const QString hash = pictureHash(name);
        if (hash.isNull())
            continue;
        const QString target = imageStore->customImageFilePath(hash);
        if (target.isEmpty())
            continue;
        // Pictures whose names differ only in case share one file: the first one stays.
        const QFileInfo targetInfo(target);
        if (occupied(targetInfo))
            continue;
        QByteArray data = m_archive.extractFileData(name, error);
        if (data.isNull())
            continue;
        held += data.size();
        taken.insert(targetInfo.fileName());
        files.append({target, std::move(data)});
        hashes.append(hash);
        // Held pictures are put in place in batches, so that memory stays bounded.
        if (held >= PictureBytesWrittenTogether) {
            putPicturesInPlace(files, hashes, imageStore);
            held = 0;
        }
    }
    if (!inBackground) {
        putPicturesInPlace(files, hashes, imageStore);
        return;
    }
    // Writing many files into one folder takes each in turn: it goes on while the map is read.
    QList<QByteArray> data;
    data.reserve(files.size());
    for (const auto &file : std::as_const(files))
        data.append(file.second);
    keepImportedPictures(imageStore, hashes, data);
    imageStore->writePicturesInBackground(std::move(files), std::move(hashes));
}

void OvmxArchiveReader::putPicturesInPlace(QList<std::pair<QString, QByteArray>> &files,
                                           QStringList &hashes, CustomImageStore *imageStore)
{
    const QList<bool> written = writeFilesAtomically(files, false);
    QStringList keptHashes;
    QList<QByteArray> keptData;
    for (qsizetype index = 0; index < written.size(); ++index) {
        if (!written.at(index))
            continue;
        keptHashes.append(hashes.at(index));
        keptData.append(files.at(index).second);
    }
    keepImportedPictures(imageStore, keptHashes, keptData);
    files.clear();
    hashes.clear();
}

bool OvmxArchiveReader::importCustomImage(const QString &hash, CustomImageStore *imageStore,
                                          Error *error)
{
    if (!imageStore || hash.isEmpty())
        return false;
    // Listed once, so that asking for each picture of a big map stays linear.
    if (m_picturesByHash.isEmpty()) {
        for (const QString &name : std::as_const(m_files)) {
            const QString found = pictureHash(name);
            if (!found.isNull() && !m_picturesByHash.contains(found.toCaseFolded()))
                m_picturesByHash.insert(found.toCaseFolded(), {name, found});
        }
    }
    const auto found = m_picturesByHash.constFind(hash.toCaseFolded());
    if (found == m_picturesByHash.constEnd())
        return false;
    return importEntry(found->first, found->second, imageStore, error);
}

bool OvmxArchiveReader::importEntry(const QString &name, const QString &hash,
                                    CustomImageStore *imageStore, Error *error)
{
    const QString target = imageStore->customImageFilePath(hash);
    if (target.isEmpty())
        return false;
    const QFileInfo existing(target);
    if (existing.exists() || existing.isSymLink())
        return false;
    const QByteArray data = m_archive.extractFileData(name, error);
    if (data.isNull())
        return false;
    // Checked to the last byte: a cut picture left here would be packed into every later
    // save of the map, and never extracted again since its file exists.
    if (!writeFileAtomically(target, data))
        return false;
    imageStore->imageExternallyImported(hash);
    return true;
}
