// Labels with their boxes and call-outs, floating pictures and the missing-picture placeholder.
#include "core/render/MindMapPainter.h"

#include "core/geometry/GeometryUtils.h"
#include "core/geometry/PathShapes.h"
#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/render/FontResolution.h"
#include "core/render/PaintPrimitives.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"
#include "platform/graphics/BezierPath.h"

#include <QPainter>

#include <cmath>

namespace {

// The numbers run clockwise from the top and are used as corner counts in paintTextCallOut, so
// they must not be reordered.
enum TailSide { TailTop = 0, TailRight = 1, TailBottom = 2, TailLeft = 3 };

bool isClear(const QColor &color)
{
    // An invalid colour counts as clear too, which is how a label without a style ends up with no
    // box fill.
    return !color.isValid() || isNormalizedClearColor(color) || color.alpha() == 0;
}

// Finds where the tail leaves the label: on the given side, shifted from the label's location
// towards the anchor by a sixth of that side's length. With location x 100, width 60 and the
// anchor at x 20, a top tail starts at x 90.
QPointF tailBase(int side, const QPointF &anchor, const QPointF &location, const QRectF &bounds)
{
    const double w = bounds.width();
    const double h = bounds.height();
    switch (side) {
    case TailTop:
        return {location.x() + sign(anchor.x() - location.x()) * w / 6, bounds.y()};
    case TailRight:
        return {rectMaxX(bounds), location.y() + sign(anchor.y() - location.y()) * h / 6};
    case TailBottom:
        return {location.x() + sign(anchor.x() - location.x()) * w / 6, rectMaxY(bounds)};
    default:
        return {bounds.x(), location.y() + sign(anchor.y() - location.y()) * h / 6};
    }
}

// Half the tail's opening, pointing against the clockwise walk along the side. Base plus offset is
// therefore met first and base minus offset second, 10 units further on; a flipped sign would make
// the tapered outline cross itself.
QPointF tailOffset(int side)
{
    switch (side) {
    case TailTop:
        return {-5, 0};
    case TailRight:
        return {0, -5};
    case TailBottom:
        return {5, 0};
    default:
        return {0, 5};
    }
}

// The anchor's cell around the label: 0 above left ... 4 inside ... 8 below right; -1 when the
// point cannot be placed.
int anchorCell(const QPointF &anchor, const QRectF &bounds)
{
    // Comparisons with NaN are false, so without this test such an anchor would fall through to
    // cell 8 and be given a tail.
    if (!isFinitePoint(anchor) || !isFiniteRect(bounds))
        return -1;
    // The row gives 0, 3 or 6 and the column adds 0, 1 or 2. An anchor left of the label and level
    // with it gives 3 + 0 = 3. Points on an edge count as inside.
    int cell = 0;
    if (anchor.y() < bounds.y())
        cell = 0;
    else if (anchor.y() <= rectMaxY(bounds))
        cell = 3;
    else
        cell = 6;
    if (anchor.x() < bounds.x())
        cell += 0;
    else if (anchor.x() <= rectMaxX(bounds))
        cell += 1;
    else
        cell += 2;
    return cell;
}

// Picks the side the tail leaves from. Cells straight above, below or beside the label decide it
// directly, and a corner cell compares its two adjoining sides. The caller must have ruled out -1
// and 4, which have no side of their own.
int tailSide(int cell, const QPointF &anchor, const QPointF &location, const QRectF &bounds)
{
    switch (cell) {
    case 1:
        return TailTop;
    case 3:
        return TailLeft;
    case 5:
        return TailRight;
    case 7:
        return TailBottom;
    default:
        break;
    }
    const int horizontal = (cell == 0 || cell == 2) ? TailTop : TailBottom;
    const int vertical = (cell == 0 || cell == 6) ? TailLeft : TailRight;
    const QPointF c1 = tailBase(horizontal, anchor, location, bounds);
    const QPointF c2 = tailBase(vertical, anchor, location, bounds);
    const double dx = (cell == 0 || cell == 6) ? c1.x() - anchor.x() : anchor.x() - c1.x();
    const double dy = (cell == 0 || cell == 2) ? c2.y() - anchor.y() : anchor.y() - c2.y();
    const double d1 = std::hypot(anchor.x() - c1.x(), anchor.y() - c1.y());
    const double d2 = std::hypot(anchor.x() - c2.x(), anchor.y() - c2.y());
    // Each quotient tells how flat the tail would lie along its side, from 0 for upright to 1 for
    // parallel, and the less flat side wins. For bounds 0, 0, 60, 60, location 30, 30 and anchor
    // -100, -10, q1 is about 1.00 and q2 about 0.29, so the tail leaves on the left.
    const double q1 = d1 > 0 ? dx / d1 : 0;
    const double q2 = d2 > 0 ? dy / d2 : 0;
    return q1 > q2 ? vertical : horizontal;
}

// Draws the straight edge up to a corner and then the curve round it, with the true corner as
// control point. It continues an open path, so corners have to be added in clockwise order; the
// top left one is the caller's starting point.
void appendCorner(BezierPath &path, int corner, const QRectF &b, double r)
{
    const double minX = b.x();
    const double minY = b.y();
    const double maxX = rectMaxX(b);
    const double maxY = rectMaxY(b);
    switch (corner) {
    case 1: // top right
        path.lineToPoint({maxX - r, minY});
        quadCurveTo(path, {maxX, minY + r}, {maxX, minY});
        break;
    case 2: // bottom right
        path.lineToPoint({maxX, maxY - r});
        quadCurveTo(path, {maxX - r, maxY}, {maxX, maxY});
        break;
    case 3: // bottom left
        path.lineToPoint({minX + r, maxY});
        quadCurveTo(path, {minX, maxY - r}, {minX, maxY});
        break;
    default:
        break;
    }
}

} // namespace

