/*
 * Finds free places for topics in a freely arranged map. A search walks a list of angles, and
 * often growing distances, around an anchor and takes the first centre that keeps the minimum gap
 * to the other topics. Those topics come from ObstacleIndex, a grid that is filled lazily around
 * the queried area and returns candidates for an exact test. The static functions each build a
 * short-lived NodeLayouter for one job, so the obstacles match the map at that moment.
 * CentralThemeLocationCalculator works apart from this and picks a point on the hull around the
 * map's content.
 */
#include "core/layout/NodeLayouter.h"

#include "core/geometry/GeometryUtils.h"
#include "core/geometry/GrahamScan.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

constexpr double Degree = std::numbers::pi / 180;
constexpr double OneDegree = 0.017453292519943295;
constexpr double RingStep = 20;
constexpr double DefaultMaxDistance = 1000;
constexpr double BrainstormDistance = 80;
constexpr double CellSize = 256;
// Obstacles spanning more cells than this are checked against every candidate.
constexpr qint64 MaxCellsPerObstacle = 64;
// How far the first window reaches past the first query; each later window reaches twice as far
// past all queries so far, and past the last one every obstacle is filed.
constexpr double WindowMargin = 1024;
constexpr int MaxWindows = 6;
constexpr double ThemePadding = 75;

// Clamped to 32 bits so that coordinates from damaged files cannot overflow; clamping keeps the
// order, so cells far out merely share the border cell, which costs candidates but misses none.
qint64 cellIndex(double value)
{
    // Rounding down and not towards zero keeps cells equally wide on both sides of the origin: 255
    // is in cell 0 and -1 in cell -1.
    const double cell = std::floor(value / CellSize);
    if (std::isnan(cell))
        return 0;
    return qint64(std::clamp(cell, double(INT32_MIN), double(INT32_MAX)));
}

double cellCount(qint64 x0, qint64 x1, qint64 y0, qint64 y1)
{
    // Computed in doubles, because two full 32-bit ranges multiplied together exceed 64 bits.
    return (double(x1) - double(x0) + 1) * (double(y1) - double(y0) + 1);
}

quint64 cellKey(qint64 x, qint64 y)
{
    // The column fills the upper half and the row the lower. Indexes fit in 32 bits, so no two
    // cells share a key, and query can read both back with their signs.
    return (quint64(quint32(qint32(x))) << 32) | quint32(qint32(y));
}

// Wholly beside: a bound that is not a number keeps the rectangle, as the grid does.
bool besideRect(const QRectF &b, const QRectF &r)
{
    return rectMaxX(b) < rectMinX(r) || rectMinX(b) > rectMaxX(r) || rectMaxY(b) < rectMinY(r)
        || rectMinY(b) > rectMaxY(r);
}

bool insideRect(const QRectF &inner, const QRectF &outer)
{
    return rectMinX(inner) >= rectMinX(outer) && rectMaxX(inner) <= rectMaxX(outer)
        && rectMinY(inner) >= rectMinY(outer) && rectMaxY(inner) <= rectMaxY(outer);
}

QRectF rectAround(const QPointF &center, const QSizeF &size)
{
    return QRectF(center.x() - size.width() * 0.5, center.y() - size.height() * 0.5, size.width(),
                  size.height());
}

} // namespace

// Finds where the ray from the rectangle's centre through the point crosses the ellipse inscribed
// in the rectangle. For a rectangle 200 by 100 around the origin and the point (400, 0), u is (1,
// 0) and k is 0.01, giving (100, 0). A point at the centre has no direction and a flat rectangle
// no ellipse, so the point itself comes back.
QPointF ellipseBoundaryPoint(const QPointF &point, const QRectF &rect)
{
    const QPointF center = rectCenter(rect);
    const double a = rect.width() * 0.5;
    const double b = rect.height() * 0.5;
    const QPointF r = point - center;
    if ((r.x() == 0 && r.y() == 0) || a == 0 || b == 0)
        return point;
    // Scaled by the larger component first, so large or tiny offsets neither overflow nor
    // underflow.
    const double m = std::max(std::abs(r.x()), std::abs(r.y()));
    const QPointF u = r / m;
    const double k = std::sqrt((u.x() / a) * (u.x() / a) + (u.y() / b) * (u.y() / b));
    return center + u / k;
}

