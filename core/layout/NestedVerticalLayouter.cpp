/*
 * Measures and places a branch in rows above or below its root and draws the lines to the
 * children. measureBranch works from the leaves up and, at the layout root, also decides how the
 * children divide between a top and a bottom row. layoutBranch then resolves the direction and
 * walks down, through layoutNode for one topic and placeChild for each slot. The current side and
 * flow are shared state that the split layout switches between its two rows, so paths and
 * positions must be computed while the matching side is set.
 */
#include "core/layout/NestedVerticalLayouter.h"

#include "core/geometry/RelationPath.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "core/styles/RelationStyle.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double RowGap = 60;
constexpr double BezierControl = 36; // 0.6 of the row gap
constexpr double OrthoElbow = 30; // 0.5 of the row gap
// Moves the end of a line to a hidden child a little further along the layout direction.
constexpr double HiddenEndShift = 8;
constexpr QSizeF InvisibleSize(32, 16);

// A child of mode 0 or 3 belongs to this branch.
bool isNestedRoot(const MindMapNode *child)
{
    return child->layoutMode() != 0 && child->layoutMode() != 3;
}

} // namespace

double NestedVerticalLayouter::childHMarginAtLevel(qint64 level)
{
    if (level == 0)
        return 32;
    return level == 1 ? 15 : 12;
}

// Spare width of a cell: an expanded topic with two children and a hull gets 4 + 10 = 14.
double NestedVerticalLayouter::cellHMargin(const MindMapNode *node)
{
    double margin = !node->collapsed() && node->childCount() >= 2 ? 4 : 0;
    if (node->showHull())
        margin += 10;
    return margin;
}

// Computes the cell a branch needs: the wider of topic and row, and the height of both plus the
// gap. Nested roots are measured by their own layouter, and only their resulting size counts here.
void NestedVerticalLayouter::measureBranch(MindMapNode *node, qint64 level)
{
    m_rootLevel = level;
    if (!node->isVisible()) {
        node->setMeasuredSize(InvisibleSize);
        return;
    }
    double width = 0;
    double height = 0;
    if (!node->collapsed() && node->childCount() > 0) {
        for (MindMapNode *child : node->children()) {
            if (isNestedRoot(child))
                m_nestedLayouter->layouterForLayoutNode(child)->measureBranch(child, level + 1);
            else
                measureBranch(child, level + 1);
            width += child->measuredSize().width();
            height = std::max(height, child->measuredSize().height());
        }
        width += childHMarginAtLevel(level) * double(node->childCount() - 1);
        height += RowGap;
    }
    const QRectF bounds = node->boundsIncludingContainedElements();
    node->setMeasuredSize(
        QSizeF(std::max(bounds.width(), width) + cellHMargin(node), bounds.height() + height));
    if (node == m_layoutRoot) {
        // The recursive calls above left a deeper level here, and the split takes its gap from
        // this field.
        m_rootLevel = level;
        calculateTopDownSplit();
    }
}

// Width of the first `count` children without the gap after the last. It reads m_rowWidths, so
// calculateTopDownSplit must have filled that first. With widths 100 and 50 and gap 32 the sums
// are 0, 132 and 214, giving 100 for one child and 182 for two.
double NestedVerticalLayouter::calcBranchWidth(qint64 count) const
{
    const qint64 n = m_rowWidths.size() - 1;
    const double sum = m_rowWidths.at(std::clamp<qint64>(count, 0, n));
    return sum > 0 ? sum - childHMarginAtLevel(m_rootLevel) : sum;
}

double NestedVerticalLayouter::calcBranchHeight(qint64 start, qint64 end) const
{
    double height = 0;
    for (qint64 i = start; i < end; ++i)
        height = std::max(height, m_layoutRoot->childAtIndex(i)->measuredSize().height());
    return height;
}

