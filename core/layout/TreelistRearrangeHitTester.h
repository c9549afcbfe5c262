#pragma once

#include "core/layout/RearrangeMarkerHitTester.h"

// Every topic of an outline, its root included, keeps its children in one column.
class TreelistRearrangeHitTester : public RearrangeMarkerHitTester
{
public:
    TreelistRearrangeHitTester(MindMap *mindMap, MindMapNode *layoutRoot);

    MindMapNode *markerHitTest(MindMapNode *node, MindMapNode *draggedNode) override;
};
