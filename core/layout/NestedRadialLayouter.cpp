/*
 * Places the open descendants of a branch root on circles around the root's own position,
 * splitting a parent's angular sector among its children by weight. layoutBranch first has
 * measureNode store weights and diameters in measuredSize, which the radius and sector steps then
 * read, and picks a full or a half circle. Normally calculateRadii builds ring radii shared by the
 * whole branch in m_radii, layoutNode places the topics, and checkTangentialOverlap widens crowded
 * rings and places again. With layout flow 4, layoutNodeCompact instead finds a radius per parent
 * while it descends.
 */
#include "core/layout/NestedRadialLayouter.h"

#include "core/geometry/GeometryUtils.h"
#include "core/layout/ParentRelationPathsBuilder.h"
#include "core/model/elements/MindMapNode.h"
#include "core/styles/NodeStyle.h"
#include "core/support/ValueForms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double RingGap = 24;
constexpr double HiddenDiameter = 24;
constexpr double HiddenRadius = 12;
constexpr double TangentialGap = 12;
// A shortfall in distance up to this factor is left alone: needing 62 at a distance of 60 gives
// 1.03, and the ring keeps its radius.
constexpr double PushTolerance = 1.05;
constexpr double SectorMargin = 0.05;
constexpr double MaxSectorMargin = 0.06981317007977318; // 4 degrees
// With y growing downward, -90 degrees points straight up and growing angles run clockwise.
constexpr double FullCircleStart = -std::numbers::pi / 2;
constexpr double FullCircleEnd = 3 * std::numbers::pi / 2;
// Neighbours closer than this sit at one angle; no larger ring separates them.
constexpr double CoincidentDistance = 1e-9;

double diameter(const MindMapNode *node)
{
    return node->measuredSize().height();
}

double weight(const MindMapNode *node)
{
    return node->measuredSize().width();
}

// Angle kept free at both ends of a sector, 5% of its width up to the cap: a 60 degree sector
// loses 3 degrees per side, and from 80 degrees on the loss stays at 4.
double sectorMargin(double minAlpha, double maxAlpha)
{
    return std::min((maxAlpha - minAlpha) * SectorMargin, MaxSectorMargin);
}

// The factor by which the ring of a and b must grow so that they keep their distance, 0 when
// they are far enough apart.
double pushFactor(const MindMapNode *a, const MindMapNode *b)
{
    // Diameters 40 and 60 need 50 + 12 = 62; at a distance of 50 the factor is 1.24. Scaling the
    // radius by it is enough because, at fixed angles, the distance of two topics on one ring
    // grows in proportion to the radius.
    const double needed = (diameter(a) + diameter(b)) * 0.5 + TangentialGap;
    const double distance = pointsDistance(a->location(), b->location());
    if (distance >= needed || distance <= CoincidentDistance)
        return 0;
    return needed / distance;
}

} // namespace

void NestedRadialLayouter::measureBranch(MindMapNode *node, qint64)
{
    node->setMeasuredSize(node->size());
}

QPointF NestedRadialLayouter::onRing(double radius, double angle) const
{
    return QPointF(m_origin.x() + radius * std::cos(angle),
                   m_origin.y() + radius * std::sin(angle));
}

// Works from the leaves up, so a weight is the larger of the topic's own diameter and the sum of
// its children's weights: diameter 50 over children weighing 30 and 40 gives 70. Hidden topics get
// a fixed size, and the children of hidden or collapsed topics are not measured, which is why the
// later passes must stop at them too.
void NestedRadialLayouter::measureNode(MindMapNode *node, qint64 level)
{
    if (node->isHidden()) {
        node->setMeasuredSize(QSizeF(HiddenDiameter, HiddenDiameter));
        return;
    }
    const QSizeF size = node->size();
    const quint64 border = node->style()->borderStyle();
    const double ownDiameter = border == sbsEllipse || border == sbsCircle || border == sbsDiamond
        ? std::max(size.width(), size.height())
        : sizeNorm(size);
    double childWeight = 0;
    if (!node->collapsed()) {
        for (MindMapNode *child : node->children()) {
            measureNode(child, level + 1);
            childWeight += weight(child);
        }
    }
    node->setMeasuredSize(QSizeF(std::max(childWeight, ownDiameter), ownDiameter));
}

