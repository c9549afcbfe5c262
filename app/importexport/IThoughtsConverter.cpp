#include "app/importexport/IThoughtsConverter.h"

#include "app/importexport/IThoughtsMindMapReader.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/PictureHandoff.h"
#include "core/support/Parallel.h"
#include "core/support/PictureUtils.h"
#include "core/support/UnzipArchive.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>

IThoughtsConverter::IThoughtsConverter() = default;

IThoughtsConverter::~IThoughtsConverter() = default;

QString IThoughtsConverter::cacheDirectory() const
{
    return m_cacheDirectory ? m_cacheDirectory->path() : QString();
}

void IThoughtsConverter::setError(Error *error, qint64 code)
{
    ::setError(error, Error(QString::fromLatin1(ErrorDomain), code));
}

QString IThoughtsConverter::convertITMZToOvmx(const QString &path, Error *error)
{
    IThoughtsConverter converter;
    // The temporary folder goes with the converter, whatever the outcome.
    return converter.convert(path, error);
}

bool IThoughtsConverter::createCacheDirectory()
{
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath()
                                                  + QStringLiteral("/orvella-itmz-XXXXXX"));
    if (!folder->isValid())
        return false;
    m_cacheDirectory = std::move(folder);
    return true;
}

QString IThoughtsConverter::uniqueFileName(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return path;
    const QString suffix = info.suffix();
    const QString name = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    for (qint64 counter = 1;; ++counter) {
        QString candidate
            = name + QStringLiteral(" (") + QString::number(counter) + QLatin1Char(')');
        if (!suffix.isEmpty())
            candidate += QLatin1Char('.') + suffix;
        const QString candidatePath = info.dir().filePath(candidate);
        const QFileInfo existing(candidatePath);
        if (!existing.exists() && !existing.isSymLink())
            return candidatePath;
    }
}

int IThoughtsConverter::openZipDocument(const QString &path)
{
    UnzipArchive archive;
    if (!archive.UnzipOpenFile(path))
        return 1;
    // Only the entry at the archive's root: the name is matched whole, without regard to case.
    Error failure;
    m_mapData
        = archive.extractFileData(QStringLiteral("mapdata.xml"), MaximumMapDataSize, &failure);
    if (m_mapData.isNull())
        return failure.code() == ArchiveErrorMissingEntry ? 2 : 1;
    extractImages(archive);
    return 0;
}

