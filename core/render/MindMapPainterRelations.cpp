// Parent relations, top-down combs, cross-links and arrow heads.
#include "core/render/MindMapPainter.h"

#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/PaintCancellation.h"
#include "core/render/PaintPrimitives.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/RelationStyle.h"
#include "platform/foundation/RectRules.h"
#include "platform/graphics/BezierPath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The least width of the halo behind a selected line.
constexpr double selectedLineWidth = 12.0;
constexpr double arrowLineWidth = 2.0;

// Styles 2 and 8 are filled without a stroke, so no outline widens them; the factor makes them a
// fifth larger.
double arrowSizeFactor(qint32 style)
{
    return (style == 2 || style == 8) ? 1.2 : 1.0;
}

bool isTopDownFlow(const MindMapNode *node)
{
    // Downward unless the layout says the branch grows upwards.
    return (node->autoLayoutFlow() & 8) == 0;
}

} // namespace

// Sets the order of the layers: cross-links that act as hierarchy, parent relations, the other
// cross-links, then what parent relations contain and last what cross-links contain. Moving a step
// changes what covers what.
void MindMapPainter::paintRelations()
{
    m_useForcedLineStyle = m_thumbnailPainting && !m_highResThumbnail;
    m_forcedLineStyle = 3;

    for (CrossLink *link : m_selection.crossLinks()) {
        if (link->asHierarchy())
            paintRelation(link);
    }
    // The walk over the lines notes, in the order a walk of its own would find them, the lines
    // that carry labels or pictures; they are painted above every line.
    m_labelledRelations = QList<MindMapRelation *>();
    // paintParentRelations adds to the list only while this is set, so the flag has to enclose the
    // walk.
    m_collectLabelledRelations = true;
    m_linePaintParams.startHoldingLines();
    // The topics are painted over the lines: what their fills cover needs no line. The view's
    // cheaper picture cuts each line to what they leave open as it comes, so it needs them first.
    if (m_levelOfDetail)
        coverLinesWithTopics();
    for (MindMapNode *root : m_selection.roots())
        paintParentRelations(root);
    if (!m_levelOfDetail)
        coverLinesWithTopics();
    // Holding ends before the remaining cross-links are painted, as they belong above the parent
    // relations.
    m_linePaintParams.stopHoldingLines();
    m_collectLabelledRelations = false;
    for (CrossLink *link : m_selection.crossLinks()) {
        if (!link->asHierarchy())
            paintRelation(link);
    }
    for (MindMapRelation *relation : std::as_const(m_labelledRelations))
        paintContainedElements(relation);
    // The list holds plain pointers into the map, so it is emptied once they have been used.
    m_labelledRelations.clear();
    for (CrossLink *link : m_selection.crossLinks()) {
        if (link->hasContainedElements())
            paintContainedElements(link);
    }
    // Anchor lines, element-tool lines and guide lines belong to the editor overlays.
}

// Reports the solid area of each topic to the held lines, a topic before its children. The walk
// keeps its own stack of topics and next child positions, so depth does not use up the call stack.
// It does nothing unless lines are being held.
void MindMapPainter::coverLinesWithTopics()
{
    if (!m_linePaintParams.holdingLines())
        return;
    QList<std::pair<MindMapNode *, qsizetype>> stack;
    for (MindMapNode *root : m_selection.roots()) {
        if (passOverBranch(root))
            continue;
        double radius = 0;
        const QRectF rootArea = solidNodeArea(root, &radius);
        m_linePaintParams.coverLater(rootArea, radius);
        stack.append({root, 0});
        while (!stack.isEmpty()) {
            // These names refer into the stack's last entry, and the append below may move the
            // entries. The position is therefore advanced first, and neither name is used after
            // the append.
            auto &[parent, next] = stack.last();
            if (next >= parent->childCount()) {
                stack.removeLast();
                continue;
            }
            MindMapNode *child = parent->childAtIndex(next++);
            if (passOverBranch(child))
                continue;
            const QRectF area = solidNodeArea(child, &radius);
            m_linePaintParams.coverLater(area, radius);
            stack.append({child, 0});
        }
    }
}

