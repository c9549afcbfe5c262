/*
 * Checks which drop slot is offered while a topic is dragged over a map. Each test lays out a
 * small tree, derives points from the resulting bounds, runs the search and reads the shared
 * rearrange marker: whether it shows, its kind, its reference topic and its index. Bounds are read
 * again after a change of layout, since the points depend on them. Selection stands for being
 * dragged, so tests that go on with another topic clear it first. Assertions on the arrangement
 * come before the points, because a gap between topics in another order would make the
 * expectations meaningless.
 */
#include "LayoutTestSupport.h"

#include "core/geometry/LayoutModes.h"
#include "core/layout/FreeFormRearrangeHitTester.h"
#include "core/layout/HorizontalLinearRearrangeHitTester.h"
#include "core/layout/MatrixRearrangeHitTester.h"
#include "core/layout/RearrangeMarkerHitTester.h"
#include "core/layout/StrictHorizontalRearrangeHitTester.h"
#include "core/layout/StrictVerticalRearrangeHitTester.h"
#include "core/layout/TopDownRearrangeHitTester.h"
#include "core/layout/TreelistRearrangeHitTester.h"
#include "core/model/elements/RearrangeMarker.h"

#include <gtest/gtest.h>

namespace {

class RearrangeMarkerHitTesterTest : public LayoutTest
{
protected:
    // A branch p below a root of the given mode, with children x, y, z.
    void buildBranch(LayoutMode mode)
    {
        // The dragged topic is a sibling of p, not one of its children, so p's three children keep
        // indexes 0 to 2 throughout.
        root = theme(mode, {0, 0});
        p = child(root);
        for (int i = 0; i < 3; ++i)
            kids.append(child(p));
        dragged = child(root, {60, 20});
        layout();
        // Selected only after the layout; the testers offer no slot next to a selected topic.
        dragged->setIsSelected(true);
    }

    // The map's search over every central theme, as a drag step runs it.
    bool search(const QPointF &point, QList<MindMapNode *> roots = {})
    {
        if (roots.isEmpty())
            roots = {dragged};
        // Hidden first, so that a marker left by an earlier search cannot pass for a result of
        // this one.
        map.rearrangeMarker()->hide();
        map.hitTestRearrangeMarker(dragged, roots, point);
        return map.rearrangeMarker()->visible();
    }

    // The kinds as the tests see them: 0 is a gap between siblings, 1 and 3 are the ends before
    // the first and after the last, and 4 and 2 are those same ends when the order runs backwards.
    // 5 and 6 are the bands of a manual root, and 7, 8 and 9 make the topic a child of a matrix
    // cell. For a gap the index is that of the later sibling; at the closing end it is that of the
    // last child, so 2 among three, not 3.
    struct Slot
    {
        qint32 kind;
        const MindMapNode *refNode;
        qint64 index;
        bool horizontal;
    };
    void expectSlot(const Slot &slot)
    {
        const RearrangeMarker *marker = map.rearrangeMarker();
        EXPECT_TRUE(marker->visible());
        EXPECT_EQ(marker->info(), slot.kind);
        EXPECT_EQ(marker->refNode(), slot.refNode);
        EXPECT_EQ(marker->index(), slot.index);
        EXPECT_EQ(marker->horizontal(), slot.horizontal);
    }

    struct Case
    {
        QPointF point;
        Slot slot;
    };
    void expectSlots(const QList<Case> &cases)
    {
        for (const Case &c : cases) {
            // Names the point in every failure below, since all cases share the same assertions.
            SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
            EXPECT_TRUE(search(c.point));
            expectSlot(c.slot);
        }
    }

    QRectF box(int index) const { return kids.at(index)->bounds(); }
    // Halfway between the bottom of one box and the top of the one below it. The first argument is
    // always the upper box on screen, so callers swap the two when a column grows upward.
    QPointF gapAbove(int index, int earlier) const
    {
        return {box(index).center().x(), (box(index).bottom() + box(earlier).top()) / 2};
    }

