#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QColor;
class QIODevice;
class QPainter;

// Picture helpers shared by the model, the image stores and the element tools.

// Limits on what is decoded or allocated, checked before any pixel memory is taken.
inline constexpr qint64 MaximumPictureFileSize = 128 * 1024 * 1024;
inline constexpr qint64 MaximumPictureSide = 30000;
inline constexpr qint64 MaximumPicturePixels = 64 * 1024 * 1024;

// True for an invalid (unknown) size and for sizes within the side and pixel limits.
bool sizeWithinLimits(const QSize &size);
// The first picture of the data, or a null image when it is unreadable or too large.
QImage decodePicture(QIODevice *device);
QImage decodePictureData(const QByteArray &data);
// The size the data's first picture declares, read from its header; invalid when unreadable
// or too large.
QSize pictureDataSize(const QByteArray &data);
QImage decodePictureFile(const QString &path);
// PNG bytes of the picture; null for a null picture or when encoding fails.
QByteArray pngData(const QImage &image);
// PNG bytes of the picture's pixels as 8-bit RGBA, which decode to the picture in
// QImage::Format_ARGB32. Written here rather than through the image plugins, whose lookup every
// encoder makes under one process-wide lock: many small pictures encoded on several threads
// otherwise wait for each other.
QByteArray rgbaPngData(const QImage &image);
// The picture of a plain PNG (8-bit RGB or RGBA, not interlaced, with no chunk but its header,
// pixel density and pixels), decoded here as the image plugins would, without their
// process-wide lock; a null image when it is over the size limits, and nothing for every other
// file, which the plugins decode. Allocation limit in bytes.
std::optional<QImage> decodePlainPng(const QByteArray &data, qint64 allocationLimit);
// Writes one PNG chunk: its length, type, data and checksum; false when the device fails.
bool writePngChunk(QIODevice *device, const char type[4], const char *data, qint64 size);

// Pixel size: the point size, replaced by a representation's pixel size when that is wider, or
// when it is the only representation and has both sides positive.
QSizeF getRepresentationSize(const QSizeF &pointSize, const QList<QSize> &representationSizes);
// A QImage has one representation; its point size follows its device pixel ratio.
QSizeF getRepresentationSize(const QImage &image);

// A copy whose whole area is filled with the colour, source-atop, keeping shape and alpha.
QImage tintWithColor(const QImage &image, const QColor &color);
// The desktop theme's picture for a symbol name; null when the theme has none.
QImage systemImageNamed(const QString &symbolName);
QImage eraserImage();
// MIME types of every picture format that can be read.
QStringList imageUTTypes();
// A regular file whose content (not its name) is of a picture type that can be read; folders,
// devices, pipes and unknown content are not.
bool isReadablePictureFile(const QString &path);

using DrawingBlock = std::function<void(QPainter &painter)>;
// A one-point-per-pixel RGBA picture of width x height pixels (each truncated) that the block
// drew into, coordinates 0..width, 0..height. Null for a missing block or an impossible size.
QImage unscaledImageWithDrawingBlock(const DrawingBlock &block, double width, double height);

// True when a 32-bit bitmap of width x height pixels stays within 4,000,000,000 bytes.
bool isValidPngImageSize(double width, double height);
