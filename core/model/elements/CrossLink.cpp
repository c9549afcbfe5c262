/*
 * Draws a line between two topics and keeps both alive through shared pointers. updatePath works
 * the geometry out anew: it picks the end points from the topics or, as a hierarchy, from their
 * parent lines, then builds an orthogonal, straight or curved path as the style asks. Since it
 * reads the parent lines' paths, its result depends on their state at the time of the call.
 */
#include "core/model/elements/CrossLink.h"

#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/styles/RelationStyle.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>
#include <cmath>

namespace {

// Topics are always made by their factory, so a live one can always be shared.
std::shared_ptr<MindMapNode> retained(MindMapNode *node)
{
    return node ? std::static_pointer_cast<MindMapNode>(node->weak_from_this().lock()) : nullptr;
}

// How far a line attached at a topic's side reaches into its border. Topics do not yet carry
// their border width, so the default width of 2 stands in for it.
double borderInset(const MindMapNode *node)
{
    // With a border this gives 5 - 1 = 4 inwards from the edge; without one the line ends on the
    // edge itself.
    return node->borderStyle() == sbsNone ? 0.0 : 5.0 - 2.0 / 2;
}

} // namespace

CrossLink::CrossLink(MindMap *mindMap)
    : MindMapRelation(mindMap)
{ }

std::shared_ptr<CrossLink> CrossLink::create(MindMap *mindMap)
{
    std::shared_ptr<CrossLink> link(new CrossLink(mindMap));
    if (mindMap)
        link->setMapStyle(mindMap->style());
    return link;
}

CrossLink::~CrossLink() = default;

bool CrossLink::isVisible() const
{
    return m_sourceNode && m_targetNode && m_sourceNode->isVisible() && m_targetNode->isVisible();
}

// Direction does not matter: a link from A to B also connects B and A.
bool CrossLink::connects(const MindMapNode *first, const MindMapNode *second) const
{
    const MindMapNode *source = m_sourceNode.get();
    const MindMapNode *target = m_targetNode.get();
    return (source == first && target == second) || (source == second && target == first);
}