    MindMapNode *root = nullptr;
    MindMapNode *p = nullptr;
    MindMapNode *dragged = nullptr;
    QList<MindMapNode *> kids;
};

TEST_F(RearrangeMarkerHitTesterTest, TheTesterFollowsTheRootsOwnMode)
{
    MindMapNode *node = theme(1);
    const auto testerFor = [&](LayoutMode mode) {
        node->setDefaultLayoutMode(mode);
        return RearrangeMarkerHitTester::createHitTesterForMindMap(&map, node);
    };
    EXPECT_TRUE(dynamic_cast<StrictHorizontalRearrangeHitTester *>(testerFor(2).get()));
    EXPECT_TRUE(dynamic_cast<StrictVerticalRearrangeHitTester *>(testerFor(3).get()));
    EXPECT_TRUE(dynamic_cast<TreelistRearrangeHitTester *>(testerFor(4).get()));
    EXPECT_TRUE(dynamic_cast<TopDownRearrangeHitTester *>(testerFor(5).get()));
    EXPECT_TRUE(dynamic_cast<HorizontalLinearRearrangeHitTester *>(testerFor(6).get()));
    EXPECT_TRUE(dynamic_cast<MatrixRearrangeHitTester *>(testerFor(8).get()));
    // 9 has no tester of its own yet, and -1 names no mode; both fall back to the free-form tester
    // like the modes that arrange freely.
    for (LayoutMode mode : {0, 1, 7, 9, -1})
        EXPECT_TRUE(dynamic_cast<FreeFormRearrangeHitTester *>(testerFor(mode).get())) << mode;

    // A mode brings its own tester in.
    struct Marking : RearrangeMarkerHitTester
    {
        using RearrangeMarkerHitTester::RearrangeMarkerHitTester;
    };
    RearrangeMarkerHitTester::registerHitTester(
        9, [](MindMap *m, MindMapNode *r) -> std::unique_ptr<RearrangeMarkerHitTester> {
            return std::make_unique<Marking>(m, r);
        });
    EXPECT_TRUE(dynamic_cast<Marking *>(testerFor(9).get()));
    // Registration is static and outlives this test, so the entry is taken out again; the next
    // line shows that mode 9 is back to the fallback.
    RearrangeMarkerHitTester::registerHitTester(9, nullptr);
    EXPECT_TRUE(dynamic_cast<FreeFormRearrangeHitTester *>(testerFor(9).get()));
}

TEST_F(RearrangeMarkerHitTesterTest, StrictHorizontalBranchOffersGapsAndEnds)
{
    buildBranch(2);
    ASSERT_LT(box(0).bottom(), box(1).top());
    const qreal midX = box(1).center().x();
    const struct
    {
        QPointF point;
        Slot slot;
    } cases[] = {
        {{midX, (box(0).bottom() + box(1).top()) / 2}, {0, p, 1, true}},
        {{midX, (box(1).bottom() + box(2).top()) / 2}, {0, p, 2, true}},
        {{midX, box(0).top() - 6}, {1, p, 0, true}},
        {{midX, box(2).bottom() + 6}, {3, p, 2, true}},
    };
    // The trace number packs index and kind: the gap between the first two reads 10, the end after
    // the last 23.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot.index * 10 + c.slot.kind);
        EXPECT_TRUE(search(c.point));
        expectSlot(c.slot);
    }
    // Far from every slot: nothing, and the reference goes.
    EXPECT_FALSE(search({2000, 2000}));
    EXPECT_EQ(map.rearrangeMarker()->refNode(), nullptr);

    // No slot next to a topic that is itself dragged.
    kids.at(1)->setIsSelected(true);
    EXPECT_FALSE(search({midX, (box(1).bottom() + box(2).top()) / 2}));
    // Cleared again so that the next search can fail only because of the collapse.
    kids.at(1)->setIsSelected(false);

    // A collapsed branch offers none.
    p->setCollapsed(true);
    EXPECT_FALSE(search({midX, (box(0).bottom() + box(1).top()) / 2}));
}

TEST_F(RearrangeMarkerHitTesterTest, DraggedRootsNeverFindSlotsInTheirOwnBranch)
{
    buildBranch(2);
    const QPointF gap(box(1).center().x(), (box(0).bottom() + box(1).top()) / 2);
    // The layout root itself is dragged: not settled here, so no marker.
    EXPECT_FALSE(search(gap, {root}));

    // p refuses its own child as parent: the search settles with the marker hidden.
    dragged = p;
    EXPECT_FALSE(search(gap, {p}));
    // Called directly to see the return value: true means the search is settled and need not go on
    // elsewhere, which the hidden marker alone would not show.
    EXPECT_TRUE(RearrangeMarkerHitTester::hitTestRearrangeMarker(&map, root, p, {p}, gap));
    EXPECT_FALSE(map.rearrangeMarker()->visible());
}