// Chooses m_firstBottomNode: children before it go above the root, the rest below. The order of
// the children is kept, so each row is a contiguous run.
void NestedVerticalLayouter::calculateTopDownSplit()
{
    MindMapNode *root = m_layoutRoot;
    const LayoutDirection direction = m_layoutDirection;
    const qint64 n = root->childCount();
    // These cases use a single row or show no children, so the size from measureBranch stands.
    if ((root->parent() && direction == 0) || direction == 4 || direction == 5 || n == 0
        || root->collapsed())
        return;
    const double gap = childHMarginAtLevel(m_rootLevel);
    m_rowWidths.resize(n + 1);
    m_rowWidths[0] = 0;
    for (qint64 i = 0; i < n; ++i)
        m_rowWidths[i + 1]
            = m_rowWidths.at(i) + (root->childAtIndex(i)->measuredSize().width() + gap);
    const double total = calcBranchWidth(n);
    double topWidth = 0;
    double bottomWidth = 0;
    m_firstBottomNode = n;
    // A manual root splits at the first child lying lower than itself; later children join the
    // bottom row wherever they are now. If none lies lower, all stay on top.
    if (direction == 6) {
        for (qint64 i = 0; i < n; ++i) {
            if (root->childAtIndex(i)->location().y() > root->location().y()) {
                m_firstBottomNode = i;
                break;
            }
        }
        topWidth = calcBranchWidth(m_firstBottomNode);
        bottomWidth = total - topWidth;
        // The difference still holds the gap between the two rows' children. With an empty top row
        // there is no such gap to take off.
        if (bottomWidth > 0 && topWidth > 0)
            bottomWidth -= gap;
    } else {
        if (n >= 2) {
            // Grows the top row until it reaches half the total, then steps back if one child
            // fewer comes closer to half. Four children 100 wide with gap 32 total 496: two take
            // 232, three take 364, so k goes to 3 and back to 2. At least one child stays on top.
            qint64 k = 2;
            while (k < n && calcBranchWidth(k) < total * 0.5)
                ++k;
            if (std::fabs(2 * calcBranchWidth(k) - total)
                > std::fabs(2 * calcBranchWidth(k - 1) - total))
                --k;
            m_firstBottomNode = k;
        }
        topWidth = calcBranchWidth(m_firstBottomNode);
        bottomWidth = total - topWidth;
        if (bottomWidth > 0)
            bottomWidth -= gap;
    }
    double topHeight = calcBranchHeight(0, m_firstBottomNode);
    // The gap to the root is counted only for a row that has some height, so an empty row adds
    // nothing.
    if (topHeight > 0)
        topHeight += RowGap;
    double bottomHeight = calcBranchHeight(m_firstBottomNode, n);
    if (bottomHeight > 0)
        bottomHeight += RowGap;
    m_topRowSize = QSizeF(topWidth, topHeight);
    m_bottomRowSize = QSizeF(bottomWidth, bottomHeight);
    const QSizeF size = root->size();
    // Replaces the one-row size stored by measureBranch: the rows lie on opposite sides, so their
    // heights add up while only the widest part sets the width.
    root->setMeasuredSize(
        QSizeF(std::max({topWidth, bottomWidth, size.width()}) + cellHMargin(root),
               size.height() + topHeight + bottomHeight));
}

// Turns the automatic direction into a fixed one and sets side and flow from it. A flow inherited
// from the parent layout wins, then the side of the parent on which the root lies. With neither,
// the direction stays 0 and layoutBranch splits the children.
void NestedVerticalLayouter::resolveAutoLayoutFlow()
{
    MindMapNode *root = m_layoutRoot;
    LayoutDirection direction = m_layoutDirection;
    if (direction == 0) {
        const LayoutFlow flow = root->autoLayoutFlow();
        // Bit 4 stands for the downward flow 5 and bit 8 for the upward flow 9.
        if (flow & 12)
            direction = (flow & 4) ? 5 : 4;
        else if (MindMapNode *parent = root->parent())
            direction = root->location().y() >= parent->location().y() ? 5 : 4;
    }
    m_layoutDirection = direction;
    m_topToBottom = direction != 4;
    m_currentFlow = direction == 4 ? 9 : 5;
    root->setAutoLayoutFlow(m_currentFlow);
}

void NestedVerticalLayouter::layoutBranch(MindMapNode *node, bool positionNode,
                                          const QPointF &center, qint64 level)
{
    m_rootLevel = level;
    resolveAutoLayoutFlow();
    const LayoutDirection direction = m_layoutDirection;
    if (node->isVisible() && (direction == 0 || direction == 6)) {
        splitLayoutBranch(node, positionNode, center, level);
        return;
    }
    const double s = side();
    const QSizeF measured = node->measuredSize();
    if (positionNode) {
        // The centre is that of the whole cell, and layoutNode wants the middle of its near edge,
        // half the measured height back.
        layoutNode(node, QPointF(center.x(), center.y() - s * measured.height() * 0.5), level);
        return;
    }
    // The root stays where it is, but its connection point must be renewed before the children,
    // whose lines start there.
    prepareLayoutRootConnectionPoint();
    const QSizeF size = node->size();
    if (node->isVisible() && !node->collapsed())
        layoutChildren(node,
                       QPointF(node->location().x(),
                               node->location().y() + s * (size.height() * 0.5 + RowGap)),
                       level);
    node->setLayoutOffset(
        QPointF(measured.width() * 0.5,
                m_topToBottom ? size.height() * 0.5 : measured.height() - size.height() * 0.5));
}

