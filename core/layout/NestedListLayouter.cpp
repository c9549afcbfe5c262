/*
 * Lays out a subtree as an indented vertical list, with a trunk line linking each child to its
 * parent. One pass computes measured sizes from the leaves up; the next resolves the direction,
 * places the root and walks down the children, advancing by those sizes, so measuring must come
 * first. Children with a different layout mode are passed to their own layouter in both passes,
 * but their connector is still built here. The base class holds the shared steps, which other root
 * arrangements can reuse with their own measureBranch and layoutBranch.
 */
#include "core/layout/NestedListLayouter.h"

#include "core/geometry/RelationPath.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "core/styles/NodeStyle.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>

namespace {

constexpr double Indent = 30;
// Smaller than Indent, so the trunk runs 10 inside the parent's starting edge while the children
// begin 30 inside it.
constexpr double TrunkInset = 20;
constexpr double ChildGap = 6;
constexpr double FirstChildExtra = 3;
constexpr QSizeF InvisibleSize(32, 16);

} // namespace

// Added once to the measured size of a node that shows a hull; the list adds it to the height.
double NestedBaseListLayouter::cellVMargin(const MindMapNode *node)
{
    return node->showHull() ? 10 : 0;
}

bool NestedBaseListLayouter::belongsToList(const MindMapNode *child) const
{
    return child->layoutMode() == 0 || child->layoutMode() == m_layoutMode;
}

bool NestedBaseListLayouter::isUnderline(const MindMapNode *node) const
{
    return m_baselineConnected && node->style()->borderStyle() == sbsNone;
}

// Gives the space a node itself takes, without its children. centerOffset leads from the node's
// location to the middle of that space, so callers subtract it to turn a wanted middle into a
// location. A hidden node fills its whole measured size with no offset.
void NestedBaseListLayouter::extentOf(const MindMapNode *node, QSizeF &extent,
                                      QPointF &centerOffset, QSizeF &nodeSize) const
{
    if (node->isHidden()) {
        extent = node->measuredSize();
        centerOffset = QPointF(0, 0);
        nodeSize = node->measuredSize();
        return;
    }
    const QRectF bounds = node->boundsIncludingContainedElements();
    extent = bounds.size();
    if (isUnderline(node))
        extent.rheight() += node->parentRelation()->currentPath().leadOutWidth;
    centerOffset = rectCenter(bounds) - node->location();
    nodeSize = node->size();
}

// Replaces an automatic flow (3) or direction (0) with a fixed one. The flow handed down by the
// parent's layout wins, then the position relative to the parent, where equal coordinates count as
// right and down, then right and down as default. For example, an inherited 9 (1 + 8) gives flow 1
// and direction 4. It reads the root's location, so it has to run before the root is moved.
void NestedBaseListLayouter::resolveAutoLayoutFlow()
{
    MindMapNode *root = m_layoutRoot;
    MindMapNode *parent = root->parent();
    const LayoutFlow autoFlow = root->autoLayoutFlow();
    if (m_layoutFlow == 3) {
        if (autoFlow & 3)
            m_layoutFlow = (autoFlow & 1) ? 1 : 2;
        else if (parent)
            m_layoutFlow = root->location().x() >= parent->location().x() ? 1 : 2;
        else
            m_layoutFlow = 1;
    }
    if (m_layoutDirection == 0) {
        if (autoFlow & 12)
            m_layoutDirection = (autoFlow & 4) ? 5 : 4;
        else if (parent)
            m_layoutDirection = root->location().y() >= parent->location().y() ? 5 : 4;
        else
            m_layoutDirection = 5;
    }
    m_leftToRight = m_layoutFlow != 2;
    m_topToBottom = m_layoutDirection != 4;
    m_currentFlow = (m_leftToRight ? 1 : 2) + (m_topToBottom ? 4 : 8);
    root->setAutoLayoutFlow(m_currentFlow);
}

void NestedBaseListLayouter::measureChild(MindMapNode *child, qint64 level)
{
    if (belongsToList(child))
        measureListNode(child, level);
    else
        m_nestedLayouter->layouterForLayoutNode(child)->measureBranch(child, level);
}