TEST_F(RearrangeMarkerHitTesterTest, StrictVerticalBranchOffersGapsAndEnds)
{
    buildBranch(3);
    ASSERT_LT(box(0).right(), box(1).left());
    const qreal midY = box(1).center().y();
    const struct
    {
        QPointF point;
        Slot slot;
    } cases[] = {
        {{(box(0).right() + box(1).left()) / 2, midY}, {0, p, 1, false}},
        {{(box(1).right() + box(2).left()) / 2, midY}, {0, p, 2, false}},
        {{box(0).left() - 6, midY}, {1, p, 0, false}},
        {{box(2).right() + 6, midY}, {3, p, 2, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot.index * 10 + c.slot.kind);
        EXPECT_TRUE(search(c.point));
        expectSlot(c.slot);
    }
}

TEST_F(RearrangeMarkerHitTesterTest, RootsSplitTheirMainBranchesBySide)
{
    root = theme(2, {0, 0});
    for (int i = 0; i < 4; ++i)
        kids.append(child(root, {60, 20}));
    // A separate theme far away is dragged, so none of the four children drops out of the slots.
    dragged = theme(1, {3000, 3000});
    layout();
    // Finds where the children change sides. The result must be above 0: -1 would mean an empty
    // left side and 0 an empty right side.
    qsizetype firstLeft = -1;
    for (qsizetype i = 0; i < kids.size() && firstLeft < 0; ++i) {
        if (kids.at(i)->location().x() < root->location().x())
            firstLeft = i;
    }
    ASSERT_GT(firstLeft, 0);
    // Below the last child of the right side: the first place of the left side.
    const QRectF lastRight = box(int(firstLeft - 1));
    EXPECT_TRUE(search({lastRight.center().x(), lastRight.bottom() + 6}));
    // Reported as a gap at firstLeft, not as the end of the right side, because the children form
    // one list that continues on the left.
    expectSlot({0, root, firstLeft, true});

    // Clockwise, the left side runs upward: above its top child (the last) the topics are
    // appended, shown as kind 2.
    root->setLayout(2, 1, defaultLayoutFlow(2));
    layout();
    const QRectF top = box(3);
    ASSERT_LT(top.center().x(), 0);
    EXPECT_TRUE(search({top.center().x(), top.top() - 6}));
    expectSlot({2, root, 3, true});
}

TEST_F(RearrangeMarkerHitTesterTest, ManualVerticalRootsOfferBandsAboveAndBelow)
{
    root = theme(3, {0, 0}, {80, 80});
    root->setLayout(3, 6, defaultLayoutFlow(3));
    // The topic below is added first and the one above second, so their indexes run against their
    // order on screen.
    MindMapNode *below = child(root, {60, 20}, {0, 200});
    MindMapNode *above = child(root, {60, 20}, {0, -200});
    layout();
    const QRectF rootBox = root->bounds();

    dragged = below;
    below->setIsSelected(true);
    below->setLocation({0, 300});
    // The point is far from every topic, yet a slot is found. The same point gives the other band
    // further down, so it is the dragged topic's own place that decides here.
    EXPECT_TRUE(search({1000, 1000}));
    expectSlot({5, root, 1, false});
    // The band is the lowest 50 of the root's own box, which is 80 high, and takes the full width
    // of the root.
    EXPECT_EQ(map.rearrangeMarker()->bounds(),
              QRectF(rootBox.left(), rootBox.bottom() - 50, rootBox.width(), 50));
    below->setIsSelected(false);

    dragged = above;
    above->setIsSelected(true);
    above->setLocation({0, -300});
    EXPECT_TRUE(search({1000, 1000}));
    expectSlot({6, root, 0, false});
}

TEST_F(RearrangeMarkerHitTesterTest, ManualRootsOfferTheOtherSide)
{
    root = theme(2, {0, 0});
    root->setLayout(2, 6, defaultLayoutFlow(2));
    MindMapNode *right = child(root, {60, 20}, {200, 0});
    MindMapNode *left = child(root, {60, 20}, {-200, 0});
    layout();
    ASSERT_GT(right->location().x(), 0);
    ASSERT_LT(left->location().x(), 0);
    const QRectF rootBox = root->bounds();

    dragged = right;
    right->setIsSelected(true);
    EXPECT_TRUE(search({1000, 1000}));
    expectSlot({6, root, 0, true});
    // Unlike the band of a vertical root, this one lies outside: it begins at the root's right
    // edge, reaches 50 outwards and is as high as the root.
    EXPECT_EQ(map.rearrangeMarker()->bounds(),
              QRectF(rootBox.right(), rootBox.top(), 50, rootBox.height()));
    right->setIsSelected(false);

    dragged = left;
    left->setIsSelected(true);
    EXPECT_TRUE(search({1000, 1000}));
    expectSlot({5, root, 1, true});
}

TEST_F(RearrangeMarkerHitTesterTest, FreeBranchesOfferOnlyNestedSlotsAndNoneNextToARadialOne)
{
    root = theme(1, {0, 0});
    p = child(root, {60, 20}, {300, 0});
    // The root arranges freely and has no slots for its own children; p's own mode is what brings
    // a strict column into the map.
    p->setDefaultLayoutMode(2);
    for (int i = 0; i < 3; ++i)
        kids.append(child(p));
    dragged = child(root, {60, 20}, {-300, 300});
    layout();
    dragged->setIsSelected(true);
    const QPointF gap(box(1).center().x(), (box(0).bottom() + box(1).top()) / 2);
    EXPECT_TRUE(search(gap));
    expectSlot({0, p, 1, true});

    MindMapNode *radial = child(root, {60, 20}, {-300, -300});
    // A radial topic beside p is enough to withdraw the slots inside p, although p keeps its mode.
    radial->setDefaultLayoutMode(7);
    layout();
    EXPECT_FALSE(search(gap));
}

TEST_F(RearrangeMarkerHitTesterTest, SlotsDeepDownAChainAreFoundOnABiggerStack)
{
    root = theme(2, {0, 0});
    MindMapNode *deepest = root;
    for (int level = 0; level < 450; ++level)
        deepest = child(deepest, {30, 20});
    // Elements of a braced list are evaluated from left to right, so kids[0] is the first child.
    // Two are needed at the bottom of the chain to make a gap to look for.
    kids = {child(deepest), child(deepest)};
    dragged = child(root, {60, 20});
    layout();
    dragged->setIsSelected(true);
    ASSERT_LT(box(0).bottom(), box(1).top());
    const QPointF gap(box(1).center().x(), (box(0).bottom() + box(1).top()) / 2);

    // On this thread the search stops at the depth limit and says so.
    EXPECT_FALSE(
        RearrangeMarkerHitTester::hitTestRearrangeMarker(&map, root, dragged, {dragged}, gap));
    // Tells the caller that false here means the search was cut short, not that there is no slot.
    EXPECT_TRUE(RearrangeMarkerHitTester::lastSearchReachedDepthLimit());
    // The engine then searches again on a thread whose stack fits the chain.
    EXPECT_TRUE(search(gap));
    expectSlot({0, deepest, 1, true});
}

TEST_F(RearrangeMarkerHitTesterTest, ListBranchesOfferColumnsAtEveryLevel)
{
    buildBranch(4);
    ASSERT_LT(box(0).bottom(), box(1).top());
    qreal midX = box(1).center().x();
    const QRectF first = p->bounds();
    expectSlots({
        {gapAbove(0, 1), {0, p, 1, true}},
        {gapAbove(1, 2), {0, p, 2, true}},
        {{midX, box(0).top() - 6}, {1, p, 0, true}},
        {{midX, box(2).bottom() + 6}, {3, p, 2, true}},
        // The root's own column: above its first child.
        {{first.center().x(), first.top() - 4}, {1, root, 0, true}},
    });

    // Growing upward, the column begins at the bottom: its ends show kinds 4 and 2.
    root->setLayout(4, 4, 1);
    layout();
    ASSERT_LT(box(1).bottom(), box(0).top());
    // The relayout may move the column sideways, so its middle is read again.
    midX = box(1).center().x();
    expectSlots({
        {gapAbove(1, 0), {0, p, 1, true}},
        {{midX, box(2).top() - 6}, {2, p, 2, true}},
        {{midX, box(0).bottom() + 6}, {4, p, 0, true}},
    });

    // No slot next to a dragged sibling.
    kids.at(1)->setIsSelected(true);
    // This gap was offered a moment ago; selecting child 1 takes it away.
    EXPECT_FALSE(search(gapAbove(1, 0)));
}

TEST_F(RearrangeMarkerHitTesterTest, TopDownRootsOfferARow)
{
    root = theme(5, {0, 0});
    for (int i = 0; i < 3; ++i)
        kids.append(child(root, {60, 20}));
    dragged = theme(1, {3000, 3000});
    layout();
    ASSERT_LT(box(0).right(), box(1).left());
    const qreal midY = box(1).center().y();
    expectSlots({
        {{(box(0).right() + box(1).left()) / 2, midY}, {0, root, 1, false}},
        {{(box(1).right() + box(2).left()) / 2, midY}, {0, root, 2, false}},
        {{box(0).left() - 6, midY}, {1, root, 0, false}},
        {{box(2).right() + 6, midY}, {3, root, 2, false}},
    });

    // Right to left, the row begins at the right: its ends show kinds 4 and 2.
    root->setLayout(5, 0, 2);
    layout();
    ASSERT_LT(box(1).right(), box(0).left());
    // midY is still the value from before the change: turning the row round mirrors it but is
    // expected to leave its height alone.
    expectSlots({
        {{(box(1).right() + box(0).left()) / 2, midY}, {0, root, 1, false}},
        {{box(0).right() + 6, midY}, {4, root, 0, false}},
        {{box(2).left() - 6, midY}, {2, root, 2, false}},
    });
}

TEST_F(RearrangeMarkerHitTesterTest, TopDownColumnsRunAwayFromTheRoot)
{
    buildBranch(5);
    ASSERT_LT(box(0).bottom(), box(1).top());
    qreal midX = box(1).center().x();
    expectSlots({
        {gapAbove(0, 1), {0, p, 1, true}},
        {{midX, box(0).top() - 6}, {1, p, 0, true}},
        {{midX, box(2).bottom() + 6}, {3, p, 2, true}},
    });

    // Turns the tree over, so that p's column grows upward, away from the root, and its ends
    // change from kinds 1 and 3 to 4 and 2.
    root->setLayout(5, 4, 3);
    layout();
    ASSERT_LT(box(1).bottom(), box(0).top());
    midX = box(1).center().x();
    expectSlots({
        {gapAbove(1, 0), {0, p, 1, true}},
        {{midX, box(2).top() - 6}, {2, p, 2, true}},
        {{midX, box(0).bottom() + 6}, {4, p, 0, true}},
    });
}

TEST_F(RearrangeMarkerHitTesterTest, LinearRootsOfferTheirAxisAndTheSidesOfInterlockedChildren)
{
    root = theme(6, {0, 0}, {100, 40});
    // The first child is wider than the others so that it reaches over the second, which stands on
    // the other side of the axis.
    kids = {child(root, {100, 20}), child(root, {60, 20}), child(root, {60, 20})};
    dragged = theme(1, {3000, 3000});
    layout();
    ASSERT_EQ(root->layoutDirection(), 8);
    // The first two interlock: no gap between them, but the first one's side stands for it.
    ASSERT_GT(box(0).right(), box(1).left());
    ASSERT_LT(box(1).right(), box(2).left());
    const qreal firstY = box(0).center().y();
    // At the first child's own height, a point 6 past its right side already counts as the gap
    // before the second, with index 1. The second and third do leave room between them, so the
    // middle of that gap is used.
    expectSlots({
        {{box(0).right() + 6, firstY}, {0, root, 1, false}},
        {{(box(1).right() + box(2).left()) / 2, box(1).center().y()}, {0, root, 2, false}},
        {{box(0).left() - 6, firstY}, {1, root, 0, false}},
        {{box(2).right() + 6, box(2).center().y()}, {3, root, 2, false}},
    });

    // Right to left, the leading side is the right one.
    root->setLayout(6, 8, 2);
    layout();
    ASSERT_LT(box(0).left(), box(1).right());
    // Mirrored: the point left of the first child now leads to index 1, and the one on its right
    // is the opening end, shown as kind 4.
    expectSlots({
        {{box(0).left() - 6, box(0).center().y()}, {0, root, 1, false}},
        {{box(0).right() + 6, box(0).center().y()}, {4, root, 0, false}},
    });
}

TEST_F(RearrangeMarkerHitTesterTest, LinearColumnsGrowAwayFromTheAxis)
{
    // p is the first child: above the axis, so its children stack upward.
    buildBranch(6);
    ASSERT_LT(p->location().y(), root->location().y());
    ASSERT_LT(box(1).bottom(), box(0).top());
    // Read after the layout, because the children's place follows from the side of the axis p was
    // put on.
    qreal midX = box(1).center().x();
    expectSlots({
        {gapAbove(1, 0), {0, p, 1, true}},
        {{midX, box(2).top() - 6}, {2, p, 2, true}},
        {{midX, box(0).bottom() + 6}, {4, p, 0, true}},
    });

    // Every child below the axis: the column runs downward.
    root->setLayout(6, 5, 3);
    layout();
    ASSERT_GT(p->location().y(), root->location().y());
    ASSERT_LT(box(0).bottom(), box(1).top());
    midX = box(1).center().x();
    expectSlots({
        {gapAbove(0, 1), {0, p, 1, true}},
        {{midX, box(2).bottom() + 6}, {3, p, 2, true}},
    });
}

TEST_F(RearrangeMarkerHitTesterTest, MatrixCellsTakeAPlaceOrNewChildren)
{
    root = theme(8, {0, 0}, {100, 30});
    QList<MindMapNode *> rows;
    for (int i = 0; i < 2; ++i) {
        // kids holds the cells row by row: 0 and 1 belong to the first row, 2 and 3 to the second.
        rows.append(child(root, {70, 20}));
        kids.append(child(rows[i], {60, 20}));
        kids.append(child(rows[i], {80, 20}));
    }
    MindMapNode *outside = theme(1, {3000, 3000});
    dragged = outside;
    layout();
    const QRectF cell = box(0);
    const QRectF next = box(1);
    const QRectF row = rows[0]->bounds();
    const QRectF lastRow = rows[1]->bounds();
    // Makes sure the row's topic and its first cell stand side by side, so that points near the
    // row's right end are not taken for the cell.
    ASSERT_LT(row.right(), cell.center().x());
    expectSlots({
        // Leading half: before the cell; trailing half: a child of the cell.
        {{cell.left() + 10, cell.center().y()}, {0, rows[0], 0, true}},
        {{cell.right() - 10, cell.center().y()}, {8, kids[0], 0, true}},
        {{next.left() + 10, next.center().y()}, {0, rows[0], 1, true}},
        {{lastRow.left() + 10, lastRow.center().y()}, {0, root, 1, true}},
        {{row.right() - 10, row.center().y()}, {8, rows[0], 0, true}},
        // Beside a leaf cell: a child of it.
        {{cell.right() + 20, cell.center().y()}, {7, kids[0], 0, true}},
        // The ends of the rows.
        {{row.center().x(), row.top() - 4}, {1, root, 0, true}},
        {{lastRow.center().x(), lastRow.bottom() + 6}, {3, root, 1, true}},
    });
    // Searched once more, because the marker still shows the last case of the list above.
    search({cell.right() + 20, cell.center().y()});
    // The marker begins 2 inside the cell's right edge and is 40 + 16 = 56 wide, with the height
    // of the cell.
    EXPECT_EQ(map.rearrangeMarker()->bounds(),
              QRectF(cell.right() - 2, cell.top(), 40 + 16, cell.height()));

    // A cell dragged further along its column takes the place of the one it is dropped on;
    // past the last one there is no such place, and its own parent offers nothing.
    MindMapNode *third = child(rows[0], {60, 20});
    layout();
    dragged = kids[0];
    dragged->setIsSelected(true);
    const QRectF middle = box(1);
    const QRectF firstRow = rows[0]->bounds();
    // A topic from outside got index 1 at this same place. The dragged cell sits before it in the
    // list, so the index is 2: once the cell has left position 0, that puts it at position 1,
    // where the other one was.
    expectSlots({{{middle.left() + 10, middle.center().y()}, {0, rows[0], 2, true}}});
    // (Its lower part lies in the slot above the next row's first cell.)
    EXPECT_FALSE(search({third->bounds().left() + 10, third->bounds().top() + 4}));
    // The trailing half of a row's topic offered an outside topic a place as a child; the dragged
    // cell is already a child of this row, so nothing is offered.
    EXPECT_FALSE(search({firstRow.right() - 10, firstRow.center().y()}));
    dragged->setIsSelected(false);

    // Right to left, the trailing half is the left one.
    dragged = outside;
    root->setLayout(8, 5, 2);
    layout();
    const QRectF mirrored = box(0);
    // The 1 leaves room for borders that touch or overlap slightly.
    ASSERT_LT(mirrored.right(), rows[0]->bounds().left() + 1);
    // Making the topic a child of the cell shows as kind 9 on this side instead of 8, while the
    // place before the cell and the one beside it keep kinds 0 and 7.
    expectSlots({
        {{mirrored.left() + 10, mirrored.center().y()}, {9, kids[0], 0, true}},
        {{mirrored.right() - 10, mirrored.center().y()}, {0, rows[0], 0, true}},
        {{mirrored.left() - 20, mirrored.center().y()}, {7, kids[0], 0, true}},
    });
}

} // namespace
