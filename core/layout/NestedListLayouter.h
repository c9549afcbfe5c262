#pragma once

#include "core/layout/SubLayouter.h"

#include <QPointF>
#include <QSizeF>

// An indented outline: a topic's children follow one another in a column indented 30 units,
// each joined to a vertical trunk by a short straight line. Shared by the list, top-down and
// linear layouters, which differ in how they place the first level.
class NestedBaseListLayouter : public SubLayouter
{
public:
    // Extra cell height of a topic that draws a branch hull.
    static double cellVMargin(const MindMapNode *node);

protected:
    void resolveAutoLayoutFlow();
    void measureListNode(MindMapNode *node, qint64 level);
    void layoutChildren(MindMapNode *node, qint64 level, QPointF cellAnchor, double anchorY);
    void layoutNode(MindMapNode *node, qint64 level, QPointF cellAnchor, double anchorY);
    void updateLayoutOffset(MindMapNode *node, QSizeF extendedSize, QPointF centerOffset);
    void buildRelationPathToNode(MindMapNode *node, double cellAnchorX, double anchorY,
                                 QSizeF nodeSize);

    // A child of mode 0 or of this layouter's own mode is part of the list.
    bool belongsToList(const MindMapNode *child) const;
    // Lines run along the bottom of a borderless topic when the map is baseline-connected.
    bool isUnderline(const MindMapNode *node) const;
    // The room a topic takes in its cell, the offset of its bounds' centre from its location and
    // the size its line is built for; a hidden topic takes its measured size.
    void extentOf(const MindMapNode *node, QSizeF &extent, QPointF &centerOffset,
                  QSizeF &nodeSize) const;
    void measureChild(MindMapNode *child, qint64 level);
    double sx() const { return m_leftToRight ? 1.0 : -1.0; }
    double sy() const { return m_topToBottom ? 1.0 : -1.0; }

    qint64 m_rootLevel = 0;
    bool m_leftToRight = true;
    bool m_topToBottom = true;
};

// Layout mode 4: the whole branch as an outline.
class NestedListLayouter final : public NestedBaseListLayouter
{
public:
    void measureBranch(MindMapNode *node, qint64 level) override;
    void layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                      qint64 level) override;
};