// The point 1000 away only gives the direction. An ellipse is symmetric about its centre, so the
// radius is the same for the opposite angle.
double ellipseRadiusAtAngle(double angle, const QRectF &rect)
{
    const QPointF center = rectCenter(rect);
    const float a = float(angle);
    const QPointF far(center.x() + 1000 * double(std::cos(a)),
                      center.y() + 1000 * double(std::sin(a)));
    return pointsDistance(center, ellipseBoundaryPoint(far, rect));
}

// Compares within one degree, which absorbs the rounding of the stored floats. Full turns are not
// folded, so 180 and -180 degrees count as different.
bool AngleList::containsAngle(double angle) const
{
    return std::any_of(m_angles.cbegin(), m_angles.cend(),
                       [angle](float stored) { return std::abs(stored - angle) < OneDegree; });
}

// Adds 0, then each multiple of the step on both sides, skipping angles already listed. A step of
// 30 up to 45 gives 0, 30, -30. The guard on the step matters, since the loop would never end with
// a step of 0.
void AngleList::addAnglesStep(double step, double maxAngle)
{
    if (maxAngle < 0 || step <= 0)
        return;
    for (double a = 0;; a += step) {
        if (!containsAngle(a))
            add(a);
        if (!containsAngle(-a))
            add(-a);
        if (maxAngle < a + step)
            break;
    }
}

// The order of the list is the order of preference: coarse angles are tried first, then the finer
// ones fill the spaces between them.
void AngleList::addBranchAngles()
{
    addAnglesStep(30 * Degree, 45 * Degree);
    addAnglesStep(5 * Degree, 45 * Degree);
}

void AngleList::addRootAngles()
{
    addAnglesStep(30 * Degree, 180 * Degree);
    addAnglesStep(10 * Degree, 180 * Degree);
}

// Runs clockwise from the upper right over the lower left to the upper left, so rotatedAngles can
// resume the round after a given sibling.
void AngleList::addDefaultRootAngles()
{
    const double pi = std::numbers::pi;
    for (double a : {-60 * Degree, -pi / 7, 0.0, pi / 7, 60 * Degree, 120 * Degree, 6 * pi / 7,
                     180 * Degree, 8 * pi / 7, -120 * Degree})
        add(a);
}

// The same round starting at index k, which must not be negative: k = 2 on four angles gives 2, 3,
// 0, 1.
AngleList AngleList::rotatedAngles(qsizetype k) const
{
    AngleList rotated;
    const qsizetype n = m_angles.size();
    for (qsizetype i = 0; i < n; ++i)
        rotated.m_angles.append(m_angles.at((k + i) % n));
    return rotated;
}

void ObstacleIndex::clear()
{
    m_source = nullptr;
    m_map = nullptr;
    m_excluded.clear();
    m_inserted.clear();
    m_insertedBounds.clear();
    m_nodes.clear();
    m_window = QRectF();
    m_hasWindow = false;
    m_everything = false;
    m_windows = 0;
    m_insertedFiled = 0;
    m_cells.clear();
    m_oversized.clear();
    m_stamps.clear();
}

// Keeps a pointer to the list, so the list has to outlive the index. Nothing is read until a
// query, and bounds are copied when filed: a listed topic that moves later is still found at its
// old place. Topics about to move therefore belong in the excluded set.
void ObstacleIndex::setNodes(const QList<std::shared_ptr<MindMapNode>> *nodes,
                             const QList<MindMapNode *> &excluded, const MindMap *map)
{
    clear();
    m_source = nodes;
    m_map = map;
    m_excluded = QSet<const MindMapNode *>(excluded.cbegin(), excluded.cend());
}

