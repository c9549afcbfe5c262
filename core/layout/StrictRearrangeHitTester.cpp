/*
 * Finds the slot where a dragged topic would land among stacked children, with m_axis deciding
 * whether the stack runs down or across. markerHitTest first looks for slots between and around
 * existing children, going through descend before it tries a topic's own ones, and falls back to a
 * band at a manually directed root. The reverted flags and the rearrange marker are state shared
 * by these steps, so a step that changes a flag for one check has to put it back.
 */
#include "core/layout/StrictRearrangeHitTester.h"

#include "core/layout/NestedStrictLayouter.h"
#include "core/model/elements/RearrangeMarker.h"
#include "platform/foundation/RectRules.h"

namespace {

constexpr LayoutDirection AutoClockwise = 1;
constexpr LayoutDirection ManualDirection = 6;
constexpr qreal EndMarkerSize = 16;
constexpr qreal SideMarkerSize = 40;
constexpr qreal ManualBand = 50;

// Counts a node as part of its own branch, so the root itself passes; a null node gives false.
bool inBranchOf(const MindMapNode *node, const MindMapNode *root)
{
    for (const MindMapNode *up = node; up; up = up->parent()) {
        if (up == root)
            return true;
    }
    return false;
}

} // namespace

// The axis is kept by reference, so it must outlive the tester.
StrictRearrangeHitTester::StrictRearrangeHitTester(MindMap *mindMap, MindMapNode *layoutRoot,
                                                   const StrictLayoutAxis &axis,
                                                   bool manualBandsOutside)
    : RearrangeMarkerHitTester(mindMap, layoutRoot)
    , m_axis(axis)
    , m_manualBandsOutside(manualBandsOutside)
{ }

// On a horizontal axis the children stack vertically, so "before" means above; on a vertical axis
// it means to the left.
MindMapNode *StrictRearrangeHitTester::checkBefore(MindMapNode *parent, qint64 index,
                                                   qreal markerSize)
{
    return m_axis.horizontal ? checkAbove(parent, index, markerSize)
                             : checkToLeft(parent, index, markerSize);
}

MindMapNode *StrictRearrangeHitTester::checkAfter(MindMapNode *parent, qint64 index,
                                                  qreal markerSize)
{
    return m_axis.horizontal ? checkBelow(parent, index, markerSize)
                             : checkToRight(parent, index, markerSize);
}

MindMapNode *StrictRearrangeHitTester::checkInbetweenStack(MindMapNode *parent, qint64 firstIndex,
                                                           qint64 lastIndex)
{
    return checkInbetween(parent, firstIndex, lastIndex, m_axis.horizontal);
}

bool StrictRearrangeHitTester::stackReverted() const
{
    return m_axis.horizontal ? verticalReverted() : horizontalReverted();
}

void StrictRearrangeHitTester::setStackReverted(bool reverted)
{
    if (m_axis.horizontal)
        setVerticalReverted(reverted);
    else
        setHorizontalReverted(reverted);
}

MindMapNode *StrictRearrangeHitTester::markerHitTest(MindMapNode *node, MindMapNode *draggedNode)
{
    if (MindMapNode *found = doMarkerHitTest(node, draggedNode))
        return found;
    return checkManualRearrange(node, draggedNode);
}

// Returns the first hit, in the order of deeper topics, gaps between children, then the two ends
// of the stack.
MindMapNode *StrictRearrangeHitTester::doMarkerHitTest(MindMapNode *node, MindMapNode *draggedNode)
{
    if (offersNoSlots(node))
        return nullptr;
    // Recurses into this method and not markerHitTest, so the manual fallback runs once, after the
    // whole search has failed.
    if (MindMapNode *found = descend(node, draggedNode, m_axis.mode, [&](MindMapNode *child) {
            return doMarkerHitTest(child, draggedNode);
        }))
        return found;

    const qint64 last = node->childCount() - 1;
    MindMapNode *found = nullptr;
    // A topic below the root with an automatic direction has one plain stack; a parentless or
    // manually directed one may have children on both sides.
    if (node->parent() && node->layoutDirection() != ManualDirection)
        found = checkInbetweenStack(node, 1, last);
    else
        found = checkMainBranches(node);
    if (found)
        return found;
    if ((found = checkBefore(node, 0, EndMarkerSize)))
        return found;
    if (m_axis.clockwiseIsAutomatic && !node->parent()
        && node->layoutDirection() == AutoClockwise) {
        // Clockwise, the second side runs backwards: its last child sits first.
        if ((found = checkBefore(node, last, EndMarkerSize)))
            rearrangeMarker()->setInfo(2);
        return found;
    }
    return checkAfter(node, last, EndMarkerSize);
}

