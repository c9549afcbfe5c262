/*
 * Decodes, encodes, tints and draws pictures while keeping their dimensions bounded. Byte arrays
 * and files are checked against the file size limit and then handed as a device to decodePicture,
 * which checks the dimensions before and after reading; byte arrays try decodePlainPng first.
 * Theme pictures are looked up through one name table, with a drawn eraser as the fallback for
 * that symbol. Nothing is kept between calls but constant tables, and a picture that cannot be had
 * comes back as a null image.
 */
#include "core/support/PictureUtils.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double MaximumPngBytes = 4000000000.0;
// Side asked of the theme and used for the drawn eraser. The coordinates in drawEraser are laid
// out for a 32 by 32 square, so they have to change along with it.
constexpr int SystemImageSide = 32;

// Symbol names the program asks for, and the freedesktop names that show the same thing.
QString themeIconName(const QString &symbolName)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("trash"), QStringLiteral("user-trash")},
        {QStringLiteral("clock"), QStringLiteral("appointment-soon")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
        {QStringLiteral("face.smiling"), QStringLiteral("face-smile")},
        {QStringLiteral("eraser.line.dashed"), QStringLiteral("edit-clear")},
        {QStringLiteral("text.alignleft"), QStringLiteral("format-justify-left")},
        {QStringLiteral("text.aligncenter"), QStringLiteral("format-justify-center")},
        {QStringLiteral("text.alignright"), QStringLiteral("format-justify-right")},
        {QStringLiteral("text.justify"), QStringLiteral("format-justify-fill")},
    };
    // A name outside the table is passed on unchanged, so a freedesktop name works here too.
    return names.value(symbolName, symbolName);
}

// A dashed line under a tilted eraser block, for themes without an eraser picture.
void drawEraser(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(60, 60, 60), 1.5);
    painter.setPen(pen);
    // The shift and the turn apply to the block only; restore brings back plain coordinates for
    // the line below it.
    painter.save();
    painter.translate(16, 13);
    painter.rotate(-35);
    painter.setBrush(QColor(235, 235, 235));
    painter.drawRoundedRect(QRectF(-10, -5, 20, 10), 2, 2);
    painter.setBrush(QColor(120, 120, 120));
    painter.drawRoundedRect(QRectF(-10, -5, 8, 10), 2, 2);
    painter.restore();
    // Dash lengths count in pen widths, so 2 at a width of 1.5 is 3 pixels before the caps. The
    // painter holds its own copy of the pen, which is why the changed pen is set again.
    pen.setDashPattern({2, 2});
    painter.setPen(pen);
    painter.drawLine(QPointF(4, 28), QPointF(28, 28));
}

} // namespace

bool sizeWithinLimits(const QSize &size)
{
    // An unknown size passes so that decodePicture can go on, read the picture and check the real
    // size afterwards.
    if (!size.isValid())
        return true;
    // Large squares meet the pixel limit first: 8192 x 8192 is exactly 67108864 pixels and passes,
    // while 30000 x 30000 keeps to the side limit but fails with 900000000.
    const qint64 width = size.width();
    const qint64 height = size.height();
    return width <= MaximumPictureSide && height <= MaximumPictureSide
        && width * height <= MaximumPicturePixels;
}

namespace {

void chooseFormat(QImageReader &reader, QIODevice *device)
{
    // A PNG says so in its first bytes: naming the format spares asking every image plugin.
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    // Peeking leaves the device's position alone, so the decoder still starts at the signature.
    if (device->peek(pngSignature.size()) == pngSignature)
        reader.setFormat("png");
    else
        reader.setDecideFormatFromContent(true);
}

} // namespace

QSize pictureDataSize(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > MaximumPictureFileSize)
        return {};
    // A PNG's size stands in its first chunk, which must be the header; read without a decoder.
    static const QByteArray pngStart("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // The first 24 bytes hold the signature (8), the chunk's length (4) and type (4), then the
    // width at 16 and the height at 20, both big-endian.
    if (data.startsWith(pngStart) && data.size() >= 24) {
        const auto number = [&data](qsizetype at) {
            return qFromBigEndian<quint32>(data.constData() + at);
        };
        const quint32 width = number(16);
        const quint32 height = number(20);
        // The format allows no zero side and none over 2^31 - 1.
        if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
            return {};
        const QSize size(static_cast<int>(width), static_cast<int>(height));
        return sizeWithinLimits(size) ? size : QSize();
    }
    // QBuffer takes a pointer to a non-const array. The copy shares its bytes with data, so it
    // costs no second buffer.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    chooseFormat(reader, &buffer);
    const QSize size = reader.size();
    return sizeWithinLimits(size) ? size : QSize();
}