// Adds a topic that has reached its place, with its bounds at this moment. It should be one that
// was excluded, or it would be filed twice. Filing itself waits for the next query.
void ObstacleIndex::insert(MindMapNode *node)
{
    m_inserted.append(node);
    m_insertedBounds.append(node->bounds());
}

bool ObstacleIndex::isEmpty() const
{
    if (!m_inserted.isEmpty())
        return false;
    if (m_source) {
        for (const auto &node : *m_source) {
            if (!isExcluded(node.get()))
                return false;
        }
    }
    return true;
}

void ObstacleIndex::file(MindMapNode *node, const QRectF &bounds) const
{
    if (!m_everything && besideRect(bounds, m_window))
        return;
    // m_nodes and m_stamps run in parallel, and the cells refer to both by index, so all three
    // grow together.
    m_nodes.append({node, bounds});
    m_stamps.append(0);
    bucket(m_nodes.size() - 1);
}

// Refills the grid for a larger window when a query leaves the current one. The new window covers
// the old one as well, so searches that wander do not switch back and forth.
void ObstacleIndex::fileWindow(const QRectF &rect) const
{
    m_nodes.clear();
    m_cells.clear();
    m_oversized.clear();
    m_stamps.clear();
    // The cleared grid has lost the inserted topics too; resetting the count makes query file them
    // again.
    m_insertedFiled = 0;
    if (++m_windows > MaxWindows) {
        m_everything = true;
    } else {
        QRectF around = rect;
        if (m_hasWindow) {
            const double x0 = std::min(rectMinX(rect), rectMinX(m_window));
            const double y0 = std::min(rectMinY(rect), rectMinY(m_window));
            const double x1 = std::max(rectMaxX(rect), rectMaxX(m_window));
            const double y1 = std::max(rectMaxY(rect), rectMaxY(m_window));
            around = QRectF(x0, y0, x1 - x0, y1 - y0);
        }
        // The margins run from 1024 for the first window to 32768 for the sixth. The seventh
        // refill files everything, and no further one follows.
        const double margin = WindowMargin * double(1 << (m_windows - 1));
        m_window = rectInset(around, -margin, -margin);
        m_hasWindow = true;
    }
    if (!m_source)
        return;
    const auto fileIfNear = [this](MindMapNode *node) {
        const QRectF bounds = node->bounds();
        if ((m_everything || !besideRect(bounds, m_window)) && !isExcluded(node)) {
            m_nodes.append({node, bounds});
            m_stamps.append(0);
            bucket(m_nodes.size() - 1);
        }
    };
    // On a big map the window holds a small part of it: only the branches reaching in are read.
    if (!m_everything && m_map && m_source == &m_map->nodes()) {
        QList<MindMapNode *> near;
        // A false result falls through to the full walk below.
        if (m_map->topicsNear(m_window, near)) {
            for (MindMapNode *node : std::as_const(near))
                fileIfNear(node);
            return;
        }
    }
    for (const auto &node : *m_source)
        fileIfNear(node.get());
}

// Enters an obstacle in every cell it touches. Those with unusable bounds or too many cells go to
// a separate list that every query returns, so they cost a test but are not missed.
void ObstacleIndex::bucket(qsizetype index) const
{
    const QRectF &bounds = m_nodes.at(index).bounds;
    if (!std::isfinite(bounds.x()) || !std::isfinite(bounds.y()) || !std::isfinite(bounds.width())
        || !std::isfinite(bounds.height())) {
        m_oversized.append(index);
        return;
    }
    const qint64 x0 = cellIndex(rectMinX(bounds));
    const qint64 x1 = cellIndex(rectMaxX(bounds));
    const qint64 y0 = cellIndex(rectMinY(bounds));
    const qint64 y1 = cellIndex(rectMaxY(bounds));
    if (cellCount(x0, x1, y0, y1) > MaxCellsPerObstacle) {
        m_oversized.append(index);
        return;
    }
    for (qint64 x = x0; x <= x1; ++x)
        for (qint64 y = y0; y <= y1; ++y)
            m_cells[cellKey(x, y)].append(index);
}

