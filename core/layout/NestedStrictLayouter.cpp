/*
 * Lays a branch out in columns: children are stacked across the growth axis, one gap beyond their
 * parent, and the branch root grows to one side or splits its children into two groups on opposite
 * sides. Two axis tables let the same code run horizontally and vertically, with main meaning
 * along the growth and cross meaning across it. measureBranch must run first, filling measuredSize
 * from the leaves up and storing the split at the layout root. layoutBranch then resolves the
 * direction and descends through placeChild, layoutNode and layoutChildren. A topic's line is
 * built before its children are placed, because their lines start at its connectionPoint.
 */
#include "core/layout/NestedStrictLayouter.h"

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

// The control and elbow distances are 0.6, 0.5 and 0.7 of the gap.
const StrictLayoutAxis NestedStrictLayouter::horizontalAxis {
    .horizontal = true,
    .mode = 2,
    .gap = 50,
    .bezierControl = 30,
    .orthoElbow = 25,
    .centreControl = 35,
    .childMargins = {26, 9, 6},
    .cellMargin = 6,
    .positiveDirection = 2,
    .negativeDirection = 3,
    .clockwiseIsAutomatic = true,
    .positiveFlowBit = 1,
    .negativeFlowBit = 2,
    .negativeFlow = 6,
    .positivePathDirection = 1,
    .negativePathDirection = 2,
    .firstGroupPositive = true,
    .alignsText = true,
    .centreConnectsThemes = true,
    .underlinesBorderless = true,
    .placesBranchesInParallel = true,
    .taperedFromBorderedParentsOnly = true,
    .nestedLinesEndAtCentre = false,
};

// Besides its distances, this axis differs in behaviour: its first group goes to the negative
// side, direction 1 does not count as automatic, branches are placed one after another, and lines
// to nested layouts end at the topic's location.
const StrictLayoutAxis NestedStrictLayouter::verticalAxis {
    .horizontal = false,
    .mode = 3,
    .gap = 60,
    .bezierControl = 36,
    .orthoElbow = 30,
    .centreControl = 42,
    .childMargins = {32, 15, 12},
    .cellMargin = 4,
    .positiveDirection = 5,
    .negativeDirection = 4,
    .clockwiseIsAutomatic = false,
    .positiveFlowBit = 4,
    .negativeFlowBit = 8,
    .negativeFlow = 9,
    .positivePathDirection = 3,
    .negativePathDirection = 4,
    .firstGroupPositive = false,
    .alignsText = false,
    .centreConnectsThemes = false,
    .underlinesBorderless = false,
    .placesBranchesInParallel = false,
    .taperedFromBorderedParentsOnly = false,
    .nestedLinesEndAtCentre = true,
};

namespace {

// Flows are bit sets, with 1 and 2 for the horizontal sides and 4 and 8 for the vertical ones. 5
// is 1 + 4, positive on both axes; the tables' negative flows, 6 = 2 + 4 and 9 = 1 + 8, turn
// negative on their own axis only. A vertical branch nested in a column growing left therefore
// still reads as positive.
constexpr LayoutFlow PositiveFlow = 5;
constexpr double HiddenEndShift = 8;
constexpr QSizeF InvisibleSize(32, 16);

bool isBorderless(const MindMapNode *node)
{
    return node->style()->borderStyle() == sbsNone;
}

} // namespace

// Space between neighbouring children of a topic at this level; from level 2 on it stays the same.
double NestedStrictLayouter::childMarginAtLevel(qint64 level) const
{
    if (level == 0)
        return m_axis->childMargins[0];
    return level == 1 ? m_axis->childMargins[1] : m_axis->childMargins[2];
}

// Extra room across the axis around the whole cell: the axis margin when two or more children are
// open, plus 10 when a hull is shown.
double NestedStrictLayouter::cellMargin(const MindMapNode *node) const
{
    double margin = !node->collapsed() && node->childCount() >= 2 ? m_axis->cellMargin : 0;
    if (node->showHull())
        margin += 10;
    return margin;
}

// A child with mode 0 or this axis's own mode stays in the column; another mode hands its branch
// to a separate layouter.
bool NestedStrictLayouter::isNestedRoot(const MindMapNode *child) const
{
    return child->layoutMode() != 0 && child->layoutMode() != m_axis->mode;
}

