#pragma once

#include <QPointF>

class MindMapNode;

// Lines from every topic of a freely placed branch (free form, radial) to its children, by the
// map's connection style and each line's path style. Stateless. The walks keep their own stack,
// so branches of any depth are safe.
class ParentRelationPathsBuilder
{
public:
    // Lines meet the topics' centres.
    static void updateCenterConnectedPaths(MindMapNode *node, bool freeFormOnly);
    static void updateCenterConnectedPaths(MindMapNode *node, const QPointF &controlOffset,
                                           bool freeFormOnly);
    // Lines end on the baseline of borderless topics, at the centre of the others.
    static void updateBaselineConnectedPaths(MindMapNode *node);
    static void updateBaselineConnectedPaths(MindMapNode *node, double minControlOffset);
    // Lines meet the side of each topic that faces its parent.
    static void updateLeftRightConnectedPaths(MindMapNode *node);
    static void updateLeftRightConnectedPaths(MindMapNode *node, double minControlOffset);
};
