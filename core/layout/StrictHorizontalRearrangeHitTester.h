#pragma once

#include "core/layout/RearrangeMarkerHitTester.h"

// Children stacked vertically beside their parent; a root splits its main branches between a
// right and a left side, or keeps them on the sides the user chose (manual direction).
class StrictHorizontalRearrangeHitTester : public RearrangeMarkerHitTester
{
public:
    using RearrangeMarkerHitTester::RearrangeMarkerHitTester;

    MindMapNode *markerHitTest(MindMapNode *node, MindMapNode *draggedNode) override;
    MindMapNode *doMarkerHitTest(MindMapNode *node, MindMapNode *draggedNode);
    MindMapNode *checkMainBranches(MindMapNode *node);
    MindMapNode *checkManualRearrange(MindMapNode *node, MindMapNode *draggedNode);
};