bool NestedStrictLayouter::isAutomatic(LayoutDirection direction) const
{
    return direction == 0 || (direction == 1 && m_axis->clockwiseIsAutomatic);
}

// True when the incoming line runs on below a borderless topic as its underline. The axis table
// limits this to horizontal layouts.
bool NestedStrictLayouter::underlines(const MindMapNode *node) const
{
    return m_axis->underlinesBorderless && m_baselineConnected && isBorderless(node);
}

void NestedStrictLayouter::measureBranch(MindMapNode *node, qint64 level)
{
    const StrictLayoutAxis &axis = *m_axis;
    m_rootLevel = level;
    // An invisible topic takes a fixed cell, and its children are not measured.
    if (!node->isVisible()) {
        node->setMeasuredSize(InvisibleSize);
        return;
    }
    double along = 0;
    double across = 0;
    // Children are measured first because the cell is built from theirs. With a topic 100 wide at
    // level 1 on the horizontal axis and children of 80 x 30 and 120 x 40, the width is 100 + 120
    // + 50 = 270 and the height 30 + 40 + 9 = 79, plus the cell margin of 6.
    if (!node->collapsed() && node->childCount() > 0) {
        for (MindMapNode *child : node->children()) {
            if (isNestedRoot(child))
                m_nestedLayouter->layouterForLayoutNode(child)->measureBranch(child, level + 1);
            else
                measureBranch(child, level + 1);
            along = std::max(along, axis.main(child->measuredSize()));
            across += axis.cross(child->measuredSize());
        }
        along += axis.gap;
        across += childMarginAtLevel(level) * double(node->childCount() - 1);
    }
    const QSizeF bounds = node->boundsIncludingContainedElements().size();
    double ownAcross = axis.cross(bounds);
    if (underlines(node))
        ownAcross += node->parentRelation()->currentPath().leadOutWidth;
    node->setMeasuredSize(
        axis.size(axis.main(bounds) + along, std::max(ownAcross, across) + cellMargin(node)));
    // The recursion may have left m_rootLevel at a deeper level, and the split takes its margins
    // from it. calculateSplit then replaces the one-sided size just stored if the root grows to
    // both sides.
    if (node == m_layoutRoot) {
        m_rootLevel = level;
        calculateSplit();
    }
}

// Extent across the axis of the first count children of the root. The prefix sums carry a margin
// after every child, so the trailing one is taken off unless the sum is zero.
double NestedStrictLayouter::stackedExtent(qint64 count) const
{
    const qint64 n = m_stackedExtents.size() - 1;
    const double sum = m_stackedExtents.at(std::clamp<qint64>(count, 0, n));
    return sum > 0 ? sum - childMarginAtLevel(m_rootLevel) : sum;
}

double NestedStrictLayouter::widestExtent(qint64 start, qint64 end) const
{
    double extent = 0;
    for (qint64 i = start; i < end; ++i)
        extent = std::max(extent, m_axis->main(m_layoutRoot->childAtIndex(i)->measuredSize()));
    return extent;
}

