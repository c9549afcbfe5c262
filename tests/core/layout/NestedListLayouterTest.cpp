/*
 * Lays out small maps in modes 4 (indented list), 5 (row on a bus) and 6 (children on stems along
 * an axis) and compares rectangles and connection points with numbers worked out by hand. A node's
 * location is its centre and y grows downwards, so a 100 x 24 root at the origin spans -50 to 50
 * and -12 to 12. Sizes, modes and styles have to be set before layout(), since bounds, paths and
 * measured sizes are its results. Some linear tests then measure the root again through a driver
 * of their own, to read values held by the layouter.
 */
#include "LayoutTestSupport.h"

#include "core/layout/NestedLinearLayouter.h"
#include "core/layout/NestedListLayouter.h"
#include "core/layout/NestedTopDownLayouter.h"
#include "core/styles/MindMapStyle.h"

using ListLayoutTest = LayoutTest;

TEST_F(ListLayoutTest, ChildrenFollowInAnIndentedColumnOnATrunk)
{
    MindMapNode *main = theme(4, {0, 0}, {100, 24});
    MindMapNode *a = child(main, {60, 20});
    MindMapNode *b = child(main, {50, 30});
    MindMapNode *c = child(main, {70, 20});
    layout();
    // Each of the three rows has a gap of 6 above it, and the first has 3 more. The indent of 30
    // plus the widest child, 70, comes to exactly the root's own width of 100.
    EXPECT_EQ(main->measuredSize(), QSizeF(100, 24 + 70 + 18 + 3));
    // The first cell starts 9 below the root, indented 30 from its left edge.
    EXPECT_EQ(a->bounds(), QRectF(-50 + 30, 12 + 9, 60, 20));
    EXPECT_EQ(b->bounds(), QRectF(-20, 21 + 26, 50, 30));
    EXPECT_EQ(c->bounds(), QRectF(-20, 47 + 36, 70, 20));
    // One trunk 10 inside the root's edge, from its centre line down through each child's line.
    EXPECT_EQ(path(a).leadInPoint, QPointF(-40, 0));
    EXPECT_EQ(path(a).p0, QPointF(-40, a->location().y()));
    EXPECT_EQ(path(a).p3, a->location());
    // A child's path carries just the piece of trunk from the previous sibling's line to its own,
    // so the trunk is unbroken only if each lead-in equals the p0 of the path before it.
    EXPECT_EQ(path(b).leadInPoint, QPointF(-40, a->location().y()));
    EXPECT_EQ(path(c).leadInPoint, QPointF(-40, b->location().y()));
    for (MindMapNode *node : {a, b, c}) {
        EXPECT_EQ(path(node).pathDirection, 1u);
        EXPECT_TRUE(path(node).hasLeadIn());
        EXPECT_EQ(node->autoLayoutFlow(), 5u);
        EXPECT_EQ(node->autoAlignment(), 2);
    }
    // The offset runs from the top left corner of the measured box to the root's centre; nothing
    // lies left of or above the root, so it is half the root's size.
    EXPECT_EQ(main->layoutOffset(), QPointF(50, 12));
}

