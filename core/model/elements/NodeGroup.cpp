/*
 * Surrounds a set of topics with an outline and answers whether a point lies in it. Changes to
 * members or style only notify the map; updateBounds() then has to run to renew m_bounds,
 * m_visible and, for hull borders, m_hull. location() and the hit tests read those stored results,
 * so they are as current as the last updateBounds(). The group shares ownership of its members.
 */
#include "core/model/elements/NodeGroup.h"

#include "core/geometry/CloudShapes.h"
#include "core/geometry/GeometryUtils.h"
#include "core/geometry/GrahamScan.h"
#include "core/geometry/MapHull.h"
#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapNode.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/support/ValueForms.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a plain pointer into a share of the ownership. The result is null for a null topic or one
// that no shared pointer owns, and callers skip it.
std::shared_ptr<MindMapNode> retained(MindMapNode *node)
{
    return node ? std::static_pointer_cast<MindMapNode>(node->weak_from_this().lock()) : nullptr;
}

// A hidden member is drawn as the end of its parent line.
QPointF hiddenNodePoint(const MindMapNode *node)
{
    const ParentRelation *relation = node->parentRelation();
    return relation ? relation->currentPath().endPoint() : node->location();
}

QRectF boundsIncludingContainedElements(const MindMapNode *node)
{
    return node->unionContainedElementBounds(node->bounds());
}

} // namespace

NodeGroup::NodeGroup(MindMap *mindMap)
    : MindMapElement(mindMap)
    , m_style(std::make_shared<NodeGroupStyle>())
{
    m_style->setListener(this);
}

std::shared_ptr<NodeGroup> NodeGroup::create(MindMap *mindMap)
{
    return std::shared_ptr<NodeGroup>(new NodeGroup(mindMap));
}

NodeGroup::~NodeGroup()
{
    m_style->setListener(nullptr);
}

bool NodeGroup::containsAnyOfNodes(const QList<MindMapNode *> &nodes) const
{
    return std::any_of(nodes.cbegin(), nodes.cend(),
                       [this](const MindMapNode *node) { return containsNode(node); });
}

bool NodeGroup::containsNode(const MindMapNode *node) const
{
    return node && std::any_of(m_nodes.cbegin(), m_nodes.cend(), [node](const auto &member) {
               return member.get() == node;
           });
}