void MindMapPainter::paintContainedElements(CompositeElement *container)
{
    if (!container)
        return;
    // A copy: painting never changes the list, but the elements stay alive while it runs.
    const QList<std::shared_ptr<ContainedElement>> elements = container->containedElements();
    for (const auto &element : elements) {
        // The casts are unchecked and rely on elementType matching the real class. Elements of
        // other types are passed over.
        if (element->elementType() == ElementTypeImage)
            paintCustomImage(static_cast<MindMapImage *>(element.get()));
        else if (element->elementType() == ElementTypeText)
            paintText(static_cast<MindMapText *>(element.get()));
    }
}

void MindMapPainter::paintText(MindMapText *label)
{
    // A label being edited is left out whole, its box and call-out included.
    if (label->isEditing())
        return;
    const QRectF bounds = label->bounds();
    if (!intersectsClip(bounds))
        return;
    const bool dimmed = isDimmed(label);
    if (suppressed(dimmed))
        return;

    BezierPath box;
    appendRoundedRect(box, bounds, 4);
    const TextStyle *style = label->style().get();
    const QColor fill = style ? style->fillColor() : QColor();
    const bool clear = isClear(fill);
    bool drawn = false;
    // The call-out is tried first because it draws its own box; when it reports false, the plain
    // box below takes over. A clear fill is handed on as an invalid colour, since paintTextCallOut
    // tests for validity alone.
    if (style && style->callOut() != callOutNone)
        drawn = paintTextCallOut(label, clear ? QColor() : fill, dimmed);
    if (!drawn) {
        if (!clear)
            fillIfVisible(m_painter, box, getDimmedColor(fill, dimmed));
        const bool selected = m_designing && label->isSelected();
        // An empty label gets a light outline even when unselected, as it would otherwise show
        // nothing at all without a fill.
        if (selected || label->isEmpty()) {
            box.setLineWidth(m_mindMap && m_mindMap->hasMultipleSelection() ? 3 : 1);
            strokeIfVisible(
                m_painter, box,
                getDimmedColor(selected ? QColor(Qt::darkGray) : QColor(Qt::lightGray), dimmed));
        }
    }

    label->updateAlignment();
    if (label->displayText().length() == 0)
        return;
    const QColor textColor = getDimmedColor(label->resolvedTextColor(), dimmed);
    StyledText text = label->displayText();
    // The colour spans the full length, so dimming reaches the whole text and not just its first
    // run.
    text.setForegroundColor(textColor, 0, text.length());
    const QRectF textBounds = label->textBounds();
    drawStyledText(text, textBounds.size(), resolvedPaintFont(label->font()), textBounds.topLeft(),
                   textColor);
}

