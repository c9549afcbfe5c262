#include "core/layout/NestedFreeFormLayouter.h"

#include "core/geometry/GeometryUtils.h"
#include "core/geometry/RelationPath.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/layout/ParentRelationPathsBuilder.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"

namespace {

// The box of an invisible topic, centred on its location.
constexpr qreal InvisibleHalfWidth = 16;
constexpr qreal InvisibleHalfHeight = 8;

// A child of mode 0 or 1 belongs to this branch; any other mode has a layouter of its own.
bool isNestedRoot(const MindMapNode *child)
{
    return child->layoutMode() > 1;
}

// The topic's box from its own bounds and its children's branch boxes as they stand; whether it
// changed.
bool measureBox(MindMapNode *node)
{
    QRectF box;
    if (node->isVisible()) {
        box = node->bounds();
        if (!node->collapsed()) {
            for (const MindMapNode *child : node->children()) {
                box = rectUnion(box,
                                QRectF(diffVector(child->location(), child->layoutOffset()),
                                       child->measuredSize()));
            }
        }
    } else {
        box = rectInset(QRectF(node->location(), QSizeF(0, 0)), -InvisibleHalfWidth,
                        -InvisibleHalfHeight);
    }
    const QPointF offset = diffVector(node->location(), box.topLeft());
    if (box.size() == node->measuredSize() && offset == node->layoutOffset())
        return false;
    node->setMeasuredSize(box.size());
    node->setLayoutOffset(offset);
    return true;
}

} // namespace

void NestedFreeFormLayouter::measureBranch(MindMapNode *node, qint64 level)
{
    if (node->isVisible() && !node->collapsed()) {
        for (MindMapNode *child : node->children()) {
            if (isNestedRoot(child))
                m_nestedLayouter->layouterForLayoutNode(child)->measureBranch(child, level + 1);
            else
                measureBranch(child, level + 1);
        }
    }
    // A nested automatic root gets its offset in its own position pass, so this uses the
    // previous run's; the position pass below brings the box up to date.
    measureBox(node);
}

void NestedFreeFormLayouter::layoutBranch(MindMapNode *node, bool positionNode,
                                          const QPointF &center, qint64 level)
{
    node->setAutoLayoutFlow(0);
    if (positionNode && node == m_layoutRoot) {
        const QSizeF size = node->measuredSize();
        const QPointF offset = node->layoutOffset();
        moveNode(node,
                 QPointF(center.x() - size.width() * 0.5 + offset.x(),
                         center.y() - size.height() * 0.5 + offset.y()));
    }
    if (node->isVisible() && !node->collapsed())
        layoutChildren(node, center, level);
    if (node == m_layoutRoot)
        updateRelationPaths(node);
}

// Lays out the children of a shown, open topic; whether the topic's box changed. The box of a
// topic above a nested root is measured again once that root has its new offset, so that one
// run gives the box the next would, whatever the runs before left behind.
bool NestedFreeFormLayouter::layoutChildren(MindMapNode *node, const QPointF &center, qint64 level)
{
    bool stale = false;
    for (MindMapNode *child : node->children()) {
        child->setAutoLayoutFlow(0);
        if (isNestedRoot(child)) {
            const QSizeF size = child->measuredSize();
            const QPointF offset = child->layoutOffset();
            m_nestedLayouter->layouterForLayoutNode(child)->layoutBranch(child, false,
                                                                         QPointF(0, 0), level + 1);
            stale = stale || size != child->measuredSize() || offset != child->layoutOffset();
        } else if (child->isVisible() && !child->collapsed()) {
            stale = layoutChildren(child, center, level + 1) || stale;
        }
    }
    return stale && measureBox(node);
}

QPointF NestedFreeFormLayouter::rootConnectionPoint(const MindMapNode *node, bool baselineConnected)
{
    QPointF connection = node->location();
    const MindMapNode *parent = node->parent();
    if (baselineConnected && parent && node->style()->borderStyle() == sbsNone) {
        const QSizeF size = node->size();
        const bool right = node->location().x() >= parent->location().x();
        const qreal leadOutWidth = node->parentRelation()->currentPath().leadOutWidth;
        connection += QPointF(right ? size.width() * 0.5 : -size.width() * 0.5,
                              size.height() * 0.5 + leadOutWidth * 0.5);
    }
    return connection;
}

void NestedFreeFormLayouter::updateRelationPaths(MindMapNode *node)
{
    node->setConnectionPoint(rootConnectionPoint(node, m_baselineConnected));
    const auto &style = m_nestedLayouter->mindMap()->style();
    switch (style ? style->connectionStyle() : connectionStyleCentered) {
    case connectionStyleCentered:
        ParentRelationPathsBuilder::updateCenterConnectedPaths(node, true);
        break;
    case connectionStyleBaseline:
        ParentRelationPathsBuilder::updateBaselineConnectedPaths(node);
        break;
    case connectionStyleLeftRight:
        ParentRelationPathsBuilder::updateLeftRightConnectedPaths(node);
        break;
    default:
        break;
    }
}

void NestedFreeFormLayouter::moveNode(MindMapNode *node, const QPointF &location)
{
    const QPointF offset = diffVector(location, node->location());
    if (offset.x() == 0 && offset.y() == 0)
        return;
    QList<MindMapNode *> branch;
    node->collectNodeAndChildrenInArray(branch);
    MindMapNode::translateMindMapNodes(branch, offset.x(), offset.y());
}
