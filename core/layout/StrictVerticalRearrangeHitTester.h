#pragma once

#include "core/layout/NestedStrictLayouter.h"
#include "core/layout/StrictRearrangeHitTester.h"

// Children in a row below (or above) their parent; a root splits its main branches between a
// lower and an upper side, or keeps the sides the user chose (manual direction).
class StrictVerticalRearrangeHitTester final : public StrictRearrangeHitTester
{
public:
    // The manual bands stand inside the root's top and bottom.
    StrictVerticalRearrangeHitTester(MindMap *mindMap, MindMapNode *layoutRoot)
        : StrictRearrangeHitTester(mindMap, layoutRoot, NestedStrictLayouter::verticalAxis, false)
    { }
};