namespace {

// A picture of the archive on its way into the new document.
struct ArchivePicture
{
    QString hash;
    QByteArray data;
    // Reduced to the thumbnail limit, as PNG bytes and as the decoder would hand it back.
    QByteArray png;
    QImage decoded;
};

// Pictures are only ever reduced.
void reducePicture(ArchivePicture &item)
{
    const QImage picture = decodePictureData(item.data);
    item.data = QByteArray();
    if (picture.isNull())
        return;
    const qint64 width = std::max<qint64>(1, picture.width());
    const qint64 height = std::max<qint64>(1, picture.height());
    const double scale
        = std::min(1.0, double(ThumbnailImageSizeLimit) / double(std::max(width, height)));
    const int newWidth = std::max(1, int(std::round(double(width) * scale)));
    const int newHeight = std::max(1, int(std::round(double(height) * scale)));
    QImage scaled(newWidth, newHeight, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    {
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QRectF(0, 0, newWidth, newHeight), picture);
    }
    item.png = rgbaPngData(scaled);
    // Unpremultiplied, as the decoder hands it back.
    if (!item.png.isEmpty())
        item.decoded = scaled.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void IThoughtsConverter::extractImages(UnzipArchive &archive)
{
    QStringList names;
    archive.readContainedFiles(names);
    // Read from the archive in turn, then decoded, reduced and encoded on several threads, a
    // batch of bounded size at a time.
    QList<ArchivePicture> batch;
    qsizetype held = 0;
    const auto takeBatch = [this, &batch, &held] {
        // Big pictures one after another, so that only one of them is ever decoded at a time.
        QList<qsizetype> small;
        QList<qsizetype> big;
        for (qsizetype index = 0; index < batch.size(); ++index) {
            const QSize size = pictureDataSize(batch.at(index).data);
            const bool isSmall
                = size.isValid() && qint64(size.width()) * size.height() <= 2048 * 2048;
            (isSmall ? small : big).append(index);
        }
        forRangesInParallel(small.size(), 4, [&batch, &small](qsizetype begin, qsizetype end) {
            for (qsizetype index = begin; index < end; ++index)
                reducePicture(batch[small.at(index)]);
        });
        for (const qsizetype index : std::as_const(big))
            reducePicture(batch[index]);
        for (ArchivePicture &item : batch) {
            if (item.png.isEmpty())
                continue;
            // A later entry of the same folder replaces the picture, as a file written over
            // would.
            const auto known = m_pictureIndex.constFind(item.hash);
            if (known != m_pictureIndex.cend()) {
                m_pictures[*known].second = std::move(item.png);
            } else {
                m_pictureIndex.insert(item.hash, m_pictures.size());
                m_pictures.append({item.hash, std::move(item.png)});
            }
            // The map read next asks for every picture: it gets this one without decoding, and
            // so does the map opened from the result.
            m_imageStore->keepDecodedImage(item.hash, item.decoded);
            if (PictureHandoff *handoff = PictureHandoff::current())
                handoff->offer(m_pictures.at(m_pictureIndex.value(item.hash)).second, item.decoded);
        }
        batch.clear();
        held = 0;
    };
    for (const QString &name : std::as_const(names)) {
        // Pictures lie in a folder of "assets" named by their identifier.
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash < 7 || !name.startsWith(QLatin1String("assets/"), Qt::CaseInsensitive))
            continue;
        const QString hash = name.mid(7, slash - 7);
        // The name becomes a file name: one plain component only.
        if (!IThoughtsMindMapReader::isSafeImageHash(hash))
            continue;
        const QString target = m_imageStore->customImageFilePath(hash);
        if (target.isEmpty())
            continue;
        QByteArray data = archive.extractFileData(name, MaximumPictureEntrySize);
        if (data.isEmpty())
            continue;
        held += data.size();
        batch.append({hash, std::move(data), {}, {}});
        if (held >= PictureBytesTogether)
            takeBatch();
    }
    takeBatch();
}

QString IThoughtsConverter::convert(const QString &path, Error *error)
{
    const QUrl url(path);
    QString source = path;
    if (url.isLocalFile())
        source = url.toLocalFile();
    else if (path.contains(QStringLiteral("://")) || path.isEmpty()) {
        setError(error, 1);
        return QString();
    }
    if (!createCacheDirectory()) {
        setError(error, 2);
        return QString();
    }
    const QString images = QDir(cacheDirectory()).filePath(QStringLiteral("images"));
    if (!QDir().mkpath(images)) {
        ::setError(error,
                   OrvellaErrorWithDetails(1, localized("itmz_error_converting"),
                                           localizedFormat(QStringLiteral("archive_write_error"),
                                                           {QStringLiteral("images")})));
        return QString();
    }
    m_imageStore = std::make_shared<CustomImageStore>(images);

    const int opened = openZipDocument(source);
    if (opened == 2) {
        ::setError(error,
                   Error(QString::fromLatin1(ErrorDomain), 3,
                         {{LocalizedDescriptionKey, localized("itmz_error_converting")},
                          {LocalizedFailureReasonKey, localized("itmz_error_old_format")},
                          {QStringLiteral("NSLocalizedRecoverySuggestion"),
                           localized("itmz_error_old_format")}}));
        return QString();
    }
    if (opened != 0) {
        setError(error, 3);
        return QString();
    }

    QByteArray document;
    {
        MindMap map(m_imageStore);
        IThoughtsMindMapReader reader(&map, m_mapData);
        // A map that could not be read is not written: the user would get an empty map.
        if (!map.importWithImporter(&reader, QString())) {
            ::setError(
                error,
                Error(QString::fromLatin1(ErrorDomain), 3,
                      {{LocalizedDescriptionKey, localized("itmz_error_converting")},
                       {LocalizedFailureReasonKey, localized("itmz_error_unreadable_map")}}));
            return QString();
        }
        document = map.dataOfType(1, error);
    }
    if (document.isEmpty())
        return QString();

    const QFileInfo info(source);
    const QString target
        = uniqueFileName(info.dir().filePath(info.completeBaseName() + QStringLiteral(".ovmx")));
    {
        OvmxArchiveWriter writer(target);
        writer.addMindMapDocumentData(document);
        writer.addCustomImageDataList(m_pictures);
        if (writer.getArchiveData(error).isNull())
            return QString();
    }
    return target;
}