TEST_F(ListLayoutTest, FlowAndDirectionMirrorTheOutline)
{
    struct Case
    {
        LayoutDirection direction;
        LayoutFlow flow;
        LayoutFlow autoFlow;
        unsigned pathDirection;
    };
    double y = 0;
    // The auto flow packs both axes into bits: 1 or 2 for left to right or right to left, plus 4
    // or 8 for downwards or upwards. Direction 4 with flow 2 thus gives 8 + 2 = 10. The path
    // direction follows the horizontal part alone.
    for (const Case &c : {Case {5, 2, 6, 2}, Case {4, 1, 9, 1}, Case {4, 2, 10, 2}}) {
        // Each case is a theme of its own, far from the others.
        y += 1000;
        MindMapNode *main = theme(4, {0, y}, {100, 24});
        main->setLayout(4, c.direction, c.flow);
        MindMapNode *a = child(main, {60, 20});
        MindMapNode *a1 = child(a, {40, 20});
        layout();
        const bool ltr = c.flow != 2;
        const bool down = c.direction != 4;
        for (MindMapNode *node : {a, a1}) {
            EXPECT_EQ(node->autoLayoutFlow(), c.autoFlow);
            EXPECT_EQ(path(node).pathDirection, c.pathDirection);
            EXPECT_EQ(node->autoAlignment(), ltr ? 2 : 3);
        }
        const QRectF r = main->bounds();
        // The indent adds up per level, 30 + 30 = 60, from the edge where the reading direction
        // starts.
        if (ltr)
            EXPECT_DOUBLE_EQ(rectMinX(a1->bounds()), rectMinX(r) + 60);
        else
            EXPECT_DOUBLE_EQ(rectMaxX(a1->bounds()), rectMaxX(r) - 60);
        if (down)
            EXPECT_DOUBLE_EQ(rectMinY(a->bounds()), rectMaxY(r) + 9);
        else
            EXPECT_DOUBLE_EQ(rectMaxY(a->bounds()), rectMinY(r) - 9);
    }
}

TEST_F(ListLayoutTest, NestedTopDownChildIsCentredInItsCell)
{
    MindMapNode *main = theme(4, {0, 0}, {100, 24});
    MindMapNode *nested = child(main, {60, 20});
    nested->setDefaultLayoutMode(5);
    MindMapNode *k1 = child(nested, {40, 20});
    MindMapNode *k2 = child(nested, {40, 20});
    MindMapNode *after = child(main, {60, 20});
    layout();
    // The nested branch is 100 wide (two 40s and a gap of 20) and 20 + 60 + 20 tall.
    EXPECT_EQ(nested->measuredSize(), QSizeF(100, 100));
    const double cellX = -50 + 30;
    // The cell is as wide as the whole nested branch, so the 60 wide topic is centred at -20 + 50
    // = 30 while its children fill the cell from -20 to 80.
    EXPECT_DOUBLE_EQ(nested->location().x(), cellX + 50);
    EXPECT_DOUBLE_EQ(rectMinY(nested->bounds()), 12 + 9);
    EXPECT_DOUBLE_EQ(rectMinX(k1->bounds()), cellX);
    EXPECT_DOUBLE_EQ(rectMaxX(k2->bounds()), cellX + 100);
    // The trunk stays at x = -40 and branches off at the height of the nested topic itself, not at
    // the middle of its 100 tall cell.
    EXPECT_EQ(path(nested).p0, QPointF(cellX - 20, nested->location().y()));
    EXPECT_DOUBLE_EQ(rectMinY(after->bounds()), 21 + 100 + 6);
}

using TopDownLayoutTest = LayoutTest;

