#pragma once

#include <QRectF>

class BezierPath;
class MindMapNode;
class MindMapPainter;

// Draws the frame, cell fills and grid lines of one matrix branch from the layout's cell
// rectangles.
class MatrixPainter
{
public:
    MatrixPainter(MindMapPainter &painter, const QRectF &matrixRect, bool dimmed,
                  MindMapNode *rootNode);

    void paintMatrix();
    void paintMatrixGrid(MindMapNode *node, BezierPath &path, int edges, double matrixTrailingEdge,
                         double bottomEdge);
    void paintMatrixCell(MindMapNode *node);
    QRectF expandedCellRect(const MindMapNode *node) const;
    double leadingEdge(const QRectF &rect) const;
    double trailingEdge(const QRectF &rect) const;

private:
    MindMapPainter &m_painter;
    MindMapNode *m_rootNode;
    bool m_leftToRight = true;
    QRectF m_matrixRect;
    bool m_dimmed;
};