// Places a topic so that the near edge of its bounds is centred on the anchor, then its line, then
// its children. The line comes before the children because it sets the connection point where
// their lines start.
void NestedVerticalLayouter::layoutNode(MindMapNode *node, const QPointF &anchor, qint64 level)
{
    const double s = side();
    const bool visible = node->isVisible();
    double extent;
    QPointF shift(0, 0);
    if (visible) {
        const QRectF bounds = node->boundsIncludingContainedElements();
        extent = bounds.height();
        // Contained elements can make the bounds lopsided, so the bounds are centred and not the
        // location. With s at 1, anchor y 100, height 40 and a shift of 5, the location is 100 - 5
        // + 20 = 115 and the bounds span 100 to 140.
        shift = rectCenter(bounds) - node->location();
    } else {
        extent = node->measuredSize().height();
    }
    node->setLocation(QPointF(anchor.x() - shift.x(), anchor.y() - shift.y() + s * extent * 0.5));
    if (node == m_layoutRoot)
        prepareLayoutRootConnectionPoint();
    else
        buildRelationPathToNode(node, anchor.y(), true);
    if (visible && !node->collapsed())
        layoutChildren(node, QPointF(anchor.x(), anchor.y() + s * (RowGap + extent)), level);
    // The offset leads from the cell's top left corner to the location; when growing upwards the
    // topic is at the bottom of its cell.
    const QSizeF measured = node->measuredSize();
    if (visible)
        node->setLayoutOffset(
            QPointF(measured.width() * 0.5 - shift.x(),
                    (m_topToBottom ? extent * 0.5 : measured.height() - extent * 0.5) - shift.y()));
    else
        node->setLayoutOffset(QPointF(measured.width() * 0.5, measured.height() * 0.5));
}

void NestedVerticalLayouter::placeChild(MindMapNode *child, double x, double y, qint64 level)
{
    // Has to precede the nested layout, since a nested root with the automatic direction reads
    // this flow to choose its side.
    child->setAutoLayoutFlow(m_currentFlow);
    if (isNestedRoot(child)) {
        const QPointF center(x, y + side() * child->measuredSize().height() * 0.5);
        m_nestedLayouter->layouterForLayoutNode(child)->layoutBranch(child, true, center,
                                                                     level + 1);
        // Drawn after the nested layout, because the line ends at the location which that layout
        // gives the child.
        buildRelationPathToNode(child, center.y(), false);
    } else {
        layoutNode(child, QPointF(x, y), level + 1);
    }
}

// Centres the row on the anchor. Each slot includes a whole gap, half of it on either side of the
// child. Widths 100 and 50 with gap 32 make a row of 214, starting at -107 from the anchor, so the
// centres lie at -41 and 66.
void NestedVerticalLayouter::layoutChildren(MindMapNode *node, const QPointF &anchor, qint64 level)
{
    const double gap = childHMarginAtLevel(level);
    double row = 0;
    for (const MindMapNode *child : node->children())
        row += child->measuredSize().width() + gap;
    double left = anchor.x() - row * 0.5;
    for (MindMapNode *child : node->children()) {
        const double slot = child->measuredSize().width() + gap;
        placeChild(child, left + slot * 0.5, anchor.y(), level);
        left += slot;
    }
}

// Lays out both rows around the root, using the sizes and the split index from
// calculateTopDownSplit, which has to run first.
void NestedVerticalLayouter::splitLayoutBranch(MindMapNode *node, bool positionNode,
                                               const QPointF &center, qint64 level)
{
    const double topWidth = m_topRowSize.width();
    const double topHeight = m_topRowSize.height();
    const double bottomWidth = m_bottomRowSize.width();
    const double bottomHeight = m_bottomRowSize.height();
    // The root is off the middle of its cell when the rows differ in height: with 100 above and 40
    // below it moves down by 30.
    if (positionNode)
        node->setLocation(QPointF(center.x(), center.y() + (topHeight - bottomHeight) * 0.5));
    const QSizeF size = node->size();
    if (!node->collapsed()) {
        const double gap = childHMarginAtLevel(level);
        const QPointF location = node->location();
        const qint64 n = node->childCount();
        const qint64 firstBottom = std::clamp<qint64>(m_firstBottomNode, 0, n);

        // placeChild and the path code read the side and flow from these fields, so they are set
        // before the top row is placed.
        m_topToBottom = false;
        prepareLayoutRootConnectionPoint();
        m_currentFlow = 9;
        double y = location.y() - (size.height() * 0.5 + RowGap);
        // The row width lacks the trailing gap, but the slots below each include one, so it is
        // added back to keep the row centred.
        double left = location.x() - (topWidth + gap) * 0.5;
        for (qint64 i = 0; i < firstBottom; ++i) {
            MindMapNode *child = node->childAtIndex(i);
            const double slot = child->measuredSize().width() + gap;
            placeChild(child, left + slot * 0.5, y, level);
            left += slot;
        }

        m_topToBottom = true;
        // Moves the connection point to the bottom edge. This must wait until the top row's lines
        // are built, since they start at the top edge.
        prepareLayoutRootConnectionPoint();
        m_currentFlow = 5;
        y = location.y() + size.height() * 0.5 + RowGap;
        left = location.x() - (bottomWidth + gap) * 0.5;
        for (qint64 i = firstBottom; i < n; ++i) {
            MindMapNode *child = node->childAtIndex(i);
            const double slot = child->measuredSize().width() + gap;
            placeChild(child, left + slot * 0.5, y, level);
            left += slot;
        }
    }
    node->setLayoutOffset(
        QPointF(node->measuredSize().width() * 0.5, size.height() * 0.5 + topHeight));
}