// Returns the topics that may touch the rectangle, each filed entry once. Sharing a cell is enough
// to be listed, so callers must still compare the real bounds.
QList<MindMapNode *> ObstacleIndex::query(const QRectF &rect) const
{
    QList<MindMapNode *> found;
    // No cell range can be computed for such a rectangle, so every obstacle is returned.
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height())) {
        if (m_source) {
            for (const auto &node : *m_source) {
                if (!isExcluded(node.get()))
                    found.append(node.get());
            }
        }
        found.append(m_inserted);
        return found;
    }
    if (!m_everything && (!m_hasWindow || !insideRect(rect, m_window)))
        fileWindow(rect);
    // Must follow fileWindow, which resets the count. Otherwise only topics inserted since the
    // last query are filed.
    for (; m_insertedFiled < m_inserted.size(); ++m_insertedFiled)
        file(m_inserted.at(m_insertedFiled), m_insertedBounds.at(m_insertedFiled));
    // Entries carry the number of the last query that took them, which saves clearing marks each
    // time. When the counter wraps to 0, the value of new entries, old marks are wiped so that
    // none matches by chance.
    if (++m_stamp == 0) {
        m_stamps.fill(0);
        m_stamp = 1;
    }
    auto take = [&](qsizetype index) {
        if (m_stamps.at(index) == m_stamp)
            return;
        m_stamps[index] = m_stamp;
        found.append(m_nodes.at(index).node);
    };
    for (qsizetype index : m_oversized)
        take(index);
    const qint64 x0 = cellIndex(rectMinX(rect));
    const qint64 x1 = cellIndex(rectMaxX(rect));
    const qint64 y0 = cellIndex(rectMinY(rect));
    const qint64 y1 = cellIndex(rectMaxY(rect));
    if (cellCount(x0, x1, y0, y1) > double(m_cells.size())) {
        // A query larger than the populated grid: walking the cells that exist is cheaper.
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            // Going through 32 bits restores the sign of negative cells.
            const qint64 x = qint32(quint32(it.key() >> 32));
            const qint64 y = qint32(quint32(it.key()));
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
                for (qsizetype index : it.value())
                    take(index);
        }
    } else {
        for (qint64 x = x0; x <= x1; ++x)
            for (qint64 y = y0; y <= y1; ++y) {
                const auto it = m_cells.constFind(cellKey(x, y));
                if (it != m_cells.cend())
                    for (qsizetype index : it.value())
                        take(index);
            }
    }
    return found;
}

NodeLayouter::NodeLayouter(MindMap *mindMap, double minNodeDistance)
    : m_mindMap(mindMap)
    , m_minNodeDistance(minNodeDistance)
{
    m_defaultRootAngles.addDefaultRootAngles();
    m_rootAngles.addRootAngles();
    m_branchAngles.addBranchAngles();
}

const ObstacleIndex &NodeLayouter::obstacles() const
{
    // Every topic, unless a step named the ones to leave out first: most steps do, and a big
    // map's topics are not gathered twice.
    if (!m_obstaclesSet)
        const_cast<NodeLayouter *>(this)->setAllNodesExcept({});
    return m_nodes;
}

// Starts a fresh obstacle set; topics inserted before are dropped with the old one.
void NodeLayouter::setAllNodesExcept(const QList<MindMapNode *> &excluded)
{
    m_obstaclesSet = true;
    m_nodes.setNodes(&m_mindMap->nodes(), excluded, m_mindMap);
}

