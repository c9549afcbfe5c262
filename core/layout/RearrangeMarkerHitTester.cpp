/*
 * Finds the insertion slot under a point and writes it into the map's marker. A search stores the
 * point, clears the depth flag and calls the virtual markerHitTest on the layout root; subclasses
 * go down through the children and try the slot checks kept here. Each check builds a rectangle
 * from child bounds and, on a hit, fills the marker and returns a child, which ends the search.
 * Visibility is set last, by the search itself. The tester table is shared by the whole process,
 * while the depth count belongs to the thread.
 */
#include "core/layout/RearrangeMarkerHitTester.h"

#include "core/layout/FreeFormRearrangeHitTester.h"
#include "core/layout/HorizontalLinearRearrangeHitTester.h"
#include "core/layout/MatrixRearrangeHitTester.h"
#include "core/layout/StrictHorizontalRearrangeHitTester.h"
#include "core/layout/StrictVerticalRearrangeHitTester.h"
#include "core/layout/TopDownRearrangeHitTester.h"
#include "core/layout/TreelistRearrangeHitTester.h"
#include "core/model/MindMap.h"
#include "core/model/elements/RearrangeMarker.h"
#include "platform/foundation/RectRules.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr qreal EndMarkerSize = 16;

template<typename Tester>
std::unique_ptr<RearrangeMarkerHitTester> makeTester(MindMap *mindMap, MindMapNode *layoutRoot)
{
    return std::make_unique<Tester>(mindMap, layoutRoot);
}

// Testers by layout mode; a mode without an entry uses the free-form tester.
QHash<LayoutMode, RearrangeMarkerHitTester::Factory> &hitTesterFactories()
{
    // Built on first call, so a registration made during static initialization elsewhere still
    // finds the built-in entries in place.
    static QHash<LayoutMode, RearrangeMarkerHitTester::Factory> factories {
        {2, &makeTester<StrictHorizontalRearrangeHitTester>},
        {3, &makeTester<StrictVerticalRearrangeHitTester>},
        {4, &makeTester<TreelistRearrangeHitTester>},
        {5, &makeTester<TopDownRearrangeHitTester>},
        {6, &makeTester<HorizontalLinearRearrangeHitTester>},
        {8, &makeTester<MatrixRearrangeHitTester>},
    };
    return factories;
}

constexpr qint64 DefaultDepthLimit = 400;

// The limit outlasts a search, the depth falls back as guards are destroyed, and the flag stays
// set until the next search clears it.
struct SearchDepth
{
    qint64 limit = DefaultDepthLimit;
    qint64 depth = 0;
    bool reachedLimit = false;
};

// One count per thread, so a nested tester of another mode goes on counting where the outer one
// stood.
SearchDepth &searchDepth()
{
    thread_local SearchDepth depth;
    return depth;
}

} // namespace

// Counts the level even beyond the limit, because the destructor takes one off regardless. With a
// limit of 3, the fourth nested guard sees depth 4 and is exceeded; 0 or less turns the test off.
RearrangeMarkerHitTester::DepthGuard::DepthGuard()
{
    SearchDepth &search = searchDepth();
    ++search.depth;
    m_exceeded = search.limit > 0 && search.depth > search.limit;
    if (m_exceeded)
        search.reachedLimit = true;
}

RearrangeMarkerHitTester::DepthGuard::~DepthGuard()
{
    --searchDepth().depth;
}

void RearrangeMarkerHitTester::setDepthLimit(qint64 levels)
{
    searchDepth().limit = levels;
}

// Worth asking even after a hit: a descent cut short returns null, so a shallower topic may then
// have offered its own slot. A search refused for its arguments leaves the earlier answer
// standing.
bool RearrangeMarkerHitTester::lastSearchReachedDepthLimit()
{
    return searchDepth().reachedLimit;
}

RearrangeMarkerHitTester::RearrangeMarkerHitTester(MindMap *mindMap, MindMapNode *layoutRoot)
    : m_mindMap(mindMap)
    , m_rearrangeMarker(mindMap ? mindMap->rearrangeMarker() : nullptr)
    , m_layoutRoot(layoutRoot)
{ }

RearrangeMarkerHitTester::~RearrangeMarkerHitTester() = default;

std::unique_ptr<RearrangeMarkerHitTester>
RearrangeMarkerHitTester::createHitTesterForMindMap(MindMap *mindMap, MindMapNode *layoutRoot)
{
    const LayoutMode mode = layoutRoot ? layoutRoot->layoutMode() : 0;
    if (Factory factory = hitTesterFactories().value(mode))
        return factory(mindMap, layoutRoot);
    return std::make_unique<FreeFormRearrangeHitTester>(mindMap, layoutRoot);
}

// A null factory removes the mode's entry, built-in ones included, so the mode falls back to the
// free-form tester.
void RearrangeMarkerHitTester::registerHitTester(LayoutMode mode, Factory factory)
{
    if (factory)
        hitTesterFactories().insert(mode, factory);
    else
        hitTesterFactories().remove(mode);
}

