/*
 * Routes the lines from topics to their children in three variants: between topic locations, along
 * baselines, and between left and right edges. A walk takes a branch from the parent down, and
 * each routed line hands its child a control offset so that the next curve continues the incoming
 * one. Besides that value, the levels share state stored on the topics: the path direction, and in
 * the side variants the connection point, so a parent's line has to be routed before its
 * children's. The side variants first sum up the positions in the branch to decide which side each
 * child counts as.
 */
#include "core/layout/ParentRelationPathsBuilder.h"

#include "core/geometry/RelationPath.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"

#include <QHash>
#include <QList>

#include <cmath>

namespace {

// Applied to sums of two coordinates and to differences alike: ends at 0 and 200 give a middle of
// about 99.95, and the offset handed to the next level is about 99.95 too.
constexpr double Divisor = 2.001;
// Serves the side variants three ways: the least distance of the second Bezier control from the
// child's end, the default distance of an orthogonal bend from the start, and the size of the
// offset handed to the next level.
constexpr double SideControlOffset = 20;

bool skipsBranch(const MindMapNode *node, bool freeFormOnly)
{
    // Tested on the topic whose children would be routed, so a collapsed topic still gets its own
    // line from its parent while the lines below it stay as they were.
    return !node || node->collapsed() || (freeFormOnly && node->layoutMode() > 1);
}

bool isBorderless(const MindMapNode *node)
{
    return node->style()->borderStyle() == sbsNone;
}

// The first control coordinate of the centred variant: the incoming offset continued, never past
// the child; the middle otherwise.
double centredFirstControl(double from, double to, double delta, double offset, double middle)
{
    // An offset pointing away from the child would make the curve set off backwards, so it falls
    // back to the middle. A zero delta lands here too.
    if (offset == 0 || delta * offset <= 0)
        return middle;
    const double candidate = from + offset;
    // From 0 to 100 with offset 30 the control is at 30; from 0 to 20 the same offset stops at 20.
    return delta >= 0 ? std::min(candidate, to) : std::max(candidate, to);
}

// Limits the offset to half the distance to the child and keeps the offset's own sign, even when
// the child lies the other way: offset 50 with delta -60 gives 30. centredFirstControl then
// rejects the opposite sign.
double clampedOffset(double offset, double delta)
{
    const double half = std::fabs(delta) / 2;
    if (half >= std::fabs(offset))
        return offset;
    return offset > 0 ? half : -half;
}

// Works from the two bounds, not from end points the caller has computed, so those have no effect
// on orthogonal lines routed through here.
void setOrthogonalBetweenBounds(ParentRelation *relation, const MindMapNode *parent,
                                const MindMapNode *child, bool rounded)
{
    RelationPath &path = relation->relationPath();
    if (relation->hasCustomPath())
        path.setCustomOrthogonalEndPoints(parent->bounds(), child->bounds(), rounded);
    else
        path.setOrthogonalEndPoints(parent->bounds(), child->bounds(), rounded);
}

// The Bezier of the baseline and left-right variants between start and end.
void setSideBezier(ParentRelation *relation, QPointF start, QPointF end, double minControlOffset,
                   bool right)
{
    RelationPath &path = relation->relationPath();
    // A custom curve only has its end points moved; the control points worked out below would
    // replace its shape.
    if (relation->hasCustomPath()) {
        path.setCustomBezierEndPointsP0(start, end);
        return;
    }
    // Both controls sit at the middle unless the ends are close. From x 0 to 30 on the right with
    // offset 20, the first control is max(15, 20) = 20 and the second min(15, 10) = 10, so they
    // cross over and the curve still leaves and arrives horizontally.
    const double half = (end.x() + start.x()) * 0.5;
    double firstX = half;
    if (minControlOffset > 0)
        firstX = std::max(half, start.x() + minControlOffset);
    else if (minControlOffset < 0)
        firstX = std::min(start.x() + minControlOffset, half);
    const double secondX = right ? std::min(half, end.x() - SideControlOffset)
                                 : std::max(end.x() + SideControlOffset, half);
    path.setBezierP0(start, QPointF(firstX, start.y()), QPointF(secondX, end.y()), end);
    path.autoStraighten = false;
}

// Clears the custom path flag, so after a change back to another style the line takes the
// non-custom route unless the flag is set again.
void setStraight(ParentRelation *relation, QPointF start, QPointF end)
{
    relation->setHasCustomPath(false);
    relation->relationPath().setStraightLine(start, end);
}

// Walks a branch parents first and children in their order, which gives the recursive result
// because every child's line depends only on its parent. `routeLines(topic, value, next)` routes
// the lines to the topic's children and appends each child with the value its own children
// start from.
template<class Value, class RouteLines>
void walkBranch(MindMapNode *root, Value rootValue, bool freeFormOnly, RouteLines routeLines)
{
    // An explicit stack instead of recursion, so the depth of a branch does not use up the call
    // stack.
    QList<std::pair<MindMapNode *, Value>> pending {{root, rootValue}};
    QList<std::pair<MindMapNode *, Value>> next;
    while (!pending.isEmpty()) {
        const auto [topic, value] = pending.takeLast();
        if (skipsBranch(topic, freeFormOnly))
            continue;
        next.clear();
        routeLines(topic, value, next);
        // Pushed in reverse, because the stack gives back the last one first; the first child and
        // everything below it is therefore handled before the second child.
        for (qsizetype i = next.size() - 1; i >= 0; --i)
            pending.append(next.at(i));
    }
}

} // namespace

