#pragma once

#include "core/layout/SubLayouter.h"

// Free form: the user places the topics. The branch is measured as its bounding box, moved as a
// rigid whole when a parent layouter centres it, and its lines are rebuilt; nested layout roots
// arrange their own branches where they stand.
class NestedFreeFormLayouter final : public SubLayouter
{
public:
    void measureBranch(MindMapNode *node, qint64 level) override;
    void layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                      qint64 level) override;
    void updateRelationPaths(MindMapNode *node) override;

    // Moves the topic and its whole branch so that the topic's location becomes the point.
    static void moveNode(MindMapNode *node, const QPointF &location);
    // Where the lines of the branch the topic is the layout root of start.
    static QPointF rootConnectionPoint(const MindMapNode *node, bool baselineConnected);

private:
    bool layoutChildren(MindMapNode *node, const QPointF &center, qint64 level);
};
