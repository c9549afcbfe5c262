/*
 * Arranges a branch as columns beside its parent topics, on one side or split to the right and
 * left of the root. Measuring runs first and bottom up: it stores the size of each branch and, for
 * a root that may split, the sizes of both columns. Placing then runs top down from those sizes,
 * setting locations, layout offsets and the lines to the parents. The side, flow and root
 * connection point are shared members that must be set before a column is placed. Branches
 * directly below a split root may be placed in parallel by copies of the layouter.
 */
#include "core/layout/NestedHorizontalLayouter.h"

#include "core/geometry/RelationPath.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/support/Parallel.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr double ColumnGap = 50;
constexpr double BezierControl = 30; // 0.6 of the column gap
constexpr double OrthoElbow = 25; // 0.5 of the column gap
constexpr double CentreControl = 35; // 0.7 of the column gap
constexpr double HiddenEndShift = 8;
// An invisible topic still takes up this much room in its parent's column.
constexpr QSizeF InvisibleSize(32, 16);

// A child of mode 0 or 2 belongs to this branch.
bool isNestedRoot(const MindMapNode *child)
{
    return child->layoutMode() != 0 && child->layoutMode() != 2;
}

bool isBorderless(const MindMapNode *node)
{
    return node->style()->borderStyle() == sbsNone;
}

} // namespace

// The gap between the children of a topic at the given level, wide around the root and narrower
// further out.
double NestedHorizontalLayouter::childVMarginAtLevel(qint64 level)
{
    if (level == 0)
        return 26;
    return level == 1 ? 9 : 6;
}

// Extra height of the whole cell, shared between top and bottom because topics are centred in it.
// An open topic with two children and a hull gets 6 + 10 = 16.
double NestedHorizontalLayouter::cellVMargin(const MindMapNode *node)
{
    double margin = !node->collapsed() && node->childCount() >= 2 ? 6 : 0;
    if (node->showHull())
        margin += 10;
    return margin;
}

void NestedHorizontalLayouter::measureBranch(MindMapNode *node, qint64 level)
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
            width = std::max(width, child->measuredSize().width());
            height += child->measuredSize().height();
        }
        width += ColumnGap;
        // Gaps lie only between children: three of height 20 at level 1 need 60 + 2 * 9 = 78.
        height += childVMarginAtLevel(level) * double(node->childCount() - 1);
    }
    const QRectF bounds = node->boundsIncludingContainedElements();
    double ownHeight = bounds.height();
    // The underline of a borderless topic lies below its box and needs room of its own.
    if (m_baselineConnected && isBorderless(node))
        ownHeight += node->parentRelation()->relationPath().leadOutWidth;
    node->setMeasuredSize(
        QSizeF(bounds.width() + width, std::max(ownHeight, height) + cellVMargin(node)));
    if (node == m_layoutRoot) {
        // The recursion leaves a deeper topic's level in m_rootLevel, and the split below takes
        // its gap from there.
        m_rootLevel = level;
        calculateLeftRightSplit();
    }
}

// Height of the first count children, read from the prefix sums that calculateLeftRightSplit
// fills. Every sum holds a gap after each child, so the last one is taken off: heights 20 and 30
// with gap 26 give sums 0, 46 and 102, and a count of 2 returns 76.
double NestedHorizontalLayouter::calcBranchHeight(qint64 count) const
{
    const qint64 n = m_stackedHeights.size() - 1;
    const double sum = m_stackedHeights.at(std::clamp<qint64>(count, 0, n));
    return sum > 0 ? sum - childVMarginAtLevel(m_rootLevel) : sum;
}

// The widest child from start up to but not including end, or 0 for an empty range.
double NestedHorizontalLayouter::calcBranchWidth(qint64 start, qint64 end) const
{
    double width = 0;
    for (qint64 i = start; i < end; ++i)
        width = std::max(width, m_layoutRoot->childAtIndex(i)->measuredSize().width());
    return width;
}