// Tells whether the node could be centred here with the minimum gap to all obstacles but itself
// and its parent. The gap is measured between the inscribed ellipses on the line joining the
// centres, so corners may come closer than the gap.
bool NodeLayouter::isAcceptedCenter(const QPointF &center, const MindMapNode *node) const
{
    if (obstacles().isEmpty())
        return true;
    const QRectF candidate = rectAround(center, node->size());
    // An obstacle farther than the gap from the candidate's rectangle cannot be nearer than the
    // gap on the ellipses inside the two rectangles.
    const QRectF reach = rectInset(candidate, -m_minNodeDistance, -m_minNodeDistance);
    for (const MindMapNode *other : obstacles().query(reach)) {
        if (other == node || other == node->parent())
            continue;
        const QRectF bounds = other->bounds();
        // Overlapping rectangles count as gap 0. Two topics 100 wide whose centres are 150 apart
        // on a level line have a gap of 50.
        double gap = 0;
        if (!rectsIntersect(bounds, candidate))
            gap = pointsDistance(ellipseBoundaryPoint(center, bounds),
                                 ellipseBoundaryPoint(rectCenter(bounds), candidate));
        if (gap < m_minNodeDistance)
            return false;
    }
    return true;
}

// Tries all angles on one ring before moving 20 further out, so nearness counts for more than the
// preferred direction. The node moves only on success; on false it is where it was.
bool NodeLayouter::findNodeLocation(MindMapNode *node, const MindMapNode *anchor,
                                    const AngleList &angles, double rotation, double startDist,
                                    double maxDist)
{
    // Written as a negation so that a distance that is not a number also ends here.
    if (!(startDist <= maxDist))
        return false;
    const QRectF anchorBounds = anchor->bounds();
    const QRectF nodeBounds = node->bounds();
    for (double d = startDist; d <= maxDist; d += RingStep) {
        for (qsizetype i = 0; i < angles.count(); ++i) {
            const double angle = angles.getAngle(i) + rotation;
            // The ring distance d is the space between the two ellipses, not between the centres.
            // With an anchor 200 wide, a node 100 wide and d = 80, the centres are 100 + 80 + 50 =
            // 230 apart at angle 0.
            const double distance = ellipseRadiusAtAngle(angle, anchorBounds) + d
                + ellipseRadiusAtAngle(angle, nodeBounds);
            const QPointF candidate = angleDistanceToLocation(anchor->location(), angle, distance);
            if (isAcceptedCenter(candidate, node)) {
                node->setLocation(candidate);
                return true;
            }
        }
    }
    return false;
}

// Tries one fixed oval around the anchor, 100 across and 300 high, with its halves pushed apart
// sideways to make room for both topics.
bool NodeLayouter::findMainBranchLocation(MindMapNode *node, const MindMapNode *anchor,
                                          qsizetype startAngleIndex)
{
    const double base
        = (node->size().width() + anchor->size().width()) * 0.5 + 2 + m_minNodeDistance;
    // At angle 0 this leaves the minimum distance plus 2 between the topics. With widths 100 and
    // 200 and distance 30, base is 182, the push is 82, and 100 + 82 - 150 = 32. The second term,
    // at most 112, keeps narrow topics from crowding the anchor.
    const double xoff = std::max(base - 100, std::min(1.6, m_minNodeDistance / 30) * 70);
    const AngleList angles = m_defaultRootAngles.rotatedAngles(startAngleIndex);
    for (qsizetype i = 0; i < angles.count(); ++i) {
        const double angle = angles.getAngle(i);
        const double x = 100 * std::cos(angle);
        const QPointF candidate
            = anchor->location() + QPointF(x + sign(x) * xoff, 300 * std::sin(angle));
        if (isAcceptedCenter(candidate, node)) {
            node->setLocation(candidate);
            return true;
        }
    }
    return false;
}

