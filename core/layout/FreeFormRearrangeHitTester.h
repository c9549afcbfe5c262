#pragma once

#include "core/layout/RearrangeMarkerHitTester.h"

// Free and radial branches offer no slots of their own; only branches of other modes nested
// in a free one do, and none at all once a radial branch is met.
class FreeFormRearrangeHitTester : public RearrangeMarkerHitTester
{
public:
    using RearrangeMarkerHitTester::RearrangeMarkerHitTester;

    MindMapNode *markerHitTest(MindMapNode *node, MindMapNode *draggedNode) override;

private:
    bool m_metRadial = false;
};