// Divides the root's children into a first group and a second group starting at
// m_secondGroupStart, and stores the size of both for splitLayoutBranch. Children keep their
// order, so one index describes the split.
void NestedStrictLayouter::calculateSplit()
{
    const StrictLayoutAxis &axis = *m_axis;
    MindMapNode *root = m_layoutRoot;
    const LayoutDirection direction = m_layoutDirection;
    const qint64 n = root->childCount();
    // Roots that grow to one side, including nested ones whose direction is automatic, keep the
    // size measureBranch gave them. The test needs the direction as it was before
    // resolveAutoLayoutFlow replaces it.
    if ((root->parent() && isAutomatic(direction)) || direction == axis.positiveDirection
        || direction == axis.negativeDirection || n == 0 || root->collapsed())
        return;
    const double gap = childMarginAtLevel(m_rootLevel);
    // Prefix sums keep the search for the split linear in the number of children.
    m_stackedExtents.resize(n + 1);
    m_stackedExtents[0] = 0;
    for (qint64 i = 0; i < n; ++i)
        m_stackedExtents[i + 1]
            = m_stackedExtents.at(i) + (axis.cross(root->childAtIndex(i)->measuredSize()) + gap);
    const double total = stackedExtent(n);
    double firstAcross = 0;
    double secondAcross = 0;
    m_secondGroupStart = n;
    if (direction == 6) {
        // Manual: the second group starts with the first child on its side of the root.
        const double rootMain = axis.main(root->location());
        for (qint64 i = 0; i < n; ++i) {
            const double childMain = axis.main(root->childAtIndex(i)->location());
            // Later children join the second group whatever side they are on; if no child is
            // across, the second group stays empty.
            if (axis.firstGroupPositive ? childMain < rootMain : childMain > rootMain) {
                m_secondGroupStart = i;
                break;
            }
        }
        firstAcross = stackedExtent(m_secondGroupStart);
        secondAcross = total - firstAcross;
        // Total includes the margin between the two groups, which exists only when both have
        // children.
        if (secondAcross > 0 && firstAcross > 0)
            secondAcross -= gap;
    } else {
        if (n >= 2) {
            // Finds the first count reaching half the total, then steps back if one child fewer
            // comes closer. Four children of 40 with margin 26 stack to 40, 106, 172 and 238: k
            // stops at 3, but 106 is nearer to 119 than 172 is, so two go to each side, both 106
            // high.
            qint64 k = 2;
            while (k < n && stackedExtent(k) < total * 0.5)
                ++k;
            if (std::fabs(2 * stackedExtent(k) - total)
                > std::fabs(2 * stackedExtent(k - 1) - total))
                --k;
            m_secondGroupStart = k;
        }
        firstAcross = stackedExtent(m_secondGroupStart);
        secondAcross = total - firstAcross;
        if (secondAcross > 0)
            secondAcross -= gap;
    }
    // An empty group has no extent and must not reserve a gap either.
    double firstAlong = widestExtent(0, m_secondGroupStart);
    if (firstAlong > 0)
        firstAlong += axis.gap;
    double secondAlong = widestExtent(m_secondGroupStart, n);
    if (secondAlong > 0)
        secondAlong += axis.gap;
    m_firstGroupSize = axis.size(firstAlong, firstAcross);
    m_secondGroupSize = axis.size(secondAlong, secondAcross);
    const QSizeF size = root->size();
    root->setMeasuredSize(
        axis.size(axis.main(size) + firstAlong + secondAlong,
                  std::max({firstAcross, secondAcross, axis.cross(size)}) + cellMargin(root)));
}

// Turns an automatic direction into a concrete side. The flow set by the enclosing layout decides
// first, and failing that the side of the parent on which the root lies. A parentless root without
// a matching flow bit stays automatic, which layoutBranch takes as the sign to split.
void NestedStrictLayouter::resolveAutoLayoutFlow()
{
    const StrictLayoutAxis &axis = *m_axis;
    MindMapNode *root = m_layoutRoot;
    LayoutDirection direction = m_layoutDirection;
    if (isAutomatic(direction)) {
        const LayoutFlow flow = root->autoLayoutFlow();
        if (flow & (axis.positiveFlowBit | axis.negativeFlowBit))
            direction
                = (flow & axis.positiveFlowBit) ? axis.positiveDirection : axis.negativeDirection;
        else if (MindMapNode *parent = root->parent())
            direction = axis.main(root->location()) >= axis.main(parent->location())
                ? axis.positiveDirection
                : axis.negativeDirection;
    }
    m_layoutDirection = direction;
    m_positive = direction != axis.negativeDirection;
    m_currentFlow = direction == axis.negativeDirection ? axis.negativeFlow : PositiveFlow;
    root->setAutoLayoutFlow(m_currentFlow);
}