// Null, a topic already in the group and a topic without a shared owner are ignored without
// notifying the map.
void NodeGroup::includeNode(MindMapNode *node)
{
    if (!node || containsNode(node))
        return;
    std::shared_ptr<MindMapNode> member = retained(node);
    if (!member)
        return;
    m_nodes.append(std::move(member));
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

void NodeGroup::excludeNode(MindMapNode *node)
{
    if (!containsNode(node))
        return;
    // This may drop the last reference to the topic, so the pointer is not used afterwards.
    nodeDeleted(node);
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

// Swaps members in place, which keeps their order. A member without a successor stays, and the map
// is not told.
void NodeGroup::replaceNodes(
    const QHash<const MindMapNode *, std::shared_ptr<MindMapNode>> &successors)
{
    for (auto &member : m_nodes) {
        if (const auto successor = successors.value(member.get()))
            member = successor;
    }
}

// Unlike includeNode(), this neither looks for duplicates nor tells the map.
void NodeGroup::addNodes(const QList<MindMapNode *> &nodes)
{
    for (MindMapNode *node : nodes) {
        if (std::shared_ptr<MindMapNode> member = retained(node))
            m_nodes.append(std::move(member));
    }
}

// Compares the address only and removes every entry for the topic. The map is not told;
// excludeNode() does that itself.
void NodeGroup::nodeDeleted(const MindMapNode *node)
{
    m_nodes.removeIf([node](const auto &member) { return member.get() == node; });
}

QPointF NodeGroup::location() const
{
    return rectCenter(m_bounds);
}

// A hidden topic still counts while its parent is visible and not collapsed. Below a collapsed
// parent it adds nothing to the outline.
bool NodeGroup::isNodeIncluded(const MindMapNode *node) const
{
    if (!node)
        return false;
    if (node->isVisible())
        return true;
    const MindMapNode *parent = node->parent();
    return node->isHidden() && parent && parent->isVisible() && !parent->collapsed();
}

bool NodeGroup::hitTest(const QPointF &point) const
{
    return outlineContains(point);
}

MindMapElement *NodeGroup::performHitTest(const QPointF &point)
{
    return outlineContains(point) ? this : nullptr;
}

bool NodeGroup::outlineContains(const QPointF &point) const
{
    // Must come first: without an included member updateBounds() leaves an empty rectangle and
    // possibly a hull from before.
    if (!m_visible)
        return false;
    QRectF rect = m_bounds;
    // Half of a visible border counts as part of the group: a width of 4 grows the rectangle by 2
    // on each side.
    if (m_style->isBorderVisible()) {
        const double half = m_style->borderWidth() / 2;
        rect = rectInset(rect, -half, -half);
    }
    bool hit = false;
    switch (m_style->borderStyle()) {
    case groupBorderEllipse:
    case groupBorderCircle:
        hit = ellipseHitTest(point, rect);
        break;
    case groupBorderDiamond:
        hit = pointInRect(point, rect) && diamondHitTest(point, rect);
        break;
    case groupBorderHull:
    case groupBorderCloudHull:
        // The rectangle is the cheap test that spares most points the hull test.
        hit = pointInRect(point, rect) && m_hull && m_hull->hitTest(point);
        break;
    // A cloud is hit anywhere in its rectangle, not just inside its curves.
    case groupBorderRoundRect:
    case groupBorderRectangle:
    case groupBorderCloud:
        hit = pointInRect(point, rect);
        break;
    default:
        break;
    }
    return hit;
}

void NodeGroup::updateBounds()
{
    m_visible = false;
    m_bounds = QRectF();
    for (const auto &member : std::as_const(m_nodes)) {
        const MindMapNode *node = member.get();
        if (!isNodeIncluded(node))
            continue;
        // A hidden member contributes a 1 by 1 rectangle at the end of its parent line, so the
        // outline still reaches that point.
        const QRectF rect = node->isHidden() ? QRectF(hiddenNodePoint(node), QSizeF(1, 1))
                                             : boundsIncludingContainedElements(node);
        // m_visible also tells whether a rectangle has been taken yet. The first one replaces the
        // empty m_bounds instead of being joined with it.
        m_bounds = m_visible ? rectUnion(m_bounds, rect) : rect;
        m_visible = true;
    }
    if (!m_visible)
        return;

    const double padding = double(m_style->padding());
    m_bounds = rectInset(m_bounds, -padding, -padding);
    // Dropped here so that a group changed to another border style keeps no hull.
    m_hull.reset();

    // Taken after the padding, so each shape is sized around the padded box. Members spanning 100
    // by 40 with padding 10 give 120 by 60 here.
    const double width = m_bounds.width();
    const double height = m_bounds.height();
    switch (m_style->borderStyle()) {
    case groupBorderRoundRect:
        m_bounds = rectInset(m_bounds, -7, -7);
        break;
    case groupBorderEllipse:
        // A box of 120 by 60 becomes 156 by 84.6.
        m_bounds = rectCenterResize(m_bounds, {1.3 * width, 1.41 * height});
        break;
    case groupBorderCircle: {
        // The circle through the corners, drawn in its bounding square.
        const double radius = std::sqrt(width * width + height * height) / 2;
        m_bounds = rectCenterResize(m_bounds, {2 * radius, 2 * radius});
        break;
    }
    case groupBorderDiamond: {
        const float slope = 0.57735026f;
        // The narrowest diamond of this slope whose sides pass through the corners of the box. For
        // 120 by 60 the width is 103.9 + 120 = 223.9 and the height 0.577 times that, about 129.3.
        const double newWidth = height / double(slope) + width;
        m_bounds = rectCenterResize(m_bounds, {newWidth, double(slope) * newWidth});
        break;
    }
    case groupBorderCloud:
        m_bounds = rectCenterResize(
            m_bounds, {width * cCloudShapeWidthFactor, height * cCloudShapeHeightFactor});
        break;
    case groupBorderHull:
    case groupBorderCloudHull:
        buildHull();
        break;
    default:
        break;
    }
}

// Collects the included members and hands the points of their padded hull to m_hull. It selects
// members as updateBounds() does, which calls it once the rectangle is done.
void NodeGroup::buildHull()
{
    m_hull = std::make_shared<MapHull>();
    GrahamScan scan;
    scan.setPadding(double(m_style->padding()));
    for (const auto &member : std::as_const(m_nodes)) {
        const MindMapNode *node = member.get();
        if (!isNodeIncluded(node))
            continue;
        if (node->isHidden()) {
            scan.addInputPoint(hiddenNodePoint(node));
            continue;
        }
        // The topic and its labels go in as separate rectangles, so the hull can follow them more
        // closely than one common box would.
        scan.addInputRect(node->bounds());
        for (const auto &element : node->containedElements())
            scan.addInputRect(element->bounds());
    }
    // Labels and pictures on a line between two members belong inside too.
    for (const auto &member : std::as_const(m_nodes)) {
        const MindMapNode *node = member.get();
        // A topic without a parent drops out here too, as containsNode() is false for null.
        if (!isNodeIncluded(node) || !containsNode(node->parent()) || !node->parentRelation())
            continue;
        for (const auto &element : node->parentRelation()->containedElements())
            scan.addInputRect(element->bounds());
    }
    QList<QPointF> points;
    for (const GrahamPoint &point : scan.calcHull())
        points.append(point.point());
    m_hull->copyPoints(points);
}

// One colour sets both parts: the fill takes it as given, the stroke a variant derived from it.
void NodeGroup::setColor(const QColor &color)
{
    m_style->beginUpdate();
    m_style->setFillColor(color);
    m_style->setStrokeColor(KDColorScheme::getReducedLuminanceStrokeColor(color));
    m_style->endUpdate();
}

// Padding, border style and border width all affect the outline, so any style change is announced
// as a change of bounds.
void NodeGroup::styleChanged(ElementStyle *)
{
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

void NodeGroup::applyPreset(const ElementStyle *style)
{
    // Null or a style of another kind fails the cast and changes nothing.
    if (const auto *preset = dynamic_cast<const NodeGroupStyle *>(style))
        m_style->assign(preset);
}