// The last resort after the other searches, with nothing random in it. It looks around the parent
// from the distance between the node and the nearest corner of the visual area up to about twice
// that. If this fails too, the node keeps its location.
void NodeLayouter::assignRandomLocation(MindMapNode *node)
{
    MindMapNode *parent = node->parent();
    if (!parent)
        return;
    const QRectF area = m_mindMap->getVisualArea(true);
    const QPointF at = node->location();
    double e = std::numeric_limits<double>::max();
    for (const QPointF &corner :
         {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()})
        e = std::min(e, pointsDistance(at, corner));
    if (!std::isfinite(e))
        return;
    const double s = std::max(node->size().width(), node->size().height());
    AngleList angles;
    angles.addAnglesStep(90 * Degree, 180 * Degree);
    angles.addAnglesStep(45 * Degree, 180 * Degree);
    angles.addAnglesStep(22.5 * Degree, 180 * Degree);
    findNodeLocation(node, parent, angles, 0, e, 2 * e + m_minNodeDistance + s);
}

// Children of a topic without a parent go on the oval first and then on rings from 200 outwards.
// Deeper topics fan out within about 45 degrees of the direction from grandparent to parent, so a
// branch keeps heading outwards.
void NodeLayouter::internalAssignDefaultNodeLocation(MindMapNode *node)
{
    MindMapNode *parent = node->parent();
    if (!parent || !node->isVisible())
        return;
    bool found = false;
    if (!parent->parent()) {
        found = findMainBranchLocation(node, parent, 0)
            || findNodeLocation(node, parent, m_defaultRootAngles, -std::numbers::pi / 4, 200,
                                DefaultMaxDistance);
    } else {
        const double rotation = getPointsAngle(parent->parent()->location(), parent->location());
        found = findNodeLocation(node, parent, m_branchAngles, rotation, m_minNodeDistance,
                                 DefaultMaxDistance);
    }
    if (!found)
        assignRandomLocation(node);
}

// Continues the round where the previous sibling stands, so that new main topics follow each other
// clockwise. Deeper topics, or a full oval, use the default placement.
void NodeLayouter::internalAssignDefaultSiblingLocation(MindMapNode *node)
{
    MindMapNode *parent = node->parent();
    if (!parent || !node->isVisible())
        return;
    if (!parent->parent()) {
        qsizetype start = 0;
        const qsizetype index = parent->indexOfChild(node);
        if (index > 0) {
            const MindMapNode *previous = parent->childAtIndex(index - 1);
            const double angle = getPointsAngle(parent->location(), previous->location());
            for (qsizetype i = 0; i < m_defaultRootAngles.count(); ++i) {
                // Starts at the first listed angle not below the sibling's: a sibling at about 29
                // degrees makes the search begin at 60. If there is none, it begins at the front.
                if (m_defaultRootAngles.getAngle(i) >= angle) {
                    start = i;
                    break;
                }
            }
        }
        if (findMainBranchLocation(node, parent, start))
            return;
    }
    internalAssignDefaultNodeLocation(node);
}

// Searches around the main central theme, whoever the parent is. Only the last resort uses the
// parent, and it does nothing without one.
void NodeLayouter::internalAssignBrainstormNodeLocation(MindMapNode *node)
{
    MindMapNode *theme = m_mindMap->mainCentralTheme();
    if (!theme)
        return;
    if (findMainBranchLocation(node, theme, 0)
        || findNodeLocation(node, theme, m_rootAngles, 0, BrainstormDistance, DefaultMaxDistance))
        return;
    assignRandomLocation(node);
}

void NodeLayouter::doLayoutSubTree(MindMapNode *node, bool includeNode)
{
    QList<MindMapNode *> branch;
    node->collectNodeAndChildrenInArray(branch);
    // The old places of the branch do not matter, so all of it is left out of the obstacles. This
    // comes before the node may be taken off the list, so a node that stays put is no obstacle
    // either.
    setAllNodesExcept(branch);
    if (!includeNode)
        branch.removeOne(node);
    m_mindMap->beginUpdate();
    for (MindMapNode *placed : branch) {
        internalAssignDefaultNodeLocation(placed);
        // Inserted only once placed, so that later topics of the branch avoid it. Each topic is
        // searched for around its parent, whose place should be settled by then.
        m_nodes.insert(placed);
    }
    m_mindMap->endUpdate();
}

