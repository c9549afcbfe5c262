#pragma once

#include "core/layout/RearrangeMarkerHitTester.h"

// Children in a row below (or above) their parent; a root splits its main branches between a
// lower and an upper side, or keeps the sides the user chose (manual direction).
class StrictVerticalRearrangeHitTester : public RearrangeMarkerHitTester
{
public:
    using RearrangeMarkerHitTester::RearrangeMarkerHitTester;

    MindMapNode *markerHitTest(MindMapNode *node, MindMapNode *draggedNode) override;
    MindMapNode *doMarkerHitTest(MindMapNode *node, MindMapNode *draggedNode);
    MindMapNode *checkMainBranches(MindMapNode *node);
    MindMapNode *checkManualRearrange(MindMapNode *node, MindMapNode *draggedNode);
};