// Stores for each topic the sum of the x locations in its branch, itself included, and their
// number. Collapsed topics are descended into as well, so hidden children also weigh in. The root
// must not be null.
ParentRelationPathsBuilder::BranchBalances::BranchBalances(MindMapNode *root)
{
    QList<std::pair<MindMapNode *, bool>> pending {{root, false}};
    while (!pending.isEmpty()) {
        auto [node, childrenDone] = pending.takeLast();
        if (!childrenDone) {
            // Each topic is pushed twice: below its children with the flag set, so it comes up
            // again only when their entries are complete and can be added up.
            pending.append({node, true});
            for (MindMapNode *child : node->children())
                pending.append({child, false});
            continue;
        }
        Entry entry {node->location().x(), 1};
        for (const MindMapNode *child : node->children()) {
            const Entry &below = m_entries[child];
            entry.sum += below.sum;
            entry.count += below.count;
        }
        m_entries.insert(node, entry);
    }
}

// Compares the branch's average x with x0 without dividing. A topic at 100 with children at 150
// and 170 has sum 420 and count 3; against x0 = 120 that leaves 60, so it counts as right although
// the topic itself lies left. A tie counts as right.
bool ParentRelationPathsBuilder::BranchBalances::isRightOf(const MindMapNode *node, double x0) const
{
    const Entry entry = m_entries.value(node);
    return entry.sum - double(entry.count) * x0 >= 0;
}

void ParentRelationPathsBuilder::updateCenterConnectedPaths(MindMapNode *node, bool freeFormOnly)
{
    // With a zero offset the first level of curves takes the middle as its first control.
    updateCenterConnectedPaths(node, QPointF(0, 0), freeFormOnly);
}

// To start at an inner topic with the same result as a walk from further up, pass what
// centerConnectedOffsetInto returns for it; its own line must be routed by then.
void ParentRelationPathsBuilder::updateCenterConnectedPaths(MindMapNode *node,
                                                            const QPointF &controlOffset,
                                                            bool freeFormOnly)
{
    walkBranch<QPointF>(
        node, controlOffset, freeFormOnly,
        [](MindMapNode *topic, const QPointF &offset,
           QList<std::pair<MindMapNode *, QPointF>> &next) {
            for (MindMapNode *child : topic->children())
                next.append({child, routeCenterConnectedLine(topic, child, offset)});
        });
}

QPointF ParentRelationPathsBuilder::routeCenterConnectedLine(MindMapNode *topic, MindMapNode *child,
                                                             const QPointF &offset)
{
    const QPointF p = topic->location();
    // The direction of the topic's own line carries on to its children, so a branch keeps the axis
    // its first line chose. Only at 0 is it picked from the child's position: 1 and 2 for growing
    // and shrinking x, 3 and 4 for y.
    const unsigned d0 = topic->parentRelation()->currentPath().pathDirection;
    const QPointF q = child->location();
    const double dx = q.x() - p.x();
    const double dy = q.y() - p.y();
    const double ox = clampedOffset(offset.x(), dx);
    const double oy = clampedOffset(offset.y(), dy);
    ParentRelation *relation = child->parentRelation();
    RelationPath &path = relation->relationPath();
    path.setHasLeadIn(false);
    path.hasLeadOut = false;
    unsigned direction = d0;
    if (direction == 0) {
        if (std::fabs(dx) >= std::fabs(dy))
            direction = dx >= 0 ? 1 : 2;
        else
            direction = dy >= 0 ? 3 : 4;
    }
    path.pathDirection = direction;
    QPointF control1;
    QPointF control2;
    if (direction == 3 || direction == 4) {
        const double my = (p.y() + q.y()) / Divisor;
        control1 = QPointF(p.x() + dx * 0.25, centredFirstControl(p.y(), q.y(), dy, oy, my));
        control2 = QPointF(q.x(), my);
    } else {
        // From (0, 0) to (200, 80) with no offset, the controls are about (99.95, 20) and (99.95,
        // 80); with an incoming x offset of 40 the first moves to (40, 20). The second shares the
        // child's y, so the curve arrives horizontally.
        const double mx = (p.x() + q.x()) / Divisor;
        control1 = QPointF(centredFirstControl(p.x(), q.x(), dx, ox, mx), p.y() + dy * 0.25);
        control2 = QPointF(mx, q.y());
    }
    // The controls above matter only to a Bezier without a custom path. An unlisted style keeps
    // its old shape, though its direction and lead flags have already been updated.
    switch (relation->style()->relationPathStyle()) {
    case relationPathOrtho:
    case relationPathRounded:
        setOrthogonalBetweenBounds(relation, topic, child,
                                   relation->style()->relationPathStyle() == relationPathRounded);
        break;
    case relationPathStraight:
        setStraight(relation, p, q);
        break;
    case relationPathBezier:
        if (relation->hasCustomPath()) {
            path.setCustomBezierEndPointsP0(p, q);
        } else {
            path.setBezierP0(p, control1, control2, q);
            path.autoStraighten = true;
        }
        break;
    default:
        break;
    }
    // Reads back the direction stored on the child's path above, so it has to come after that
    // assignment.
    return centerConnectedOffsetInto(child);
}