// Picks the index of the first child in the left column and replaces the root's one-sided measure
// with that of two columns. The children stay in order: those before the index go right, the rest
// left.
void NestedHorizontalLayouter::calculateLeftRightSplit()
{
    MindMapNode *root = m_layoutRoot;
    const LayoutDirection direction = m_layoutDirection;
    const qint64 n = root->childCount();
    // These roots keep the measure they have: directions 2 and 3 use one side, and
    // resolveAutoLayoutFlow turns 0 or 1 into one of them for a root with a parent.
    if ((root->parent() && (direction == 0 || direction == 1)) || direction == 2 || direction == 3
        || n == 0 || root->collapsed())
        return;
    const double gap = childVMarginAtLevel(m_rootLevel);
    // Prefix sums keep the search for the split linear in the number of children.
    m_stackedHeights.resize(n + 1);
    m_stackedHeights[0] = 0;
    for (qint64 i = 0; i < n; ++i)
        m_stackedHeights[i + 1]
            = m_stackedHeights.at(i) + (root->childAtIndex(i)->measuredSize().height() + gap);
    const double total = calcBranchHeight(n);
    double rightHeight = 0;
    double leftHeight = 0;
    if (direction == 6) {
        m_firstLeftNode = n;
        // The first child standing left of the root starts the left column, and all after it
        // follow, wherever they stand.
        for (qint64 i = 0; i < n; ++i) {
            if (root->childAtIndex(i)->location().x() < root->location().x()) {
                m_firstLeftNode = i;
                break;
            }
        }
        rightHeight = calcBranchHeight(m_firstLeftNode);
        leftHeight = total - rightHeight;
        // The remainder still holds the gap between the two columns' children. It is there only
        // when both columns have some.
        if (leftHeight > 0 && rightHeight > 0)
            leftHeight -= gap;
    } else {
        m_firstLeftNode = n;
        if (n >= 2) {
            // Grows the right column until it reaches half the total, then steps back if one child
            // fewer comes closer. Four children of height 20 with gap 26 total 158; two give 66
            // and three give 112, so the split falls after two. The right column never ends up
            // empty, and a single child stays there.
            qint64 k = 2;
            while (k < n && calcBranchHeight(k) < total * 0.5)
                ++k;
            if (std::fabs(2 * calcBranchHeight(k) - total)
                > std::fabs(2 * calcBranchHeight(k - 1) - total))
                --k;
            m_firstLeftNode = k;
        }
        rightHeight = calcBranchHeight(m_firstLeftNode);
        leftHeight = total - rightHeight;
        if (leftHeight > 0)
            leftHeight -= gap;
    }
    double rightWidth = calcBranchWidth(0, m_firstLeftNode);
    // An empty column takes no gap either, so the root's box ends at its own edge on that side.
    if (rightWidth > 0)
        rightWidth += ColumnGap;
    double leftWidth = calcBranchWidth(m_firstLeftNode, n);
    if (leftWidth > 0)
        leftWidth += ColumnGap;
    m_rightColumnSize = QSizeF(rightWidth, rightHeight);
    m_leftColumnSize = QSizeF(leftWidth, leftHeight);
    const QSizeF size = root->size();
    root->setMeasuredSize(
        QSizeF(size.width() + rightWidth + leftWidth,
               std::max({rightHeight, leftHeight, size.height()}) + cellVMargin(root)));
}

// Settles the side before anything is placed. For direction 0 or 1, a flow with bit 1 set (as in
// 5) gives direction 2 and one with bit 2 (as in 6) gives 3. Without these bits, a root with a
// parent stays on the side of the parent where it stands, and a root without one keeps its
// direction and is split.
void NestedHorizontalLayouter::resolveAutoLayoutFlow()
{
    MindMapNode *root = m_layoutRoot;
    LayoutDirection direction = m_layoutDirection;
    if (direction == 0 || direction == 1) {
        const LayoutFlow flow = root->autoLayoutFlow();
        if (flow & 3)
            direction = (flow & 1) ? 2 : 3;
        else if (MindMapNode *parent = root->parent())
            direction = root->location().x() >= parent->location().x() ? 2 : 3;
    }
    m_layoutDirection = direction;
    m_leftToRight = direction != 3;
    m_currentFlow = direction == 3 ? 6 : 5;
    root->setAutoLayoutFlow(m_currentFlow);
}

