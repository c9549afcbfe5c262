/*
 * Draws the small square pictures that stand for presets. For texts, topics and relations, each
 * property comes from the preset when it customises it and otherwise from the reference style;
 * without a reference the preset supplies everything. Group previews use the preset alone. Each
 * function first works out its path and colours and then paints them in a drawing block, which
 * runs while the locals it refers to are still alive. The hull helpers build group outlines as
 * fractions of the width of their bounds.
 */
#include "core/styles/StylePresetPreview.h"

#include "core/geometry/NodeOutline.h"
#include "core/geometry/PathShapes.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "core/support/PictureUtils.h"
#include "core/support/ValueForms.h"
#include "core/text/FontStyles.h"
#include "core/text/NodeTextMeasurer.h"
#include "core/text/SpanStyling.h"
#include "core/text/StyledText.h"
#include "core/text/TextRenderer.h"
#include "platform/graphics/BezierPath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The topic and group shapes and the letter's position follow this side, but the relation preview
// uses fixed coordinates, which must be adapted by hand if it changes.
constexpr double ImageSide = cStylePresetImageSide;
// A topic preview draws fixed corners five sevenths as large as a topic's, and the half round's
// ends as a topic of the preview's size would have them.
constexpr double PreviewCornerScale = 5.0 / 7.0;
constexpr double PreviewHalfRoundRadius = 12;

// Gives the drawings a common square canvas and smooth edges. The block is captured by reference,
// which is enough because it is used only during this call.
QImage presetImage(const DrawingBlock &block)
{
    return unscaledImageWithDrawingBlock(
        [&block](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            block(painter);
        },
        ImageSide, ImageSide);
}

// A style without a colour leaves nothing to fill or stroke.
void fillPath(QPainter &painter, const BezierPath &path, const QColor &color)
{
    if (color.isValid())
        path.fill(painter, color);
}

void strokePath(QPainter &painter, const BezierPath &path, const QColor &color)
{
    if (color.isValid())
        path.stroke(painter, color);
}

// Tries the derived font first and falls back to setting weight and slant by hand. The size is
// scaled by 4/3, so a style size of 12 asks for 16 points.
QFont previewFont(quint64 fontStyle, double fontSize)
{
    QFont base(QStringLiteral("Tahoma"));
    base.setPointSizeF(9);
    const double size = fontSize * 4 / 3;
    if (const std::optional<QFont> derived = getDerivedFont(base, fontStyle, size))
        return *derived;
    // The family is not installed: let font matching substitute it, with the derived traits.
    QFont font = base;
    font.setWeight((fontStyle & SpanFontEffectBold) ? QFont::Bold : QFont::Normal);
    font.setItalic((fontStyle & SpanFontEffectItalic) != 0);
    // Qt rejects point sizes of zero or less, so for such a size, or one that is not finite, the
    // font keeps the 9 points of the base.
    if (size > 0 && std::isfinite(size))
        font.setPointSizeF(size);
    return font;
}

// The letter "T" centred in the picture.
void drawPreviewLetter(QPainter &painter, quint64 fontStyle, double fontSize, const QColor &color)
{
    // The same font serves measuring and drawing; two different ones would put the letter off
    // centre.
    const QFont font = previewFont(fontStyle, fontSize);
    const StyledText text(QStringLiteral("T"));
    const QSizeF size = NodeTextMeasurer::shared().sizeOfStyledText(text, font);
    // A style without a text colour still needs a visible letter, so black steps in.
    painter.setPen(color.isValid() ? color : QColor(Qt::black));
    TextRenderer::layout(text, size, font)
        .draw(painter, QPointF((ImageSide - size.width()) / 2, (ImageSide - size.height()) / 2));
}

} // namespace

// Adds a closed eight-cornered outline. The unit is a tenth of the width and the height is not
// looked at, so the bounds should be square. With a width of 30 the unit is 3: the shape spans x
// from 0 to 30 and y from 3 to 27, measured from the top left corner.
void addHullToPath(BezierPath &path, const QRectF &bounds)
{
    const qreal u = bounds.width() / 10;
    const QPointF origin = bounds.topLeft();
    const QPointF points[]
        = {{0, 6.5 * u},      {4 * u, 9 * u}, {8.5 * u, 9 * u}, {10 * u, 7.5 * u},
           {10 * u, 2.5 * u}, {8.5 * u, u},   {4 * u, u},       {0, 3.5 * u}};
    path.moveToPoint(origin + points[0]);
    for (std::size_t i = 1; i < std::size(points); ++i)
        path.lineToPoint(origin + points[i]);
    path.closePath();
}