// About half the extent of the line into the topic, along that line's axis only: a parent at x 0
// and a topic at x 200 in direction 1 give (99.95, 0). A topic without a parent gives zero.
QPointF ParentRelationPathsBuilder::centerConnectedOffsetInto(const MindMapNode *topic)
{
    const MindMapNode *parent = topic->parent();
    if (!parent)
        return {0, 0};
    const QPointF p = parent->location();
    const QPointF q = topic->location();
    const unsigned direction = topic->parentRelation()->currentPath().pathDirection;
    if (direction == 3 || direction == 4)
        return {0, (q.y() - p.y()) / Divisor};
    return {(q.x() - p.x()) / Divisor, 0};
}

// Gives the value the side routes return for the topic's line, recovered from its stored
// direction. Any direction other than 1 counts as left.
double ParentRelationPathsBuilder::sideConnectedOffsetInto(const MindMapNode *topic)
{
    return topic->parentRelation()->currentPath().pathDirection == 1 ? SideControlOffset
                                                                     : -SideControlOffset;
}

void ParentRelationPathsBuilder::updateSideConnectedPaths(MindMapNode *node,
                                                          double minControlOffset,
                                                          SideRoute route)
{
    // Must precede the balances, which dereference the root; it also spares summing a branch that
    // will not be routed.
    if (skipsBranch(node, true))
        return;
    // Summed once for the whole walk, which holds because the routes change lines and connection
    // points but not locations.
    const BranchBalances balances(node);
    walkBranch<double>(
        node, minControlOffset, true,
        [&](MindMapNode *topic, double minOffset, QList<std::pair<MindMapNode *, double>> &next) {
            // For topics below the start this is the connection point their own routing has just
            // set, so sides are judged from where the children's lines begin.
            const double x0 = topic->connectionPoint().x();
            for (MindMapNode *child : topic->children()) {
                const bool right = balances.isRightOf(child, x0);
                next.append({child, route(topic, child, minOffset, right)});
            }
        });
}

void ParentRelationPathsBuilder::updateBaselineConnectedPaths(MindMapNode *node)
{
    updateBaselineConnectedPaths(node, 0);
}

void ParentRelationPathsBuilder::updateBaselineConnectedPaths(MindMapNode *node,
                                                              double minControlOffset)
{
    updateSideConnectedPaths(node, minControlOffset, &routeBaselineConnectedLine);
}