// Draws the label's box together with a tail towards its anchor. Every return of false comes
// before the first stroke, so the caller can fall back on the plain box without painting over half
// a call-out.
bool MindMapPainter::paintTextCallOut(MindMapText *label, const QColor &fillColor, bool dimmed)
{
    const QRectF b = label->bounds();
    CompositeElement *container = label->container();
    QPointF anchor;
    // A nested label points at a spot just left of itself, a quarter of the way down. Bounds 10,
    // 20, 100, 40 give the anchor 4, 30, which falls in cell 3, so the tail leaves on the left.
    if (label->isNestedLabel())
        anchor = {b.x() - 6, b.y() + b.height() / 4};
    else if (container)
        anchor = container->location();
    else
        return false;
    const int cell = anchorCell(anchor, b);
    // With the anchor inside the label there is no direction for a tail to take.
    if (cell < 0 || cell == 4)
        return false;
    const QPointF location = label->location();
    const int side = tailSide(cell, anchor, location, b);
    const QPointF base = tailBase(side, anchor, location, b);
    const QPointF offset = tailOffset(side);

    const MindMapNode *containerNode = container ? container->asNode() : nullptr;
    // The area the tail should reach: the topic's bounds grown by 5 on every side, or a square of
    // 10 around the anchor when the container is not a topic.
    const QRectF target = containerNode ? rectInset(containerNode->bounds(), -5, -5)
                                        : rectCenteredAt(anchor, {10, 10});
    QPointF tip = anchor;
    const QPointF toAnchor = anchor - base;
    const double distance = std::hypot(toAnchor.x(), toAnchor.y());
    // The squares compare a distance with 20. Up to that the tip is the anchor itself; beyond it
    // the tip is first set 20 units along the way and kept if that already lies in the target.
    // Otherwise the tip is worked out from the straight line to the target. The division is sound
    // because the distance is above 20 here.
    if (distance * distance > 400) {
        tip = base + 20 * toAnchor / distance;
        if (!pointInRect(tip, target)) {
            RelationPath line;
            line.setStraightLine(base, anchor);
            tip = line.calcTargetArrowPosition(target).position();
        }
    }
    if (!isFinitePoint(tip))
        return false;

    QColor stroke;
    QColor fill;
    if (fillColor.isValid()) {
        stroke = getDimmedColor(KDColorScheme::getReducedLuminanceStrokeColor(fillColor), dimmed);
        fill = getDimmedColor(fillColor, dimmed);
    } else {
        // Here fill stays invalid, which the isValid tests further down read as no fill.
        stroke = getDimmedColor(QColor(Qt::darkGray), dimmed);
    }
    const bool selected = m_designing && label->isSelected();
    const double width = selected ? 2.5 : 1.0;
    const TextStyle *style = label->style().get();

    // The tapered form is one closed outline, so fill and stroke run from the bubble into the tail
    // without a seam.
    if (style && style->callOut() == callOutTapered) {
        constexpr double r = 3;
        BezierPath bubble;
        bubble.moveToPoint({b.x(), b.y() + r});
        quadCurveTo(bubble, {b.x() + r, b.y()}, b.topLeft());
        // The tail's side begins at corner `side`: top at the top-left corner, right at the
        // top-right one, and so on clockwise.
        for (int corner = 1; corner <= side; ++corner)
            appendCorner(bubble, corner, b, r);
        // For a bottom tail the walk is corners 1 and 2, the tail, corner 3, then closePath up the
        // left edge. For a left tail the three corners come first and the second loop does
        // nothing.
        bubble.lineToPoint(base + offset);
        bubble.lineToPoint(tip);
        bubble.lineToPoint(base - offset);
        for (int corner = side + 1; corner <= 3; ++corner)
            appendCorner(bubble, corner, b, r);
        bubble.closePath();
        bubble.setLineWidth(width);
        if (fill.isValid())
            fillIfVisible(m_painter, bubble, fill);
        strokeIfVisible(m_painter, bubble, stroke);
        return true;
    }

    // The tail line goes down before the box, so a filled box covers the half of the round cap
    // that reaches inside it.
    BezierPath line;
    line.moveToPoint(base);
    line.lineToPoint(tip);
    line.setLineWidth(width);
    line.setLineCapStyle(LineCapStyle::Round);
    strokeIfVisible(m_painter, line, stroke);
    BezierPath box;
    appendRoundedRect(box, b, 4);
    box.setLineWidth(width);
    if (fill.isValid()) {
        fillIfVisible(m_painter, box, fill);
        // With or without a fill, the box is stroked just for a selected label; otherwise the tail
        // line and text stand alone.
        if (selected)
            strokeIfVisible(m_painter, box, stroke);
    } else if (selected) {
        strokeIfVisible(m_painter, box, stroke);
    }
    return true;
}