QImage decodePicture(QIODevice *device)
{
    if (!device)
        return {};
    // The size limits are checked here; the decoder's own allocation limit is process-wide and
    // stays as it is.
    QImageReader reader(device);
    chooseFormat(reader, device);
    // Refuses a declared size that is too large before the pixels are allocated; a format that
    // declares none gets through to the check after reading.
    if (!sizeWithinLimits(reader.size()))
        return {};
    QImage image = reader.read();
    // A failed read gives a null image of size 0 x 0, which passes here and is returned as it is.
    if (!sizeWithinLimits(image.size()))
        return {};
    return image;
}

QImage decodePictureData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > MaximumPictureFileSize)
        return {};
    // The common small PNG skips the plugin lookup, which many threads would wait on together.
    const int limit = QImageReader::allocationLimit();
    // Qt's limit counts megabytes, with 0 for none: 256 becomes 268435456 bytes. Any value
    // returned here is final, even a null image for a picture over the size limits; only an empty
    // optional goes on to the plugins.
    if (std::optional<QImage> plain
        = decodePlainPng(data, limit > 0 ? qint64(limit) * 1024 * 1024
                                         : std::numeric_limits<qint64>::max()))
        return *plain;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return decodePicture(&buffer);
}

QImage decodePictureFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumPictureFileSize)
        return {};
    return decodePicture(&file);
}

QByteArray pngData(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return data;
}

QSizeF getRepresentationSize(const QSizeF &pointSize, const QList<QSize> &representationSizes)
{
    qreal width = pointSize.width();
    qreal height = pointSize.height();
    const bool single = representationSizes.size() == 1;
    // With several representations the width grows along the loop, so the widest wins and the
    // first of equals stays: 10 x 10 points with 20 x 20 and 15 x 40 pixels gives 20 x 20. A
    // single one also wins when it is smaller, so 100 x 100 points with 50 x 50 pixels gives 50 x
    // 50.
    for (const QSize &pixels : representationSizes) {
        if (pixels.width() > width || (single && pixels.width() > 0 && pixels.height() > 0)) {
            width = pixels.width();
            height = pixels.height();
        }
    }
    return {width, height};
}

QSizeF getRepresentationSize(const QImage &image)
{
    if (image.isNull())
        return {0, 0};
    return getRepresentationSize(image.deviceIndependentSize(), {image.size()});
}

QImage tintWithColor(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return {};
    // The conversion provides an alpha channel in a form QPainter blends well; painting detaches
    // the copy, so the caller's image keeps its pixels.
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // Source-atop weighs the colour by the alpha already present: transparent pixels stay
    // transparent, and a translucent colour mixes with what was there.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(tinted.rect(), color);
    painter.end();
    return tinted;
}

QImage systemImageNamed(const QString &symbolName)
{
    if (symbolName.isEmpty())
        return {};
    const QIcon icon = QIcon::fromTheme(themeIconName(symbolName));
    if (icon.isNull())
        return {};
    // Goes through QPixmap, so a QGuiApplication must exist. The theme may hold only a smaller
    // picture, so the result need not be 32 pixels wide.
    return icon.pixmap(SystemImageSide, SystemImageSide).toImage();
}

QImage eraserImage()
{
    const QImage image = systemImageNamed(QStringLiteral("eraser.line.dashed"));
    if (!image.isNull())
        return image;
    return unscaledImageWithDrawingBlock(drawEraser, SystemImageSide, SystemImageSide);
}

QStringList imageUTTypes()
{
    QStringList types;
    for (const QByteArray &type : QImageReader::supportedMimeTypes()) {
        if (!type.isEmpty())
            types.append(QString::fromLatin1(type));
    }
    return types;
}

bool isReadablePictureFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // The default type is application/octet-stream, the answer for a file that nothing recognises.
    if (!type.isValid() || type.isDefault())
        return false;
    const QStringList readable = imageUTTypes();
    // Besides the type itself, inherits accepts one derived from a readable type.
    return std::any_of(readable.cbegin(), readable.cend(),
                       [&type](const QString &picture) { return type.inherits(picture); });
}

QImage unscaledImageWithDrawingBlock(const DrawingBlock &block, double width, double height)
{
    // The negated comparisons also turn away NaN, which fails every comparison. The upper bounds
    // come before the casts, since converting a double that does not fit an int is undefined.
    if (!block || !(width >= 1) || !(height >= 1) || width > MaximumPictureSide
        || height > MaximumPictureSide)
        return {};
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    if (!sizeWithinLimits(size))
        return {};
    QImage bitmap(size, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    // A new QImage has uninitialised pixels, so whatever the block leaves undrawn would otherwise
    // be noise.
    bitmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the bitmap is converted.
        QPainter painter(&bitmap);
        block(painter);
    }
    // The un-premultiplied form is what a PNG round trip gives back.
    return bitmap.convertToFormat(QImage::Format_ARGB32);
}

bool isValidPngImageSize(double width, double height)
{
    if (!(width >= 0) || !(height >= 0))
        return false;
    // Computed in doubles, so large sides cannot overflow an integer: 30000 x 30000 takes
    // 3600000000 bytes and passes, 32000 x 32000 takes 4096000000 and fails.
    return width * 4 * height <= MaximumPngBytes;
}
