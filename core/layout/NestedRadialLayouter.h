#pragma once

#include "core/layout/SubLayouter.h"

#include <QList>
#include <QPointF>

// Layout mode 7: the branch on concentric rings around the root, each topic inside a sector of
// its parent proportional to the weight of its subtree. A topic's measuredSize holds
// (subtree weight, own diameter) during the run.
class NestedRadialLayouter final : public SubLayouter
{
public:
    void measureBranch(MindMapNode *node, qint64 level) override;
    void layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                      qint64 level) override;

private:
    void measureNode(MindMapNode *node, qint64 level);
    void calculateRadii(MindMapNode *node, qsizetype index);
    void layoutNode(MindMapNode *node, qsizetype depth, double minAlpha, double maxAlpha);
    void layoutNodeCompact(MindMapNode *node, qsizetype depth, double minAlpha, double maxAlpha);
    void checkTangentialOverlap(MindMapNode *root, double minAlpha, double maxAlpha);
    // The topics of every depth below the root, gathered once per run.
    void collectLevels(MindMapNode *root);
    QPointF onRing(double radius, double angle) const;

    QList<QList<MindMapNode *>> m_nodesAtLevel; // entry d - 1 holds depth d
    QList<double> m_radii;
    QPointF m_origin;
};
