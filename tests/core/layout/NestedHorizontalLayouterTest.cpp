/*
 * Checks the strict-horizontal layout: how children are split between a right and a left column,
 * the gaps between them, and how the lines to them run. Most tests build a branch, call layout()
 * and compare places; where the split itself matters, Measured measures the branch again and reads
 * the column sizes from the layouter. Throughout, flow 5 stands for a topic placed to the right of
 * its parent and 6 for one to the left.
 */
#include "LayoutTestSupport.h"

#include "core/layout/NestedHorizontalLayouter.h"

namespace {

using HorizontalLayoutTest = LayoutTest;

// Measures the root's branch with a fresh driver and hands back its layouter.
struct Measured
{
    explicit Measured(MindMap *map, MindMapNode *root, qint64 level = 0)
        : driver(map)
        , layouter(static_cast<NestedHorizontalLayouter *>(driver.layouterForLayoutNode(root)))
    {
        layouter->measureBranch(root, level);
    }
    // Must stay declared before the layouter: members are initialised in this order, and the
    // layouter is obtained from the driver.
    NestedNodeLayouter driver;
    NestedHorizontalLayouter *layouter;
};

} // namespace

TEST_F(HorizontalLayoutTest, OneChildStandsInTheRightColumnFiftyAway)
{
    MindMapNode *main = theme(2);
    MindMapNode *only = child(main);
    layout();
    EXPECT_EQ(main->location(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(rectMinX(only->bounds()), rectMaxX(main->bounds()) + 50);
    EXPECT_DOUBLE_EQ(only->location().y(), 0);
    EXPECT_EQ(only->autoLayoutFlow(), 5u);
    EXPECT_EQ(only->autoAlignment(), 2);
    // The box spans theme and column, so the theme sits left of its centre by half the column.
    EXPECT_EQ(main->measuredSize(), QSizeF(80 + 60 + 50, 40));
    EXPECT_EQ(main->layoutOffset(), QPointF(40, 20));
    EXPECT_DOUBLE_EQ(rectMidX(branchBox(main)), (60 + 50) / 2.0);

    Measured measured(&map, main);
    // An index equal to the number of children means that none goes left. The right column's width
    // counts the gap to the parent: 60 + 50 = 110.
    EXPECT_EQ(measured.layouter->firstLeftNode(), 1);
    EXPECT_EQ(measured.layouter->leftColumnSize(), QSizeF(0, 0));
    EXPECT_EQ(measured.layouter->rightColumnSize(), QSizeF(110, 20));
}

TEST_F(HorizontalLayoutTest, SplitTakesTheChildCountNearestToHalfTheHeight)
{
    // Heights 20 and 200 with the level-0 gap 26: T = 246; two children reach half, but one
    // child is nearer to the middle (|40 - 246| < |492 - 246|).
    MindMapNode *main = theme(2);
    MindMapNode *small = child(main, {60, 20});
    MindMapNode *tall = child(main, {60, 200});
    layout();
    Measured measured(&map, main);
    // Twice the column height is compared with T: one child gives 40, which is 206 away from 246,
    // while two give 492, which is 246 away.
    EXPECT_EQ(measured.layouter->firstLeftNode(), 1);
    EXPECT_EQ(measured.layouter->rightColumnSize(), QSizeF(110, 20));
    EXPECT_EQ(measured.layouter->leftColumnSize(), QSizeF(110, 200));
    EXPECT_GT(small->location().x(), 0);
    EXPECT_LT(tall->location().x(), 0);
    EXPECT_DOUBLE_EQ(rectMaxX(tall->bounds()), rectMinX(main->bounds()) - 50);
    EXPECT_EQ(tall->autoLayoutFlow(), 6u);
    EXPECT_EQ(tall->autoAlignment(), 3);
    EXPECT_EQ(path(tall).pathDirection, 2u);
    EXPECT_EQ(main->autoAlignment(), 1);
}

TEST_F(HorizontalLayoutTest, SiblingGapsFollowTheParentsLevel)
{
    MindMapNode *main = theme(2);
    main->setLayout(2, 2, 0); // right only
    MindMapNode *a = child(main);
    MindMapNode *b = child(main);
    MindMapNode *c = child(main);
    MindMapNode *c1 = child(c);
    MindMapNode *c2 = child(c);
    MindMapNode *d = child(c);
    MindMapNode *d1 = child(d);
    MindMapNode *d2 = child(d);
    layout();
    // The gap shrinks with the depth of the parent: 26 below the theme, 9 below its child c and 6
    // below the grandchild d.
    EXPECT_DOUBLE_EQ(rectMinY(b->bounds()) - rectMaxY(a->bounds()), 26);
    EXPECT_DOUBLE_EQ(rectMinY(c2->bounds()) - rectMaxY(c1->bounds()), 9);
    EXPECT_DOUBLE_EQ(rectMinY(d2->bounds()) - rectMaxY(d1->bounds()), 6);
    // A topic with two expanded children gets 6 more room in its cell.
    EXPECT_DOUBLE_EQ(d->measuredSize().height(), 20 + 6 + 20 + 6);
    EXPECT_DOUBLE_EQ(d->measuredSize().width(), 60 + 50 + 60);
    EXPECT_DOUBLE_EQ(rectMinX(d1->bounds()), rectMaxX(d->bounds()) + 50);
    EXPECT_DOUBLE_EQ(rectMinX(c1->bounds()), rectMaxX(c->bounds()) + 50);
}

TEST_F(HorizontalLayoutTest, ClockwiseFillsTheLeftColumnFromTheBottom)
{
    // Both directions share one map, so the second theme is put 1000 lower. The checks compare
    // siblings only, which makes that shift irrelevant.
    for (LayoutDirection direction : {0, 1}) {
        SCOPED_TRACE(direction);
        MindMap &m = map;
        MindMapNode *main = theme(2, QPointF(0, 1000 * direction));
        main->setLayout(2, direction, 0);
        QList<MindMapNode *> kids;
        for (int i = 0; i < 4; ++i)
            kids.append(child(main));
        layout();
        Measured measured(&m, main);
        // Four children of height 20 with gaps of 26 give T = 158. Two reach 66, doubled 132 and
        // so 26 away; three reach 112, doubled 224 and so 66 away. Two go right, and the third is
        // the first on the left.
        ASSERT_EQ(measured.layouter->firstLeftNode(), 2);
        EXPECT_LT(kids[2]->location().x(), 0);
        if (direction == 1)
            EXPECT_GT(kids[2]->location().y(), kids[3]->location().y());
        else
            EXPECT_LT(kids[2]->location().y(), kids[3]->location().y());
    }
}

TEST_F(HorizontalLayoutTest, ManualRootSendsEveryChildAfterTheFirstLeftOneLeft)
{
    MindMapNode *main = theme(1);
    MindMapNode *root = child(main, {60, 20}, QPointF(300, 0));
    root->setLayout(2, 6, 0);
    MindMapNode *leftOne = child(root, {60, 20}, QPointF(100, 0));
    // Stands right of its parent at x = 300, but follows a child that stands left of it in the
    // list, so it has to change sides.
    MindMapNode *rightOne = child(root, {60, 20}, QPointF(500, 0));
    layout();
    EXPECT_EQ(root->location(), QPointF(300, 0));
    EXPECT_LT(leftOne->location().x(), 300);
    EXPECT_LT(rightOne->location().x(), 300);
    EXPECT_EQ(rightOne->autoLayoutFlow(), 6u);
}

TEST_F(HorizontalLayoutTest, RootPlacedRightToLeftGrowsLeftRightAligned)
{
    MindMapNode *main = theme(1);
    MindMapNode *root = child(main, {60, 20}, QPointF(300, 0));
    root->setLayout(2, 0, 0);
    MindMapNode *kid = child(root);
    layout();
    // Set after layout() and followed by direct calls to the layouter, so that the branch is laid
    // out with exactly this flow. Measuring comes first because placing relies on the measured
    // sizes.
    root->setAutoLayoutFlow(6);
    NestedNodeLayouter driver(&map);
    SubLayouter *layouter = driver.layouterForLayoutNode(root);
    layouter->measureBranch(root, 1);
    layouter->layoutBranch(root, false, QPointF(0, 0), 1);
    EXPECT_DOUBLE_EQ(rectMaxX(kid->bounds()), rectMinX(root->bounds()) - 50);
    EXPECT_EQ(kid->autoAlignment(), 3);
    EXPECT_EQ(root->autoAlignment(), 3);
    EXPECT_EQ(root->autoLayoutFlow(), 6u);
    EXPECT_FALSE(NestedNodeLayouter::isNodeAutoFlowLTR(root));
}

TEST_F(HorizontalLayoutTest, HiddenChildLineEndsFurtherInWithoutLeadOut)
{
    MindMapNode *main = theme(2);
    main->setLayout(2, 2, 0);
    MindMapNode *shown = child(main);
    MindMapNode *hidden = child(main);
    for (MindMapNode *node : {shown, hidden})
        node->parentRelation()->style()->changePathStyle(relationPathStraight);
    hidden->setIsHidden(true);
    layout();
    EXPECT_DOUBLE_EQ(path(hidden).p3.x() - path(shown).p3.x(), 8);
    EXPECT_FALSE(path(hidden).hasLeadOut);
    EXPECT_TRUE(path(shown).hasLeadOut);
    EXPECT_EQ(hidden->connectionPoint(), path(hidden).p3);
    // A hidden topic takes up a small fixed cell in the column instead of its own 60 x 20.
    EXPECT_EQ(hidden->measuredSize(), QSizeF(32, 16));
}

TEST_F(HorizontalLayoutTest, RoundedPathBendsTwentyFiveBeforeTheChild)
{
    MindMapNode *main = theme(2);
    MindMapNode *kid = child(main);
    MindMapNode *grand = child(kid);
    kid->parentRelation()->style()->changePathStyle(relationPathRounded);
    grand->parentRelation()->style()->changePathStyle(relationPathOrtho);
    layout();
    const RelationPath &line = path(kid);
    EXPECT_EQ(line.bezierStyle(), RelationPath::BezierStyleRoundedOrthogonal);
    EXPECT_DOUBLE_EQ(line.p3.x(), rectMinX(kid->bounds()) + kid->borderInset());
    // The vertical part of the line sits at a fixed distance from the child's end, not halfway
    // between the two topics.
    EXPECT_DOUBLE_EQ(line.p1.x(), line.p3.x() - 25);
    EXPECT_EQ(line.p0, main->connectionPoint());
    // The grandchild's line starts where the child's lead-out ends, at its far edge.
    EXPECT_DOUBLE_EQ(kid->connectionPoint().x(), rectMaxX(kid->bounds()) - kid->borderInset());
    EXPECT_EQ(path(grand).p0, kid->connectionPoint());
    EXPECT_EQ(path(grand).bezierStyle(), RelationPath::BezierStyleOrthogonal);
    EXPECT_EQ(path(kid).leadOutPoint, kid->connectionPoint());
}

TEST_F(HorizontalLayoutTest, CentreConnectedThemeLinesBlendTowardsTheChild)
{
    MindMapNode *main = theme(2);
    main->setLayout(2, 2, 0);
    MindMapNode *kid = child(main);
    layout();
    const RelationPath &line = path(kid);
    const QPointF start(0, 0);
    EXPECT_EQ(line.p0, start);
    // The inner points mix a fixed distance of 35 with the line's end in the ratio 0.7 to 0.3. For
    // an end at x = 90, p2 would lie at 24.5 + 27 = 51.5 and p1 at 10.5 + 36.05 = 46.55.
    const double v = 35;
    const double far = 1 - 0.7;
    const double x2 = 0.7 * v + far * line.p3.x();
    EXPECT_DOUBLE_EQ(line.p2.x(), x2);
    EXPECT_DOUBLE_EQ(line.p1.x(), far * v + 0.7 * x2);
    EXPECT_EQ(line.pathDirection, 1u);

    // At the theme's edge once the theme's lines may not start at its centre.
    setConnectCTAtEgdes(true);
    map.validateElementStates();
    NestedNodeLayouter::layoutMindMap(&map);
    setConnectCTAtEgdes(false);
    EXPECT_DOUBLE_EQ(path(kid).p0.x(), 40 - main->borderInset());
    EXPECT_DOUBLE_EQ(path(kid).p1.x(), path(kid).p0.x() + 30);
    EXPECT_DOUBLE_EQ(path(kid).p2.x(), path(kid).p3.x() - 30);
}