TEST_F(TopDownLayoutTest, ChildrenStandInARowOnABus)
{
    MindMapNode *main = theme(5, {0, 0}, {120, 40});
    MindMapNode *a = child(main, {80, 20});
    MindMapNode *b = child(main, {100, 30});
    MindMapNode *c = child(main, {80, 20});
    MindMapNode *b1 = child(b, {50, 20});
    layout();
    // D = 80 + 100 + 80 + 2 x 20 = 300, centred under the root.
    EXPECT_DOUBLE_EQ(rectMinX(a->bounds()), -150);
    EXPECT_DOUBLE_EQ(rectMinX(b->bounds()), -150 + 100);
    EXPECT_DOUBLE_EQ(rectMaxX(c->bounds()), 150);
    for (MindMapNode *node : {a, b, c}) {
        // The tops line up at y = 80 whatever the topics' heights. The bus lies 15 below the
        // root's bottom edge, and each stem drops from it to a topic's top centre.
        EXPECT_DOUBLE_EQ(rectMinY(node->bounds()), 20 + 60);
        const QPointF top(node->location().x(), rectMinY(node->bounds()));
        EXPECT_EQ(path(node).p0, QPointF(node->location().x(), 20 + 15));
        EXPECT_EQ(path(node).p3, top);
        EXPECT_EQ(node->connectionPoint(), top);
        // The lead-in point is filled in although the path reports no lead-in, so the point alone
        // does not tell whether there is one.
        EXPECT_EQ(path(node).leadInPoint, QPointF(0, 35));
        EXPECT_EQ(path(node).pathDirection, 3u);
        EXPECT_FALSE(path(node).hasLeadIn());
    }
    EXPECT_EQ(main->connectionPoint(), QPointF(0, 20));
    // Under a child its own children form a list indented 30.
    EXPECT_DOUBLE_EQ(rectMinX(b1->bounds()), rectMinX(b->bounds()) + 30);
    // This list starts 6 below its parent, not the 9 used below a root of mode 4. It reaches 30 +
    // 50 = 80 across, inside b's own width of 100, so it does not widen the row.
    EXPECT_DOUBLE_EQ(rectMinY(b1->bounds()), rectMaxY(b->bounds()) + 6);
    EXPECT_EQ(path(b1).pathDirection, 1u);
    // The tallest cell sets the row's height: b with its list takes 30 + 6 + 20 = 56, against 20
    // for a and c.
    EXPECT_EQ(main->measuredSize(), QSizeF(300, 40 + 60 + 30 + 6 + 20));
    EXPECT_EQ(main->layoutOffset(), QPointF(150, 20));
}

TEST_F(TopDownLayoutTest, DirectionTopPutsTheRowAbove)
{
    MindMapNode *main = theme(5, {0, 0}, {120, 40});
    main->setLayout(5, 4, 3);
    MindMapNode *a = child(main, {80, 20});
    layout();
    EXPECT_DOUBLE_EQ(rectMaxY(a->bounds()), -20 - 60);
    EXPECT_EQ(path(a).p0, QPointF(a->location().x(), -35));
    EXPECT_EQ(path(a).pathDirection, 4u);
    EXPECT_EQ(a->autoLayoutFlow(), 9u);
}

using LinearLayoutTest = LayoutTest;

TEST_F(LinearLayoutTest, AlternatingChildrenStandOnStemsAboveAndBelow)
{
    MindMapNode *main = theme(6, {0, 0}, {100, 40});
    // Direction 7 alternates the sides, beginning above the axis.
    main->setLayout(6, 7, 3);
    QList<MindMapNode *> kids;
    for (int i = 0; i < 4; ++i)
        kids.append(child(main, {60, 20 + 10.0 * i}));
    layout();
    double x = 50 + 20;
    double prevX = 0;
    for (int i = 0; i < 4; ++i) {
        MindMapNode *k = kids[i];
        const bool above = i % 2 == 0;
        EXPECT_EQ(k->autoLayoutFlow(), above ? 9u : 5u) << i;
        EXPECT_DOUBLE_EQ(rectMinX(k->bounds()), x) << i;
        if (above)
            EXPECT_DOUBLE_EQ(rectMaxY(k->bounds()), -24) << i;
        else
            EXPECT_DOUBLE_EQ(rectMinY(k->bounds()), 24) << i;
        EXPECT_EQ(path(k).p0, QPointF(k->location().x(), 0));
        EXPECT_EQ(path(k).p3, k->location());
        // The axis is built from pieces as well: each starts at the previous child's stem, and the
        // first at the root's centre, hence the initial 0 in prevX.
        EXPECT_EQ(path(k).leadInPoint, QPointF(prevX, 0));
        prevX = k->location().x();
        x += 60 + 20;
    }
    // Above: the tallest (40) + 24; below: 50 + 24.
    NestedNodeLayouter driver(&map);
    // The row height is read from the layouter and not from a node, so the branch is measured here
    // first. The unchecked cast relies on main being in mode 6.
    auto *layouter = static_cast<NestedLinearLayouter *>(driver.layouterForLayoutNode(main));
    layouter->measureBranch(main, 0);
    EXPECT_EQ(layouter->topRowHeight(), 64);
    EXPECT_EQ(main->measuredSize(), QSizeF(4 * 80 + 100, 64 + 74));
}