// Paints the line to each child before entering that child, so a branch is finished before its
// next sibling starts.
void MindMapPainter::paintParentRelations(MindMapNode *node)
{
    // Walked with a list of its own: an imported outline can be deeper than the stack allows.
    struct Level
    {
        MindMapNode *node;
        qsizetype nextChild;
    };
    QList<Level> pending;
    // A collapsed topic is not entered, so no lines below it are painted. For layout mode 5 the
    // shared connector is painted before the lines to the children.
    auto enter = [&](MindMapNode *topic) {
        if (!topic || topic->collapsed())
            return;
        if (topic->layoutMode() == 5)
            paintTopDownConnector(topic);
        pending.append({topic, 0});
    };
    if (!node || passOverBranch(node))
        return;
    enter(node);
    const std::atomic<bool> *cancelled = PaintCancellation::flag();
    while (!pending.isEmpty()) {
        // Tested at each step, so a cancelled paint stops in the middle of the tree and leaves the
        // rest undrawn.
        if (PaintCancellation::requested(cancelled))
            return;
        // Valid only until enter() appends to the list, so the child position is advanced before
        // that can happen.
        Level &level = pending.last();
        if (level.nextChild >= level.node->childCount()) {
            pending.removeLast();
            continue;
        }
        MindMapNode *child = level.node->childAtIndex(level.nextChild++);
        if (passOverBranch(child))
            continue;
        paintRelation(child->parentRelation());
        if (m_collectLabelledRelations && child->isVisible()
            && child->parentRelation()->hasContainedElements())
            m_labelledRelations.append(child->parentRelation());
        // The marker is for a hidden child when neither it nor its line is selected.
        if (child->isHidden() && !child->isSelected() && !child->parentRelation()->isSelected()) {
            bool dimmed = m_searching || (m_autoFocus && !child->isAutoFocused());
            if (!suppressed(dimmed)) {
                // Lines held so far have to reach the painter first, or they would later be
                // painted over the marker.
                m_linePaintParams.paintHeldLines();
                paintUnhideMarker(child, dimmed);
            }
        }
        // The branch below a child that is not visible is not walked.
        if (child->isVisible())
            enter(child);
    }
}

