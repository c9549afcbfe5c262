/*
 * Keeps reduced PNG copies of placed pictures in a cache folder and the records that refer to
 * them. Capturing scales a picture, writes it under the hash of its bytes and answers a record
 * with that id and the written size. A record stores no path: it asks the shared cache for one
 * each time, so it follows the folder the cache has now. Old copies are removed when the shared
 * cache is created, so a record can outlive its file and validate() has to look at the disk.
 */
#include "core/model/images/ImageSource.h"

#include "core/support/AppPaths.h"
#include "core/support/DataUtils.h"
#include "core/support/PictureUtils.h"
#include "core/support/StringUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Cached copies older than 45 days are deleted.
constexpr qint64 ImageSourceMaximumAgeSeconds = 3888000;

std::unique_ptr<ImageSourceCache> &sharedCache()
{
    static std::unique_ptr<ImageSourceCache> cache;
    return cache;
}

} // namespace

ImageSource::ImageSource(quint64 type, const QString &sourceId)
    : m_type(type)
    , m_sourceId(sourceId)
{ }

void ImageSource::assign(const ImageSource *source)
{
    if (!source || source == this)
        return;
    *this = *source;
}

QString ImageSource::getCacheFileName() const
{
    return ImageSourceCache::instance().getCacheFileName(m_sourceId);
}

qint64 ImageSource::getMaxDimension() const
{
    // The test is negated so that a NaN side also gives 0; side <= 0 would let it through to the
    // conversion.
    const double side = std::max(m_size.width(), m_size.height());
    if (!(side > 0))
        return 0;
    // Sizes come from documents; keep the conversion defined for absurd values.
    return static_cast<qint64>(std::min(side, 1e15));
}

bool ImageSource::validate()
{
    if (m_type == DrawingType)
        return false;
    const QString path = getCacheFileName();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // A size already known is kept, which spares decoding the file on each call.
    if (m_size.width() == 0 || m_size.height() == 0)
        m_size = getRepresentationSize(decodePictureFile(path));
    return true;
}

ImageSourceCache &ImageSourceCache::instance()
{
    std::unique_ptr<ImageSourceCache> &cache = sharedCache();
    if (!cache) {
        // Cleaning runs once per created cache, not on each call.
        cache = std::make_unique<ImageSourceCache>(AppPaths::instance().imageSourcesDirectory());
        cache->cleanupImageSources();
    }
    return *cache;
}

void ImageSourceCache::resetInstance()
{
    sharedCache().reset();
}

ImageSourceCache::ImageSourceCache(const QString &directory)
    : m_cacheDirectory(directory)
{ }

std::shared_ptr<ImageSource> ImageSourceCache::captureImage(const QImage &image)
{
    return instance().doCapturePicture(image);
}

std::shared_ptr<ImageSource> ImageSourceCache::doCapturePicture(const QImage &image)
{
    if (image.isNull() || m_cacheDirectory.isEmpty())
        return nullptr;
    const QSizeF pixels = getRepresentationSize(image);
    // At least 1, so the divisions below never divide by zero.
    const double width = std::max(1.0, pixels.width());
    const double height = std::max(1.0, pixels.height());
    const double limit = static_cast<double>(MaxImageSourceSize);
    // The smaller ratio wins, which keeps the proportions and never enlarges. For 4000 x 3000 the
    // ratios are 0.32 and about 0.43, so the copy is 1280 x 960; 800 x 600 gives 1 and keeps its
    // size.
    const double scale = std::min(std::min(width, limit) / width, std::min(height, limit) / height);
    const double newWidth = std::round(width * scale);
    const double newHeight = std::round(height * scale);
    const QImage redrawn = unscaledImageWithDrawingBlock(
        [&](QPainter &painter) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.drawImage(QRectF(0, 0, newWidth, newHeight), image);
        },
        newWidth, newHeight);
    const QByteArray png = pngData(redrawn);
    if (png.isEmpty())
        return nullptr;
    // Equal bytes give an equal name, so capturing the same picture again rewrites one file and
    // renews its modification time, which the clean-up goes by.
    const QString sourceId = QString::fromLatin1(SHA1(png).toHex());
    QFile file(getCacheFileName(sourceId));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size())
        return nullptr;
    file.close();
    auto source = std::make_shared<ImageSource>(ImageSource::CacheType, sourceId);
    // The size of the reduced copy, not of the picture passed in.
    source->setSize(QSizeF(redrawn.width(), redrawn.height()));
    return source;
}

void ImageSourceCache::cleanupImageSources()
{
    if (m_cacheDirectory.isEmpty())
        return;
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-ImageSourceMaximumAgeSeconds);
    const QDir folder(m_cacheDirectory);
    const QFileInfoList entries
        = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (entry.suffix() != QLatin1String("png"))
            continue;
        // A file without a valid modification time is kept, as its age is unknown.
        const QDateTime modified = entry.lastModified();
        if (modified.isValid() && modified < limit)
            QFile::remove(entry.absoluteFilePath());
    }
}

QString ImageSourceCache::getCacheFileName(const QString &sourceId) const
{
    if (m_cacheDirectory.isEmpty() || !isSafeFileNameComponent(sourceId))
        return {};
    return m_cacheDirectory + QLatin1Char('/') + sourceId + QStringLiteral(".png");
}
