#pragma once

#include "core/layout/SubLayouter.h"

#include <QList>
#include <QSizeF>

// Strict vertical, the organisation chart: children in a row 60 below (or above) their parent.
// Central themes with the automatic direction and "manual" roots split their children between a
// row above and a row below.
class NestedVerticalLayouter final : public SubLayouter
{
public:
    void measureBranch(MindMapNode *node, qint64 level) override;
    void layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                      qint64 level) override;

    // Horizontal gap between the children of a topic at the level.
    static double childHMarginAtLevel(qint64 level);
    // Extra width of a topic's cell.
    static double cellHMargin(const MindMapNode *node);

    qint64 firstBottomNode() const { return m_firstBottomNode; }
    QSizeF topRowSize() const { return m_topRowSize; }
    QSizeF bottomRowSize() const { return m_bottomRowSize; }

private:
    void resolveAutoLayoutFlow();
    void layoutNode(MindMapNode *node, const QPointF &anchor, qint64 level);
    void layoutChildren(MindMapNode *node, const QPointF &anchor, qint64 level);
    // Places one child in the slot centred on x of the row whose near edge is at y.
    void placeChild(MindMapNode *child, double x, double y, qint64 level);
    void calculateTopDownSplit();
    // Side-by-side width of the root's first `count` children with the gaps between them.
    double calcBranchWidth(qint64 count) const;
    // Tallest measured child over [start, end), 0 when empty.
    double calcBranchHeight(qint64 start, qint64 end) const;
    void prepareLayoutRootConnectionPoint();
    void splitLayoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                           qint64 level);
    void buildRelationPathToNode(MindMapNode *node, double cellAnchorY, bool continuePath);
    double side() const { return m_topToBottom ? 1.0 : -1.0; }

    qint64 m_rootLevel = 0;
    bool m_topToBottom = true;
    qint64 m_firstBottomNode = 0;
    QSizeF m_topRowSize;
    QSizeF m_bottomRowSize;
    // Running sums of (width + gap) over the root's children: entry k covers the first k.
    QList<double> m_rowWidths;
};
