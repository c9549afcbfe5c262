/*
 * Lays a branch out as a table in two passes that must run in order. The measure pass sizes topics
 * from the leaves up; at the layout root it then evens out column widths and stores the table size
 * as the root's measured size. The position pass reads those measured sizes, settles the reading
 * direction and walks down again, stretching visible topics to their cells and placing them edge
 * to edge. The free functions at the top recover cell and grid rectangles from the sizes,
 * locations and offsets these passes leave on the topics.
 */
#include "core/layout/NestedMatrixLayouter.h"

#include "core/geometry/RelationPath.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>

namespace {

constexpr double CellHMargin = 12;
constexpr double CellVMargin = 3;
constexpr QSizeF InvisibleSize(44, 19);
constexpr double HeaderMargin = 20;
constexpr double HeaderGap = 5;
constexpr double TableMargin = 20;
// HeaderMargin and TableMargin are each twice this inset, so insetting the branch box removes just
// the room added around the table. Change the three together.
constexpr double GridInset = 10;

// A hidden topic still takes a cell if its parent is visible and expanded.
bool counts(const MindMapNode *node)
{
    if (node->isVisible())
        return true;
    const MindMapNode *parent = node->parent();
    return node->isHidden() && parent && parent->isVisible() && !parent->collapsed();
}

} // namespace

QRectF matrixCellRect(const MindMapNode *node)
{
    // A hidden topic is never stretched, so its cell is its measured size centred on its location.
    if (node->isHidden()) {
        const QSizeF size = node->measuredSize();
        return QRectF(node->location() - QPointF(size.width() * 0.5, size.height() * 0.5), size);
    }
    return node->bounds();
}

QRectF calculateMatrixRect(const MindMapNode *root)
{
    // Location minus layout offset is the box's top left corner, 10 above the header, so the inset
    // grid starts at the header's top edge.
    return rectInset(QRectF(root->location() - root->layoutOffset(), root->measuredSize()),
                     GridInset, GridInset);
}

void NestedMatrixLayouter::measureBranch(MindMapNode *node, qint64 level)
{
    if (!node->isVisible()) {
        node->setMeasuredSize(InvisibleSize);
    } else {
        // The unstretched size keeps the stretching of an earlier run out of the sum; otherwise
        // cells would grow by the margins on each layout.
        const QSizeF natural = node->unstretchedSize();
        double height = natural.height() + CellVMargin;
        if (!node->collapsed() && node->childCount() > 0) {
            double rows = 0;
            for (MindMapNode *child : node->children()) {
                measureBranch(child, level + 1);
                rows += child->measuredSize().height();
            }
            // Children of 30, 25 and 20 make a parent of natural height 40 take 75 rather than 43,
            // so it spans their rows.
            height = std::max(rows, height);
        }
        node->setMeasuredSize(QSizeF(natural.width() + CellHMargin, height));
    }
    // Columns cut across branches, so their widths can only be settled once the recursion has
    // measured the whole table.
    if (node == m_layoutRoot) {
        calculateCells();
        node->setMeasuredSize(m_matrixSize);
    }
}

void NestedMatrixLayouter::collectLevels()
{
    m_nodesAtLevel.clear();
    QList<MindMapNode *> level {m_layoutRoot};
    for (;;) {
        QList<MindMapNode *> next;
        for (MindMapNode *node : level) {
            if (node->collapsed() || node->isHidden())
                continue;
            next.append(node->children());
        }
        if (next.isEmpty())
            return;
        m_nodesAtLevel.append(next);
        level = m_nodesAtLevel.constLast();
    }
}

void NestedMatrixLayouter::calculateCells()
{
    MindMapNode *root = m_layoutRoot;
    const QSizeF natural = root->unstretchedSize();
    m_matrixSize = QSizeF(0, natural.height() + HeaderMargin);
    qsizetype lastVisibleDepth = 1;
    m_nodesAtLevel.clear();
    if (!root->collapsed()) {
        if (root->childCount() > 0)
            m_matrixSize.rheight() += HeaderGap;
        collectLevels();
        for (qsizetype d = 1; d <= m_nodesAtLevel.size(); ++d) {
            QList<MindMapNode *> &nodes = m_nodesAtLevel[d - 1];
            double width = 0;
            bool any = false;
            // Backwards, so that removing an entry leaves the indexes still to come valid.
            for (qsizetype i = nodes.size() - 1; i >= 0; --i) {
                MindMapNode *node = nodes.at(i);
                if (!counts(node)) {
                    nodes.removeAt(i);
                    continue;
                }
                any = true;
                if (node->isVisible())
                    lastVisibleDepth = d;
                width = std::max(width, node->measuredSize().width());
            }
            if (!any)
                break;
            // A second loop, as the widest cell is known only after the first. Hidden topics keep
            // their fixed size.
            for (MindMapNode *node : nodes) {
                if (node->isVisible())
                    node->setMeasuredSize(QSizeF(width, node->measuredSize().height()));
            }
            m_matrixSize.rwidth() += width;
        }
        // The first level is enough: a visible child's height already covers the rows below it.
        for (const MindMapNode *child : root->children())
            m_matrixSize.rheight() += child->measuredSize().height();
    }
    if (m_matrixSize.width() >= natural.width()) {
        root->stretchToSize(QSizeF(m_matrixSize.width(), 0));
        m_matrixSize.rwidth() += TableMargin;
        return;
    }
    // The header is wider than its columns, so the deepest column with a visible topic takes the
    // difference. With a header of 200 over columns of 80 and 60, the second grows by 60 to 120.
    root->resetStretching();
    const double extra = natural.width() - m_matrixSize.width();
    // Fails when the root is collapsed or childless: the depth is still 1 but there are no levels.
    if (lastVisibleDepth <= m_nodesAtLevel.size()) {
        for (MindMapNode *node : m_nodesAtLevel.at(lastVisibleDepth - 1)) {
            if (node->isVisible())
                node->setMeasuredSize(node->measuredSize() + QSizeF(extra, 0));
        }
    }
    m_matrixSize.setWidth(natural.width() + TableMargin);
}

