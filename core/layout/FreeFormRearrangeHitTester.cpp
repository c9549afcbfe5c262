#include "core/layout/FreeFormRearrangeHitTester.h"

namespace {

constexpr LayoutMode RadialLayoutMode = 7;

} // namespace

MindMapNode *FreeFormRearrangeHitTester::markerHitTest(MindMapNode *node, MindMapNode *draggedNode)
{
    if (m_metRadial || !node || node->layoutMode() == RadialLayoutMode || offersNoSlots(node))
        return nullptr;
    // A radial child ends the whole search, even where an earlier sibling would offer a slot.
    for (const MindMapNode *child : node->children()) {
        if (child->layoutMode() == RadialLayoutMode) {
            m_metRadial = true;
            return nullptr;
        }
    }
    return descend(node, draggedNode, 1, [&](MindMapNode *child) {
        MindMapNode *found = markerHitTest(child, draggedNode);
        return found;
    });
}
