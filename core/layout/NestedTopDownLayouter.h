#pragma once

#include "core/layout/NestedListLayouter.h"

// Layout mode 5: the children in a row 60 below (or above) the root on a bus line, each with its
// own descendants as a list under it.
class NestedTopDownLayouter final : public NestedBaseListLayouter
{
public:
    void measureBranch(MindMapNode *node, qint64 level) override;
    void layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                      qint64 level) override;
};
