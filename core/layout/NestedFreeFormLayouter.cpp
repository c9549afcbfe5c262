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

} // namespace

void NestedFreeFormLayouter::measureBranch(MindMapNode *node, qint64 level)
{
    QRectF box;
    if (node->isVisible()) {
        box = node->bounds();
        if (!node->collapsed()) {
            for (MindMapNode *child : node->children()) {
                if (isNestedRoot(child))
                    m_nestedLayouter->layouterForLayoutNode(child)->measureBranch(child, level + 1);
                else
                    measureBranch(child, level + 1);
                // A nested automatic root gets its offset in its own position pass, so this
                // uses the previous run's; the next run brings the box up to date.
                const QRectF childBox(diffVector(child->location(), child->layoutOffset()),
                                      child->measuredSize());
                box = rectUnion(box, childBox);
            }
        }
    } else {
        box = rectInset(QRectF(node->location(), QSizeF(0, 0)), -InvisibleHalfWidth,
                        -InvisibleHalfHeight);
    }
    node->setMeasuredSize(box.size());
    node->setLayoutOffset(diffVector(node->location(), box.topLeft()));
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
    if (node->isVisible() && !node->collapsed()) {
        for (MindMapNode *child : node->children()) {
            child->setAutoLayoutFlow(0);
            if (isNestedRoot(child))
                m_nestedLayouter->layouterForLayoutNode(child)->layoutBranch(
                    child, false, QPointF(0, 0), level + 1);
            else
                layoutBranch(child, false, center, level + 1);
        }
    }
    if (node == m_layoutRoot)
        updateRelationPaths(node);
}

QPointF NestedFreeFormLayouter::rootConnectionPoint(const MindMapNode *node, bool baselineConnected)
{
    QPointF connection = node->location();
    const MindMapNode *parent = node->parent();
    if (baselineConnected && parent && node->style()->borderStyle() == sbsNone) {
        const QSizeF size = node->size();
        const bool right = node->location().x() >= parent->location().x();
        const qreal leadOutWidth = node->parentRelation()->relationPath().leadOutWidth;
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
