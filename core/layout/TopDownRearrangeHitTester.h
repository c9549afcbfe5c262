#pragma once

#include "core/layout/RearrangeMarkerHitTester.h"

// The root's children stand in a row; below it every topic's children form a column.
class TopDownRearrangeHitTester : public RearrangeMarkerHitTester
{
public:
    TopDownRearrangeHitTester(MindMap *mindMap, MindMapNode *layoutRoot);

    MindMapNode *markerHitTest(MindMapNode *node, MindMapNode *draggedNode) override;
};