void MindMapPainter::paintCustomImage(MindMapImage *image)
{
    const QRectF bounds = image->bounds();
    if (!intersectsClip(bounds))
        return;
    // Pictures take no part in search matching, so a running search dims them all, while auto
    // focus asks the picture itself.
    const bool dimmed = m_searching || (m_autoFocus && !image->isAutoFocused());
    if (suppressed(dimmed))
        return;
    const qreal alpha = dimmed ? 0.35 : 1.0;

    QImage picture;
    // The editor may have no full-size picture to give; a null result falls back on the image's
    // own copy below.
    if (m_highResImages && m_mindMap && m_mindMap->nodeEditor())
        picture = m_mindMap->nodeEditor()->getFullSizeImage(image);
    if (picture.isNull())
        picture = image->image();

    if (!picture.isNull() && picture.width() > 0 && picture.height() > 0) {
        const QPointF offset = image->clipOffset();
        // The clip has to be set before drawing and undone afterwards, or it would cut the
        // selection frame and whatever is painted next. With bounds 100 wide and an offset of 10,
        // the picture is drawn 120 wide around them.
        m_painter.save();
        applyImageClipping(m_painter, image->clipping(), bounds);
        paintImage(m_painter, picture,
                   bounds.adjusted(-offset.x(), -offset.y(), offset.x(), offset.y()), alpha);
        m_painter.restore();
    } else {
        BezierPath placeholder = BezierPath::bezierPathWithRect(bounds);
        placeholder.setLineWidth(1);
        fillIfVisible(m_painter, placeholder, Qt::white);
        strokeIfVisible(m_painter, placeholder, m_toolStrokeColor);
        // The cross spans half the width of the bounds: 80 wide gives d = 40 and arms reaching 20
        // from the centre in both directions.
        const double d = bounds.width() / 2;
        const QPointF c = rectCenter(bounds);
        BezierPath cross;
        cross.moveToPoint({c.x() - d / 2, c.y() - d / 2});
        cross.lineToPoint({c.x() + d / 2, c.y() + d / 2});
        // A new moveToPoint starts a second stroke; a line here would join the two arms along one
        // side.
        cross.moveToPoint({c.x() - d / 2, c.y() + d / 2});
        cross.lineToPoint({c.x() + d / 2, c.y() - d / 2});
        cross.setLineWidth(4);
        strokeIfVisible(m_painter, cross, Qt::red);
    }

    if (m_designing && image->isSelected()) {
        const bool multiple = m_mindMap && m_mindMap->hasMultipleSelection();
        // A single selection gets a thin frame 3 units out, a multiple one a thick frame 1 unit
        // out.
        const double grow = multiple ? 1 : 3;
        BezierPath frame;
        appendRoundedRect(frame, rectInset(bounds, -grow, -grow), 4);
        frame.setLineWidth(multiple ? 3 : 1);
        strokeIfVisible(m_painter, frame, m_toolStrokeColor);
    }
}