// Records at index the step from the topic's ring to its children's ring, keeping the largest step
// found at that depth. A root of diameter 100 with children up to 40 gives 70 + 24 = 94. Leaves
// record a step as well, so m_radii ends one entry beyond the last occupied ring.
void NestedRadialLayouter::calculateRadii(MindMapNode *node, qsizetype index)
{
    double step = HiddenRadius;
    if (!node->isHidden()) {
        double widest = 0;
        if (!node->collapsed()) {
            for (const MindMapNode *child : node->children())
                widest = std::max(widest, diameter(child));
        }
        step = (widest + diameter(node)) * 0.5 + RingGap;
    }
    if (index < m_radii.size())
        m_radii[index] = std::max(m_radii.at(index), step);
    else
        m_radii.append(step);
    if (node->collapsed() || node->isHidden())
        return;
    for (MindMapNode *child : node->children())
        calculateRadii(child, index + 1);
}

void NestedRadialLayouter::collectLevels(MindMapNode *root)
{
    m_nodesAtLevel.clear();
    QList<MindMapNode *> level {root};
    for (;;) {
        QList<MindMapNode *> next;
        for (MindMapNode *node : level) {
            if (!node->collapsed() && !node->isHidden())
                next.append(node->children());
        }
        if (next.isEmpty())
            return;
        m_nodesAtLevel.append(next);
        level = m_nodesAtLevel.constLast();
    }
}

void NestedRadialLayouter::layoutBranch(MindMapNode *node, bool, const QPointF &, qint64)
{
    node->setAutoLayoutFlow(0);
    if (node->collapsed() || node->isHidden())
        return;
    measureNode(node, 0);
    // Direction 9 gives the direct children equal weight and so equal sectors, 90 degrees each for
    // four of them; deeper topics keep their measured weights.
    if (m_layoutDirection == 9) {
        for (MindMapNode *child : node->children())
            child->setMeasuredSize(QSizeF(1, diameter(child)));
    }
    m_origin = node->location();
    m_radii = {0};
    if (m_layoutFlow != 4) {
        // The steps become radii by running sums: 0, 94, 44 turns into 0, 94, 138.
        calculateRadii(node, 1);
        for (qsizetype i = 1; i < m_radii.size(); ++i)
            m_radii[i] += m_radii.at(i - 1);
    }
    double minAlpha = FullCircleStart;
    double maxAlpha = FullCircleEnd;
    // A root with a parent opens into the half circle centred on the angle from that parent. A
    // parentless root with a single child uses a half circle around angle 0, which puts the child
    // to the right; the middle of the full circle would put it below.
    if (node->parent() || node->childCount() < 2) {
        const double theta
            = node->parent() ? getPointsAngle(node->parent()->location(), node->location()) : 0;
        minAlpha = theta - std::numbers::pi / 2;
        maxAlpha = theta + std::numbers::pi / 2;
    }
    if (m_layoutFlow == 4) {
        layoutNodeCompact(node, 1, minAlpha, maxAlpha);
    } else {
        layoutNode(node, 0, minAlpha, maxAlpha);
        checkTangentialOverlap(node, minAlpha, maxAlpha);
    }
    ParentRelationPathsBuilder::updateCenterConnectedPaths(node, false);
}

void NestedRadialLayouter::layoutNode(MindMapNode *node, qsizetype depth, double minAlpha,
                                      double maxAlpha)
{
    // Depth 0 is the branch root, which is not moved; the others sit in the middle of their
    // sector.
    if (depth > 0 && depth < m_radii.size())
        node->setLocation(onRing(m_radii.at(depth), (minAlpha + maxAlpha) * 0.5));
    if (node->childCount() == 0 || node->collapsed() || node->isHidden())
        return;
    double total = 0;
    for (const MindMapNode *child : node->children())
        total += weight(child);
    // Keeps the division below defined when the weights add up to zero.
    total = std::max(1.0, total);
    double margin = 0;
    if (depth >= 1 && node->parent() && node->parent()->childCount() > 1)
        margin = sectorMargin(minAlpha, maxAlpha);
    const double start = minAlpha + margin;
    const double span = (maxAlpha - margin) - start;
    double alpha = start;
    for (MindMapNode *child : node->children()) {
        const double part = span * weight(child) / total;
        child->setAutoLayoutFlow(0);
        layoutNode(child, depth + 1, alpha, alpha + part);
        alpha += part;
    }
}