void NestedBaseListLayouter::measureListNode(MindMapNode *node, qint64 level)
{
    if (!node->isVisible()) {
        node->setMeasuredSize(InvisibleSize);
        return;
    }
    double width = 0;
    double height = 0;
    if (!node->collapsed() && node->childCount() > 0) {
        double widest = 0;
        for (MindMapNode *child : node->children()) {
            measureChild(child, level + 1);
            widest = std::max(widest, child->measuredSize().width());
            // One gap per child covers the space before the first and between the others, matching
            // the steps in layoutChildren. A node 40 high with two children of 30 measures 40 + 2
            // * 36 = 112, or 115 as root with the extra 3.
            height += child->measuredSize().height() + ChildGap;
        }
        width = widest + Indent;
        if (node == m_layoutRoot)
            height += FirstChildExtra;
    }
    const QRectF bounds = node->boundsIncludingContainedElements();
    double ownWidth = bounds.width();
    double ownHeight = bounds.height();
    // On a free-form parent only the shape counts, not the labels around it.
    if (node == m_layoutRoot && m_layoutMode == 4 && node->effectiveLayoutMode() == 1)
        ownWidth = node->size().width();
    // The underline takes up height too; extentOf adds the same amount, and both must agree or the
    // children drift out of the measured box.
    if (isUnderline(node))
        ownHeight += node->parentRelation()->currentPath().leadOutWidth;
    node->setMeasuredSize(
        QSizeF(std::max(width, ownWidth), height + ownHeight + cellVMargin(node)));
}

// cellAnchor is the corner where the first child's cell starts, before indenting, and anchorY is
// where the trunk leaves the parent. Hidden or collapsed nodes keep their children's old
// positions.
void NestedBaseListLayouter::layoutChildren(MindMapNode *node, qint64 level, QPointF cellAnchor,
                                            double anchorY)
{
    if (node->childCount() == 0 || !node->isVisible() || node->collapsed())
        return;
    // anchorY is the baseline under the node here, but an upward list must start its trunk at the
    // top. With height 40, line width 2 and location 100, the baseline 121 becomes 81, next to the
    // top edge at 80.
    if (node != m_layoutRoot && isUnderline(node) && !m_topToBottom)
        anchorY -= node->size().height();
    const double x = cellAnchor.x() + Indent * sx();
    double y = cellAnchor.y();
    for (MindMapNode *child : node->children()) {
        // Must be set before the child is placed, because a child with its own list layouter
        // resolves its automatic direction from it.
        child->setAutoLayoutFlow(m_currentFlow);
        child->setAutoAlignment(m_leftToRight ? 2 : 3);
        const QSizeF measured = child->measuredSize();
        if (belongsToList(child)) {
            layoutNode(child, level + 1, QPointF(x, y), anchorY);
        } else {
            const QPointF center(x + sx() * measured.width() * 0.5,
                                 y + sy() * measured.height() * 0.5);
            m_nestedLayouter->layouterForLayoutNode(child)->layoutBranch(child, true, center,
                                                                         level + 1);
            buildRelationPathToNode(child, x, anchorY, child->size());
        }
        y += sy() * (measured.height() + ChildGap);
        // The next trunk piece starts where this child's connector ended, so the pieces join into
        // one continuous trunk.
        anchorY = child->parentRelation()->currentPath().endPoint().y();
    }
}

void NestedBaseListLayouter::layoutNode(MindMapNode *node, qint64 level, QPointF cellAnchor,
                                        double anchorY)
{
    if (node != m_layoutRoot)
        node->setAutoAlignment(m_leftToRight ? 2 : 3);
    QSizeF extent;
    QPointF offset;
    QSizeF nodeSize;
    extentOf(node, extent, offset, nodeSize);
    // The location has to be set before the connector is built from it, and the connector before
    // the children, whose trunk starts at its end.
    node->setLocation(QPointF(cellAnchor.x() + sx() * extent.width() * 0.5 - offset.x(),
                              cellAnchor.y() + sy() * extent.height() * 0.5 - offset.y()));
    buildRelationPathToNode(node, cellAnchor.x(), anchorY, nodeSize);
    updateLayoutOffset(node, extent, offset);
    layoutChildren(node, level,
                   QPointF(cellAnchor.x(), cellAnchor.y() + sy() * (extent.height() + ChildGap)),
                   node->parentRelation()->currentPath().p3.y());
}

