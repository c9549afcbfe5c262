/*
 * Finds drop slots where the layout root's children form a row and deeper topics' children form
 * columns. The constructor sets the flow flags the checks rely on, and markerHitTest tries deeper
 * topics before the node's own children.
 */
#include "core/layout/TopDownRearrangeHitTester.h"

#include "core/layout/NestedNodeLayouter.h"

namespace {

constexpr LayoutMode OwnMode = 5;

} // namespace

TopDownRearrangeHitTester::TopDownRearrangeHitTester(MindMap *mindMap, MindMapNode *layoutRoot)
    : RearrangeMarkerHitTester(mindMap, layoutRoot)
{
    if (layoutRoot) {
        // Reverted means the flow runs against top-down or left-to-right.
        setVerticalReverted(!NestedNodeLayouter::isNodeAutoFlowTopDown(layoutRoot));
        setHorizontalReverted(!NestedNodeLayouter::isNodeAutoFlowLTR(layoutRoot));
    }
}

MindMapNode *TopDownRearrangeHitTester::markerHitTest(MindMapNode *node, MindMapNode *draggedNode)
{
    if (offersNoSlots(node))
        return nullptr;
    if (MindMapNode *found = descend(node, draggedNode, OwnMode, [&](MindMapNode *child) {
            return markerHitTest(child, draggedNode);
        }))
        return found;
    return node == layoutRoot() ? checkRow(node) : checkColumn(node);
}