double ParentRelationPathsBuilder::routeBaselineConnectedLine(MindMapNode *topic,
                                                              MindMapNode *child, double minOffset,
                                                              bool right)
{
    const QPointF start0 = topic->connectionPoint();
    const QRectF topicBounds = topic->bounds();
    const QRectF bounds = child->bounds();
    const QPointF location = child->location();
    ParentRelation *relation = child->parentRelation();
    RelationPath &path = relation->relationPath();
    double endX = location.x();
    double farX = location.x();
    double endY = location.y();
    bool leadOut = false;
    // A borderless child is underlined: the line meets the near bottom corner and a lead-out runs
    // on to the far one. Its centre lies half the lead-out width below the bounds, so a bottom of
    // 50 and a width of 4 give 52. Other children are joined at their location without a lead-out.
    if (isBorderless(child)) {
        endY = rectMaxY(bounds) + path.leadOutWidth / 2;
        endX = right ? rectMinX(bounds) : rectMaxX(bounds);
        farX = right ? rectMaxX(bounds) : rectMinX(bounds);
        leadOut = true;
    }
    double sx = start0.x();
    // Only a topic without a parent may start at its side edge; the others start at the connection
    // point left by their own line.
    if (!topic->parent() && (connectCTAtEgdes() || isBorderless(topic)))
        sx = right ? rectMaxX(topicBounds) : rectMinX(topicBounds);
    const QPointF start(sx, start0.y());
    const QPointF end(endX, endY);
    path.leadOutPoint = QPointF(farX, endY);
    path.hasLeadOut = leadOut;
    path.setHasLeadIn(false);
    path.pathDirection = right ? 1 : 2;
    const qint32 pathStyle = relation->style()->relationPathStyle();
    switch (pathStyle) {
    case relationPathOrtho:
    case relationPathRounded: {
        // The x of the vertical stretch. A custom offset shifts it from the middle: 100 to 200
        // with offset 10 bends at 160. Otherwise the incoming offset applies whatever the child's
        // side, so from 100 with offset 20 the line first runs to 120 even towards a child on the
        // left.
        double xm;
        if (relation->hasCustomPath())
            xm = (endX + sx) * 0.5 + path.customOffset().x();
        else if (minOffset != 0)
            xm = sx + minOffset;
        else
            xm = right ? sx + SideControlOffset : sx - SideControlOffset;
        path.setOrthogonalPoints(start, QPointF(xm, start.y()), QPointF(xm, endY), end,
                                 pathStyle == relationPathRounded);
        break;
    }
    case relationPathStraight:
        setStraight(relation, start, end);
        break;
    case relationPathBezier:
        setSideBezier(relation, start, end, minOffset, right);
        break;
    default:
        break;
    }
    // The child's own lines start here and its children's sides are measured from here, so it is
    // set for every style, even one that draws nothing new.
    child->setConnectionPoint(QPointF(farX, endY));
    return right ? SideControlOffset : -SideControlOffset;
}

void ParentRelationPathsBuilder::updateLeftRightConnectedPaths(MindMapNode *node)
{
    updateLeftRightConnectedPaths(node, 0);
}

void ParentRelationPathsBuilder::updateLeftRightConnectedPaths(MindMapNode *node,
                                                               double minControlOffset)
{
    updateSideConnectedPaths(node, minControlOffset, &routeLeftRightConnectedLine);
}

double ParentRelationPathsBuilder::routeLeftRightConnectedLine(MindMapNode *topic,
                                                               MindMapNode *child, double minOffset,
                                                               bool right)
{
    const QPointF start0 = topic->connectionPoint();
    const QRectF bounds = child->bounds();
    const QPointF location = child->location();
    const double inset = child->borderInset();
    const double endX = right ? rectMinX(bounds) + inset : rectMaxX(bounds) - inset;
    // The lead-out crosses to the far edge only if visible children continue from there; otherwise
    // it ends at the child's location. Bounds from 100 to 200 with inset 5 on the right give an
    // end of 105 and a far point of 195.
    double farX = location.x();
    if (child->childCount() > 0 && !child->collapsed())
        farX = right ? rectMaxX(bounds) - inset : rectMinX(bounds) + inset;
    const double endY = location.y();
    double sx = start0.x();
    // The start moves to the central topic's edge only when the child's near edge is more than 20
    // beyond it. With a right edge at 100 and no inset, an end at 130 starts from 100, while one
    // at 110, too close or overlapping, keeps the connection point.
    if (!topic->parent()) {
        const QRectF topicBounds = topic->bounds();
        const double topicInset = topic->borderInset();
        if (endX > rectMaxX(topicBounds) - topicInset + SideControlOffset)
            sx = rectMaxX(topicBounds) - topicInset;
        else if (rectMinX(topicBounds) + topicInset - SideControlOffset > endX)
            sx = rectMinX(topicBounds) + topicInset;
    }
    const QPointF start(sx, start0.y());
    const QPointF end(endX, endY);
    ParentRelation *relation = child->parentRelation();
    RelationPath &path = relation->relationPath();
    path.leadOutPoint = QPointF(farX, endY);
    path.hasLeadOut = true;
    path.setHasLeadIn(false);
    path.pathDirection = right ? 1 : 2;
    const qint32 pathStyle = relation->style()->relationPathStyle();
    switch (pathStyle) {
    case relationPathOrtho:
    case relationPathRounded:
        setOrthogonalBetweenBounds(relation, topic, child, pathStyle == relationPathRounded);
        break;
    case relationPathStraight:
        setStraight(relation, start, end);
        break;
    case relationPathBezier:
        setSideBezier(relation, start, end, minOffset, right);
        break;
    default:
        break;
    }
    child->setConnectionPoint(QPointF(farX, endY));
    // The sign tells the next level which way this line was heading, so its curves first continue
    // that way.
    return right ? SideControlOffset : -SideControlOffset;
}
