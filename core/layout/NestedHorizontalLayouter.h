#pragma once

#include "core/layout/SubLayouter.h"

#include <QList>
#include <QSizeF>

class MindMapRelation;

// Strict horizontal: children in a column 50 beside their parent, grandchildren in a further
// column. Central themes and "manual" roots split their children between a right and a left
// column.
class NestedHorizontalLayouter final : public SubLayouter
{
public:
    void measureBranch(MindMapNode *node, qint64 level) override;
    void layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                      qint64 level) override;

    // Vertical gap between the children of a topic at the level.
    static double childVMarginAtLevel(qint64 level);
    // Extra height of a topic's cell.
    static double cellVMargin(const MindMapNode *node);

    qint64 firstLeftNode() const { return m_firstLeftNode; }
    QSizeF leftColumnSize() const { return m_leftColumnSize; }
    QSizeF rightColumnSize() const { return m_rightColumnSize; }

private:
    void resolveAutoLayoutFlow();
    void layoutNode(MindMapNode *node, const QPointF &anchor, qint64 level);
    void layoutChildren(MindMapNode *node, const QPointF &anchor, qint64 level);
    // Places one child in the slot centred on y of the column at x.
    void placeChild(MindMapNode *child, double x, double y, qint64 level);
    // Places the root's children of one column, whose slots are centred on the given y values,
    // on several threads when the driver allows it.
    void placeRootChildren(const QList<std::pair<MindMapNode *, double>> &slots, double x,
                           qint64 level);
    void buildRelationPathToNode(MindMapNode *node, double cellAnchorX);
    void calculateLeftRightSplit();
    // Stacked height of the root's first `count` children with the gaps between them.
    double calcBranchHeight(qint64 count) const;
    // Widest measured child over [start, end), 0 when empty.
    double calcBranchWidth(qint64 start, qint64 end) const;
    void prepareLayoutRootConnectionPoint();
    void splitLayoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                           qint64 level);
    double side() const { return m_leftToRight ? 1.0 : -1.0; }

    bool m_rootIsCenterConnected = false;
    qint64 m_rootLevel = 0;
    bool m_leftToRight = true;
    qint64 m_firstLeftNode = 0;
    QSizeF m_leftColumnSize;
    QSizeF m_rightColumnSize;
    // Running sums of (height + gap) over the root's children: entry k covers the first k.
    QList<double> m_stackedHeights;
    // Set on the copies that place branches on other threads: what they would change outside
    // their branches, or tell the map, is kept here for the layouter to apply once they are done.
    bool m_branchWorker = false;
    bool m_rootLeadOutAtLocation = false;
    QList<MindMapRelation *> m_pathsNoLongerCustom;
    QList<MindMapNode *> m_movedTopics;
};