void NestedStrictLayouter::layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                                        qint64 level)
{
    const StrictLayoutAxis &axis = *m_axis;
    m_rootLevel = level;
    resolveAutoLayoutFlow();
    // A parentless root with a border sends its lines from its centre, unless connectCTAtEgdes()
    // says otherwise.
    if (axis.centreConnectsThemes)
        m_rootIsCenterConnected = !node->parent() && !isBorderless(node) && !connectCTAtEgdes();
    if (axis.alignsText && node->parent())
        node->setAutoAlignment(alignment());
    const LayoutDirection direction = m_layoutDirection;
    if (node->isVisible() && (isAutomatic(direction) || direction == 6)) {
        splitLayoutBranch(node, positionNode, center, level);
        return;
    }
    prepareLayoutRootConnectionPoint();
    const double s = side();
    const QSizeF measured = node->measuredSize();
    // Center is the middle of the whole measured cell, while layoutNode wants the edge from which
    // the branch grows, half the cell back against the growth.
    if (positionNode) {
        layoutNode(
            node, axis.point(axis.main(center) - s * axis.main(measured) * 0.5, axis.cross(center)),
            level);
        return;
    }
    const QSizeF size = node->size();
    // The offset is where the root's location lies within its cell, counted from the low end. With
    // a cell of 270 and a root of 100 it is 50 when growing positive and 220 when growing
    // negative.
    node->setLayoutOffset(
        axis.point(m_positive ? axis.main(size) * 0.5 : axis.main(measured) - axis.main(size) * 0.5,
                   axis.cross(measured) * 0.5));
    if (node->isVisible() && !node->collapsed())
        layoutChildren(
            node,
            axis.point(axis.main(node->location()) + s * (axis.main(size) * 0.5 + axis.gap),
                       axis.cross(node->location())),
            level);
}

// Places a topic so that its near edge touches anchor, which is also the middle of its cell across
// the axis, and then its children one gap beyond the far edge.
void NestedStrictLayouter::layoutNode(MindMapNode *node, const QPointF &anchor, qint64 level)
{
    const StrictLayoutAxis &axis = *m_axis;
    const double s = side();
    const bool visible = node->isVisible();
    double extent;
    QPointF shift(0, 0);
    if (visible) {
        const QRectF bounds = node->boundsIncludingContainedElements();
        extent = axis.main(bounds.size());
        // Contained elements can make the bounds lopsided, so the bounds are aligned rather than
        // the location. On the positive side, with anchor 200, extent 100 and a shift of 10, the
        // location is 240 and the bounds run from 200 to 300.
        shift = rectCenter(bounds) - node->location();
    } else {
        extent = axis.main(node->measuredSize());
    }
    const QPointF location = axis.point(axis.main(anchor) - axis.main(shift) + s * extent * 0.5,
                                        axis.cross(anchor) - axis.cross(shift));
    // In a parallel run the change is stored and listed; placeRootChildren calls locationChanged
    // for it afterwards.
    if (!m_branchWorker)
        node->setLocation(location);
    else if (node->storeLocation(location))
        m_movedTopics.append(node);
    if (axis.alignsText)
        node->setAutoAlignment(alignment());
    // Either call sets the connection point that the children's lines start from, so it has to
    // come before layoutChildren.
    if (node == m_layoutRoot)
        prepareLayoutRootConnectionPoint();
    else
        buildRelationPathToNode(node, axis.main(anchor), true);
    if (visible && !node->collapsed())
        layoutChildren(node,
                       axis.point(axis.main(anchor) + s * (extent + axis.gap), axis.cross(anchor)),
                       level);
    const QSizeF measured = node->measuredSize();
    if (visible)
        node->setLayoutOffset(axis.point(
            (m_positive ? extent * 0.5 : axis.main(measured) - extent * 0.5) - axis.main(shift),
            axis.cross(measured) * 0.5 - axis.cross(shift)));
    else
        node->setLayoutOffset(QPointF(measured.width() * 0.5, measured.height() * 0.5));
}

// Main is the near edge of the column and cross the middle of the child's slot.
void NestedStrictLayouter::placeChild(MindMapNode *child, double main, double cross, qint64 level)
{
    const StrictLayoutAxis &axis = *m_axis;
    // Must be set before a nested layouter runs, as resolveAutoLayoutFlow reads the flow to choose
    // its side.
    child->setAutoLayoutFlow(m_currentFlow);
    if (axis.alignsText)
        child->setAutoAlignment(alignment());
    if (isNestedRoot(child)) {
        const double centre = main + side() * axis.main(child->measuredSize()) * 0.5;
        m_nestedLayouter->layouterForLayoutNode(child)->layoutBranch(
            child, true, axis.point(centre, cross), level + 1);
        // Built after the nested layout because the line depends on the child's final location.
        // With continuePath false the line ends there, without a lead-out.
        if (axis.nestedLinesEndAtCentre)
            buildRelationPathToNode(child, centre, false);
        else
            buildRelationPathToNode(child, main, true);
    } else {
        layoutNode(child, axis.point(main, cross), level + 1);
    }
}

