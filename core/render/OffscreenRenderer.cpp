/*
 * Renders a map, or its selection, to PDF, EPS, PNG or TIFF. The page formats share one path that
 * measures the page in points and paints it in one go; the bitmap formats share a routine that can
 * paint any rectangle of the full picture into an image. Large bitmaps are written in bands on
 * request from a banded writer, so the uncompressed picture need not be held whole, and such a
 * write can be cancelled or limited to a part. Exports validate the map's element states before
 * they read the selection's area, since that area sizes the page or picture.
 */
#include "core/render/OffscreenRenderer.h"

#include "core/model/MindMap.h"
#include "core/model/MindMapExportOptions.h"
#include "core/render/BandedImageWriter.h"
#include "core/render/BranchBoxes.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintCancellation.h"
#include "core/render/PaintFlags.h"
#include "core/render/PaintPrimitives.h"
#include "core/render/TextLayoutCache.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/PatternInfo.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/graphics/BezierPath.h"
#include "platform/graphics/EpsPaintDevice.h"
#include "platform/graphics/PdfTouchUps.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstring>

// The largest double below 0.54. Sides that would be whole points at 0.54 come out a hair short
// instead of a hair over, which matters where pdfData rounds up: 200 units give just under 108 and
// so a page of 108 points, not 109.
const double offscreenPageScale = std::nextafter(0.54, 0.0);

OffscreenRenderer &OffscreenRenderer::instance()
{
    static OffscreenRenderer renderer;
    return renderer;
}

// Scales the position along with the size, because paintPage needs the corner to shift the map. An
// area of 200 x 100 at (-50, -20) becomes about 108 x 54 at (-27, -10.8). The map must have been
// validated by the caller, as preparePage does.
QRectF OffscreenRenderer::originalPage(MindMap *mindMap, bool selectionOnly)
{
    const MindMapPaintSelection selection
        = MindMapPaintSelection::mindMapPaintSelection(mindMap, selectionOnly);
    const QRectF bounds = visualAreaToImageBounds(selection.visualArea());
    return QRectF(bounds.x() * offscreenPageScale, bounds.y() * offscreenPageScale,
                  bounds.width() * offscreenPageScale, bounds.height() * offscreenPageScale);
}

// The size is in the painter's current coordinates and starts at its origin, so this is called
// before the painter is moved to the map's own coordinates. A map without a style leaves the
// target as it was.
void OffscreenRenderer::paintBackground(QPainter &painter, MindMap *mindMap, const QSizeF &size)
{
    MindMapStyle *style = mindMap->style().get();
    if (!style)
        return;
    if (style->useBackgroundPattern()) {
        // The plain colour is the fallback both when the pattern is missing and when it reports
        // that it could not be drawn.
        const std::shared_ptr<PatternInfo> pattern = style->backgroundPattern();
        if (pattern && pattern->stretchDrawBackgroundImage(painter, size))
            return;
    }
    painter.fillRect(QRectF(QPointF(), size), style->backgroundFillColor());
}

void OffscreenRenderer::paintPage(QPainter &painter, const MindMapPaintSelection &selection,
                                  const QRectF &page, bool highResImages)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintBackground(painter, selection.mindMap(), page.size());
    // Points are scaled first, then moved: the grown area's corner lands on the origin.
    painter.translate(-page.topLeft());
    // With the page at (-27, -10.8), the map point (-50, -20) is scaled to (-27, -10.8) and then
    // moved to (0, 0). The page's corner is already scaled, so swapping the two calls would scale
    // the shift twice.
    painter.scale(offscreenPageScale, offscreenPageScale);
    MindMapPainter::paintMindMap(
        painter, selection, paintFlagHyperlinks | (highResImages ? paintFlagHighResImages : 0));
}

// The result has to be checked before the page is used: the page is filled in even when its size
// is then refused.
bool OffscreenRenderer::preparePage(MindMap *mindMap, bool selectionOnly, QRectF &page)
{
    if (!mindMap)
        return false;
    // Validating lays the map out, so the area is known before the page is sized.
    mindMap->validateElementStates();
    page = originalPage(mindMap, selectionOnly);
    // NaN fails the comparisons with 0, and infinite sides fail the last two tests, so the page
    // devices get finite, positive sizes.
    return page.width() > 0 && page.height() > 0 && std::isfinite(page.width())
        && std::isfinite(page.height());
}

