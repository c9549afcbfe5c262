/*
 * Finds the drop slot for a dragged topic when children stand in rows, with a root's main branches
 * split between a row above it and a row below. Slots among existing children are searched first,
 * and the manual bands at the root's top and bottom serve as fallback. Hits on the border between
 * the two rows rewrite the marker, so that the drop starts the lower row.
 */
#include "core/layout/StrictVerticalRearrangeHitTester.h"

#include "core/model/elements/RearrangeMarker.h"
#include "platform/foundation/RectRules.h"

namespace {

constexpr LayoutMode OwnMode = 3;
constexpr LayoutDirection ManualDirection = 6;
constexpr qreal EndMarkerSize = 16;
constexpr qreal SideMarkerSize = 40;
constexpr qreal ManualBand = 50;

// The walk starts at the node itself, so the root is in its own branch, and a null node is in
// none.
bool inBranchOf(const MindMapNode *node, const MindMapNode *root)
{
    for (const MindMapNode *up = node; up; up = up->parent()) {
        if (up == root)
            return true;
    }
    return false;
}

} // namespace

MindMapNode *StrictVerticalRearrangeHitTester::markerHitTest(MindMapNode *node,
                                                             MindMapNode *draggedNode)
{
    if (MindMapNode *found = doMarkerHitTest(node, draggedNode))
        return found;
    return checkManualRearrange(node, draggedNode);
}

MindMapNode *StrictVerticalRearrangeHitTester::doMarkerHitTest(MindMapNode *node,
                                                               MindMapNode *draggedNode)
{
    if (offersNoSlots(node))
        return nullptr;
    // The callback re-enters this method, not markerHitTest, which keeps the manual fallback out
    // of the recursion.
    if (MindMapNode *found = descend(node, draggedNode, OwnMode, [&](MindMapNode *child) {
            return doMarkerHitTest(child, draggedNode);
        }))
        return found;

    const qint64 last = node->childCount() - 1;
    MindMapNode *found = nullptr;
    // Below the root, automatic topics have a single row; a parentless or manually directed topic
    // may have two and needs the split.
    if (node->parent() && node->layoutDirection() != ManualDirection)
        found = checkInbetweenHorizontal(node, 1, last);
    else
        found = checkMainBranches(node);
    if (found)
        return found;
    if ((found = checkToLeft(node, 0, EndMarkerSize)))
        return found;
    return checkToRight(node, last, EndMarkerSize);
}

// Looks for the first unselected child lower than the node, y growing downwards, and treats it as
// the start of the second row. With four children, the last two below, firstOther is 2: gaps 1 to
// 1 and 3 to 3 are tested, then the wide slot right of child 1.
MindMapNode *StrictVerticalRearrangeHitTester::checkMainBranches(MindMapNode *node)
{
    const qint64 count = node->childCount();
    const qint64 last = count - 1;
    qint64 firstOther = -1;
    for (qint64 i = 0; i < count; ++i) {
        const MindMapNode *child = node->childAtIndex(i);
        if (!child->isSelected() && child->location().y() > node->location().y()) {
            firstOther = i;
            break;
        }
    }
    // No child stands below, so the children form one row.
    if (firstOther < 0)
        return checkInbetweenHorizontal(node, 1, last);

    if (MindMapNode *found = checkInbetweenHorizontal(node, 1, firstOther - 1))
        return found;
    if (MindMapNode *found = checkInbetweenHorizontal(node, firstOther + 1, last))
        return found;
    // With firstOther 0 there is no earlier child to anchor the slot, so it goes left of the lower
    // row's first child.
    MindMapNode *found = firstOther > 0 ? checkToRight(node, firstOther - 1, SideMarkerSize)
                                        : checkToLeft(node, firstOther, SideMarkerSize);
    if (found) {
        rearrangeMarker()->setInfo(0);
        rearrangeMarker()->setIndex(firstOther);
    }
    return found;
}

MindMapNode *StrictVerticalRearrangeHitTester::checkManualRearrange(MindMapNode *node,
                                                                    MindMapNode *draggedNode)
{
    MindMapNode *root = layoutRoot();
    if (!draggedNode || !root || draggedNode->parent() != root
        || root->layoutDirection() != ManualDirection || !inBranchOf(node, root))
        return nullptr;
    const QRectF bounds = root->bounds();
    // A dragged topic level with the root takes the top band. For a root from y 0 to 400 the top
    // band covers 0 to 50 and the bottom one 350 to 400.
    if (root->location().y() >= draggedNode->location().y())
        placeMarker({bounds.x(), bounds.y(), bounds.width(), ManualBand}, 6, root, 0, false);
    else
        placeMarker({bounds.x(), rectMaxY(bounds) - ManualBand, bounds.width(), ManualBand}, 5,
                    root, node->childCount() - 1, false);
    return root;
}