bool RearrangeMarkerHitTester::hitTestRearrangeMarker(MindMap *mindMap, MindMapNode *layoutRoot,
                                                      MindMapNode *draggedNode,
                                                      const QList<MindMapNode *> &rootNodes,
                                                      const QPointF &point)
{
    if (!mindMap || !layoutRoot)
        return false;
    return createHitTesterForMindMap(mindMap, layoutRoot)
        ->hitTestRearrangeMarker(draggedNode, rootNodes, point);
}

bool RearrangeMarkerHitTester::hitTestRearrangeMarker(MindMapNode *draggedNode,
                                                      const QList<MindMapNode *> &rootNodes,
                                                      const QPointF &point)
{
    if (!draggedNode || rootNodes.isEmpty() || !m_rearrangeMarker
        || rootNodes.contains(m_layoutRoot))
        return false;
    m_atPoint = point;
    // Cleared here and not in markerHitTest, which nested testers also run and which would wipe
    // out a limit reached earlier in the same search.
    searchDepth().reachedLimit = false;
    MindMapNode *found = markerHitTest(m_layoutRoot, draggedNode);
    if (!found)
        return false;
    // A refused slot still counts as found: the marker is hidden and the result is true. When
    // nothing is found, the return above leaves the marker's visibility as it was.
    const bool accepted
        = std::all_of(rootNodes.cbegin(), rootNodes.cend(),
                      [found](const MindMapNode *root) { return root->isValidParentNode(found); });
    m_rearrangeMarker->setVisible(accepted);
    return true;
}

MindMapNode *RearrangeMarkerHitTester::markerHitTest(MindMapNode *, MindMapNode *)
{
    return nullptr;
}

bool RearrangeMarkerHitTester::offersNoSlots(const MindMapNode *node)
{
    return !node || !node->isVisible() || node->childCount() == 0 || node->collapsed();
}

// The fresh tester has the child as its layout root and both reversal flags off, so the point must
// be handed over. Calling markerHitTest directly leaves visibility and the depth flag to the outer
// search.
MindMapNode *RearrangeMarkerHitTester::markerHitTestWithOwnTester(MindMapNode *child,
                                                                  MindMapNode *draggedNode)
{
    std::unique_ptr<RearrangeMarkerHitTester> tester = createHitTesterForMindMap(m_mindMap, child);
    tester->setAtPoint(m_atPoint);
    return tester->markerHitTest(child, draggedNode);
}

void RearrangeMarkerHitTester::placeMarker(const QRectF &bounds, qint32 kind, MindMapNode *refNode,
                                           qint64 index, bool horizontal)
{
    m_rearrangeMarker->setBounds(bounds);
    m_rearrangeMarker->setInfo(kind);
    m_rearrangeMarker->setRefNode(refNode);
    m_rearrangeMarker->setIndex(index);
    m_rearrangeMarker->setHorizontal(horizontal);
}

// The side checks compute their slot before the index is tested, so a bad index gives an empty
// rectangle here; checkSide then rejects it.
QRectF RearrangeMarkerHitTester::childBounds(const MindMapNode *parent, qint64 index)
{
    if (index < 0 || index >= parent->childCount())
        return {};
    return parent->childAtIndex(index)->bounds();
}

// The marker is written only on a hit. The index stored is the child's own, also for a slot after
// it: below child 4 stores 4 with kind 3.
MindMapNode *RearrangeMarkerHitTester::checkSide(MindMapNode *parent, qint64 index,
                                                 const QRectF &slot, qint32 kind, bool horizontal)
{
    if (index < 0 || index >= parent->childCount() || !pointInRect(m_atPoint, slot))
        return nullptr;
    placeMarker(slot, kind, parent, index, horizontal);
    return parent->childAtIndex(index);
}

// The slot reaches 2 units into the child. With the child's top at 100 and a size of 16, it runs
// from 86 to 102.
MindMapNode *RearrangeMarkerHitTester::checkAbove(MindMapNode *parent, qint64 index,
                                                  qreal markerSize)
{
    const QRectF b = childBounds(parent, index);
    return checkSide(parent, index, {b.x(), b.y() + 2 - markerSize, b.width(), markerSize}, 1,
                     true);
}

MindMapNode *RearrangeMarkerHitTester::checkBelow(MindMapNode *parent, qint64 index,
                                                  qreal markerSize)
{
    const QRectF b = childBounds(parent, index);
    return checkSide(parent, index, {b.x(), b.y() + b.height() - 2, b.width(), markerSize}, 3,
                     true);
}

MindMapNode *RearrangeMarkerHitTester::checkToLeft(MindMapNode *parent, qint64 index,
                                                   qreal markerSize)
{
    const QRectF b = childBounds(parent, index);
    return checkSide(parent, index, {b.x() + 2 - markerSize, b.y(), markerSize, b.height()}, 1,
                     false);
}

