/*
 * Paints one matrix branch in layers: the rounded frame, the cell fills, the grid lines and the
 * line above the first cell. Fills and grid are separate walks down the tree, so a fill painted
 * later never covers a grid line. The grid walk paints nothing itself: it adds segments to a path
 * that paintMatrix() strokes once at the end. paintMatrix() also sets the reading direction that
 * the edge helpers and the grid walk depend on, so it has to run before them.
 */
#include "core/render/MatrixPainter.h"

#include "core/layout/NestedMatrixLayouter.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintPrimitives.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"
#include "platform/graphics/BezierPath.h"

#include <QPainter>

#include <algorithm>

namespace {

// Cell edges still to draw below and beside a cell.
constexpr int trailingEdgeBit = 1;
// Bits, so that one cell can ask for both: a middle child with open children of its own gets 1 | 2
// = 3.
constexpr int bottomEdgeBit = 2;

bool isClear(const QColor &color)
{
    return !color.isValid() || isNormalizedClearColor(color) || color.alpha() == 0;
}

} // namespace

MatrixPainter::MatrixPainter(MindMapPainter &painter, const QRectF &matrixRect, bool dimmed,
                             MindMapNode *rootNode)
    : m_painter(painter)
    , m_rootNode(rootNode)
    , m_matrixRect(matrixRect)
    , m_dimmed(dimmed)
{ }

double MatrixPainter::leadingEdge(const QRectF &rect) const
{
    return m_leftToRight ? rect.left() : rect.right();
}

double MatrixPainter::trailingEdge(const QRectF &rect) const
{
    return m_leftToRight ? rect.right() : rect.left();
}

void MatrixPainter::paintMatrix()
{
    MindMapNode *root = m_rootNode;
    m_leftToRight = NestedNodeLayouter::isNodeAutoFlowLTR(root);
    QPainter &painter = m_painter.qpainter();
    const QColor strokeColor = m_painter.getDimmedColor(root->strokeColor(), m_dimmed);

    BezierPath path;
    appendRoundedRect(path, m_matrixRect.adjusted(-6, -6, 6, 6), 6);
    path.setLineWidth(1);
    strokeIfVisible(painter, path, strokeColor);
    // The frame is already stroked; left in the path, it would be stroked again together with the
    // grid.
    path.removeAllPoints();

    // A collapsed, hidden or childless root, or a drag in progress, leaves just the frame. Past
    // this point the root has a first child, which constFirst() below relies on.
    if (!root->isVisible() || root->collapsed() || root->childCount() == 0
        || m_painter.isDragging())
        return;

    // A matrix one level deep gets no cell fills or inner lines, just the line above its first
    // cell.
    bool hasGrandChildren = false;
    for (const MindMapNode *child : root->children())
        hasGrandChildren = hasGrandChildren || child->childCount() > 0;
    if (hasGrandChildren) {
        paintMatrixCell(root);
        paintMatrixGrid(root, path, 0, trailingEdge(m_matrixRect), m_matrixRect.bottom());
    }

    const QRectF bounds = root->bounds();
    const QRectF firstCell = matrixCellRect(root->children().constFirst());
    path.moveToPoint({bounds.left(), firstCell.top()});
    path.lineToPoint({bounds.right(), firstCell.top()});
    path.setLineWidth(1);
    strokeIfVisible(painter, path, strokeColor);
}

void MatrixPainter::paintMatrixGrid(MindMapNode *node, BezierPath &path, int edges,
                                    double matrixTrailingEdge, double bottomEdge)
{
    if (edges != 0) {
        const QRectF cell = matrixCellRect(node);
        if (edges & trailingEdgeBit) {
            path.moveToPoint({trailingEdge(cell), cell.top()});
            path.lineToPoint({trailingEdge(cell), bottomEdge});
        }
        if (edges & bottomEdgeBit) {
            path.moveToPoint({leadingEdge(cell), cell.bottom()});
            path.lineToPoint({matrixTrailingEdge, cell.bottom()});
        }
    }
    // Tested after the edges are added, so a collapsed child still gets its bottom line.
    if (node->collapsed() || !node->isVisible() || node->childCount() == 0)
        return;
    const QList<MindMapNode *> &children = node->children();
    for (qsizetype i = 0; i < children.size(); ++i) {
        MindMapNode *child = children.at(i);
        const bool last = i == children.size() - 1;
        // The last child asks for no bottom line, as an ancestor's line or the frame closes it.
        int childEdges = last ? 0 : bottomEdgeBit;
        if (child->childCount() > 0 && !child->collapsed() && child->isVisible())
            childEdges |= trailingEdgeBit;
        double childBottom = matrixCellRect(child).bottom();
        // A parent can reach lower than its last child: with the child's cell ending at 80 and the
        // parent's bounds at 100, the trailing line runs down to 100 and leaves no gap.
        if (last)
            childBottom = std::max(childBottom, node->bounds().bottom());
        paintMatrixGrid(child, path, childEdges, matrixTrailingEdge, childBottom);
    }
}

void MatrixPainter::paintMatrixCell(MindMapNode *node)
{
    if (node != m_rootNode && node->borderStyle() == sbsNone && !isClear(node->fillColor())) {
        BezierPath path;
        path.appendBezierPathWithRect(expandedCellRect(node));
        fillIfVisible(m_painter.qpainter(), path,
                      m_painter.getDimmedColor(node->fillColor(), m_dimmed));
    }
    if (node->collapsed() || node->isHidden())
        return;
    for (MindMapNode *child : node->children())
        paintMatrixCell(child);
}

// Stretches a last child down to the end of its parent's own stretched cell, climbing until a
// topic is not the last or its parent is the root. A cell from 60 to 80 in a parent ending at 100
// becomes 40 high.
QRectF MatrixPainter::expandedCellRect(const MindMapNode *node) const
{
    QRectF rect = matrixCellRect(node);
    const MindMapNode *parent = node->parent();
    if (parent && parent != m_rootNode && node->isLastChild())
        rect.setHeight(expandedCellRect(parent).bottom() - rect.top());
    return rect;
}