// Filters first and paints after: visibility, dimming, clip, then the path itself. The halo goes
// under the line, and the lead-out and arrow heads go over it.
void MindMapPainter::paintRelation(MindMapRelation *relation)
{
    if (!relation || !relation->isVisible())
        return;
    const bool dimmed = m_searching || (m_autoFocus && !relation->isAutoFocused());
    if (suppressed(dimmed))
        return;
    const RelationPath &relationPath = relation->currentPath();
    // An unset path becomes the straight line between the ends.
    if (relationPath.isNull())
        relation->bounds();

    // The test on the box comes first, and the closer one on the curve runs only for lines that
    // pass it.
    if (m_useClipRect
        && (!relationIntersectsClip(relation, relationPath)
            || !relationCurveMeetsClip(relation, relationPath)))
        return;

    // Has to come before the path work: the width, colour and line style read below and in
    // paintArrows come from these parameters.
    m_linePaintParams.setStyle(relation->style(), relation->styleReferenceNode(), dimmed,
                               relationPath.leadOutWidth);
    BezierPath path;
    // A larger flatness means fewer, coarser segments for the curve.
    path.setFlatness(m_linePaintParams.useFlatten() ? 2.0 : 0.9);
    const bool filled = relationPath.appendToPath(path);
    if (path.isEmpty() || !isFiniteRect(path.controlPointBounds()))
        return;
    if (m_designing && m_simplifyLines)
        path.setFlatness(2.0);

    if (m_designing && relation->isSelected()) {
        // The halo is a copy, so its width does not carry over to the line. It is 6 wider than the
        // line but at least 12: a line of 3 gets 12, one of 10 gets 16. Held lines are painted
        // first so the halo lies above them.
        BezierPath halo = path;
        halo.setLineWidth(std::max(m_linePaintParams.lineWidth() + 6, selectedLineWidth));
        m_linePaintParams.paintHeldLines();
        strokeIfVisible(m_painter, halo, m_lineSelectionColor);
    }

    MindMapNode *target = relation->targetNode();
    const bool targetHidden = target && target->isHidden();
    // A tapered outline reaches its half-width beyond the middle, and its stroke half the line's.
    if (!(m_designing && relation->isSelected())
        && unseenStroke(std::max(m_linePaintParams.lineWidth(),
                                 relationPath.hasLeadOut ? relationPath.leadOutWidth : 0.0)
                        + (filled ? 2 * std::abs(double(relationPath.taperWidth)) : 0.0))) {
        // Only the line is too faint to see here; arrow heads have a size of their own and are
        // still painted.
        paintArrows(relation, relationPath, targetHidden);
        return;
    }
    // An untapered line takes the lead-out into its own path, so both share one stroke. A tapered
    // line is an outline that cannot simply be extended, so its lead-out is stroked separately
    // below. A hidden target gets no lead-out.
    if (!relation->isTapered() && !targetHidden && relationPath.hasLeadOut
        && isFinitePoint(relationPath.leadOutPoint))
        path.lineToPoint(relationPath.leadOutPoint);

    const bool crossLink = relation->elementType() == ElementTypeCrossLink;
    if (crossLink && !static_cast<CrossLink *>(relation)->asHierarchy()
        && (m_linePaintParams.lineStyle() == 1 || m_linePaintParams.lineStyle() == 3))
        path.setLineCapStyle(LineCapStyle::Round);
    m_linePaintParams.strokePath(path, filled);

    if (relation->isTapered() && !targetHidden && relationPath.hasLeadOut
        && isFinitePoint(relationPath.leadOutPoint)) {
        const QPointF current = path.currentPoint();
        BezierPath leadOut;
        leadOut.moveToPoint(current);
        leadOut.lineToPoint(relationPath.leadOutPoint);
        leadOut.setLineWidth(relationPath.leadOutWidth);
        leadOut.setLineDash(path.lineDash(), 0);
        // In the view, a lead-out far outside the repainted area paints nothing and leaves the
        // lines held so far held: one wide topic's lines are then painted together.
        const QRectF box = leadOut.controlPointBounds();
        // Half the stroke's width plus a margin of 2: a lead-out 4 wide is tested with 4 added on
        // each side.
        const double reach = relationPath.leadOutWidth / 2 + 2;
        if (!m_levelOfDetail || !m_useClipRect
            || boxMeetsArea(box.left() - reach, box.top() - reach, box.right() + reach,
                            box.bottom() + reach, m_clipRect)) {
            m_linePaintParams.paintHeldLines();
            strokeIfVisible(m_painter, leadOut, m_linePaintParams.strokeColor());
        }
    }

    paintArrows(relation, relationPath, targetHidden);
}

// Answers true only for the view's cheaper picture. A width that is not finite gives false, so the
// line goes on to be painted.
bool MindMapPainter::unseenStroke(double width) const
{
    // A stroke crosses a pixel along no more than twice the pixel's side.
    return m_levelOfDetail && std::isfinite(width) && 2 * width * m_deviceScale < unseenCoverage;
}

// Relies on setStyle having just been called for this relation, since the line width and colour
// are read from the shared parameters. Thumbnails get no arrow heads.
void MindMapPainter::paintArrows(MindMapRelation *relation, const RelationPath &relationPath,
                                 bool targetHidden)
{
    if (m_thumbnailPainting)
        return;
    MindMapNode *target = relation->targetNode();
    const double lineScale = m_linePaintParams.lineWidth() / 3.0;
    const RelationStyle *style = relation->style();
    const qint32 sourceArrow = style ? style->sourceArrowStyle() : 0;
    const qint32 targetArrow = style ? style->targetArrowStyle() : 0;
    // Held lines are painted first so that the heads lie over them; without a head the lines stay
    // held.
    if (sourceArrow != 0 || targetArrow != 0)
        m_linePaintParams.paintHeldLines();
    if (sourceArrow != 0 && relation->sourceNode())
        paintArrow(relationPath.calcSourceArrowPosition(relation->sourceNode()->bounds()),
                   sourceArrow, m_linePaintParams.strokeColor(), lineScale);
    if (targetArrow != 0 && target) {
        // A hidden target shows only its marker, so the head points at that, with its bounds drawn
        // in by 3.
        const QRectF rect
            = targetHidden ? rectInset(target->getUnhideMarkerBounds(), 3, 3) : target->bounds();
        paintArrow(relationPath.calcTargetArrowPosition(rect), targetArrow,
                   m_linePaintParams.strokeColor(), lineScale);
    }
}