// The flag is set before updateStyleParent because styleReferenceNode answers by it: the source as
// a hierarchy, the target otherwise.
void CrossLink::setAsHierarchy(bool asHierarchy)
{
    if (asHierarchy == m_asHierarchy)
        return;
    m_asHierarchy = asHierarchy;
    updateStyleParent();
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

// Shares ownership of the topic until another is set or the link goes. Null empties the end, after
// which the link is invisible and updatePath leaves the path alone.
void CrossLink::setSourceNode(MindMapNode *node)
{
    m_sourceNode = retained(node);
}

void CrossLink::setTargetNode(MindMapNode *node)
{
    m_targetNode = retained(node);
}

MindMapNode *CrossLink::styleReferenceNode() const
{
    return m_asHierarchy ? sourceNode() : targetNode();
}

// Moves an end onto the underline of a borderless topic that has a parent line. The arrow position
// is measured on the current path, so that path must already run between the right ends. On false,
// `end` is left untouched.
bool CrossLink::adjustedEnd(const MindMapNode *node, const QPointF &location, bool source,
                            QPointF &end) const
{
    if (!node->parent() || node->borderStyle() != sbsNone || !node->parentRelation())
        return false;
    const QRectF r = node->bounds();
    const RelationPath &path = currentPath();
    const QPointF a = source ? path.calcSourceArrowPosition(r).position()
                             : path.calcTargetArrowPosition(r).position();
    // Only a line that crosses the bottom edge within the topic's width meets the underline; one
    // leaving by the top or a side keeps its end.
    if (a.y() < rectMaxY(r) || a.x() < rectMinX(r) || a.x() > rectMaxX(r))
        return false;
    const RelationPath &parentPath = node->parentRelation()->currentPath();
    const double underline = parentPath.leadOutPoint.y();
    const double width = parentPath.leadOutWidth;
    // Leaves the bottom edge on the underline the parent line leads out of.
    const QRectF shrunk = rectInset(r, 0, r.height() / 2 - (width / 2 + underline - location.y()));
    end = source ? path.calcSourceArrowPosition(shrunk).position()
                 : path.calcTargetArrowPosition(shrunk).position();
    return true;
}

void CrossLink::updatePath()
{
    MindMapNode *source = m_sourceNode.get();
    MindMapNode *target = m_targetNode.get();
    if (!source || !target)
        return;
    RelationStyle &lineStyle = *style();
    RelationPath &path = relationPath();
    // One level below the deeper topic: ends on levels 1 and 3 give level 4.
    lineStyle.assignNodeLevel(1 + std::max(source->nodeLevel(), target->nodeLevel()));

    QPointF p0 = source->location();
    QPointF p3 = target->location();
    // These two flags have opposite senses: sourceMoved turns true and targetKept turns false when
    // an end is put on an underline. Both only steer the control points of direction 0 below.
    bool sourceMoved = false;
    bool targetKept = true;
    bool routingOnly = false;
    const qint32 connection = connectionStyle();

    QPointF end;
    if (m_asHierarchy || connection != 1) {
        routingOnly = true;
    } else if (!path.isOrthogonal()) {
        // A provisional path between the two locations, which adjustedEnd needs for measuring;
        // without it the arrows would be taken from the previous ends. An orthogonal path is left
        // out here, as its ends are adjusted after routing.
        if (hasCustomPath())
            path.setCustomBezierEndPointsP0(p0, p3);
        else
            path.setStraightLine(p0, p3);
        if (adjustedEnd(source, source->location(), true, end)) {
            p0 = end;
            sourceMoved = true;
        }
        if (adjustedEnd(target, target->location(), false, end)) {
            p3 = end;
            targetKept = false;
        }
    }

    unsigned sourceDirection = 0;
    unsigned targetDirection = 0;
    // A hierarchy link carries on from the source's parent line, at its lead-out point if it has
    // one, and ends where the target's parent line ends. A topic without a parent keeps its
    // location and direction 0.
    if (m_asHierarchy) {
        if (source->parent() && source->parentRelation()) {
            const RelationPath &parentPath = source->parentRelation()->currentPath();
            p0 = parentPath.hasLeadOut ? parentPath.leadOutPoint : parentPath.p3;
            sourceDirection = parentPath.pathDirection;
        }
        if (target->parent() && target->parentRelation()) {
            const RelationPath &parentPath = target->parentRelation()->currentPath();
            p3 = parentPath.p3;
            targetDirection = parentPath.pathDirection;
        }
    }

    switch (lineStyle.relationPathStyle()) {
    case relationPathOrtho:
    case relationPathRounded: {
        const bool rounded = lineStyle.relationPathStyle() == relationPathRounded;
        // Routed from the bounds, not from p0 and p3, so the points chosen above have no effect
        // here. The underline ends can only be found once the new route stands, and are then
        // written straight into the path.
        if (hasCustomPath())
            path.setCustomOrthogonalEndPoints(source->bounds(), target->bounds(), rounded);
        else
            path.setOrthogonalEndPoints(source->bounds(), target->bounds(), rounded);
        if (routingOnly)
            return;
        if (adjustedEnd(source, source->location(), true, end))
            path.p0 = end;
        if (adjustedEnd(target, target->location(), false, end))
            path.p3 = end;
        return;
    }
    case relationPathStraight:
        // A straight line has no shape to customise. The flag is dropped for good, so a later
        // change to a curve starts from the computed one.
        setHasCustomPath(false);
        path.setStraightLine(p0, p3);
        return;
    case relationPathBezier:
        if (hasCustomPath()) {
            path.setCustomBezierEndPointsP0(p0, p3);
            return;
        }
        break;
    default:
        return;
    }

    const double dx = p3.x() - p0.x();
    const double dy = p3.y() - p0.y();
    // Least reach of a control point in directions 1 to 4; it grows with the height difference: 20
    // for dy 0, 80 for dy 300 or -300.
    const double bend = (std::abs(dy) / 100 + 1) * 20;
    const bool sideBySide = std::abs(dx) > std::abs(dy);
    const bool sideAttached = connection == 2;

    QPointF start = p0;
    QPointF c1 = p0;
    switch (sourceDirection) {
    case 0:
        // No direction given: the curve leaves along the longer axis. With dx 200 and dy 100 the
        // control point lies 80.2 to the right at the same height, or 20.05 lower as well if the
        // start sits on an underline.
        c1 = sideBySide ? QPointF(p0.x() + 0.401 * dx, sourceMoved ? p0.y() + 0.2005 * dy : p0.y())
                        : QPointF(sourceMoved ? p0.x() + 0.2005 * dx : p0.x(), p0.y() + 0.401 * dy);
        break;
    case 1: {
        // Starts just inside the right border, but never left of p0: with p0.x 100 and a bordered
        // right edge at 150 this gives 146.
        const double sx = sideAttached
            ? std::max(rectMaxX(source->bounds()) - borderInset(source), p0.x())
            : p0.x();
        start = {sx, p0.y()};
        // The larger value keeps the line leaving to the right even when the target lies left.
        // From sx 100 with dx -200 and dy 0, the choice is between 19.8 and 120, so 120 wins.
        // Directions 2, 3 and 4 do the same to the left, downwards and upwards.
        c1 = {std::max(sx + 0.401 * dx, sx + bend), p0.y()};
        break;
    }
    case 2: {
        const double sx = sideAttached
            ? std::min(p0.x(), rectMinX(source->bounds()) + borderInset(source))
            : p0.x();
        start = {sx, p0.y()};
        c1 = {std::min(sx - bend, sx + 0.401 * dx), p0.y()};
        break;
    }
    case 3:
        c1 = {p0.x(), std::max(p0.y() + 0.401 * dy, p0.y() + bend)};
        break;
    case 4:
        c1 = {p0.x(), std::min(p0.y() - bend, p0.y() + 0.401 * dy)};
        break;
    default:
        break;
    }

    QPointF finish = p3;
    QPointF c2 = p3;
    // Mirrors the source side: a direction is the way the line travels, so direction 1 arrives at
    // the left border with its control point further left, and direction 2 at the right border. An
    // unlisted direction leaves the control point on the end itself.
    switch (targetDirection) {
    case 0:
        c2 = sideBySide ? QPointF(p3.x() - 0.401 * dx, targetKept ? p3.y() : p3.y() - 0.2005 * dy)
                        : QPointF(targetKept ? p3.x() : p3.x() - 0.2005 * dx, p3.y() - 0.401 * dy);
        break;
    case 1: {
        const double ex = sideAttached
            ? std::min(p3.x(), rectMinX(target->bounds()) + borderInset(target))
            : p3.x();
        finish = {ex, p3.y()};
        c2 = {std::min(ex - bend, ex - 0.401 * dx), p3.y()};
        break;
    }
    case 2: {
        const double ex = sideAttached
            ? std::max(rectMaxX(target->bounds()) - borderInset(target), p3.x())
            : p3.x();
        finish = {ex, p3.y()};
        c2 = {std::max(ex - 0.401 * dx, ex + bend), p3.y()};
        break;
    }
    case 3:
        c2 = {p3.x(), std::min(p3.y() - bend, p3.y() - 0.401 * dy)};
        break;
    case 4:
        c2 = {p3.x(), std::max(p3.y() - 0.401 * dy, p3.y() + bend)};
        break;
    default:
        break;
    }
    path.setBezierP0(start, c1, c2, finish);
}
