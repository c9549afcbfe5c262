#pragma once

#include "core/layout/RearrangeMarkerHitTester.h"

// Rows and cells of a matrix: a cell's leading half takes its place in the order, its trailing
// half and the space beside a leaf cell make the dragged topics its children.
class MatrixRearrangeHitTester : public RearrangeMarkerHitTester
{
public:
    using RearrangeMarkerHitTester::RearrangeMarkerHitTester;

    MindMapNode *markerHitTest(MindMapNode *node, MindMapNode *draggedNode) override;

private:
    // The cell under the point, or null to go on beside the leaf cells.
    MindMapNode *checkCells(MindMapNode *node, MindMapNode *draggedNode, bool leftToRight);
    MindMapNode *checkBesideLeafCells(MindMapNode *node, MindMapNode *draggedNode,
                                      bool leftToRight);
};