// Stores where the node's location lies relative to the top left corner of its measured box. With
// a box of 200 x 112 and an extent of 100 x 40, this is (50, 20) when growing right and down, but
// (50, 92) when growing right and up.
void NestedBaseListLayouter::updateLayoutOffset(MindMapNode *node, QSizeF extendedSize,
                                                QPointF centerOffset)
{
    const QSizeF measured = node->measuredSize();
    node->setLayoutOffset(QPointF(
        (m_leftToRight ? extendedSize.width() * 0.5 : measured.width() - extendedSize.width() * 0.5)
            - centerOffset.x(),
        (m_topToBottom ? extendedSize.height() * 0.5
                       : measured.height() - extendedSize.height() * 0.5)
            - centerOffset.y()));
}

void NestedBaseListLayouter::buildRelationPathToNode(MindMapNode *node, double cellAnchorX,
                                                     double anchorY, QSizeF nodeSize)
{
    ParentRelation *relation = node->parentRelation();
    RelationPath &path = relation->relationPath();
    const double trunkX = cellAnchorX - TrunkInset * sx();
    path.setHasLeadIn(true);
    path.hasLeadOut = false;
    path.leadInPoint = QPointF(trunkX, anchorY);
    relation->setHasCustomPath(false);
    path.pathDirection = m_leftToRight ? 1 : 2;
    const QPointF location = node->location();
    // With a border, the connector runs to the node's center. Without one, it meets the baseline
    // at the near edge and the lead-out continues it to the far edge as the underline.
    if (!isUnderline(node)) {
        path.setStraightLine(QPointF(trunkX, location.y()), location);
        node->setConnectionPoint(location);
        return;
    }
    double y = location.y() + (nodeSize.height() + path.leadOutWidth) * 0.5;
    // A hidden node has no text to underline, so the line moves halfway back towards its center.
    if (node->isHidden())
        y = (y + location.y()) * 0.5;
    path.hasLeadOut = true;
    const double nearEdge = location.x() - sx() * nodeSize.width() * 0.5;
    path.leadOutPoint = QPointF(nearEdge + sx() * nodeSize.width(), y);
    path.setStraightLine(QPointF(trunkX, y), QPointF(nearEdge, y));
    node->setConnectionPoint(QPointF(nearEdge, y));
}

void NestedListLayouter::measureBranch(MindMapNode *node, qint64 level)
{
    m_rootLevel = level;
    measureListNode(node, level);
}

void NestedListLayouter::layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                                      qint64 level)
{
    resolveAutoLayoutFlow();
    QSizeF extent;
    QPointF offset;
    QSizeF nodeSize;
    extentOf(node, extent, offset, nodeSize);
    const QSizeF measured = node->measuredSize();
    double x;
    if (positionNode) {
        // The extent is pushed to the starting edge of the measured box around center. With center
        // 0, measured width 200 and extent 100, a rightward root sits at -50 and its children are
        // indented from x = -100.
        if (node->isHidden())
            node->setLocation(center);
        else
            node->setLocation(QPointF(
                center.x() + sx() * (extent.width() - measured.width()) * 0.5 - offset.x(),
                center.y() + sy() * (extent.height() - measured.height()) * 0.5 - offset.y()));
        updateLayoutOffset(node, extent, offset);
        x = center.x() - sx() * measured.width() * 0.5;
    } else {
        // The root stays where it is, and the list hangs from the edge of its shape, ignoring any
        // wider contained elements.
        const double width = node->size().width();
        updateLayoutOffset(node, QSizeF(width, extent.height()), QPointF(0, offset.y()));
        x = node->location().x() - sx() * width * 0.5;
    }
    if (node->parent())
        node->setAutoAlignment(m_leftToRight ? 2 : 3);
    const QPointF location = node->location();
    layoutChildren(node, level,
                   QPointF(x,
                           location.y() + offset.y()
                               + sy() * (extent.height() * 0.5 + ChildGap + FirstChildExtra)),
                   location.y());
}