// Places one group of the root's children, given as pairs of child and slot centre, either in
// sequence or shared out over several threads.
void NestedStrictLayouter::placeRootChildren(const QList<std::pair<MindMapNode *, double>> &slots,
                                             double main, qint64 level)
{
    const StrictLayoutAxis &axis = *m_axis;
    const qsizetype parts = std::min<qsizetype>(parallelThreadLimit(), slots.size());
    if (parts < 2 || !axis.placesBranchesInParallel || !m_nestedLayouter
        || !m_nestedLayouter->branchesMayRunInParallel()) {
        for (const auto &[child, cross] : slots)
            placeChild(child, main, cross, level);
        return;
    }
    // The branches are shared out by their measured extents across the axis, the largest first,
    // each to the part with the least so far. Each part is placed by a copy of this layouter:
    // the copies read what the layouter holds for this column and write only their own branches.
    QList<qsizetype> order(slots.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps children of equal extent in list order, so the same input yields the
    // same shares.
    std::stable_sort(order.begin(), order.end(), [&slots, &axis](qsizetype a, qsizetype b) {
        return axis.cross(slots.at(a).first->measuredSize())
            > axis.cross(slots.at(b).first->measuredSize());
    });
    std::vector<QList<qsizetype>> shares(static_cast<std::size_t>(parts));
    std::vector<double> loads(std::size_t(parts), 0.0);
    for (const qsizetype index : order) {
        const auto lightest
            = std::size_t(std::min_element(loads.begin(), loads.end()) - loads.begin());
        shares[lightest].append(index);
        // The added 1 makes branches without extent count as well. Extents 90, 50, 40 and 30 over
        // two parts become 90 + 30 and 50 + 40, with loads of 122 and 92.
        loads[lightest] += axis.cross(slots.at(index).first->measuredSize()) + 1;
    }
    // The copies inherit the current side, flow and centre connection, so these must be set for
    // this group beforehand.
    std::vector<NestedStrictLayouter> workers(std::size_t(parts), *this);
    runInParallel(parts, [&](qsizetype part) {
        NestedStrictLayouter &worker = workers[std::size_t(part)];
        worker.m_branchWorker = true;
        for (const qsizetype index : shares[std::size_t(part)])
            worker.placeChild(slots.at(index).first, main, slots.at(index).second, level);
    });
    // Work held back by the copies is done here after the parallel run: the root's lead-out, then
    // the bounds and location notifications.
    MindMap *map = m_nestedLayouter->mindMap();
    for (const NestedStrictLayouter &worker : workers) {
        if (worker.m_rootLeadOutAtLocation)
            m_layoutRoot->parentRelation()->relationPath().leadOutPoint = m_layoutRoot->location();
        for (MindMapRelation *relation : worker.m_pathsNoLongerCustom)
            map->elementBoundsChanged(relation);
        for (MindMapNode *node : worker.m_movedTopics)
            node->locationChanged();
    }
}

// Stacks the children centred on the anchor. Each slot is the child's extent plus a full margin,
// half of it on either side. At level 1 on the horizontal axis, heights 40 and 60 make slots of 49
// and 69, a column of 118, and centres at -34.5 and 24.5, which leaves 9 between the two.
void NestedStrictLayouter::layoutChildren(MindMapNode *node, const QPointF &anchor, qint64 level)
{
    const StrictLayoutAxis &axis = *m_axis;
    const double gap = childMarginAtLevel(level);
    double column = 0;
    for (const MindMapNode *child : node->children())
        column += axis.cross(child->measuredSize()) + gap;
    double start = axis.cross(anchor) - column * 0.5;
    for (MindMapNode *child : node->children()) {
        const double slot = axis.cross(child->measuredSize()) + gap;
        placeChild(child, axis.main(anchor), start + slot * 0.5, level);
        start += slot;
    }
}

// Places the root between its two groups and fills one side after the other. Relies on the group
// sizes and split index from calculateSplit.
void NestedStrictLayouter::splitLayoutBranch(MindMapNode *node, bool positionNode,
                                             const QPointF &center, qint64 level)
{
    const StrictLayoutAxis &axis = *m_axis;
    const QSizeF negativeGroup = axis.firstGroupPositive ? m_secondGroupSize : m_firstGroupSize;
    const QSizeF positiveGroup = axis.firstGroupPositive ? m_firstGroupSize : m_secondGroupSize;
    // Moves the root off the centre when the groups differ in depth, so that the whole cell is
    // centred. A negative group of 130 against a positive one of 170 shifts it by -20.
    if (positionNode)
        node->setLocation(axis.point(
            axis.main(center) + (axis.main(negativeGroup) - axis.main(positiveGroup)) * 0.5,
            axis.cross(center)));
    if (axis.alignsText)
        node->setAutoAlignment(1);
    const QSizeF size = node->size();
    if (!node->collapsed()) {
        const double gap = childMarginAtLevel(level);
        const QPointF location = node->location();
        const qint64 n = node->childCount();
        const qint64 secondStart = std::clamp<qint64>(m_secondGroupStart, 0, n);
        QList<std::pair<MindMapNode *, double>> slots;
        slots.reserve(n);
        for (const bool first : {true, false}) {
            // Side, connection point and flow must be switched together before a group is placed:
            // its lines start at the root's connection point, and the children take over the flow.
            m_positive = first == axis.firstGroupPositive;
            prepareLayoutRootConnectionPoint();
            m_currentFlow = m_positive ? PositiveFlow : axis.negativeFlow;
            const double main = m_positive
                ? axis.main(location) + axis.main(size) * 0.5 + axis.gap
                : axis.main(location) - (axis.main(size) * 0.5 + axis.gap);
            const double across = axis.cross(first ? m_firstGroupSize : m_secondGroupSize);
            const qint64 begin = first ? 0 : secondStart;
            const qint64 end = first ? secondStart : n;
            slots.clear();
            // Half a margin is added to the group's half extent because the slots include their
            // margins. Two children of 40 with margin 26 have an extent of 106, so far starts at
            // 66 and the centres are 33 and -33; the other branch gives the same centres in
            // reverse order.
            if (!first && m_layoutDirection == 1) {
                // Clockwise: the second group fills from the far end.
                double far = axis.cross(location) + (across + gap) * 0.5;
                for (qint64 i = begin; i < end; ++i) {
                    MindMapNode *child = node->childAtIndex(i);
                    const double slot = axis.cross(child->measuredSize()) + gap;
                    slots.append({child, far - slot * 0.5});
                    far -= slot;
                }
            } else {
                double near = axis.cross(location) - (across + gap) * 0.5;
                for (qint64 i = begin; i < end; ++i) {
                    MindMapNode *child = node->childAtIndex(i);
                    const double slot = axis.cross(child->measuredSize()) + gap;
                    slots.append({child, near + slot * 0.5});
                    near += slot;
                }
            }
            placeRootChildren(slots, main, level);
        }
    }
    // The negative group's size already contains its gap, so this is the distance from the low end
    // of the cell to the root's location.
    node->setLayoutOffset(axis.point(axis.main(size) * 0.5 + axis.main(negativeGroup),
                                     axis.cross(node->measuredSize()) * 0.5));
}

// Sets the point where lines to the root's children start: its location when centre connected,
// otherwise the edge on the current side less the border inset. It depends on m_positive, so it
// has to be repeated when the side changes.
void NestedStrictLayouter::prepareLayoutRootConnectionPoint()
{
    const StrictLayoutAxis &axis = *m_axis;
    MindMapNode *root = m_layoutRoot;
    QPointF point = root->location();
    if (!m_rootIsCenterConnected)
        axis.main(point) += side() * (axis.main(root->size()) * 0.5 - root->borderInset());
    RelationPath &path = root->parentRelation()->relationPath();
    // The start moves down to the middle of the underline, so the children's lines continue it
    // without a step.
    if (underlines(root) && root->parent())
        axis.cross(point) = (axis.horizontal ? rectMaxY(root->bounds()) : rectMaxX(root->bounds()))
            + path.leadOutWidth * 0.5;
    path.leadOutPoint = point;
    root->setConnectionPoint(point);
}

// Builds the line from the parent's connection point to the topic and then sets the topic's own
// connection point. CellAnchor is the near edge of the cell and is read only when continuePath is
// true; otherwise the line ends at the topic's location.
void NestedStrictLayouter::buildRelationPathToNode(MindMapNode *node, double cellAnchor,
                                                   bool continuePath)
{
    const StrictLayoutAxis &axis = *m_axis;
    const double s = side();
    MindMapNode *parent = node->parent();
    ParentRelation *relation = node->parentRelation();
    RelationPath &path = relation->relationPath();
    const QPointF location = node->location();
    const QPointF start = parent ? parent->connectionPoint() : location;
    QPointF end = continuePath
        ? axis.point(cellAnchor + s * node->borderInset(), axis.cross(location))
        : location;
    const bool underline = underlines(node);
    if (underline && node->isVisible())
        axis.cross(end) += axis.cross(node->size()) * 0.5 + path.leadOutWidth * 0.5;
    const bool hidden = node->isHidden();
    // In a parallel run a changed flag is noted here, and the map is told about it later.
    if (!m_branchWorker)
        relation->setHasCustomPath(false);
    else if (relation->storeHasCustomPath(false))
        m_pathsNoLongerCustom.append(relation);
    const qint32 pathStyle = relation->style()->relationPathStyle();
    switch (pathStyle) {
    case relationPathOrtho:
    case relationPathRounded: {
        // The elbow is taken before the shift for a hidden topic, so the shift lengthens just the
        // last piece: on the positive horizontal side an end at 150 keeps its elbow at 125 and
        // moves to 158. The control points below follow the same order.
        const double elbow = axis.main(end) - axis.orthoElbow * s;
        if (hidden)
            axis.main(end) += HiddenEndShift * s;
        path.setOrthogonalPoints(start, axis.point(elbow, axis.cross(start)),
                                 axis.point(elbow, axis.cross(end)), end,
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
            // With the start at 0 and the end at 150 on the positive horizontal side, v is 35, the
            // second control lies at 24.5 + 45 = 69.5 and the first at 10.5 + 48.65 = 59.15.
            const double v = axis.main(start) + axis.centreControl * s;
            const double along2 = Near * v + Far * axis.main(end);
            const double along1 = Far * v + Near * along2;
            control1 = axis.point(along1, 0.975 * axis.cross(start) + 0.025 * axis.cross(end));
            control2 = axis.point(along2, axis.cross(end));
        } else {
            control1 = axis.point(axis.main(start) + axis.bezierControl * s, axis.cross(start));
            control2 = axis.point(axis.main(end) - axis.bezierControl * s, axis.cross(end));
        }
        if (hidden)
            axis.main(end) += HiddenEndShift * s;
        path.setBezierP0(start, control1, control2, end);
        break;
    }
    case relationPathStraight:
        if (hidden)
            axis.main(end) += HiddenEndShift * s;
        path.setStraightLine(start, end);
        break;
    // Other styles keep the points their path already has; the connection point and lead-out are
    // still updated below.
    default:
        break;
    }
    QPointF connection = end;
    if (hidden || !continuePath) {
        path.hasLeadOut = false;
    } else {
        path.hasLeadOut = true;
        // The lead-out carries the line on into the topic. It stops at the centre for a leaf, and
        // at the far edge for an underlined topic or one with open children, where their lines
        // take over. On the positive side, location 250, width 100 and inset 2 give 298.
        connection = axis.point(axis.main(location), axis.cross(end));
        if (underline || (node->childCount() > 0 && !node->collapsed() && node->layoutMode() != 8))
            axis.main(connection) += s * (axis.main(node->size()) * 0.5 - node->borderInset());
    }
    node->setConnectionPoint(connection);
    path.leadOutPoint = connection;
    path.setHasLeadIn(false);
    path.pathDirection = m_positive ? axis.positivePathDirection : axis.negativePathDirection;
    // An underline has to keep its lead-out at the far edge, so the tapered cases do not apply to
    // it.
    if (underline)
        return;
    const qint32 lineStyle = relation->style()->lineStyle();
    // Tapered lines change where a lead-out ends, not the connection point: reverse tapered
    // shortens the topic's own to its location, tapered shortens the parent's.
    if (lineStyle == penReverseTapered) {
        path.leadOutPoint = location;
    } else if (lineStyle == penTapered && node != m_layoutRoot && parent
               && !(axis.taperedFromBorderedParentsOnly && isBorderless(parent))) {
        // Several copies may hold children of the root, and writing its path from more than one
        // thread would be a data race. They raise a flag instead, and placeRootChildren sets the
        // point. Any other parent lies inside the copy's own branch and can be written directly.
        if (m_branchWorker && parent == m_layoutRoot)
            m_rootLeadOutAtLocation = true;
        else
            parent->parentRelation()->relationPath().leadOutPoint = parent->location();
    }
}