void NestedHorizontalLayouter::layoutBranch(MindMapNode *node, bool positionNode,
                                            const QPointF &center, qint64 level)
{
    m_rootLevel = level;
    resolveAutoLayoutFlow();
    // Only a bordered theme without a parent can have its lines start at its centre; the others
    // start at the edge facing the column.
    m_rootIsCenterConnected = !node->parent() && !isBorderless(node) && !connectCTAtEgdes();
    if (node->parent())
        node->setAutoAlignment(m_leftToRight ? 2 : 3);
    const LayoutDirection direction = m_layoutDirection;
    if (node->isVisible() && (direction == 0 || direction == 1 || direction == 6)) {
        splitLayoutBranch(node, positionNode, center, level);
        return;
    }
    prepareLayoutRootConnectionPoint();
    const double s = side();
    const QSizeF measured = node->measuredSize();
    if (positionNode) {
        // layoutNode wants the edge nearest the parent, not the centre: for a centre at 100 and a
        // width of 80 that is 60 when growing right and 140 when growing left.
        layoutNode(node, QPointF(center.x() - s * measured.width() * 0.5, center.y()), level);
        return;
    }
    const QSizeF size = node->size();
    // The root stays where it is, so only its offset within the branch box is set and the children
    // are arranged around its present location.
    node->setLayoutOffset(
        QPointF(m_leftToRight ? size.width() * 0.5 : measured.width() - size.width() * 0.5,
                measured.height() * 0.5));
    if (node->isVisible() && !node->collapsed())
        layoutChildren(node,
                       QPointF(node->location().x() + s * (size.width() * 0.5 + ColumnGap),
                               node->location().y()),
                       level);
}

// Places a topic with its inner edge on anchor.x and its middle on anchor.y, then its line, its
// children and its offset in the branch box.
void NestedHorizontalLayouter::layoutNode(MindMapNode *node, const QPointF &anchor, qint64 level)
{
    const double s = side();
    const bool visible = node->isVisible();
    double extent;
    QPointF shift(0, 0);
    if (visible) {
        const QRectF bounds = node->boundsIncludingContainedElements();
        extent = bounds.width();
        shift = rectCenter(bounds) - node->location();
    } else {
        extent = node->measuredSize().width();
    }
    // The shift makes up for contained elements that push the bounds off centre. With anchor 100,
    // width 60 and shift 5 the location is 125, so the bounds centre on 130 and begin at 100.
    const QPointF location(anchor.x() - shift.x() + s * extent * 0.5, anchor.y() - shift.y());
    // A parallel worker only stores the location and notes the topic; placeRootChildren sends the
    // notification later.
    if (!m_branchWorker)
        node->setLocation(location);
    else if (node->storeLocation(location))
        m_movedTopics.append(node);
    node->setAutoAlignment(m_leftToRight ? 2 : 3);
    // This comes before the children, because their lines start at the connection point set here.
    if (node == m_layoutRoot)
        prepareLayoutRootConnectionPoint();
    else
        buildRelationPathToNode(node, anchor.x());
    if (visible && !node->collapsed())
        layoutChildren(node, QPointF(anchor.x() + s * (extent + ColumnGap), anchor.y()), level);
    const QSizeF measured = node->measuredSize();
    if (visible)
        node->setLayoutOffset(
            QPointF((m_leftToRight ? extent * 0.5 : measured.width() - extent * 0.5) - shift.x(),
                    measured.height() * 0.5 - shift.y()));
    else
        node->setLayoutOffset(QPointF(measured.width() * 0.5, measured.height() * 0.5));
}

// Here x is the inner edge of the child's cell and y the middle of its slot.
void NestedHorizontalLayouter::placeChild(MindMapNode *child, double x, double y, qint64 level)
{
    child->setAutoLayoutFlow(m_currentFlow);
    child->setAutoAlignment(m_leftToRight ? 2 : 3);
    if (isNestedRoot(child)) {
        const double s = side();
        // A nested root is placed by its own layouter, which takes the centre of the branch box
        // rather than its edge. The line follows afterwards because it needs the child's final
        // location.
        m_nestedLayouter->layouterForLayoutNode(child)->layoutBranch(
            child, true, QPointF(x + s * child->measuredSize().width() * 0.5, y), level + 1);
        buildRelationPathToNode(child, x);
    } else {
        layoutNode(child, QPointF(x, y), level + 1);
    }
}

