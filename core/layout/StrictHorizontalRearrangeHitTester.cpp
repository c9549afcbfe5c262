/*
 * Searches a branch whose children stand in columns beside their topic. Deeper topics are tried
 * first, then a topic's own gaps, then its ends; a topic without a parent or with manual direction
 * may have children on both sides and goes through checkMainBranches. When no slot is hit,
 * dragging a direct child of a manually directed root can still mark one whole side of that root.
 */
#include "core/layout/StrictHorizontalRearrangeHitTester.h"

#include "core/model/elements/RearrangeMarker.h"
#include "platform/foundation/RectRules.h"

namespace {

constexpr LayoutMode OwnMode = 2;
constexpr LayoutDirection AutoClockwise = 1;
constexpr LayoutDirection ManualDirection = 6;
constexpr qreal EndMarkerSize = 16;
constexpr qreal SideMarkerSize = 40;
constexpr qreal ManualBand = 50;

bool inBranchOf(const MindMapNode *node, const MindMapNode *root)
{
    for (const MindMapNode *up = node; up; up = up->parent()) {
        if (up == root)
            return true;
    }
    return false;
}

} // namespace

MindMapNode *StrictHorizontalRearrangeHitTester::markerHitTest(MindMapNode *node,
                                                               MindMapNode *draggedNode)
{
    if (MindMapNode *found = doMarkerHitTest(node, draggedNode))
        return found;
    return checkManualRearrange(node, draggedNode);
}

MindMapNode *StrictHorizontalRearrangeHitTester::doMarkerHitTest(MindMapNode *node,
                                                                 MindMapNode *draggedNode)
{
    if (offersNoSlots(node))
        return nullptr;
    // Recursing into doMarkerHitTest rather than markerHitTest keeps the manual fallback out of
    // the descent, where it would pre-empt the slots of topics higher up.
    if (MindMapNode *found = descend(node, draggedNode, OwnMode, [&](MindMapNode *child) {
            return doMarkerHitTest(child, draggedNode);
        }))
        return found;

    const qint64 last = node->childCount() - 1;
    MindMapNode *found = nullptr;
    if (node->parent() && node->layoutDirection() != ManualDirection)
        found = checkInbetweenVertical(node, 1, last);
    else
        found = checkMainBranches(node);
    if (found)
        return found;
    if ((found = checkAbove(node, 0, EndMarkerSize)))
        return found;
    if (!node->parent() && node->layoutDirection() == AutoClockwise) {
        // Clockwise, the left side runs upward: its last child sits on top.
        if ((found = checkAbove(node, last, EndMarkerSize)))
            rearrangeMarker()->setInfo(2);
        return found;
    }
    return checkBelow(node, last, EndMarkerSize);
}

// Children before firstLeft are taken as the right column, the rest as the left. With six children
// and firstLeft 4, gaps 1 to 3 and then 5 are tested; the gap before child 4 joins opposite sides
// and is no slot.
MindMapNode *StrictHorizontalRearrangeHitTester::checkMainBranches(MindMapNode *node)
{
    const qint64 count = node->childCount();
    const qint64 last = count - 1;
    qint64 firstLeft = -1;
    for (qint64 i = 0; i < count; ++i) {
        const MindMapNode *child = node->childAtIndex(i);
        if (!child->isSelected() && child->location().x() < node->location().x()) {
            firstLeft = i;
            break;
        }
    }
    if (firstLeft < 0)
        return checkInbetweenVertical(node, 1, last);

    if (MindMapNode *found = checkInbetweenVertical(node, 1, firstLeft - 1))
        return found;
    const bool clockwise = node->layoutDirection() == AutoClockwise;
    const bool wasReverted = verticalReverted();
    // Clockwise, later children on the left stand higher, so the gap edges must swap. The tester
    // is reused across the recursion, so the flag has to be put back.
    setVerticalReverted(clockwise);
    MindMapNode *found = checkInbetweenVertical(node, firstLeft + 1, last);
    setVerticalReverted(wasReverted);
    if (found)
        return found;
    if (firstLeft > 0)
        found = checkBelow(node, firstLeft - 1, SideMarkerSize);
    else if (clockwise)
        found = checkBelow(node, firstLeft, SideMarkerSize);
    else
        found = checkAbove(node, firstLeft, SideMarkerSize);
    if (found) {
        // The slot opens the left side.
        rearrangeMarker()->setInfo(0);
        // With firstLeft 4, the check below child 3 stored index 3; the marker must name child 4,
        // the first on the left.
        rearrangeMarker()->setIndex(firstLeft);
    }
    return found;
}

// The point is not tested here: the dragged topic's own location picks the side, equal x counting
// as left. For a root from x 100 to 180, the bands are 180 to 230 and 50 to 100.
MindMapNode *StrictHorizontalRearrangeHitTester::checkManualRearrange(MindMapNode *node,
                                                                      MindMapNode *draggedNode)
{
    MindMapNode *root = layoutRoot();
    if (!draggedNode || !root || draggedNode->parent() != root
        || root->layoutDirection() != ManualDirection || !inBranchOf(node, root))
        return nullptr;
    const QRectF bounds = root->bounds();
    if (draggedNode->location().x() > root->location().x())
        placeMarker({rectMaxX(bounds), bounds.y(), ManualBand, bounds.height()}, 6, root, 0, true);
    else
        placeMarker({bounds.x() - ManualBand, bounds.y(), ManualBand, bounds.height()}, 5, root,
                    node->childCount() - 1, true);
    return root;
}