bool MindMapPainter::relationIntersectsClip(const MindMapRelation *relation,
                                            const RelationPath &relationPath) const
{
    return intersectsClip(relationTestRect(relation, relationPath));
}

QRectF MindMapPainter::relationTestRect(const MindMapRelation *relation,
                                        const RelationPath &relationPath)
{
    // The end points' box grown by 10, and 20 x 20 squares around the lead-in and lead-out
    // points; computed in place, as a repaint tests every line of the map.
    const QPointF &p0 = relationPath.p0;
    const QPointF &p3 = relationPath.p3;
    // The margin also keeps the box of a level line from being flat: ends at (0, 0) and (100, 0)
    // give -10 to 110 by -10 to 10.
    double minX = std::min(p0.x(), p3.x()) - 10;
    double maxX = std::max(p0.x(), p3.x()) + 10;
    double minY = std::min(p0.y(), p3.y()) - 10;
    double maxY = std::max(p0.y(), p3.y()) + 10;
    const auto include = [&](const QPointF &point) {
        minX = std::min(minX, point.x() - 10);
        maxX = std::max(maxX, point.x() + 10);
        minY = std::min(minY, point.y() - 10);
        maxY = std::max(maxY, point.y() + 10);
    };
    if (relationPath.hasLeadIn())
        include(relationPath.leadInPoint);
    if (relationPath.hasLeadOut)
        include(relationPath.leadOutPoint);
    QRectF r(minX, minY, maxX - minX, maxY - minY);
    // These paths can bend outside the box of their end points, so the relation adds their real
    // extent.
    if (relationPath.isOrthogonal()
        || relationPath.bezierStyle() == RelationPath::BezierStyleCustomQuad)
        r = relation->unionCustomRelationPath(r);
    return r;
}

// Builds the head backwards from the tip along the line's direction: base lies 7 * f behind the
// tip and half reaches 5 * f to each side.
void MindMapPainter::paintArrow(const ArrowPosition &position, qint32 arrowStyle,
                                const QColor &arrowColor, double lineScale)
{
    const QPointF tip = position.position();
    const QPointF direction = position.direction();
    const double length = std::hypot(direction.x(), direction.y());
    // Written as a negated comparison so that a NaN length is refused along with zero. Styles
    // outside 1 to 8 draw nothing.
    if (!(length > 0) || !std::isfinite(length) || !isFinitePoint(tip) || arrowStyle <= 0
        || arrowStyle > 8)
        return;
    const QPointF u = direction / length;
    const double g = lineScale > 1 ? 1 + (lineScale - 1) * 0.25 : 1.0;
    const double f = arrowSizeFactor(arrowStyle) * g;
    const double a = lineScale > 1 ? 2 * (1 + (g - 1) * 0.125) : arrowLineWidth;
    const QPointF base = tip - 7 * f * u;
    QPointF half = 5 * f * QPointF(-u.y(), u.x());
    if (arrowStyle == 4)
        half *= 1.5;

    BezierPath path;
    path.setLineWidth(a);
    // Circles are centred on base. Style 5 is filled with the background first, which hides the
    // line beneath it, and then outlined; style 6 is a larger solid disc.
    if (arrowStyle == 5 || arrowStyle == 6) {
        const double radius = 5 * f * (arrowStyle == 6 ? 1.2 : 1.0);
        path.appendBezierPathWithOvalInRect(
            QRectF(base.x() - radius, base.y() - radius, 2 * radius, 2 * radius));
        if (arrowStyle == 5) {
            fillIfVisible(m_painter, path, m_backgroundColor);
            strokeIfVisible(m_painter, path, arrowColor);
        } else {
            fillIfVisible(m_painter, path, arrowColor);
        }
        return;
    }

    // Style 4 leaves out the tip, which makes it a straight bar across the line at base, half as
    // wide again as the others.
    path.moveToPoint(base + half);
    if (arrowStyle != 4)
        path.lineToPoint(tip);
    path.lineToPoint(base - half);
    // The fourth corner lies 14 * f behind the tip, twice as far as base, and makes the head a
    // diamond.
    if (arrowStyle == 7 || arrowStyle == 8)
        path.lineToPoint(tip - 14 * f * u);
    switch (arrowStyle) {
    case 1:
    case 4:
        strokeIfVisible(m_painter, path, arrowColor);
        break;
    case 3:
    case 7:
        // Filling with the background hides the line inside the head, and the outline has to
        // follow so the fill does not cover it.
        path.closePath();
        fillIfVisible(m_painter, path, m_backgroundColor);
        strokeIfVisible(m_painter, path, arrowColor);
        break;
    case 2:
    case 8:
        path.closePath();
        fillIfVisible(m_painter, path, arrowColor);
        break;
    default:
        break;
    }
}

