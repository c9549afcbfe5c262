#pragma once

#include "core/layout/SubLayouter.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

// Layout mode 8: the branch as a table. The root is a header across the top, each depth below
// it a column; every topic is stretched to fill its cell. The painter draws the grid.
class NestedMatrixLayouter final : public SubLayouter
{
public:
    void measureBranch(MindMapNode *node, qint64 level) override;
    void layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                      qint64 level) override;

private:
    // Column widths and the table size; the topics of each depth are gathered in one walk.
    void calculateCells();
    void collectLevels();
    void resolveAutoLayoutFlow();
    void layoutNode(MindMapNode *node, QPointF cellAnchor);

    QList<QList<MindMapNode *>> m_nodesAtLevel; // entry d - 1 holds depth d
    bool m_leftToRight = true;
    QSizeF m_matrixSize;
};

// The rectangle a topic fills in its table, for painting.
QRectF matrixCellRect(const MindMapNode *node);
// The grid of a matrix root: its branch box inset by 10.
QRectF calculateMatrixRect(const MindMapNode *root);