TEST_F(LinearLayoutTest, CompactChildrenInterlock)
{
    MindMapNode *main = theme(6, {0, 0}, {100, 40});
    MindMapNode *a = child(main, {100, 20});
    MindMapNode *b = child(main, {60, 20});
    MindMapNode *c = child(main, {60, 20});
    layout();
    EXPECT_EQ(main->layoutDirection(), 8u);
    NestedNodeLayouter driver(&map);
    auto *layouter = static_cast<NestedLinearLayouter *>(driver.layouterForLayoutNode(main));
    layouter->measureBranch(main, 0);
    // anchor[1] = (100 - 60) / 2 + 40; anchor[2] = max(0 + 100 + 40, 60 + 30 + 40).
    EXPECT_EQ(layouter->childAnchors(), (QList<double> {0, 60, 140}));
    // Anchors are left edges relative to the first child. Here a covers 0 to 100 and b covers 60
    // to 120, so they overlap by 40 in x, while c starts 40 after a's right edge.
    EXPECT_DOUBLE_EQ(rectMinX(b->bounds()) - rectMinX(a->bounds()), 60);
    EXPECT_DOUBLE_EQ(rectMinX(c->bounds()) - rectMinX(a->bounds()), 140);
    EXPECT_EQ(main->measuredSize().width(), 140 + 20 + 60 + 100);
}

TEST_F(LinearLayoutTest, DirectionTopPutsEveryChildAbove)
{
    MindMapNode *main = theme(6, {0, 0}, {100, 40});
    main->setLayout(6, 4, 3);
    child(main, {60, 20});
    MindMapNode *tall = child(main, {60, 50});
    layout();
    NestedNodeLayouter driver(&map);
    auto *layouter = static_cast<NestedLinearLayouter *>(driver.layouterForLayoutNode(main));
    layouter->measureBranch(main, 0);
    EXPECT_EQ(layouter->topRowHeight(), 50 + 24);
    // With no lower row, only the root's lower half, 20, lies below the axis.
    EXPECT_EQ(main->measuredSize().height(), 74 + 20);
    EXPECT_DOUBLE_EQ(rectMaxY(tall->bounds()), -24);
    EXPECT_EQ(main->layoutOffset().y(), 74);
}

TEST_F(ListLayoutTest, BaselineLinesRunUnderBorderlessTopics)
{
    map.style()->setPropCustomized(MindMapStylePropConnectionStyle, true);
    map.style()->setConnectionStyle(connectionStyleBaseline);
    MindMapNode *main = theme(4, {0, 0}, {100, 24});
    MindMapNode *a = child(main, {60, 20});
    MindMapNode *b = child(main, {50, 20});
    a->style()->changeBorderStyle(sbsNone);
    layout();
    // The thickness is read back from the path, so the checks hold for whatever width the style
    // gives. The underline's centre lies half a thickness below the topic's bottom edge: a width
    // of 2 would put it 10 + 1 = 11 below a's centre.
    const double width = path(a).leadOutWidth;
    // The underline: from the trunk to the near edge, on along the bottom to the far edge.
    const double y = a->location().y() + (20 + width) * 0.5;
    EXPECT_EQ(path(a).p0, QPointF(-40, y));
    EXPECT_EQ(path(a).p3, QPointF(rectMinX(a->bounds()), y));
    EXPECT_EQ(path(a).leadOutPoint, QPointF(rectMaxX(a->bounds()), y));
    EXPECT_TRUE(path(a).hasLeadOut);
    EXPECT_EQ(a->connectionPoint(), path(a).p3);
    // The line's thickness counts in the height of the first cell (from 12 + 9), and the next
    // trunk piece starts at the underline.
    EXPECT_EQ(a->measuredSize().height(), 20 + width);
    EXPECT_DOUBLE_EQ(rectMinY(b->bounds()), 21 + 20 + width + 6);
    EXPECT_EQ(path(b).leadInPoint, QPointF(-40, y));
    EXPECT_EQ(path(b).p3, b->location());
}
