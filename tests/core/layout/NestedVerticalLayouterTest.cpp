#include "LayoutTestSupport.h"

#include "core/layout/NestedVerticalLayouter.h"

using VerticalLayoutTest = LayoutTest;

TEST_F(VerticalLayoutTest, ThemeSplitsItsChildrenBetweenAnUpperAndALowerRow)
{
    // Three children 100 wide at the level-0 gap 32: T = 364, two reach half (232 >= 182) and
    // are nearer the middle than one, so the lower row holds the third alone.
    MindMapNode *main = theme(3);
    QList<MindMapNode *> kids;
    for (int i = 0; i < 3; ++i)
        kids.append(child(main, {100, 20}));
    layout();
    NestedNodeLayouter driver(&map);
    auto *layouter = static_cast<NestedVerticalLayouter *>(driver.layouterForLayoutNode(main));
    layouter->measureBranch(main, 0);
    EXPECT_EQ(layouter->firstBottomNode(), 2);
    EXPECT_EQ(layouter->topRowSize(), QSizeF(232, 80));
    EXPECT_EQ(layouter->bottomRowSize(), QSizeF(100, 80));
    EXPECT_EQ(main->measuredSize(), QSizeF(232 + 4, 40 + 80 + 80));

    EXPECT_EQ(main->location(), QPointF(0, 0));
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(rectMaxY(kids[i]->bounds()), rectMinY(main->bounds()) - 60);
        EXPECT_EQ(kids[i]->autoLayoutFlow(), 9u);
        EXPECT_EQ(path(kids[i]).pathDirection, 4u);
    }
    EXPECT_DOUBLE_EQ(rectMinX(kids[1]->bounds()) - rectMaxX(kids[0]->bounds()), 32);
    EXPECT_DOUBLE_EQ(kids[0]->location().x(), -(100 + 32) / 2.0);
    EXPECT_DOUBLE_EQ(rectMinY(kids[2]->bounds()), rectMaxY(main->bounds()) + 60);
    EXPECT_DOUBLE_EQ(kids[2]->location().x(), 0);
    EXPECT_EQ(kids[2]->autoLayoutFlow(), 5u);
    EXPECT_EQ(path(kids[2]).pathDirection, 3u);
    EXPECT_EQ(main->layoutOffset(), QPointF(118, 20 + 80));
}

TEST_F(VerticalLayoutTest, DirectionTopPutsTheRowAbove)
{
    MindMapNode *main = theme(3);
    main->setLayout(3, 4, 0);
    MindMapNode *a = child(main);
    MindMapNode *b = child(main);
    MindMapNode *a1 = child(a);
    MindMapNode *a2 = child(a);
    layout();
    EXPECT_DOUBLE_EQ(rectMaxY(a->bounds()), rectMinY(main->bounds()) - 60);
    EXPECT_DOUBLE_EQ(rectMaxY(a1->bounds()), rectMinY(a->bounds()) - 60);
    for (MindMapNode *node : {a, b, a1, a2}) {
        EXPECT_EQ(node->autoLayoutFlow(), 9u);
        EXPECT_EQ(path(node).pathDirection, 4u);
    }
    EXPECT_FALSE(NestedNodeLayouter::isNodeAutoFlowTopDown(a));
    EXPECT_DOUBLE_EQ(rectMinX(a2->bounds()) - rectMaxX(a1->bounds()), 15);
    // Lines leave the parent's near edge and the child's connection point faces on up.
    EXPECT_DOUBLE_EQ(path(a).p0.y(), -(20 - main->borderInset()));
    EXPECT_DOUBLE_EQ(a->connectionPoint().y(), a->location().y() - (10 - a->borderInset()));
    EXPECT_DOUBLE_EQ(path(a).p1.y(), path(a).p0.y() - 36);
}

TEST_F(VerticalLayoutTest, ManualRootIsCentredAsAWholeByAHorizontalParent)
{
    MindMapNode *main = theme(2);
    main->setLayout(2, 2, 0);
    MindMapNode *root = child(main, {60, 20});
    root->setLayout(3, 6, 0);
    MindMapNode *up = child(root, {60, 20}, QPointF(0, -100));
    MindMapNode *down = child(root, {60, 30}, QPointF(0, 100));
    layout();
    EXPECT_LT(up->location().y(), root->location().y());
    EXPECT_GT(down->location().y(), root->location().y());
    // One child in the theme's column: its slot is centred on the theme, 50 to its right.
    const QRectF box = branchBox(root);
    // Two expanded children widen the cell by 4.
    EXPECT_EQ(box.size(), QSizeF(60 + 4, 20 + 80 + 90));
    EXPECT_DOUBLE_EQ(rectMidY(box), 0);
    EXPECT_DOUBLE_EQ(rectMinX(box), 40 + 50);
    // The horizontal parent's line ends at the cell's near edge.
    EXPECT_DOUBLE_EQ(path(root).p3.x(), 40 + 50 + root->borderInset());
}

TEST_F(VerticalLayoutTest, LineToANestedRootEndsAtItsCentre)
{
    MindMapNode *main = theme(3);
    main->setLayout(3, 5, 0);
    MindMapNode *nested = child(main);
    nested->setLayout(2, 2, 0);
    child(nested);
    layout();
    EXPECT_EQ(path(nested).p3, nested->location());
    EXPECT_FALSE(path(nested).hasLeadOut);
    EXPECT_EQ(nested->connectionPoint(), nested->location());
    EXPECT_DOUBLE_EQ(rectMinY(branchBox(nested)), rectMaxY(main->bounds()) + 60);
}
