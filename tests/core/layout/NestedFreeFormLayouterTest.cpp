/*
 * Checks the free-form layout, which leaves topics where they were put and only measures the box
 * around their branch. The tests place topics by hand, run layout() and compare locations, branch
 * boxes and line ends. Nested in a strict layout, a free-form branch is moved as a whole, and a
 * borderless topic under the baseline style gets a connection point of its own.
 */
#include "LayoutTestSupport.h"

#include "core/styles/MindMapStyle.h"
#include "core/support/ValueForms.h"

using FreeFormLayoutTest = LayoutTest;

TEST_F(FreeFormLayoutTest, NothingMovesAndTheBoxCoversTheBranch)
{
    MindMapNode *main = theme(0, QPointF(10, 20));
    MindMapNode *a = child(main, {60, 20}, QPointF(300, -200));
    MindMapNode *b = child(main, {60, 20}, QPointF(-250, 120));
    MindMapNode *a1 = child(a, {40, 30}, QPointF(500, -300));
    layout();
    EXPECT_EQ(main->location(), QPointF(10, 20));
    EXPECT_EQ(a->location(), QPointF(300, -200));
    EXPECT_EQ(b->location(), QPointF(-250, 120));
    EXPECT_EQ(a1->location(), QPointF(500, -300));
    // b sets the left side at -250 - 30 = -280 and the bottom at 120 + 10 = 130; a1 sets the top
    // at -300 - 15 = -315 and the right side at 500 + 20 = 520.
    EXPECT_EQ(branchBox(main), QRectF(QPointF(-280, -315), QPointF(520, 130)));
    EXPECT_EQ(main->autoLayoutFlow(), 0u);
    EXPECT_EQ(a->autoLayoutFlow(), 0u);
    EXPECT_EQ(path(a).p0, main->location());
    EXPECT_EQ(path(a1).p3, a1->location());
}

TEST_F(FreeFormLayoutTest, NestedBranchMovesRigidlyToItsSlot)
{
    MindMapNode *main = theme(2);
    main->setLayout(2, 2, 0);
    MindMapNode *root = child(main, {60, 20}, QPointF(1000, 1000));
    root->setDefaultLayoutMode(1);
    MindMapNode *x = child(root, {60, 20}, QPointF(1100, 900));
    MindMapNode *y = child(root, {60, 20}, QPointF(1000, 1200));
    // Layout twice: a box measured before the branch moved must not shift it again.
    for (int run = 0; run < 2; ++run) {
        layout();
        NestedNodeLayouter::layoutMindMap(&map);
        EXPECT_EQ(x->location() - root->location(), QPointF(100, -100));
        EXPECT_EQ(y->location() - root->location(), QPointF(0, 200));
        const QRectF box = branchBox(root);
        // Relative to root, the branch runs from -30 to 130 across and from -110 to 210 down,
        // which gives 160 x 320. It then starts 50 past the theme's right edge at 40.
        EXPECT_EQ(box.size(), QSizeF(160, 320));
        EXPECT_DOUBLE_EQ(rectMinX(box), 40 + 50);
        EXPECT_DOUBLE_EQ(rectMidY(box), 0);
    }
}

TEST_F(FreeFormLayoutTest, CollapsedTopicMeasuresItself)
{
    MindMapNode *main = theme(1);
    MindMapNode *folded = child(main, {60, 20}, QPointF(200, 0));
    child(folded, {60, 20}, QPointF(900, 900));
    folded->setCollapsed(true);
    layout();
    EXPECT_EQ(folded->measuredSize(), QSizeF(60, 20));
    EXPECT_EQ(folded->layoutOffset(), QPointF(30, 10));
}

TEST_F(FreeFormLayoutTest, BaselineBorderlessTopicConnectsAtItsLowerOuterCorner)
{
    map.style()->setPropCustomized(MindMapStylePropConnectionStyle, true);
    map.style()->setConnectionStyle(connectionStyleBaseline);
    MindMapNode *main = theme(1);
    MindMapNode *root = child(main, {60, 20}, QPointF(-200, 0));
    root->setDefaultLayoutMode(1);
    root->style()->changeBorderStyle(sbsNone);
    child(root, {60, 20}, QPointF(-400, 0));
    layout();
    const double width = path(root).leadOutWidth;
    // root lies left of the theme, so its outer side is the left edge, at -200 - 30 = -230. Half
    // the line's width puts the line just under the topic's bottom edge.
    EXPECT_EQ(root->connectionPoint(),
              QPointF(-200 - root->size().width() / 2, root->size().height() / 2 + width / 2));
}