// Puts the root's connection point on its edge facing the current side, drawn in by the border
// inset so that lines meet the border. It depends on the root's final location and on the side
// being set.
void NestedVerticalLayouter::prepareLayoutRootConnectionPoint()
{
    MindMapNode *root = m_layoutRoot;
    const QPointF point(root->location().x(),
                        root->location().y()
                            + side() * (root->size().height() * 0.5 - root->borderInset()));
    root->setConnectionPoint(point);
    root->parentRelation()->relationPath().leadOutPoint = point;
}

// Draws the line from the parent's connection point to the node and sets the node's own connection
// point for its children. With continuePath the line ends at the near edge of the cell, otherwise
// at the node's centre and cellAnchorY is not used.
void NestedVerticalLayouter::buildRelationPathToNode(MindMapNode *node, double cellAnchorY,
                                                     bool continuePath)
{
    const double s = side();
    MindMapNode *parent = node->parent();
    ParentRelation *relation = node->parentRelation();
    RelationPath &path = relation->relationPath();
    const QPointF location = node->location();
    const QPointF start = parent ? parent->connectionPoint() : location;
    // A line to a nested layout root ends at its centre.
    QPointF end
        = continuePath ? QPointF(location.x(), cellAnchorY + s * node->borderInset()) : location;
    const bool hidden = node->isHidden();
    relation->setHasCustomPath(false);
    const qint32 pathStyle = relation->style()->relationPathStyle();
    switch (pathStyle) {
    case relationPathOrtho:
    case relationPathRounded: {
        // Taken before the end is shifted, so the elbow of a hidden child stays level with those
        // of its siblings.
        const double elbow = end.y() - OrthoElbow * s;
        if (hidden)
            end.ry() += HiddenEndShift * s;
        path.setOrthogonalPoints(start, QPointF(start.x(), elbow), QPointF(end.x(), elbow), end,
                                 pathStyle == relationPathRounded);
        break;
    }
    case relationPathBezier: {
        const QPointF control1(start.x(), start.y() + BezierControl * s);
        const QPointF control2(end.x(), end.y() - BezierControl * s);
        if (hidden)
            end.ry() += HiddenEndShift * s;
        path.setBezierP0(start, control1, control2, end);
        break;
    }
    case relationPathStraight:
        if (hidden)
            end.ry() += HiddenEndShift * s;
        path.setStraightLine(start, end);
        break;
    default:
        break;
    }
    QPointF connection = end;
    if (hidden || !continuePath) {
        path.hasLeadOut = false;
    } else {
        path.hasLeadOut = true;
        connection = location;
        // An expanded topic passes the line through to its far edge, where its children's lines
        // start; a leaf or collapsed one ends it at the centre.
        if (node->childCount() > 0 && !node->collapsed())
            connection.ry() += s * (node->size().height() * 0.5 - node->borderInset());
    }
    node->setConnectionPoint(connection);
    path.leadOutPoint = connection;
    path.setHasLeadIn(false);
    path.pathDirection = m_topToBottom ? 3 : 4;
    const qint32 lineStyle = relation->style()->lineStyle();
    // Tapered lines change where the lead-out ends: the reverse form at this node's centre, the
    // plain form at the parent's centre. The latter overwrites what the parent's own path set, so
    // the parent must have been handled earlier.
    if (lineStyle == penReverseTapered)
        path.leadOutPoint = location;
    else if (lineStyle == penTapered && node != m_layoutRoot && parent)
        parent->parentRelation()->relationPath().leadOutPoint = parent->location();
}