// Moves a branch as one rigid piece. Only the node itself is tested for a free place; the others
// follow at their old distance.
void NodeLayouter::doPositionBranch(MindMapNode *node)
{
    QList<MindMapNode *> branch;
    node->collectNodeAndChildrenInArray(branch);
    QList<QPointF> offsets;
    offsets.reserve(branch.size());
    // Has to be recorded before the node moves, as the offsets are relative to its old location.
    for (const MindMapNode *member : branch)
        offsets.append(member->location() - node->location());
    setAllNodesExcept(branch);
    m_mindMap->beginUpdate();
    internalAssignDefaultNodeLocation(node);
    for (qsizetype i = 0; i < branch.size(); ++i) {
        if (branch.at(i) != node)
            branch.at(i)->setLocation(node->location() + offsets.at(i));
    }
    m_mindMap->endUpdate();
}

// Demands a margin of 8 at the sides and 2 above and below, so near misses count as overlaps too.
// Unlike isAcceptedCenter, it does not skip the parent.
bool NodeLayouter::nodeOverlaps(const MindMapNode *node) const
{
    const QRectF grown = rectInset(node->bounds(), -8, -2);
    for (const MindMapNode *other : obstacles().query(grown)) {
        if (other != node && rectsIntersect(grown, other->bounds()))
            return true;
    }
    return false;
}

// Pushes the node outwards on the ray from its parent in steps of 10, which keeps its direction. A
// node 50 away is tried at 60, 70 and so on up to 300. If nothing is free, it returns to its
// original location.
bool NodeLayouter::moveAway(MindMapNode *node)
{
    MindMapNode *parent = node->parent();
    if (!parent)
        return false;
    const QPointF from = parent->location();
    const QPointF original = node->location();
    const double d = pointsDistance(from, original);
    const double angle = getPointsAngle(from, original);
    const double limit = std::max(3 * d, 300.0);
    for (double previous = d; previous < limit; previous += 10) {
        node->setLocation(angleDistanceToLocation(from, angle, previous + 10));
        if (!nodeOverlaps(node))
            return true;
    }
    node->setLocation(original);
    return false;
}

void NodeLayouter::doAvoidOverlap(MindMapNode *node)
{
    if (!node || !node->parent())
        return;
    m_mindMap->validateElementStates();
    // The node is left out because it moves during the search, and the index would keep its old
    // bounds.
    setAllNodesExcept({node});
    if (!nodeOverlaps(node))
        return;
    m_mindMap->beginUpdate();
    // Keeping the direction is tried first; only if the ray is blocked may the node land on
    // another side of its parent.
    if (!moveAway(node))
        internalAssignDefaultNodeLocation(node);
    m_mindMap->endUpdate();
}

// Like the functions below, does nothing for a null node or one outside a map.
void NodeLayouter::assignDefaultNodeLocation(MindMapNode *node)
{
    if (node && node->mindMap())
        NodeLayouter(node->mindMap()).internalAssignDefaultNodeLocation(node);
}

void NodeLayouter::assignDefaultSiblingLocation(MindMapNode *node)
{
    if (node && node->mindMap())
        NodeLayouter(node->mindMap()).internalAssignDefaultSiblingLocation(node);
}

void NodeLayouter::assignBrainstormNodeLocation(MindMapNode *node)
{
    // The larger distance serves both as the gap to all topics and as the start of the ring
    // search.
    if (node && node->mindMap())
        NodeLayouter(node->mindMap(), BrainstormDistance)
            .internalAssignBrainstormNodeLocation(node);
}

void NodeLayouter::layoutSubTree(MindMapNode *node, bool includeNode)
{
    if (node && node->mindMap())
        NodeLayouter(node->mindMap()).doLayoutSubTree(node, includeNode);
}

void NodeLayouter::positionBranch(MindMapNode *node)
{
    if (node && node->mindMap())
        NodeLayouter(node->mindMap()).doPositionBranch(node);
}

void NodeLayouter::avoidOverlap(MindMapNode *node)
{
    if (node && node->mindMap())
        NodeLayouter(node->mindMap()).doAvoidOverlap(node);
}

