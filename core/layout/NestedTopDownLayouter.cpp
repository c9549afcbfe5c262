/*
 * Sizes and places one branch whose root has its children in a row joined by a shared bus line.
 * Measuring runs first and from the leaves up, because placing reads the measured sizes to centre
 * the row and to step from child to child. Placing then settles the root, its connection point and
 * the row, and hands each child to the list code or to the layouter of its own mode before drawing
 * its line.
 */
#include "core/layout/NestedTopDownLayouter.h"

#include "core/geometry/RelationPath.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>

namespace {

constexpr double RowDistance = 60;
constexpr double ChildGap = 20;
constexpr double BusDistance = 15; // a quarter of the row distance
constexpr QSizeF InvisibleSize(32, 16);

} // namespace

void NestedTopDownLayouter::measureBranch(MindMapNode *node, qint64 level)
{
    m_rootLevel = level;
    if (!node->isVisible()) {
        node->setMeasuredSize(InvisibleSize);
        return;
    }
    double width = 0;
    double height = 0;
    if (!node->collapsed() && node->childCount() > 0) {
        for (MindMapNode *child : node->children()) {
            measureChild(child, level + 1);
            width += child->measuredSize().width();
            height = std::max(height, child->measuredSize().height());
        }
        // There is one gap fewer than there are children: three children 50 wide need 150 + 40 =
        // 190.
        width += ChildGap * double(node->childCount() - 1);
        height += RowDistance;
    }
    const QRectF bounds = node->boundsIncludingContainedElements();
    double ownHeight = bounds.height();
    // The underline hangs below the bounds, so its line width has to be added to the height.
    if (isUnderline(node))
        ownHeight += node->parentRelation()->currentPath().leadOutWidth;
    node->setMeasuredSize(
        QSizeF(std::max(bounds.width(), width) + cellVMargin(node), ownHeight + height));
}

void NestedTopDownLayouter::layoutBranch(MindMapNode *node, bool positionNode,
                                         const QPointF &center, qint64 level)
{
    resolveAutoLayoutFlow();
    QSizeF extent;
    QPointF offset;
    QSizeF nodeSize;
    extentOf(node, extent, offset, nodeSize);
    const QSizeF measured = node->measuredSize();
    // The centre given is that of the whole measured cell, while the topic sits at its near end.
    // With sy() at 1, a topic 40 high in a cell 200 high moves by (40 - 200) * 0.5 = -80.
    if (positionNode) {
        if (node->isHidden())
            node->setLocation(center);
        else
            node->setLocation(QPointF(
                center.x() - offset.x(),
                center.y() + sy() * (extent.height() - measured.height()) * 0.5 - offset.y()));
    }
    node->setLayoutOffset(
        QPointF(measured.width() * 0.5 - offset.x(),
                (m_topToBottom ? extent.height() * 0.5 : measured.height() - extent.height() * 0.5)
                    - offset.y()));
    if (!node->isVisible() || node->collapsed())
        return;
    double rowWidth = 0;
    for (const MindMapNode *child : node->children())
        rowWidth += child->measuredSize().width();
    if (node->childCount() > 0)
        rowWidth += ChildGap * double(node->childCount() - 1);
    const QPointF location = node->location();
    // The children's near edge, one row distance beyond the root's own edge.
    const double rowY = location.y() + offset.y() + sy() * (extent.height() * 0.5 + RowDistance);
    const double edgeY = rowY - RowDistance * sy();
    node->parentRelation()->relationPath().leadOutPoint = QPointF(location.x(), edgeY);
    node->setConnectionPoint(QPointF(location.x(), edgeY));
    const double busY = edgeY + BusDistance * sy();
    double x = location.x() + offset.x() - sx() * rowWidth * 0.5;
    for (MindMapNode *child : node->children()) {
        child->setAutoLayoutFlow(m_currentFlow);
        const QSizeF childMeasured = child->measuredSize();
        // List children are anchored at the corner where their slot starts, other layouts at the
        // centre of their measured cell, hence the two half sizes.
        if (belongsToList(child))
            layoutNode(child, level + 1, QPointF(x, rowY), location.y());
        else
            m_nestedLayouter->layouterForLayoutNode(child)->layoutBranch(
                child, true,
                QPointF(x + sx() * childMeasured.width() * 0.5,
                        rowY + sy() * childMeasured.height() * 0.5),
                level + 1);
        RelationPath &path = child->parentRelation()->relationPath();
        child->parentRelation()->setHasCustomPath(false);
        path.setHasLeadIn(false);
        path.hasLeadOut = true;
        path.pathDirection = m_topToBottom ? 3 : 4;
        path.leadInPoint = QPointF(location.x(), busY);
        const QPointF childLocation = child->location();
        path.leadOutPoint = childLocation;
        // The line stops at the near edge of a visible child, but runs to the location of an
        // invisible one. It must be built after the child is placed.
        const double py = child->isVisible()
            ? childLocation.y() - sy() * child->size().height() * 0.5
            : childLocation.y();
        path.setStraightLine(QPointF(childLocation.x(), busY), QPointF(childLocation.x(), py));
        child->setConnectionPoint(QPointF(childLocation.x(), py));
        x += sx() * (childMeasured.width() + ChildGap);
    }
}
