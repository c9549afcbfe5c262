#pragma once

#include "core/geometry/LayoutModes.h"
#include "core/model/elements/MindMapNode.h"

#include <QList>
#include <QPointF>

#include <memory>

class MindMap;
class RearrangeMarker;

// Finds the slot among some topic's children where dragged topics would be inserted, and
// writes it into the map's topic rearrange marker. One subclass per layout mode, chosen by the
// layout root's own mode; a tester lives for one search and reads only laid-out bounds.
class RearrangeMarkerHitTester
{
public:
    using Factory = std::unique_ptr<RearrangeMarkerHitTester> (*)(MindMap *, MindMapNode *);

    RearrangeMarkerHitTester(MindMap *mindMap, MindMapNode *layoutRoot);
    virtual ~RearrangeMarkerHitTester();
    RearrangeMarkerHitTester(const RearrangeMarkerHitTester &) = delete;
    RearrangeMarkerHitTester &operator=(const RearrangeMarkerHitTester &) = delete;

    // The tester of the root's own layout mode; modes without one of their own (parent, free,
    // radial and any unknown value) get the free-form tester.
    static std::unique_ptr<RearrangeMarkerHitTester>
    createHitTesterForMindMap(MindMap *mindMap, MindMapNode *layoutRoot);
    // Lets a layout mode bring its own tester (replacing any earlier one for the mode).
    static void registerHitTester(LayoutMode mode, Factory factory);
    static bool hitTestRearrangeMarker(MindMap *mindMap, MindMapNode *layoutRoot,
                                       MindMapNode *draggedNode,
                                       const QList<MindMapNode *> &rootNodes, const QPointF &point);

    // Whether the search is settled: false without a dragged topic or roots, when the layout
    // root is itself dragged, or when no slot was found. The marker shows only when every
    // dragged root accepts the found topic as parent.
    bool hitTestRearrangeMarker(MindMapNode *draggedNode, const QList<MindMapNode *> &rootNodes,
                                const QPointF &point);
    // The child or topic the slot was found at, null for none.
    virtual MindMapNode *markerHitTest(MindMapNode *node, MindMapNode *draggedNode);

    // The descent recurses once per level. Searches on the calling thread stop at this many
    // levels and report it, so that the caller can search again on a thread with a stack sized
    // for the branch; a limit of 0 means none (on this thread).
    static void setDepthLimit(qint64 levels);
    static bool lastSearchReachedDepthLimit();

    RearrangeMarker *rearrangeMarker() const { return m_rearrangeMarker; }
    MindMapNode *layoutRoot() const { return m_layoutRoot; }
    QPointF atPoint() const { return m_atPoint; }
    void setAtPoint(const QPointF &point) { m_atPoint = point; }
    bool horizontalReverted() const { return m_horizontalReverted; }
    void setHorizontalReverted(bool reverted) { m_horizontalReverted = reverted; }
    bool verticalReverted() const { return m_verticalReverted; }
    void setVerticalReverted(bool reverted) { m_verticalReverted = reverted; }

protected:
    // The slot checks shared by the testers. Each returns the child at the index when the
    // point lies in the slot, having written the slot into the marker.
    MindMapNode *checkAbove(MindMapNode *parent, qint64 index, qreal markerSize);
    MindMapNode *checkBelow(MindMapNode *parent, qint64 index, qreal markerSize);
    MindMapNode *checkToLeft(MindMapNode *parent, qint64 index, qreal markerSize);
    MindMapNode *checkToRight(MindMapNode *parent, qint64 index, qreal markerSize);
    MindMapNode *checkInbetweenHorizontal(MindMapNode *parent, qint64 firstIndex, qint64 lastIndex);
    MindMapNode *checkInbetweenVertical(MindMapNode *parent, qint64 firstIndex, qint64 lastIndex);
    // The gap slots of a row (false) or a column (true) of children.
    MindMapNode *checkInbetween(MindMapNode *parent, qint64 firstIndex, qint64 lastIndex,
                                bool vertical);
    // Children in a row: the gaps, then the two ends (kinds 4 and 2 where the row is reversed).
    MindMapNode *checkRow(MindMapNode *parent);
    // Children in a column: the gaps, then the two ends (kinds 4 and 2 where it is reversed).
    MindMapNode *checkColumn(MindMapNode *parent);

    // Topics whose children offer no slot: hidden, childless or collapsed.
    static bool offersNoSlots(const MindMapNode *node);
    // Searches the children before the topic: children in the tester's own mode (or inheriting
    // it) through `same`, the others through a fresh tester of their own mode.
    template<typename Same>
    MindMapNode *descend(MindMapNode *node, MindMapNode *draggedNode, LayoutMode ownMode,
                         Same same);
    MindMapNode *markerHitTestWithOwnTester(MindMapNode *child, MindMapNode *draggedNode);
    // Writes a slot into the marker.
    void placeMarker(const QRectF &bounds, qint32 kind, MindMapNode *refNode, qint64 index,
                     bool horizontal);

    // Counts the levels of the current search on this thread.
    class DepthGuard
    {
    public:
        DepthGuard();
        ~DepthGuard();
        DepthGuard(const DepthGuard &) = delete;
        DepthGuard &operator=(const DepthGuard &) = delete;
        bool exceeded() const { return m_exceeded; }

    private:
        bool m_exceeded;
    };

private:
    MindMapNode *checkSide(MindMapNode *parent, qint64 index, const QRectF &slot, qint32 kind,
                           bool horizontal);
    static QRectF childBounds(const MindMapNode *parent, qint64 index);

    MindMap *m_mindMap;
    RearrangeMarker *m_rearrangeMarker;
    MindMapNode *m_layoutRoot;
    QPointF m_atPoint;
    bool m_horizontalReverted = false;
    bool m_verticalReverted = false;
};

template<typename Same>
MindMapNode *RearrangeMarkerHitTester::descend(MindMapNode *node, MindMapNode *draggedNode,
                                               LayoutMode ownMode, Same same)
{
    const DepthGuard guard;
    if (guard.exceeded())
        return nullptr;
    for (MindMapNode *child : node->children()) {
        const LayoutMode mode = child->layoutMode();
        MindMapNode *found = (mode == 0 || mode == ownMode)
            ? same(child)
            : markerHitTestWithOwnTester(child, draggedNode);
        if (found)
            return found;
    }
    return nullptr;
}