QPointF NodeLayouter::newCentralThemeLocation(MindMap *mindMap)
{
    if (mindMap->nodes().isEmpty())
        return mindMap->center();
    return CentralThemeLocationCalculator(mindMap).calcCentralThemeLocation();
}

CentralThemeLocationCalculator::CentralThemeLocationCalculator(MindMap *mindMap)
    : m_mindMap(mindMap)
{ }

// Gathers the rectangles of topics, of the elements they contain and of those on lines and cross
// links, so the hull goes around everything and not just the topics.
void CentralThemeLocationCalculator::buildScan()
{
    GrahamScan scan;
    scan.setPadding(ThemePadding);
    for (const auto &node : m_mindMap->nodes()) {
        scan.addInputRect(node->bounds());
        for (const auto &element : node->containedElements())
            scan.addInputRect(element->bounds());
        if (node->parent()) {
            for (const auto &element : node->parentRelation()->containedElements())
                scan.addInputRect(element->bounds());
        }
    }
    for (const auto &link : m_mindMap->crossLinks()) {
        for (const auto &element : link->containedElements())
            scan.addInputRect(element->bounds());
    }
    m_points.clear();
    for (const GrahamPoint &point : scan.calcHull())
        m_points.append(point.point());
}

// The middle of the box around the theme locations, not their average: themes at x 0, 10 and 100
// give 50.
QPointF CentralThemeLocationCalculator::getCenterPoint() const
{
    const auto &themes = m_mindMap->centralThemes();
    if (themes.isEmpty())
        return m_mindMap->center();
    QPointF low = themes.first()->location();
    QPointF high = low;
    for (const auto &theme : themes) {
        const QPointF at = theme->location();
        low = QPointF(std::min(low.x(), at.x()), std::min(low.y(), at.y()));
        high = QPointF(std::max(high.x(), at.x()), std::max(high.y(), at.y()));
    }
    return (low + high) * 0.5;
}

// Finds the point of one hull edge nearest to the centre and returns the squared distance, which
// is enough for comparing. The last edge leads back to the first point.
double CentralThemeLocationCalculator::segmentDistance(qsizetype index, const QPointF &center,
                                                       QPointF *intersection) const
{
    const QPointF a = m_points.at(index);
    const QPointF b = m_points.at((index + 1) % m_points.size());
    const QPointF edge = b - a;
    if (edge.x() == 0 && edge.y() == 0) {
        *intersection = a;
        // Larger than the distance of a usable edge, yet below the starting value of the search,
        // so a hull of a single point still yields that point.
        return 1e50;
    }
    const double along = QPointF::dotProduct(center - a, edge) / QPointF::dotProduct(edge, edge);
    const QPointF foot = a + edge * along;
    // Uses the longer component of the edge, so an upright or level edge causes no division by
    // zero. For an edge from (0, 0) to (100, 0) and the centre (150, 40), t is 1.5, the end (100,
    // 0) is taken and the result is 2500 + 1600 = 4100.
    const double t = std::abs(edge.x()) >= std::abs(edge.y()) ? (foot.x() - a.x()) / edge.x()
                                                              : (foot.y() - a.y()) / edge.y();
    *intersection = t < 0 ? a : (t > 1 ? b : foot);
    return pointsDistanceSquare(*intersection, center);
}

// Picks the point of the padded hull nearest to the middle of the themes, so a new theme lands at
// the rim of the content on the side with the shortest way. Without a hull the map's centre is
// used.
QPointF CentralThemeLocationCalculator::calcCentralThemeLocation()
{
    buildScan();
    if (m_points.isEmpty())
        return m_mindMap->center();
    const QPointF center = getCenterPoint();
    QPointF best = m_points.first();
    double bestDistance = std::numeric_limits<double>::max();
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        QPointF point;
        const double distance = segmentDistance(i, center, &point);
        // The strict comparison lets the earlier edge win when two are equally near.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = point;
        }
    }
    return best;
}
