#pragma once

#include "core/layout/NestedStrictLayouter.h"
#include "core/layout/StrictRearrangeHitTester.h"

// Children stacked vertically beside their parent; a root splits its main branches between a
// right and a left side, or keeps them on the sides the user chose (manual direction).
class StrictHorizontalRearrangeHitTester final : public StrictRearrangeHitTester
{
public:
    // The manual bands stand beside the root.
    StrictHorizontalRearrangeHitTester(MindMap *mindMap, MindMapNode *layoutRoot)
        : StrictRearrangeHitTester(mindMap, layoutRoot, NestedStrictLayouter::horizontalAxis, true)
    { }
};