// Places one column of a split root. The slots are worked out beforehand, so the result does not
// depend on which branch is placed first.
void NestedHorizontalLayouter::placeRootChildren(
    const QList<std::pair<MindMapNode *, double>> &slots, double x, qint64 level)
{
    const qsizetype parts = std::min<qsizetype>(parallelThreadLimit(), slots.size());
    if (parts < 2 || !m_nestedLayouter || !m_nestedLayouter->branchesMayRunInParallel()) {
        for (const auto &[child, y] : slots)
            placeChild(child, x, y, level);
        return;
    }
    // The branches are shared out by their measured heights, the tallest first, each to the
    // part with the least so far. Each part is placed by a copy of this layouter: the copies
    // read what the layouter holds for this column and write only their own branches.
    QList<qsizetype> order(slots.size());
    std::iota(order.begin(), order.end(), 0);
    // Being stable, the sort keeps equal heights in child order, so the same input is always
    // shared out the same way.
    std::stable_sort(order.begin(), order.end(), [&slots](qsizetype a, qsizetype b) {
        return slots.at(a).first->measuredSize().height()
            > slots.at(b).first->measuredSize().height();
    });
    std::vector<QList<qsizetype>> shares(static_cast<std::size_t>(parts));
    std::vector<double> loads(std::size_t(parts), 0.0);
    // Heights 90, 50, 40 and 30 on two parts give 90 and 30 to one, 50 and 40 to the other. The
    // extra 1 makes branches without height count too, so that they spread out.
    for (const qsizetype index : order) {
        const auto lightest
            = std::size_t(std::min_element(loads.begin(), loads.end()) - loads.begin());
        shares[lightest].append(index);
        loads[lightest] += slots.at(index).first->measuredSize().height() + 1;
    }
    // The copies are made after the caller has set side, flow and connection point, which each
    // worker therefore starts with.
    std::vector<NestedHorizontalLayouter> workers(std::size_t(parts), *this);
    runInParallel(parts, [&](qsizetype part) {
        NestedHorizontalLayouter &worker = workers[std::size_t(part)];
        worker.m_branchWorker = true;
        for (const qsizetype index : shares[std::size_t(part)])
            worker.placeChild(slots.at(index).first, x, slots.at(index).second, level);
    });
    MindMap *map = m_nestedLayouter->mindMap();
    // What the workers held back is done here, after the parallel part: the write to the root's
    // shared path and the notifications for changed relations and moved topics.
    for (const NestedHorizontalLayouter &worker : workers) {
        if (worker.m_rootLeadOutAtLocation)
            m_layoutRoot->parentRelation()->relationPath().leadOutPoint = m_layoutRoot->location();
        for (MindMapRelation *relation : worker.m_pathsNoLongerCustom)
            map->elementBoundsChanged(relation);
        for (MindMapNode *node : worker.m_movedTopics)
            node->locationChanged();
    }
}

void NestedHorizontalLayouter::layoutChildren(MindMapNode *node, const QPointF &anchor,
                                              qint64 level)
{
    const double gap = childVMarginAtLevel(level);
    double column = 0;
    for (const MindMapNode *child : node->children())
        column += child->measuredSize().height() + gap;
    // Each slot carries half a gap above and below its child, which keeps the column centred on
    // the anchor. Heights 20 and 40 with gap 6 make 72, so around 0 the slots start at -36 and -10
    // and the children centre on -23 and 13.
    double top = anchor.y() - column * 0.5;
    for (MindMapNode *child : node->children()) {
        const double slot = child->measuredSize().height() + gap;
        placeChild(child, anchor.x(), top + slot * 0.5, level);
        top += slot;
    }
}

