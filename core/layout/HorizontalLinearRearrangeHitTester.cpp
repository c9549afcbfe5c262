/*
 * Looks for the slot where a dragged topic could be inserted in a branch of layout mode 6. The
 * search goes into the children first and tests the topic's own slots only if nothing deeper
 * matched: a row for the layout root, a column for the topics below it. The direction flags steer
 * these checks and must be set before them.
 */
#include "core/layout/HorizontalLinearRearrangeHitTester.h"

#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/RearrangeMarker.h"

namespace {

constexpr LayoutMode OwnMode = 6;
constexpr LayoutDirection AlternatingCompact = 8;
constexpr qreal EndMarkerSize = 16;

} // namespace

HorizontalLinearRearrangeHitTester::HorizontalLinearRearrangeHitTester(MindMap *mindMap,
                                                                       MindMapNode *layoutRoot)
    : RearrangeMarkerHitTester(mindMap, layoutRoot)
{
    if (layoutRoot)
        setHorizontalReverted(!NestedNodeLayouter::isNodeAutoFlowLTR(layoutRoot));
}

MindMapNode *HorizontalLinearRearrangeHitTester::markerHitTest(MindMapNode *node,
                                                               MindMapNode *draggedNode)
{
    if (offersNoSlots(node))
        return nullptr;
    if (MindMapNode *found = descend(node, draggedNode, OwnMode, [&](MindMapNode *child) {
            return markerHitTest(child, draggedNode);
        }))
        return found;
    if (node == layoutRoot()) {
        if (MindMapNode *found = checkRow(node))
            return found;
        // Only this direction gets a second attempt, after the ordinary row check has found
        // nothing.
        if (node->layoutDirection() == AlternatingCompact)
            return checkCompactSides(node);
        return nullptr;
    }
    // Children above the axis stack upward, those below it downward.
    setVerticalReverted(!NestedNodeLayouter::isNodeAutoFlowTopDown(node));
    // The vertical flag is set after the descent because the calls for deeper topics set it for
    // their own side.
    return checkColumn(node);
}

// Interlocked children leave no gap between neighbours; their sides stand for the gaps.
MindMapNode *HorizontalLinearRearrangeHitTester::checkCompactSides(MindMapNode *node)
{
    const bool reverted = horizontalReverted();
    for (qint64 i = 0; i < node->childCount(); ++i) {
        // The side facing the row's start is tried first and means inserting before child i; the
        // other side means after it. So the far side of child 0 and the near side of child 1 both
        // give index 1. In a reverted row the start is on the right.
        MindMapNode *found
            = reverted ? checkToRight(node, i, EndMarkerSize) : checkToLeft(node, i, EndMarkerSize);
        qint64 index = i;
        if (!found) {
            found = reverted ? checkToLeft(node, i, EndMarkerSize)
                             : checkToRight(node, i, EndMarkerSize);
            index = i + 1;
        }
        if (found) {
            rearrangeMarker()->setInfo(0);
            rearrangeMarker()->setIndex(index);
            return found;
        }
    }
    return nullptr;
}
