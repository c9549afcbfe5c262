/*
 * Finds drop slots in an outline by recursing through descend first and then testing the node's
 * own column, with the vertical flag set once from the root's flow.
 */
#include "core/layout/TreelistRearrangeHitTester.h"

#include "core/layout/NestedNodeLayouter.h"

namespace {

constexpr LayoutMode OwnMode = 4;

} // namespace

TreelistRearrangeHitTester::TreelistRearrangeHitTester(MindMap *mindMap, MindMapNode *layoutRoot)
    : RearrangeMarkerHitTester(mindMap, layoutRoot)
{
    // Without a layout root the flag keeps its base default.
    if (layoutRoot)
        setVerticalReverted(!NestedNodeLayouter::isNodeAutoFlowTopDown(layoutRoot));
}

MindMapNode *TreelistRearrangeHitTester::markerHitTest(MindMapNode *node, MindMapNode *draggedNode)
{
    if (offersNoSlots(node))
        return nullptr;
    if (MindMapNode *found = descend(node, draggedNode, OwnMode, [&](MindMapNode *child) {
            return markerHitTest(child, draggedNode);
        }))
        return found;
    return checkColumn(node);
}