void NestedMatrixLayouter::resolveAutoLayoutFlow()
{
    MindMapNode *root = m_layoutRoot;
    // Flow 3 means automatic: a direction already on the root wins, then the side of the parent it
    // lies on, then left to right. The result replaces the 3, so later calls keep it.
    if (m_layoutFlow == 3) {
        const LayoutFlow autoFlow = root->autoLayoutFlow();
        if (autoFlow & 3)
            m_layoutFlow = (autoFlow & 1) ? 1 : 2;
        else if (MindMapNode *parent = root->parent())
            m_layoutFlow = root->location().x() >= parent->location().x() ? 1 : 2;
        else
            m_layoutFlow = 1;
    }
    m_leftToRight = m_layoutFlow != 2;
    // Bit 1 is left to right, bit 2 right to left; bit 4 goes with both since rows always run
    // downwards.
    m_currentFlow = m_leftToRight ? 5 : 6;
    root->setAutoLayoutFlow(m_currentFlow);
}

void NestedMatrixLayouter::layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                                        qint64)
{
    const QSizeF size = node->size();
    const QSizeF measured = node->measuredSize();
    // The given centre is that of the whole box, while a location is the header's centre. With a
    // box 100 high and a header of 30, the header's centre lies 25 above the box's.
    if (positionNode)
        node->setLocation(QPointF(
            center.x(), center.y() + (size.height() - measured.height()) * 0.5 + GridInset));
    // Comes after the root is placed, because the automatic flow may compare its x with the
    // parent's.
    resolveAutoLayoutFlow();
    node->setAutoAlignment(1);
    node->setLayoutOffset(QPointF(measured.width() * 0.5, size.height() * 0.5 + GridInset));
    if (node->childCount() == 0 || !node->isVisible() || node->collapsed())
        return;
    const double sx = m_leftToRight ? 1.0 : -1.0;
    // The header's leading edge: left, or right when the table is mirrored.
    const double x = node->location().x() - sx * size.width() * 0.5;
    double y = node->location().y() + size.height() * 0.5 + HeaderGap;
    for (MindMapNode *child : node->children()) {
        child->setAutoLayoutFlow(m_currentFlow);
        layoutNode(child, QPointF(x, y));
        y += child->measuredSize().height();
    }
}

// The anchor is the cell's top corner on the leading side; children start at the far edge, level
// with the topic's top.
void NestedMatrixLayouter::layoutNode(MindMapNode *node, QPointF cellAnchor)
{
    const double sx = m_leftToRight ? 1.0 : -1.0;
    node->setAutoAlignment(m_leftToRight ? 2 : 3);
    QSizeF cell;
    if (node->isHidden()) {
        node->resetStretching();
        cell = node->measuredSize();
    } else {
        node->stretchToSize(node->measuredSize());
        cell = node->size();
    }
    node->setLocation(
        QPointF(cellAnchor.x() + sx * cell.width() * 0.5, cellAnchor.y() + cell.height() * 0.5));
    const QSizeF size = node->size();
    node->setLayoutOffset(QPointF(size.width() * 0.5, size.height() * 0.5));
    ParentRelation *relation = node->parentRelation();
    RelationPath &path = relation->relationPath();
    path.setHasLeadIn(false);
    path.hasLeadOut = false;
    path.pathDirection = 0;
    // Adjoining cells need no connecting line, so the path shrinks to a point at the topic's
    // centre.
    path.setStraightLine(node->location(), node->location());
    relation->setHasCustomPath(false);
    if (node->childCount() == 0 || !node->isVisible() || node->collapsed())
        return;
    const double x = cellAnchor.x() + sx * size.width();
    double y = cellAnchor.y();
    for (MindMapNode *child : node->children()) {
        child->setAutoLayoutFlow(m_currentFlow);
        layoutNode(child, QPointF(x, y));
        y += child->measuredSize().height();
    }
}