MindMapNode *RearrangeMarkerHitTester::checkToRight(MindMapNode *parent, qint64 index,
                                                    qreal markerSize)
{
    const QRectF b = childBounds(parent, index);
    return checkSide(parent, index, {b.x() + b.width() - 2, b.y(), markerSize, b.height()}, 3,
                     false);
}

MindMapNode *RearrangeMarkerHitTester::checkInbetweenHorizontal(MindMapNode *parent,
                                                                qint64 firstIndex, qint64 lastIndex)
{
    return checkInbetween(parent, firstIndex, lastIndex, false);
}

MindMapNode *RearrangeMarkerHitTester::checkInbetweenVertical(MindMapNode *parent,
                                                              qint64 firstIndex, qint64 lastIndex)
{
    return checkInbetween(parent, firstIndex, lastIndex, true);
}

// Walks from the last gap to the first, so the later gap wins where two overlap. The index names
// the child after the gap, hence firstIndex must be at least 1: for four children, 1 to 3 covers
// the three gaps. A single child gives null, and gaps next to a selected topic are skipped.
MindMapNode *RearrangeMarkerHitTester::checkInbetween(MindMapNode *parent, qint64 firstIndex,
                                                      qint64 lastIndex, bool vertical)
{
    lastIndex = std::min<qint64>(lastIndex, parent->childCount() - 1);
    if (firstIndex <= 0 || lastIndex < firstIndex)
        return nullptr;
    for (qint64 index = lastIndex; index >= firstIndex; --index) {
        MindMapNode *earlier = parent->childAtIndex(index - 1);
        MindMapNode *later = parent->childAtIndex(index);
        if (earlier->isSelected() || later->isSelected())
            continue;
        const QRectF a = earlier->bounds();
        const QRectF b = later->bounds();
        // Across the run the slot spans both children; along it, the gap between them.
        QRectF slot;
        if (vertical) {
            const qreal left = std::min(rectMinX(a), rectMinX(b));
            const qreal right = std::max(rectMaxX(a), rectMaxX(b));
            // Reversed, the later child stands above the earlier. With a at 100 to 130 and b at 50
            // to 80, the gap is 80 to 100; the unswapped edges would give a height of -80.
            const qreal top = m_verticalReverted ? rectMaxY(b) : rectMaxY(a);
            const qreal bottom = m_verticalReverted ? rectMinY(a) : rectMinY(b);
            slot = QRectF(left, top, right - left, bottom - top);
        } else {
            const qreal top = std::min(rectMinY(a), rectMinY(b));
            const qreal bottom = std::max(rectMaxY(a), rectMaxY(b));
            const qreal left = m_horizontalReverted ? rectMaxX(b) : rectMaxX(a);
            const qreal right = m_horizontalReverted ? rectMinX(a) : rectMinX(b);
            slot = QRectF(left, top, right - left, bottom - top);
        }
        if (pointInRect(m_atPoint, slot)) {
            placeMarker(slot, 0, parent, index, vertical);
            return later;
        }
    }
    return nullptr;
}

// The gaps go first, so they win where an end slot overlaps one. Without children, last is -1 and
// each check rejects its index, giving null.
MindMapNode *RearrangeMarkerHitTester::checkRow(MindMapNode *parent)
{
    const qint64 last = parent->childCount() - 1;
    if (MindMapNode *found = checkInbetweenHorizontal(parent, 1, last))
        return found;
    if (!m_horizontalReverted) {
        if (MindMapNode *found = checkToLeft(parent, 0, EndMarkerSize))
            return found;
        return checkToRight(parent, last, EndMarkerSize);
    }
    // Reversed, the first child stands at the right end.
    if (MindMapNode *found = checkToRight(parent, 0, EndMarkerSize)) {
        // checkToRight wrote kind 3, used for a slot after its child; here the slot precedes child
        // 0, so the kind is replaced while the index stays.
        m_rearrangeMarker->setInfo(4);
        return found;
    }
    MindMapNode *found = checkToLeft(parent, last, EndMarkerSize);
    if (found)
        m_rearrangeMarker->setInfo(2);
    return found;
}

// Same order as checkRow. Reversed, the upper end lies after the last child, so the side checks
// swap indexes and their kinds are replaced.
MindMapNode *RearrangeMarkerHitTester::checkColumn(MindMapNode *parent)
{
    const qint64 last = parent->childCount() - 1;
    if (MindMapNode *found = checkInbetweenVertical(parent, 1, last))
        return found;
    if (!m_verticalReverted) {
        if (MindMapNode *found = checkAbove(parent, 0, EndMarkerSize))
            return found;
        return checkBelow(parent, last, EndMarkerSize);
    }
    // Reversed, the first child stands at the bottom.
    if (MindMapNode *found = checkAbove(parent, last, EndMarkerSize)) {
        m_rearrangeMarker->setInfo(2);
        return found;
    }
    MindMapNode *found = checkBelow(parent, 0, EndMarkerSize);
    if (found)
        m_rearrangeMarker->setInfo(4);
    return found;
}
