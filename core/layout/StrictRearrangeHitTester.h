#pragma once

#include "core/layout/RearrangeMarkerHitTester.h"

struct StrictLayoutAxis;

// The testers of the strict layouts: children stacked across the layout's main axis beyond
// their parent; a root splits its main branches between the two sides of the axis, or keeps
// them on the sides the user chose (manual direction). The axis is the layouter's own, so the
// slots follow the sides the layouter gives.
class StrictRearrangeHitTester : public RearrangeMarkerHitTester
{
public:
    MindMapNode *markerHitTest(MindMapNode *node, MindMapNode *draggedNode) override;
    MindMapNode *doMarkerHitTest(MindMapNode *node, MindMapNode *draggedNode);
    MindMapNode *checkMainBranches(MindMapNode *node);
    MindMapNode *checkManualRearrange(MindMapNode *node, MindMapNode *draggedNode);

protected:
    // The bands of a manual root lie beyond its bounds, or inside them at their ends.
    StrictRearrangeHitTester(MindMap *mindMap, MindMapNode *layoutRoot,
                             const StrictLayoutAxis &axis, bool manualBandsOutside);

private:
    // The slots along the stack of children: before one, after one and between them.
    MindMapNode *checkBefore(MindMapNode *parent, qint64 index, qreal markerSize);
    MindMapNode *checkAfter(MindMapNode *parent, qint64 index, qreal markerSize);
    MindMapNode *checkInbetweenStack(MindMapNode *parent, qint64 firstIndex, qint64 lastIndex);
    bool stackReverted() const;
    void setStackReverted(bool reverted);

    const StrictLayoutAxis &m_axis;
    bool m_manualBandsOutside;
};