// Fills the right column, then the left, each with its own side, flow and connection point on the
// root.
void NestedHorizontalLayouter::splitLayoutBranch(MindMapNode *node, bool positionNode,
                                                 const QPointF &center, qint64 level)
{
    const double leftWidth = m_leftColumnSize.width();
    const double leftHeight = m_leftColumnSize.height();
    const double rightWidth = m_rightColumnSize.width();
    const double rightHeight = m_rightColumnSize.height();
    // The columns may differ in width, so centring the box moves the topic off the centre: 100 on
    // the left and 160 on the right put it 30 to the left.
    if (positionNode)
        node->setLocation(QPointF(center.x() + (leftWidth - rightWidth) * 0.5, center.y()));
    node->setAutoAlignment(1);
    const QSizeF size = node->size();
    if (!node->collapsed()) {
        const double gap = childVMarginAtLevel(level);
        const QPointF location = node->location();
        const qint64 n = node->childCount();
        // The clamp keeps both loops within the present children.
        const qint64 firstLeft = std::clamp<qint64>(m_firstLeftNode, 0, n);

        m_leftToRight = true;
        prepareLayoutRootConnectionPoint();
        m_currentFlow = 5;
        double x = location.x() + size.width() * 0.5 + ColumnGap;
        // The measured column height lacks the half gaps at its two ends, so one whole gap is
        // added back.
        double top = location.y() - (rightHeight + gap) * 0.5;
        QList<std::pair<MindMapNode *, double>> slots;
        slots.reserve(n);
        for (qint64 i = 0; i < firstLeft; ++i) {
            MindMapNode *child = node->childAtIndex(i);
            const double slot = child->measuredSize().height() + gap;
            slots.append({child, top + slot * 0.5});
            top += slot;
        }
        placeRootChildren(slots, x, level);
        slots.clear();

        // This must wait until the right column is placed, as it overwrites the connection point
        // from which those lines start.
        m_leftToRight = false;
        prepareLayoutRootConnectionPoint();
        m_currentFlow = 6;
        x = location.x() - (size.width() * 0.5 + ColumnGap);
        if (m_layoutDirection == 1) {
            // Clockwise: the left column fills from the bottom up.
            double bottom = location.y() + (leftHeight + gap) * 0.5;
            for (qint64 i = firstLeft; i < n; ++i) {
                MindMapNode *child = node->childAtIndex(i);
                const double slot = child->measuredSize().height() + gap;
                slots.append({child, bottom - slot * 0.5});
                bottom -= slot;
            }
        } else {
            top = location.y() - (leftHeight + gap) * 0.5;
            for (qint64 i = firstLeft; i < n; ++i) {
                MindMapNode *child = node->childAtIndex(i);
                const double slot = child->measuredSize().height() + gap;
                slots.append({child, top + slot * 0.5});
                top += slot;
            }
        }
        placeRootChildren(slots, x, level);
    }
    // Leads from the top left of the box to the topic: past the left column and half of its own
    // width.
    node->setLayoutOffset(
        QPointF(size.width() * 0.5 + leftWidth, node->measuredSize().height() * 0.5));
}

// Sets where the lines to the root's children start on the current side, so it has to run again
// whenever the side or the root's location changes.
void NestedHorizontalLayouter::prepareLayoutRootConnectionPoint()
{
    MindMapNode *root = m_layoutRoot;
    QPointF point = root->location();
    if (!m_rootIsCenterConnected)
        point.rx() += side() * (root->size().width() * 0.5 - root->borderInset());
    RelationPath &path = root->parentRelation()->relationPath();
    // Lines of an underlined root leave at the middle of the underline's thickness.
    if (m_baselineConnected && isBorderless(root) && root->parent())
        point.setY(rectMaxY(root->bounds()) + path.leadOutWidth * 0.5);
    path.leadOutPoint = point;
    root->setConnectionPoint(point);
}