// The rounded counterpart of the hull, made of four quadratic curves on the same grid of tenths of
// the width; it too expects square bounds. The last curve returns to the starting point, so
// closing the path adds no visible edge.
void addCloudHullToPath(BezierPath &path, const QRectF &bounds)
{
    const qreal u = bounds.width() / 10;
    const QPointF origin = bounds.topLeft();
    path.moveToPoint(origin + QPointF(0, 6.5 * u));
    quadCurveTo(path, origin + QPointF(4 * u, 3 * u), origin + QPointF(u, 2.5 * u));
    quadCurveTo(path, origin + QPointF(9.5 * u, 3.5 * u), origin + QPointF(8.5 * u, 0));
    quadCurveTo(path, origin + QPointF(4 * u, 7.5 * u), origin + QPointF(9 * u, 10 * u));
    quadCurveTo(path, origin + QPointF(0, 6.5 * u), origin + QPointF(0.5 * u, 10 * u));
    path.closePath();
}

QImage textStylePresetImage(const TextStyle &preset, const TextStyle *reference)
{
    // Picks the source for one property. It returns a reference to one of the two arguments, so
    // nothing is copied and the result is valid only as long as they are.
    const auto from = [&](quint64 prop) -> const TextStyle & {
        return !reference || preset.isPropCustomized(prop) ? preset : *reference;
    };
    // A text without a fill, or with a clear one, is shown on white, so the picture has an opaque
    // background.
    QColor fill = from(TextStylePropFillColor).fillColor();
    if (!fill.isValid() || isNormalizedClearColor(fill))
        fill = normalizedWhiteColor();
    // Style flags and size belong to one property, so both come from the same source and are never
    // mixed.
    const TextStyle &fontStyle = from(TextStylePropFont);
    const QColor textColor = from(TextStylePropTextColor).textColor();
    return presetImage([&](QPainter &painter) {
        painter.fillRect(QRectF(0, 0, ImageSide, ImageSide), fill);
        drawPreviewLetter(painter, fontStyle.fontStyle(), fontStyle.fontSize(), textColor);
    });
}

// Builds the outline, fill, border and letter of a topic from the mixed properties. The letter is
// painted last so that neither fill nor border covers it.
QImage nodeStylePresetImage(const NodeStyle &preset, const NodeStyle *reference)
{
    const auto from = [&](quint64 prop) -> const NodeStyle & {
        return !reference || preset.isPropCustomized(prop) ? preset : *reference;
    };
    const QRectF rect(4, 4, ImageSide - 8, ImageSide - 8);
    const quint64 borderStyle = from(NodeStylePropBorderStyle).borderStyle();
    const double borderWidth = from(NodeStylePropBorderWidth).borderWidth();

    // A width given to a topic without outline brings back a rounded outline; unknown styles
    // show as rounded.
    quint64 shape = borderStyle;
    // The first case needs a preset that sets a width above zero but no border style, over a topic
    // without outline. A preset that itself asks for no outline keeps it that way. The second test
    // relies on the value for no outline being the highest known one.
    if ((preset.isPropCustomized(NodeStylePropBorderWidth) && preset.borderWidth() > 0
         && !preset.isPropCustomized(NodeStylePropBorderStyle) && borderStyle == sbsNone)
        || borderStyle > sbsNone)
        shape = sbsRoundRect;
    // Without outline the preview shows the topic's filled box.
    const bool stroked = shape != sbsNone;
    BezierPath path;
    // The cloud gets 4 less at the top and at the bottom, which makes it wider than high.
    NodeOutline::miniature(shape, shape == sbsCloud ? rect.adjusted(0, 4, 0, -4) : rect,
                           PreviewCornerScale, PreviewHalfRoundRadius)
        .appendTo(path);

    const QColor fill = from(NodeStylePropFillColor).fillColor();
    const QColor stroke = from(NodeStylePropStrokeColor).strokeColor();
    const qint32 strokeStyle = from(NodeStylePropStrokeStyle).strokeStyle();
    const NodeStyle &fontStyle = from(NodeStylePropFont);
    const QColor textColor = from(NodeStylePropTextColor).textColor();
    return presetImage([&](QPainter &painter) {
        fillPath(painter, path, fill);
        if (stroked) {
            // The dash follows the border width, so a border of 2 gives dashes of 4 with gaps of
            // 2. Any style other than solid is shown with this one pattern.
            path.setLineWidth(borderWidth);
            if (strokeStyle != borderStrokeSolid)
                path.setLineDash({2 * borderWidth, borderWidth}, 0);
            strokePath(painter, path, stroke);
        }
        drawPreviewLetter(painter, fontStyle.fontStyle(), fontStyle.fontSize(), textColor);
    });
}