// Takes the children as two runs split at firstOther, the first unselected child on the second
// side. With five children, the last two across, firstOther is 3: gaps 1 to 2 and 4 to 4 are
// tested, then the end of the first run behind child 2.
MindMapNode *StrictRearrangeHitTester::checkMainBranches(MindMapNode *node)
{
    const qint64 count = node->childCount();
    const qint64 last = count - 1;
    const double rootMain = m_axis.main(node->location());
    qint64 firstOther = -1;
    for (qint64 i = 0; i < count; ++i) {
        const MindMapNode *child = node->childAtIndex(i);
        const double childMain = m_axis.main(child->location());
        // Selected children don't mark the split: if child 3 is across but selected, the split
        // moves on to child 4. The comparison is strict, so a child level with the root counts as
        // first side.
        if (!child->isSelected()
            && (m_axis.firstGroupPositive ? childMain < rootMain : childMain > rootMain)) {
            firstOther = i;
            break;
        }
    }
    if (firstOther < 0)
        return checkInbetweenStack(node, 1, last);

    if (MindMapNode *found = checkInbetweenStack(node, 1, firstOther - 1))
        return found;
    const bool clockwise = m_axis.clockwiseIsAutomatic && node->layoutDirection() == AutoClockwise;
    // The flag is restored before the result is examined, because later checks read it too and the
    // early return below would otherwise leave it changed.
    const bool wasReverted = stackReverted();
    setStackReverted(clockwise);
    MindMapNode *found = checkInbetweenStack(node, firstOther + 1, last);
    setStackReverted(wasReverted);
    if (found)
        return found;
    // The first side's last child anchors the slot when there is one. Otherwise child 0 is already
    // across, and clockwise order puts its outer edge after it instead of before.
    if (firstOther > 0)
        found = checkAfter(node, firstOther - 1, SideMarkerSize);
    else if (clockwise)
        found = checkAfter(node, firstOther, SideMarkerSize);
    else
        found = checkBefore(node, firstOther, SideMarkerSize);
    if (found) {
        // The slot opens the second side.
        rearrangeMarker()->setInfo(0);
        // Overrides the index whichever check hit, so with firstOther 3 the drop goes to 3 even
        // though child 2 was the anchor.
        rearrangeMarker()->setIndex(firstOther);
    }
    return found;
}

// Applies when the dragged topic is a direct child of a manually directed root and the tested node
// lies in that root's branch. It then returns the root in every case, without testing a position
// here.
MindMapNode *StrictRearrangeHitTester::checkManualRearrange(MindMapNode *node,
                                                            MindMapNode *draggedNode)
{
    MindMapNode *root = layoutRoot();
    if (!draggedNode || !root || draggedNode->parent() != root
        || root->layoutDirection() != ManualDirection || !inBranchOf(node, root))
        return nullptr;
    const QRectF bounds = root->bounds();
    const bool positive = m_axis.main(draggedNode->location()) > m_axis.main(root->location());
    const double minMain = m_axis.horizontal ? bounds.x() : bounds.y();
    const double maxMain = m_axis.horizontal ? rectMaxX(bounds) : rectMaxY(bounds);
    // For a root spanning 100 to 300 on the axis, the positive band is 300 to 350 outside or 250
    // to 300 inside, the negative one 50 to 100 or 100 to 150.
    const double start = positive ? (m_manualBandsOutside ? maxMain : maxMain - ManualBand)
                                  : (m_manualBandsOutside ? minMain - ManualBand : minMain);
    const QRectF band = m_axis.horizontal ? QRectF(start, bounds.y(), ManualBand, bounds.height())
                                          : QRectF(bounds.x(), start, bounds.width(), ManualBand);
    // A drop on the first side's band goes first, on the second side's band last.
    if (positive == m_axis.firstGroupPositive)
        placeMarker(band, 6, root, 0, m_axis.horizontal);
    else
        placeMarker(band, 5, root, node->childCount() - 1, m_axis.horizontal);
    return root;
}