// Routes the line from the parent's connection point to this topic and sets the topic's own
// connection point for the lines below. Both topics must already have their locations.
void NestedHorizontalLayouter::buildRelationPathToNode(MindMapNode *node, double cellAnchorX)
{
    const double s = side();
    MindMapNode *parent = node->parent();
    ParentRelation *relation = node->parentRelation();
    RelationPath &path = relation->relationPath();
    const QPointF location = node->location();
    const QPointF start = parent ? parent->connectionPoint() : location;
    QPointF end(cellAnchorX + s * node->borderInset(), location.y());
    const bool underline = m_baselineConnected && isBorderless(node);
    if (underline && node->isVisible())
        end.ry() += node->size().height() * 0.5 + path.leadOutWidth * 0.5;
    const bool hidden = node->isHidden();
    // In a worker the flag is only stored and the relation noted, so the map hears of it after the
    // parallel part.
    if (!m_branchWorker)
        relation->setHasCustomPath(false);
    else if (relation->storeHasCustomPath(false))
        m_pathsNoLongerCustom.append(relation);
    const qint32 pathStyle = relation->style()->relationPathStyle();
    switch (pathStyle) {
    case relationPathOrtho:
    case relationPathRounded: {
        // Taken before the shift for a hidden topic, so the shift lengthens only the last segment
        // and leaves the bend in place.
        const double elbow = end.x() - OrthoElbow * s;
        if (hidden)
            end.rx() += HiddenEndShift * s;
        path.setOrthogonalPoints(start, QPointF(elbow, start.y()), QPointF(elbow, end.y()), end,
                                 pathStyle == relationPathRounded);
        break;
    }
    case relationPathBezier: {
        QPointF control1;
        QPointF control2;
        if (m_rootIsCenterConnected && parent && !parent->parent()) {
            // Lines leave a centre-connected theme flatly and bend late towards the child.
            constexpr double Near = 0.7;
            constexpr double Far = 1 - Near;
            // With a start at 0 and an end at 100, v is 35, x2 is 24.5 + 30 = 54.5 and x1 is 10.5
            // + 38.15 = 48.65. The first control point also moves 2.5% of the way towards the
            // child's height.
            const double v = start.x() + CentreControl * s;
            const double x2 = Near * v + Far * end.x();
            const double x1 = Far * v + Near * x2;
            control1 = QPointF(x1, 0.975 * start.y() + 0.025 * end.y());
            control2 = QPointF(x2, end.y());
        } else {
            // Across a bare column gap of 50 the control points lie at 30 and 20, past each other,
            // which gives the curve its steep middle.
            control1 = QPointF(start.x() + BezierControl * s, start.y());
            control2 = QPointF(end.x() - BezierControl * s, end.y());
        }
        if (hidden)
            end.rx() += HiddenEndShift * s;
        path.setBezierP0(start, control1, control2, end);
        break;
    }
    case relationPathStraight:
        if (hidden)
            end.rx() += HiddenEndShift * s;
        path.setStraightLine(start, end);
        break;
    // Any other style leaves the path's points as they were; the lead-out and connection point
    // below are still set.
    default:
        break;
    }
    QPointF connection = end;
    if (hidden) {
        path.hasLeadOut = false;
    } else {
        path.hasLeadOut = true;
        connection = QPointF(location.x(), end.y());
        // Lines to open children start at the topic's outer edge, and an underline runs on to that
        // edge even without children. Other topics keep the connection at their middle.
        if (underline || (node->childCount() > 0 && !node->collapsed() && node->layoutMode() != 8))
            connection.rx() += s * (node->size().width() * 0.5 - node->borderInset());
    }
    node->setConnectionPoint(connection);
    path.leadOutPoint = connection;
    path.setHasLeadIn(false);
    path.pathDirection = m_leftToRight ? 1 : 2;
    // An underlined topic keeps its lead-out on the underline, whatever the line style.
    if (underline)
        return;
    const qint32 lineStyle = relation->style()->lineStyle();
    if (lineStyle == penReverseTapered) {
        path.leadOutPoint = location;
    } else if (lineStyle == penTapered && node != m_layoutRoot && parent && !isBorderless(parent)) {
        // The root's path is shared by all workers, so a worker only raises a flag here. Any other
        // parent lies within the worker's own branch and can be written directly.
        if (m_branchWorker && parent == m_layoutRoot)
            m_rootLeadOutAtLocation = true;
        else
            parent->parentRelation()->relationPath().leadOutPoint = parent->location();
    }
}