void NestedRadialLayouter::checkTangentialOverlap(MindMapNode *root, double minAlpha,
                                                  double maxAlpha)
{
    collectLevels(root);
    for (qsizetype d = 1; d < m_radii.size(); ++d) {
        // m_radii may be longer than the list of levels, so the loop ends with the last occupied
        // ring.
        if (d > m_nodesAtLevel.size())
            break;
        const QList<MindMapNode *> &nodes = m_nodesAtLevel.at(d - 1);
        if (nodes.size() < 2)
            continue;
        double factor = 0;
        for (qsizetype i = 0; i + 1 < nodes.size(); ++i)
            factor = std::max(factor, pushFactor(nodes.at(i), nodes.at(i + 1)));
        // The first ring can close into a circle, which makes its first and last topics neighbours
        // too.
        if (d == 1)
            factor = std::max(factor, pushFactor(nodes.constFirst(), nodes.constLast()));
        if (factor <= PushTolerance)
            continue;
        // The outer rings move by the same amount, which keeps the steps between them: radius 100
        // with factor 1.24 adds 24 from this ring outward. The new placement must come before the
        // next ring is tested, as that test reads locations.
        const double growth = (factor - 1) * m_radii.at(d);
        for (qsizetype i = d; i < m_radii.size(); ++i)
            m_radii[i] += growth;
        layoutNode(root, 0, minAlpha, maxAlpha);
    }
}

// Here depth is the ring of the node's children, one more than in layoutNode, hence the margin
// test against 2 rather than 1.
void NestedRadialLayouter::layoutNodeCompact(MindMapNode *node, qsizetype depth, double minAlpha,
                                             double maxAlpha)
{
    const qsizetype n = node->childCount();
    if (n == 0 || node->collapsed() || node->isHidden())
        return;
    double arc = 0;
    double total = 0;
    double widest = 0;
    for (const MindMapNode *child : node->children()) {
        arc += diameter(child) + TangentialGap;
        total += weight(child);
        widest = std::max(widest, diameter(child));
    }
    // The node's parent stored this entry just before descending, and the node's siblings write
    // only deeper entries, so it is the radius the node itself sits on.
    const double innerRadius = depth - 1 < m_radii.size() ? m_radii.at(depth - 1) : 0;
    double radius = innerRadius + (widest + diameter(node)) * 0.5 + RingGap;
    // An arc is radius times angle: ten children of diameter 40 need 10 * 52 = 520, which over a
    // full circle asks for a radius of about 83.
    const double sweep = std::abs(maxAlpha - minAlpha);
    // A sector without width cannot hold the children side by side; the ring step decides.
    if (sweep > 0)
        radius = std::max(radius, arc / sweep);
    double margin = 0;
    if (depth >= 2 && node->parent() && node->parent()->childCount() >= 2)
        margin = sectorMargin(minAlpha, maxAlpha);
    total = std::max(1.0, total);
    const double start = minAlpha + margin;
    const double span = (maxAlpha - margin) - start;
    auto place = [&](double r) {
        double alpha = start;
        for (MindMapNode *child : node->children()) {
            const double part = span * weight(child) / total;
            child->setLocation(onRing(r, alpha + part * 0.5));
            alpha += part;
        }
    };
    // A trial placement, because pushFactor measures the real distances; the children are placed
    // again once the radius is final.
    place(radius);
    double factor = 0;
    for (qsizetype i = 0; i + 1 < n; ++i)
        factor = std::max(factor, pushFactor(node->childAtIndex(i), node->childAtIndex(i + 1)));
    if (depth == 1 && n >= 3)
        factor = std::max(factor, pushFactor(node->childAtIndex(0), node->childAtIndex(n - 1)));
    if (factor > PushTolerance)
        radius *= factor;
    // Must be stored before the recursion, which reads it as the inner radius of the next ring.
    // The next parent at this depth overwrites it.
    if (depth < m_radii.size())
        m_radii[depth] = radius;
    else
        m_radii.resize(depth + 1, radius);
    place(radius);
    double alpha = start;
    for (MindMapNode *child : node->children()) {
        const double part = span * weight(child) / total;
        child->setAutoLayoutFlow(0);
        layoutNodeCompact(child, depth + 1, alpha, alpha + part);
        alpha += part;
    }
}