// Draws the part the children's lines share: a stem from the topic and a crossbar over the span of
// the children.
void MindMapPainter::paintTopDownConnector(MindMapNode *node)
{
    if (!node || node->childCount() == 0)
        return;
    const RelationStyle *style = nullptr;
    // Declared out here because it owns the style that the plain pointer refers to until the end
    // of the method.
    std::shared_ptr<RelationStyle> rootStyle;
    if (node->parent()) {
        style = node->parentRelation()->style();
    } else if (m_mindMap && m_mindMap->style()) {
        rootStyle = m_mindMap->style()->parentRelationStyle();
        style = rootStyle.get();
    }
    bool dimmed = m_searching;
    // With auto focus on, the connector stays bright only if the topic and at least one child are
    // in focus.
    if (!dimmed && m_autoFocus) {
        bool childFocused = false;
        for (const MindMapNode *child : node->children())
            childFocused = childFocused || child->isAutoFocused();
        dimmed = !(node->isAutoFocused() && childFocused);
    }
    if (suppressed(dimmed))
        return;
    m_linePaintParams.setStyle(style, node, dimmed, style ? style->lineWidth() : 1.0);
    const double w = m_linePaintParams.lineWidth();
    const bool down = isTopDownFlow(node);

    QPointF start = node->location();
    if (m_mindMap && m_mindMap->style() && m_mindMap->style()->connectionStyle() == 1 && down
        && node->parent()) {
        // Starts at the end of the topic's own incoming line, half a line width higher so that the
        // two overlap.
        start = node->parentRelation()->currentPath().leadOutPoint - QPointF(0, w / 2);
    }
    MindMapNode *first = node->childAtIndex(0);
    // Called before the path is read, as paintRelation does for an unset path, because the start
    // of the first child's line sets the height of the crossbar.
    first->parentRelation()->bounds();
    const double y0 = first->parentRelation()->currentPath().p0.y();

    // Starting from the stem's x keeps the crossbar joined to the stem even when the children all
    // lie to one side.
    double minX = start.x();
    double maxX = start.x();
    for (const MindMapNode *child : node->children()) {
        minX = std::min(minX, child->location().x());
        maxX = std::max(maxX, child->location().x());
    }
    // Widened to the stem's outer edges so the corner has no notch: a stem at 100 with width 4 and
    // children from 100 to 300 gives a bar from 98 to 300.
    minX = std::min(minX, start.x() - w / 2);
    maxX = std::max(maxX, start.x() + w / 2);
    // Moves the bar's middle half a width beyond the stem's end so its near edge lies on y0.
    // Downwards with y0 = 50 and w = 4 it is centred at 52 and covers 50 to 54.
    const double y = down ? y0 + w / 2 : y0 - w / 2;

    BezierPath path;
    path.moveToPoint(start);
    path.lineToPoint({start.x(), y0});
    path.moveToPoint({minX, y});
    path.lineToPoint({maxX, y});
    if (!isFiniteRect(path.controlPointBounds()))
        return;
    m_linePaintParams.strokePath(path, false);
}