QByteArray OffscreenRenderer::pdfData(MindMap *mindMap, bool selectionOnly, bool highResImages)
{
    QRectF page;
    if (!preparePage(mindMap, selectionOnly, page))
        return {};
    // Made with the same arguments as the one originalPage measured, so what is drawn and the page
    // it is drawn on agree.
    const MindMapPaintSelection selection
        = MindMapPaintSelection::mindMapPaintSelection(mindMap, selectionOnly);
    // QPdfWriter pages are whole points: take the next whole size, then cut the MediaBox to the
    // exact page at the top, where Qt's y axis starts.
    const QSizeF whole(std::ceil(page.width()), std::ceil(page.height()));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block, so it is finished and gone before the buffer's bytes
        // are read below.
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so page sizes and coordinates need no
        // further conversion.
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Orvella"));
        writer.setTitle(mindMap->singleLineTitle());
        // ExactMatch keeps Qt from swapping the size for a standard one that is close to it.
        // Without margins the painter's origin is the corner of the page.
        writer.setPageLayout(
            QPageLayout(QPageSize(whole, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        paintPage(painter, selection, page, highResImages);
        painter.end();
    }
    // PDF counts y from the bottom. A page of 107.4 x 53.2 is painted on 108 x 54, so the box
    // starts at y = 0.8 and runs to 54: the unused strips at the bottom and right fall away.
    const QRectF mediaBox(0, whole.height() - page.height(), page.width(), page.height());
    return pdfWithMediaBox(buffer.data(), mediaBox);
}

QByteArray OffscreenRenderer::epsData(MindMap *mindMap, bool selectionOnly)
{
    QRectF page;
    if (!preparePage(mindMap, selectionOnly, page))
        return {};
    const MindMapPaintSelection selection
        = MindMapPaintSelection::mindMapPaintSelection(mindMap, selectionOnly);
    // The EPS device is given the exact fractional size, so unlike the PDF it needs no rounding up
    // and no cut afterwards.
    EpsPaintDevice device(page.size(), mindMap->singleLineTitle().toUtf8());
    QPainter painter;
    if (!painter.begin(&device))
        return {};
    paintPage(painter, selection, page, true);
    // Painting is ended before the device's data is read, so the document is complete by then.
    painter.end();
    return device.data();
}

// Paints the rectangle of the full picture that starts at origin and has the image's size. Here
// size is the full picture in pixels, while bounds is the same area in map units. With
// backgroundLaid the image already holds its background and none is painted over it. The scale
// must be above 0, which both callers check.
void OffscreenRenderer::paintBitmapRows(QImage &image, const QPoint &origin, MindMap *mindMap,
                                        const MindMapPaintSelection &selection,
                                        const QRectF &bounds, const QSize &size,
                                        const MindMapExportOptions &options, bool backgroundLaid)
{
    const double scale = options.scaleFactor();
    // Lines come out the same whichever band they cross.
    const BezierPath::FilledStrokes filledStrokes;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Comes before the background, so that each band shows its own slice of one background
    // stretched over the full picture, not a whole one squeezed into the band.
    painter.translate(-origin.x(), -origin.y());
    if (!options.transparentBackground() && !backgroundLaid)
        paintBackground(painter, mindMap, QSizeF(size));
    // The bounds are in map units, so their corner is multiplied by the scale here, unlike the
    // page in paintPage, which is scaled beforehand.
    painter.translate(-bounds.x() * scale, -bounds.y() * scale);
    painter.scale(scale, scale);
    // A band leaves out the elements that cannot reach it; the margin keeps the strokes, arrows
    // and shadows of elements just outside.
    QRectF clip;
    // When the image covers the full picture neither is true, and the clip stays a null rectangle.
    const bool cutRows = origin.y() > 0 || image.height() < size.height();
    const bool cutColumns = origin.x() > 0 || image.width() < size.width();
    if (cutRows || cutColumns) {
        constexpr double margin = 100;
        // Starts from the full area, so a direction that is not cut keeps its whole extent.
        clip = QRectF(bounds.x() - margin, bounds.y() - margin, bounds.width() + 2 * margin,
                      bounds.height() + 2 * margin);
        if (cutRows) {
            // setTop keeps the bottom edge and so changes the height, which is why the height is
            // set after it. With scale 2, bounds starting at y = -300, origin y 1000 and a band of
            // 256 rows, the top is -300 + 500 - 100 = 100 and the height 128 + 200 = 328 map
            // units.
            clip.setTop(bounds.y() + origin.y() / scale - margin);
            clip.setHeight(image.height() / scale + 2 * margin);
        }
        if (cutColumns) {
            clip.setLeft(bounds.x() + origin.x() / scale - margin);
            clip.setWidth(image.width() / scale + 2 * margin);
        }
    }
    MindMapPainter::paintMindMap(painter, selection, paintFlagHighResImages, clip);
}

// Called before each band, on the thread that paints it, because the layout cache belongs to the
// thread. Up to 4096 layouts are kept for the next band to use again; beyond that the cache is
// emptied as a whole, so a long export does not keep adding to it.
void OffscreenRenderer::releaseBandTextLayouts()
{
    constexpr qsizetype kept = 4096;
    TextLayoutCache &layouts = TextLayoutCache::threadCache();
    if (layouts.size() > kept)
        layouts.clear();
    trimRoundedRectPaths(kept);
}

// Makes the whole picture in one piece, so it is bound by a limit on bytes that writeBitmap does
// not have. Failures give a null image without a reason.
QImage OffscreenRenderer::createImageWithMindMap(MindMap *mindMap,
                                                 const MindMapExportOptions &options)
{
    const double scale = options.scaleFactor();
    if (!mindMap || !(scale > 0) || !std::isfinite(scale))
        return {};
    mindMap->validateElementStates();
    const MindMapPaintSelection selection
        = MindMapPaintSelection::mindMapPaintSelection(mindMap, options.selectionOnly());
    const QRectF bounds = visualAreaToImageBounds(selection.visualArea());
    // Halves round away from zero.
    const double width = std::round(scale * bounds.width());
    const double height = std::round(scale * bounds.height());
    // Worked out in doubles, so a huge size cannot overflow before it is refused. Keeping each
    // side within INT_MAX / 4 leaves a row of four-byte pixels within an int.
    if (!(width >= 1) || !(height >= 1) || 4 * width * height > offscreenMaximumBitmapBytes
        || width > INT_MAX / 4 || height > INT_MAX / 4)
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    paintBitmapRows(image, QPoint(), mindMap, selection, bounds, image.size(), options);
    return image;
}

// Returns false and sets the error when nothing usable was written; the device may hold some bytes
// by then. The part is given in pixels of the full picture, and a null part means all of it. A
// bandBytes of 0 or less lets the writer's own rule pick the band size.
bool OffscreenRenderer::writeBitmap(MindMap *mindMap, MapRenderingFormat format,
                                    const MindMapExportOptions &options, QIODevice *device,
                                    Error *error, qint64 bandBytes,
                                    const std::atomic<bool> *cancelled, const QRect &part)
{
    auto failed = [&](const QString &reason) {
        setError(error, OrvellaErrorWithDetails(2, localized("export_failed_error"), reason));
        return false;
    };
    const double scale = options.scaleFactor();
    if (!mindMap || !device
        || (format != MapRenderingFormat::PNG && format != MapRenderingFormat::TIFF) || !(scale > 0)
        || !std::isfinite(scale))
        return failed(QString());
    // Laying a big map out takes a while: a cancel before or meanwhile goes no further.
    if (PaintCancellation::requested(cancelled))
        return failed(localized("export_cancelled"));
    mindMap->validateElementStates();
    if (PaintCancellation::requested(cancelled))
        return failed(localized("export_cancelled"));
    const MindMapPaintSelection selection
        = MindMapPaintSelection::mindMapPaintSelection(mindMap, options.selectionOnly());
    const QRectF bounds = visualAreaToImageBounds(selection.visualArea());
    // Halves round away from zero.
    const double width = std::round(scale * bounds.width());
    const double height = std::round(scale * bounds.height());
    if (!(width >= 1) || !(height >= 1))
        return failed(QString());
    const QString name
        = format == MapRenderingFormat::PNG ? QStringLiteral("PNG") : QStringLiteral("TIFF");
    const double longest = double(BandedImageWriter::maximumSide);
    // Compared as doubles, before the conversion to int, which would be undefined for values out
    // of range. When both sides are too long, the message names the width.
    if (width > longest || height > longest) {
        const bool wide = width > longest;
        return failed(localizedFormat(wide ? "export_picture_too_wide_error"
                                           : "export_picture_too_tall_error",
                                      {QString::number(wide ? width : height, 'f', 0), name,
                                       QString::number(BandedImageWriter::maximumSide)}));
    }
    const QSize size {int(width), int(height)};
    const QRect whole(QPoint(), size);
    // A part reaching over the edge is trimmed: 200 x 100 at (900, 0) in a picture of 1000 x 800
    // leaves 100 x 100. One that lies wholly outside comes out empty and fails.
    const QRect written = part.isNull() ? whole : part.intersected(whole);
    if (written.isEmpty())
        return failed(QString());
    // The file gets the size of the part, while the painting below still works with the size of
    // the full picture.
    BandedImageWriter writer(format == MapRenderingFormat::PNG ? BandedImageWriter::PNG
                                                               : BandedImageWriter::TIFF,
                             written.size());
    writer.setBandBytes(bandBytes > 0
                            ? bandBytes
                            : BandedImageWriter::bandBytesFor(written.size(), bitmapBandSpareRows));
    // The same count went into bandBytesFor above and sets the extra edges in paintBand; the three
    // have to stay in step.
    writer.setSpareRows(bitmapBandSpareRows);
    // A plain opaque background is laid down by the writer's helpers, not the painting thread.
    QRgb background = 0;
    if (const MindMapStyle *style = mindMap->style().get();
        style && !options.transparentBackground() && !style->useBackgroundPattern())
        background = BandedImageWriter::opaqueFillPixel(style->backgroundFillColor());
    writer.setBackground(background);
    writer.setCancelFlag(cancelled);
    // A band at an edge of the part that is not the picture's is painted on a canvas with the
    // picture's spare rows and columns beyond that edge, as a band of the whole picture would
    // be, and copied back: the part's pixels are the whole picture's.
    QImage scratch;
    const auto paintBand = [&](QImage &band, int top) {
        const int spare = bitmapBandSpareRows;
        // Limited to what the picture really has beyond the edge: a part starting at column 3 gets
        // at most 3 extra columns, and one at the picture's own edge gets none.
        const int extraLeft = std::min(written.left(), spare);
        // QRect's right() and bottom() are the last column and row inside, so each difference is
        // the exact number left beyond the part.
        const int extraRight = std::min(whole.right() - written.right(), spare);
        // Only the band at the part's top gets extra rows above, and only one reaching its last
        // row gets them below.
        const int extraTop = top == 0 ? std::min(written.top(), spare) : 0;
        const int extraBottom = top + band.height() >= written.height()
            ? std::min(whole.bottom() - written.bottom(), spare)
            : 0;
        // The band's top counts from the start of the part; adding the part's own position makes
        // it a row of the full picture.
        const QPoint origin(written.left(), written.top() + top);
        if (extraLeft == 0 && extraRight == 0 && extraTop == 0 && extraBottom == 0) {
            paintBitmapRows(band, origin, mindMap, selection, bounds, size, options,
                            background != 0);
            return;
        }
        const QSize canvasSize(band.width() + extraLeft + extraRight,
                               band.height() + extraTop + extraBottom);
        if (scratch.width() < canvasSize.width() || scratch.height() < canvasSize.height())
            scratch = QImage(canvasSize, QImage::Format_ARGB32_Premultiplied);
        if (scratch.isNull()) {
            // Without memory for the wider canvas the seams may differ by a shade, no more.
            paintBitmapRows(band, origin, mindMap, selection, bounds, size, options,
                            background != 0);
            return;
        }
        // The device ends where the canvas ends: what a line piece reaches depends on it.
        QImage canvas(scratch.bits(), canvasSize.width(), canvasSize.height(),
                      scratch.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        // Wipes what the previous band left in the shared memory and lays the plain background in
        // the same step; with 0 the canvas starts out transparent.
        canvas.fill(background);
        // The shifted origin cannot go below zero, because the extra columns and rows were limited
        // to the part's own left and top.
        paintBitmapRows(canvas, origin - QPoint(extraLeft, extraTop), mindMap, selection, bounds,
                        size, options, background != 0);
        const qsizetype rowBytes = qsizetype(band.width()) * 4;
        // Skips the extra rows above and the extra pixels on the left, at four bytes each. The
        // band's rows are overwritten in full, so the background already in them is replaced by
        // the canvas's equal one.
        for (int y = 0; y < band.height(); ++y)
            std::memcpy(band.scanLine(y), canvas.constScanLine(y + extraTop) + extraLeft * 4,
                        size_t(rowBytes));
    };
    QString reason;
    const bool done = writer.write(
        device,
        [&](QImage &band, int top) {
            releaseBandTextLayouts();
            paintBand(band, top);
        },
        &reason);
    // Looked at only after a failed write: a file that was finished counts as done even if the
    // flag is set late. When the flag is set, the writer's own reason gives way to the cancel
    // message.
    if (!done && cancelled && cancelled->load())
        return failed(localized("export_cancelled"));
    return done || failed(reason);
}

// Lets BranchBoxes forget the map before it goes, since a map made later can be given the same
// address.
void OffscreenRenderer::mindMapWillGo(const MindMap *mindMap)
{
    BranchBoxes::forgetMap(mindMap);
}

// An empty array stands for failure in every format, and the reason is not passed on: a caller
// that needs it uses writeBitmap with an error. The option for high resolution images affects only
// the PDF, as the other formats always ask for them.
QByteArray OffscreenRenderer::renderMindMap(MindMap *mindMap, MapRenderingFormat format,
                                            const MindMapExportOptions &options)
{
    switch (format) {
    case MapRenderingFormat::PDF:
        return pdfData(mindMap, options.selectionOnly(), options.highResolutionImages());
    case MapRenderingFormat::EPS:
        return epsData(mindMap, options.selectionOnly());
    case MapRenderingFormat::TIFF:
    case MapRenderingFormat::PNG: {
        // Holds the whole encoded file in memory. After a failure the bytes written so far are
        // dropped, so a half-finished file is never returned.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!writeBitmap(mindMap, format, options, &buffer))
            return {};
        return buffer.data();
    }
    }
    return {};
}
