/*
 * Paints a map, or the area around chosen nodes, into thumbnails and slide pictures. The content
 * rectangle comes from a paint selection, is fitted into the image with one uniform scale and is
 * then drawn by a painter made on that image. The background goes down first, in image pixels,
 * before the fitting transform is set; a frame, where one is wanted, goes on last. Unusable
 * arguments and failed allocations give a null image rather than an error, so callers can test
 * isNull().
 */
#include "core/model/MindMap.h"
#include "core/model/slides/MapSlideAutoFocusser.h"
#include "core/render/MindMapPainter.h"
#include "core/render/OffscreenRenderer.h"
#include "core/render/PaintFlags.h"

#include <QPainter>

#include <cmath>

namespace {

// Thumbnails larger than this on either side are not made: the size comes from outside callers.
constexpr int MaximumThumbnailSide = 8192;

const QColor FrameColor(0, 122, 255);

// Tested before anything is allocated, so at four bytes a pixel a thumbnail asks for at most 8192
// x 8192 x 4 bytes, or 256 MiB.
bool usableSize(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= MaximumThumbnailSide
        && size.height() <= MaximumThumbnailSide;
}

void paintFrame(QPainter &painter, const QSize &size)
{
    painter.save();
    // Drops any fitting transform still set, so the frame is measured in image pixels; restore()
    // gives the caller its transform, pen and brush back.
    painter.setTransform(QTransform());
    painter.setPen(QPen(FrameColor, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel line centred on the image's edge would lie half outside it. Moved in by half a
    // pixel, 108 x 72 gives a rectangle from (0.5, 0.5) to (107.5, 71.5), which covers the
    // outermost pixels exactly.
    painter.drawRect(QRectF(QPointF(), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

// The transform that fits content R into an image of size W x H, centred on the short axis;
// false when the content has no size.
bool fitTransform(const QRectF &content, const QSizeF &imageSize, QTransform &transform)
{
    // Sides below half a unit round to 0 and are refused, which also keeps the divisions below
    // from dividing by zero. The negated tests catch NaN too.
    const double w = std::round(content.width());
    const double h = std::round(content.height());
    if (!(w > 0) || !(h > 0))
        return false;
    const double sx = imageSize.width() / w;
    const double sy = imageSize.height() / h;
    // The smaller scale lets both sides fit; the other axis has room left over, which is split
    // evenly before and after the content.
    const double s = std::min(sx, sy);
    double tx = 0;
    double ty = 0;
    if (sy > sx)
        ty = (imageSize.height() / s - h) / 2;
    else
        tx = (imageSize.width() / s - w) / 2;
    // Up to here the offsets are in content units. Content of 200 x 100 at (10, 20) in a 108 x 72
    // image has s = 0.54 and a spare ty of 16.67; this makes ty (16.67 - 20) * 0.54 = -1.8, so the
    // content's top lands at 10.8 - 1.8 = 9, with 9 pixels free below as well.
    tx = (tx - content.x()) * s;
    ty = (ty - content.y()) * s;
    transform = QTransform(s, 0, 0, s, tx, ty);
    return true;
}

// A new QImage holds uninitialised pixels, so it is cleared before anyone paints on it. The result
// is null when memory runs out, and callers have to test for that before making a painter.
QImage newImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage MindMapPainter::createThumbnailImage(MindMap *mindMap)
{
    // Drawn exactly, a map of thousands of topics takes seconds, for a picture in which no
    // letter is a pixel high; the view's cheaper picture of such details looks the same there.
    constexpr qsizetype exactThumbnailTopics = 2000;
    // A null map gets no options here and is turned away by the overload below. Exactly 2000
    // topics already count as a big map.
    const quint32 options
        = mindMap && mindMap->nodes().size() >= exactThumbnailTopics ? paintFlagLevelOfDetail : 0;
    return createThumbnailImage(mindMap, QSize(108, 72), options);
}

QImage MindMapPainter::createThumbnailImage(MindMap *mindMap, const QSize &thumbnailSize,
                                            quint32 options)
{
    if (!mindMap || !usableSize(thumbnailSize))
        return {};
    QImage image = newImage(thumbnailSize);
    if (image.isNull())
        return {};
    // Has to come before the selection is measured: the visual area is only right once the map is
    // laid out.
    mindMap->validateElementStates();
    MindMapPaintSelection selection(mindMap);
    selection.setToMindMap();
    const QRectF content = visualAreaToImageBounds(selection.visualArea());
    // Only these three bits of the caller's options get through; other bits are dropped, while the
    // thumbnail and simplifying flags are set whatever the caller passes.
    const quint32 flags = paintFlagThumbnail | paintFlagSimplifyLines | paintFlagSimplifyFineDashes
        | (options & (paintFlagHighResThumbnail | thumbnailOptionNoFrame | paintFlagLevelOfDetail));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    OffscreenRenderer::paintBackground(painter, mindMap, QSizeF(thumbnailSize));
    QTransform transform;
    // Content without a size skips the drawing only: the image still comes back with its
    // background and frame.
    if (fitTransform(content, QSizeF(thumbnailSize), transform)) {
        painter.save();
        painter.setTransform(transform, true);
        // Made on the thumbnail's own painter, after the transform: it reads its state.
        MindMapPainter mapPainter(painter, selection, flags);
        mapPainter.paintStructure();
        painter.restore();
    }
    if (!(options & thumbnailOptionNoFrame))
        paintFrame(painter, thumbnailSize);
    return image;
}

// Built once, on the first call, and kept until the program ends, so the reference stays valid. It
// has the size of the default thumbnail, and can stand in for one without a change of layout.
const QImage &MindMapPainter::emptyMindMapThumbnail()
{
    static const QImage blank = [] {
        QImage image(108, 72, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintFrame(painter, image.size());
        return image;
    }();
    return blank;
}

// An empty node list is not an error here: it gives the background with a red cross on it. The
// frame is drawn in both cases and cannot be turned off.
QImage MindMapPainter::createSlideThumbnail(MindMap *mindMap, const QList<MindMapNode *> &nodes,
                                            const QSize &imageSize, bool suppressDimmed)
{
    if (!mindMap || !usableSize(imageSize))
        return {};
    QImage image = newImage(imageSize);
    if (image.isNull())
        return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    OffscreenRenderer::paintBackground(painter, mindMap, QSizeF(imageSize));
    if (!nodes.isEmpty()) {
        mindMap->validateElementStates();
        MindMapPaintSelection selection(mindMap);
        selection.setToNodes(nodes);
        const QRectF content = visualAreaToImageBounds(selection.visualArea());
        const quint32 flags = paintFlagSlideshow | paintFlagAutoFocus | paintFlagHighResThumbnail
            | paintFlagThumbnail | (suppressDimmed ? paintFlagSuppressDimmed : 0);
        QTransform transform;
        if (fitTransform(content, QSizeF(imageSize), transform)) {
            painter.save();
            painter.setTransform(transform, true);
            // Runs before the painting, which is asked for auto focus by its flags, so the painter
            // meets the map as the focusser leaves it for these nodes.
            MapSlideAutoFocusser::updateMindMap(mindMap, nodes);
            MindMapPainter mapPainter(painter, selection, flags);
            mapPainter.paintStructure();
            painter.restore();
        }
    } else {
        // The cross spans half the shorter side: 108 x 72 gives t = 18 and lines between (36, 18)
        // and (72, 54). No transform is set on this path, so these are image pixels.
        const double t = std::min(imageSize.width(), imageSize.height()) * 0.25;
        const QPointF centre(imageSize.width() / 2.0, imageSize.height() / 2.0);
        painter.setPen(QPen(QColor(255, 59, 48), 2));
        painter.drawLine(centre + QPointF(-t, -t), centre + QPointF(t, t));
        painter.drawLine(centre + QPointF(-t, t), centre + QPointF(t, -t));
    }
    paintFrame(painter, imageSize);
    return image;
}

// Here the image takes its size from the content and the scale factor instead of fitting a given
// size. No frame is drawn, and an empty node list gives a null image.
QImage MindMapPainter::createSlideExport(MindMap *mindMap, const QList<MindMapNode *> &nodes,
                                         double imageScaleFactor, bool suppressDimmed)
{
    if (!mindMap || nodes.isEmpty() || !(imageScaleFactor > 0) || !std::isfinite(imageScaleFactor))
        return {};
    mindMap->validateElementStates();
    MindMapPaintSelection selection(mindMap);
    selection.setToNodes(nodes);
    const QRectF content = visualAreaToImageBounds(selection.visualArea());
    // Rounded just as fitTransform rounds, so the scale it finds matches the factor used here,
    // apart from the rounding to whole pixels.
    const double w = std::round(content.width());
    const double h = std::round(content.height());
    // Content of 4000 x 1000 at a factor of 2 would be 8000 wide; the factor becomes 5000 / 8000 *
    // 2 = 1.25 and the image 5000 x 1250.
    double factor = imageScaleFactor;
    // The longer side stops at 5000.
    if (std::max(w, h) * imageScaleFactor > 5000)
        factor = 5000 / (std::max(w, h) * imageScaleFactor) * imageScaleFactor;
    const QSize size(int(std::round(w * factor)), int(std::round(h * factor)));
    // Very long, thin content can lose its short side to the limit: 20000 x 1 gets a factor of
    // 0.25, and a height of 0.25 rounds to 0.
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    QImage image = newImage(size);
    if (image.isNull())
        return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    OffscreenRenderer::paintBackground(painter, mindMap, QSizeF(size));
    const quint32 flags
        = paintFlagSlideshow | paintFlagAutoFocus | (suppressDimmed ? paintFlagSuppressDimmed : 0);
    QTransform transform;
    if (fitTransform(content, QSizeF(size), transform)) {
        painter.setTransform(transform, true);
        MapSlideAutoFocusser::updateMindMap(mindMap, nodes);
        MindMapPainter mapPainter(painter, selection, flags);
        mapPainter.paintStructure();
    }
    return image;
}