// Draws a sample line from the left edge to the right and then the arrowheads. Start and end hold
// the heights of the two line ends, so the arrowheads can be placed without knowing which path was
// chosen.
QImage relationStylePresetImage(const RelationStyle &preset, const RelationStyle *reference)
{
    const auto from = [&](quint64 prop) -> const RelationStyle & {
        return !reference || preset.isPropCustomized(prop) ? preset : *reference;
    };
    BezierPath path;
    qreal start = 0;
    qreal end = 0;
    switch (from(RelationStylePropPathStyle).relationPathStyle()) {
    // Rounded relations share the right-angled sample, so the two look the same at this size.
    case relationPathOrtho:
    case relationPathRounded:
        path.moveToPoint({5, 25});
        path.lineToPoint({20, 25});
        path.lineToPoint({20, 15});
        path.lineToPoint({35, 15});
        start = 25;
        end = 15;
        break;
    case relationPathStraight:
        path.moveToPoint({5, 20});
        path.lineToPoint({35, 20});
        start = 20;
        end = 20;
        break;
    default: // relationPathBezier and unknown styles
        // The control points lie level with their end points, so the curve leaves and arrives
        // horizontally, in line with the arrowheads.
        path.moveToPoint({5, 27.5});
        path.curveToPoint({35, 12.5}, {17, 27.5}, {23, 12.5});
        start = 27.5;
        end = 12.5;
        break;
    }
    const double lineWidth = from(RelationStylePropLineWidth).lineWidth();
    QColor color = from(RelationStylePropColor).color();
    // A relation without a colour of its own is drawn in the default ink.
    if (!color.isValid())
        color = Qt::black;
    const qint32 lineStyle = from(RelationStylePropLineStyle).lineStyle();
    // Only the presence of an arrow counts; each nonzero style is drawn as the same open head.
    const bool sourceArrow = from(RelationStylePropSourceArrow).sourceArrowStyle() != 0;
    const bool targetArrow = from(RelationStylePropTargetArrow).targetArrowStyle() != 0;
    return presetImage([&](QPainter &painter) {
        path.setLineWidth(lineWidth);
        if (lineStyle != penSolidThick && lineStyle != penSolidThin)
            path.setLineDash({2, 2}, 0);
        path.stroke(painter, color);

        // The path is reused for the heads. Its points must go, or the line would be drawn twice,
        // and the dash is cleared so that the heads are solid; the line width stays.
        path.removeAllPoints();
        path.setLineDash({}, 0);
        if (sourceArrow) {
            // With a start height of 25 the head runs from (10, 20) to its tip at (5, 25) and back
            // to (10, 30).
            path.moveToPoint({10, start - 5});
            path.lineToPoint({5, start});
            path.lineToPoint({10, start + 5});
        }
        if (targetArrow) {
            path.moveToPoint({30, end - 5});
            path.lineToPoint({35, end});
            path.lineToPoint({30, end + 5});
        }
        // Without arrows the path is empty here and there is nothing left to stroke.
        if (!path.isEmpty())
            path.stroke(painter, color);
    });
}

QImage nodeGroupStylePresetImage(const NodeGroupStyle &preset)
{
    const QRectF rect(3, 3, ImageSide - 6, ImageSide - 6);
    BezierPath path;
    // Builds the outline inside a margin of 3. An unknown border style leaves the path empty, and
    // the picture then shows neither fill nor border.
    switch (preset.borderStyle()) {
    case groupBorderRoundRect:
        appendRoundedRect(path, rect, 5);
        break;
    case groupBorderRectangle:
        // The tiny radius keeps the corners practically square.
        appendRoundedRect(path, rect, 0.5);
        break;
    case groupBorderEllipse:
        // Flattening the box by 3 at the top and bottom sets the ellipse apart from the circle
        // below.
        path.appendBezierPathWithOvalInRect(rect.adjusted(0, 3, 0, -3));
        break;
    case groupBorderCircle:
        path.appendBezierPathWithOvalInRect(rect);
        break;
    case groupBorderDiamond:
        addDiamond(path, rect);
        break;
    case groupBorderCloud:
        addCloud(path, rect.adjusted(0, 4, 0, -4));
        break;
    case groupBorderHull:
        addHullToPath(path, rect);
        break;
    case groupBorderCloudHull:
        addCloudHullToPath(path, rect);
        break;
    default:
        break;
    }
    return presetImage([&](QPainter &painter) {
        if (path.isEmpty())
            return;
        // Fill and border are switched separately, so a group may show one, both or neither; the
        // fill comes first so that the border stays on top.
        if (preset.isFilled())
            fillPath(painter, path, preset.fillColor());
        if (preset.isBorderVisible()) {
            double lineWidth = preset.borderWidth();
            // Wide group borders are drawn thinner so the shape still fits the picture.
            if (lineWidth > 2)
                lineWidth = std::min(0.4 * lineWidth + 1.2, 4.0);
            path.setLineWidth(lineWidth);
            // Dashes use the reduced width: a border drawn 4 wide gets dashes of 4 and gaps of 2.
            if (preset.strokeStyle() != borderStrokeSolid)
                path.setLineDash({lineWidth, lineWidth / 2}, 0);
            strokePath(painter, path, preset.strokeColor());
        }
    });
}
