/*
 * Finds the drop slot under the pointer in a matrix and sets the rearrange marker for it. The
 * search runs from the specific to the general: nested topics first, then the halves of the cells,
 * the space beside leaf cells, and last the strips at the two ends. The first hit wins, and a null
 * from one step hands over to the next.
 */
#include "core/layout/MatrixRearrangeHitTester.h"

#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/RearrangeMarker.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>

namespace {

constexpr qreal EndMarkerSize = 16;
constexpr qreal LeafMarkerSize = 40;
constexpr qint32 BesideLeafCell = 7;
constexpr qint32 TrailingHalfLeftToRight = 8;
constexpr qint32 TrailingHalfRightToLeft = 9;

} // namespace

MindMapNode *MatrixRearrangeHitTester::markerHitTest(MindMapNode *node, MindMapNode *draggedNode)
{
    if (offersNoSlots(node))
        return nullptr;
    {
        // Rows and cells belong to the matrix whatever their own mode.
        const DepthGuard guard;
        // Past the depth limit the whole subtree gives no hit; the guard's scope ends before this
        // topic's own checks.
        if (guard.exceeded())
            return nullptr;
        for (MindMapNode *child : node->children()) {
            if (MindMapNode *found = markerHitTest(child, draggedNode))
                return found;
        }
    }
    const bool leftToRight = NestedNodeLayouter::isNodeAutoFlowLTR(node);
    if (MindMapNode *found = checkCells(node, draggedNode, leftToRight))
        return found;
    if (MindMapNode *found = checkBesideLeafCells(node, draggedNode, leftToRight))
        return found;
    if (MindMapNode *found = checkAbove(node, 0, EndMarkerSize))
        return found;
    return checkBelow(node, node->childCount() - 1, EndMarkerSize);
}

MindMapNode *MatrixRearrangeHitTester::checkCells(MindMapNode *node, MindMapNode *draggedNode,
                                                  bool leftToRight)
{
    const qint64 count = node->childCount();
    for (qint64 i = 0; i < count; ++i) {
        MindMapNode *cell = node->childAtIndex(i);
        const QRectF bounds = cell->bounds();
        if (cell == draggedNode || !pointInRect(atPoint(), bounds))
            continue;
        const qreal middle = bounds.x() + bounds.width() * 0.5;
        // A point exactly on the middle counts as trailing in both directions.
        const bool leading = leftToRight ? atPoint().x() < middle : atPoint().x() > middle;
        if (leading) {
            qint64 index = i;
            // Coming from further up the order, the topics take the cell's place.
            if (draggedNode && draggedNode->parent() == node && draggedNode->indexInParent() < i)
                index = i + 1;
            // With three cells, dragging cell 0 onto the leading half of cell 2 gives index 3,
            // which is no cell, so the later checks decide.
            if (index >= count)
                return nullptr;
            placeMarker(bounds, 0, node, index, true);
            return cell;
        }
        // The dragged topic is already a child of this cell, so its trailing half offers nothing.
        if (draggedNode && draggedNode->parent() == cell)
            return nullptr;
        placeMarker(bounds, leftToRight ? TrailingHalfLeftToRight : TrailingHalfRightToLeft, cell,
                    i, true);
        return cell;
    }
    return nullptr;
}

MindMapNode *MatrixRearrangeHitTester::checkBesideLeafCells(MindMapNode *node,
                                                            MindMapNode *draggedNode,
                                                            bool leftToRight)
{
    const qreal halfWidth = draggedNode ? draggedNode->size().width() * 0.5 : 0;
    // The zone grows with the dragged topic: a width of 120 gives 60 + 16 = 76, while a narrow
    // topic or none gives 40 + 16 = 56.
    const qreal size = std::max(LeafMarkerSize, halfWidth) + EndMarkerSize;
    const qint64 count = node->childCount();
    for (qint64 j = 0; j < count; ++j) {
        MindMapNode *cell = node->childAtIndex(j);
        if (cell->childCount() > 0)
            continue;
        MindMapNode *found = leftToRight ? checkToRight(node, j, size) : checkToLeft(node, j, size);
        if (found) {
            // Set only after a hit, so that a miss leaves the marker's info, reference and
            // orientation alone.
            rearrangeMarker()->setInfo(BesideLeafCell);
            rearrangeMarker()->setRefNode(cell);
            rearrangeMarker()->setHorizontal(true);
            return found;
        }
    }
    return nullptr;
}
