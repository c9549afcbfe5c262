/*
 * Holds one background pattern and turns its picture into what drawing needs: a tiling brush, a
 * preview, a stretched background and a mean colour. All of these start from the picture getter,
 * which makes a built-in picture on the first request and keeps it, so const calls may fill
 * mutable members. A null picture comes through as an empty result: no brush, no preview, nothing
 * stretched, an invalid colour. A user's pattern starts with its picture in hand and is previewed
 * differently when that picture is large.
 */
#include "core/styles/PatternInfo.h"

#include "core/styles/PatternImages.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int StretchedImageMinimumSide = 1024;
// A user picture is drawn itself in a preview when the preview is below this share of its size.
constexpr double LargePictureShare = 0.4;

} // namespace

std::shared_ptr<PatternInfo> PatternInfo::patternInfoWithKey(const QString &key,
                                                             const QString &resource)
{
    return std::make_shared<PatternInfo>(key, resource);
}

std::shared_ptr<PatternInfo> PatternInfo::blankPattern()
{
    // The BlankTag constructor is protected, so std::make_shared cannot reach it and a plain new
    // is used.
    return std::shared_ptr<PatternInfo>(new PatternInfo(BlankTag {}));
}

PatternInfo::PatternInfo(const QString &key, const QString &resource)
    : m_key(key)
    , m_resource(resource)
{ }

PatternInfo::PatternInfo(const QString &key, const QImage &image)
    : m_key(key)
    , m_image(image)
{ }

PatternInfo::PatternInfo(BlankTag)
    : m_isBlank(true)
    , m_key(QString::fromLatin1(BlankPatternKey))
    , m_image(blankPatternImage())
{ }

PatternInfo::~PatternInfo() = default;

bool PatternInfo::isValid() const
{
    return !image().isNull();
}

bool PatternInfo::isCustomPattern() const
{
    return false;
}

QImage PatternInfo::image() const
{
    // Built-in pictures are generated when first needed and then kept.
    if (m_image.isNull() && !m_resource.isEmpty()) {
        m_image = builtInPatternImage(m_resource);
        // The name is dropped even when no picture came back, so an unknown name is tried once and
        // not on each call.
        m_resource.clear();
    }
    return m_image;
}

void PatternInfo::setImage(const QImage &image)
{
    m_image = image;
    // A name left here would make image() generate the built-in picture after a null image was
    // set.
    m_resource.clear();
}

QColor PatternInfo::averageColor() const
{
    if (!m_averageColor)
        m_averageColor = calcAverageColor();
    return *m_averageColor;
}

void PatternInfo::setAverageColor(const QColor &color)
{
    m_averageColor = color;
}

QBrush PatternInfo::patternColor() const
{
    const QImage picture = image();
    if (picture.isNull())
        return QBrush(Qt::NoBrush);
    return QBrush(picture);
}

QImage PatternInfo::previewImageOfSize(const QSize &size, qreal radius) const
{
    const QImage picture = image();
    if (picture.isNull() || size.isEmpty())
        return {};
    QImage preview(size, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double width = size.width();
    const double height = size.height();

    if (m_isBlank) {
        // The cross takes 60% of the shorter side, centred: in a 100 x 50 preview it is 30 wide
        // and starts at (35, 10).
        const double side = 0.6 * std::min(width, height);
        painter.drawImage(QRectF((width - side) / 2, (height - side) / 2, side, side), picture);
        return preview;
    }

    const double scaleX = width / std::max(1, picture.width());
    const double scaleY = height / std::max(1, picture.height());
    if (isCustomPattern() && scaleX < LargePictureShare && scaleY < LargePictureShare) {
        // The larger scale makes the picture cover the preview; it is drawn from the top left and
        // the rest is cut off. A 2000 x 1000 picture in 200 x 200 has scales 0.1 and 0.2, so it is
        // drawn at 400 x 200 and its right half falls outside.
        const double scale = std::max(scaleX, scaleY);
        painter.drawImage(QRectF(0, 0, picture.width() * scale, picture.height() * scale), picture);
        return preview;
    }

    // Everything else is tiled at its own size, and only here does the radius round the corners.
    painter.setPen(Qt::NoPen);
    painter.setBrush(patternColor());
    if (radius > 0)
        painter.drawRoundedRect(QRectF(0, 0, width, height), radius, radius);
    else
        painter.drawRect(QRectF(0, 0, width, height));
    return preview;
}

QRectF PatternInfo::stretchedImageRect(const QSize &imageSize, const QSizeF &area)
{
    if (imageSize.width() < StretchedImageMinimumSide
        || imageSize.height() < StretchedImageMinimumSide)
        return {};
    if (!std::isfinite(area.width()) || !std::isfinite(area.height()) || area.width() <= 0
        || area.height() <= 0)
        return {};
    // The larger ratio covers the area and the overhang is split evenly. For a 2048 x 1024 picture
    // on 1000 x 1000 the scale is about 0.977, giving 2000 x 1000 placed at x = -500.
    const double scale
        = std::max(area.width() / imageSize.width(), area.height() / imageSize.height());
    const double width = imageSize.width() * scale;
    const double height = imageSize.height() * scale;
    return QRectF(-std::round((width - area.width()) / 2),
                  -std::round((height - area.height()) / 2), width, height);
}

bool PatternInfo::stretchDrawBackgroundImage(QPainter &painter, const QSizeF &area) const
{
    const QImage picture = image();
    // A null picture has size 0 x 0, which is below the minimum side, so it needs no check of its
    // own.
    const QRectF target = stretchedImageRect(picture.size(), area);
    if (target.isEmpty())
        return false;
    painter.drawImage(target, picture);
    return true;
}

QColor PatternInfo::calcAverageColor() const
{
    const QImage picture = image();
    if (picture.isNull())
        return {};
    // This format stores the bytes as R, G, B, A on every platform, so the channel index below is
    // also the argument order of QColor.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull())
        return {};
    // 64 bits are needed: 5000 x 5000 pixels of 255 add up to more than 32 bits hold.
    quint64 sums[4] = {0, 0, 0, 0};
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *line = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            for (int channel = 0; channel < 4; ++channel)
                sums[channel] += line[x * 4 + channel];
        }
    }
    const quint64 count = quint64(pixels.width()) * quint64(pixels.height());
    const auto mean = [count](quint64 sum) {
        // Adding half the count rounds to the nearest value: a sum of 5 over 2 pixels gives (5 +
        // 1) / 2 = 3. The count is not zero, as null pictures have returned already.
        return int((sum + count / 2) / count);
    };
    return QColor(mean(sums[0]), mean(sums[1]), mean(sums[2]), mean(sums[3]));
}

std::shared_ptr<CustomPattern> CustomPattern::customPatternWithKey(const QString &key,
                                                                   const QImage &image)
{
    return std::make_shared<CustomPattern>(key, image);
}

CustomPattern::CustomPattern(const QString &key, const QImage &image)
    : PatternInfo(key, image)
{ }

bool CustomPattern::isCustomPattern() const
{
    return true;
}

QString CustomPattern::hashValue() const
{
    const QString patternKey = key();
    // The prefix is one character, so "#ab12" gives "ab12", the name of the picture file without
    // its suffix.
    if (patternKey.startsWith(QLatin1String(CustomPatternKeyPrefix)))
        return patternKey.mid(1);
    return patternKey;
}
