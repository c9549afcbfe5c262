#pragma once

#include "core/layout/RearrangeMarkerHitTester.h"

// The root's children follow each other along its axis, above or below it (or interlocked,
// alternating compact); below them every topic's children form a column that grows away
// from the axis.
class HorizontalLinearRearrangeHitTester : public RearrangeMarkerHitTester
{
public:
    HorizontalLinearRearrangeHitTester(MindMap *mindMap, MindMapNode *layoutRoot);

    MindMapNode *markerHitTest(MindMapNode *node, MindMapNode *draggedNode) override;

private:
    MindMapNode *checkCompactSides(MindMapNode *node);
};
