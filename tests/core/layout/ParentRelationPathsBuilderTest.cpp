/*
 * Checks the control points of the lines from parents to children. Each test puts topics at fixed
 * places, calls one static method of ParentRelationPathsBuilder on the theme and reads the
 * resulting path of each child. The builder also works downwards: the direction and offset of one
 * line shape the next, and some styles move the child's connection point. Tests that start from
 * the theme's connection point set it by hand first, after layout().
 */
#include "LayoutTestSupport.h"

#include "core/layout/ParentRelationPathsBuilder.h"
#include "core/support/ValueForms.h"

using PathsBuilderTest = LayoutTest;

TEST_F(PathsBuilderTest, CentredCurvesUseTheMiddleOverTwoPointZeroZeroOne)
{
    MindMapNode *main = theme(1);
    MindMapNode *right = child(main, {60, 20}, QPointF(200, 50));
    MindMapNode *below = child(main, {60, 20}, QPointF(0, 100));
    ParentRelationPathsBuilder::updateCenterConnectedPaths(main, true);

    const RelationPath &across = path(right);
    EXPECT_EQ(across.pathDirection, 1u);
    EXPECT_EQ(across.p0, QPointF(0, 0));
    // The bend lies at 200 / 2.001, about 99.95, just short of the middle. The first control point
    // has already risen by a quarter of the height, 50 / 4 = 12.5.
    EXPECT_DOUBLE_EQ(across.p1.x(), 200 / 2.001);
    EXPECT_DOUBLE_EQ(across.p1.y(), 12.5);
    EXPECT_EQ(across.p2, QPointF(200 / 2.001, 50));
    EXPECT_EQ(across.p3, QPointF(200, 50));
    EXPECT_TRUE(across.autoStraighten);
    EXPECT_FALSE(across.hasLeadOut);

    const RelationPath &down = path(below);
    EXPECT_EQ(down.pathDirection, 3u);
    EXPECT_EQ(down.p1, QPointF(0, 100 / 2.001));
    EXPECT_EQ(down.p2, QPointF(0, 100 / 2.001));
}

TEST_F(PathsBuilderTest, CentredCurvesContinueTheIncomingDirection)
{
    MindMapNode *main = theme(1);
    MindMapNode *kid = child(main, {60, 20}, QPointF(200, 0));
    // Above the child: the branch keeps the first connection's direction (right).
    MindMapNode *grand = child(kid, {60, 20}, QPointF(260, -300));
    ParentRelationPathsBuilder::updateCenterConnectedPaths(main, true);
    const RelationPath &line = path(grand);
    EXPECT_EQ(line.pathDirection, 1u);
    // The offset handed down, 200 / 2.001, is clamped to half the distance to this child.
    EXPECT_DOUBLE_EQ(line.p1.x(), 200 + 30);
    // The second control point uses the sum of both ends: 460 / 2.001, about 229.9.
    EXPECT_DOUBLE_EQ(line.p2.x(), (200 + 260) / 2.001);
}

TEST_F(PathsBuilderTest, StopsAtCollapsedTopicsAndNestedRoots)
{
    MindMapNode *main = theme(1);
    MindMapNode *folded = child(main, {60, 20}, QPointF(200, 0));
    MindMapNode *hiddenGrand = child(folded, {60, 20}, QPointF(400, 0));
    MindMapNode *list = child(main, {60, 20}, QPointF(-200, 0));
    // Its own layout mode makes this topic a nested root: the line to it is still built, but those
    // below it are left alone.
    list->setDefaultLayoutMode(4);
    MindMapNode *listed = child(list, {60, 20}, QPointF(-400, 0));
    folded->setCollapsed(true);
    // Marker values no real line here would end at, so an untouched path can be told from a
    // rebuilt one.
    path(hiddenGrand).p3 = QPointF(-1, -1);
    path(listed).p3 = QPointF(-1, -1);
    ParentRelationPathsBuilder::updateCenterConnectedPaths(main, true);
    EXPECT_EQ(path(list).p3, QPointF(-200, 0));
    EXPECT_EQ(path(listed).p3, QPointF(-1, -1));
    EXPECT_EQ(path(hiddenGrand).p3, QPointF(-1, -1));
    // Radial branches ask for every level.
    ParentRelationPathsBuilder::updateCenterConnectedPaths(main, false);
    EXPECT_EQ(path(listed).p3, QPointF(-400, 0));
}

TEST_F(PathsBuilderTest, StraightLinesLoseTheirCustomShape)
{
    MindMapNode *main = theme(1);
    MindMapNode *kid = child(main, {60, 20}, QPointF(200, 40));
    kid->parentRelation()->style()->changePathStyle(relationPathStraight);
    // Set beforehand so that the check below sees the builder clear it.
    kid->parentRelation()->setHasCustomPath(true);
    ParentRelationPathsBuilder::updateCenterConnectedPaths(main, true);
    EXPECT_FALSE(kid->parentRelation()->hasCustomPath());
    EXPECT_TRUE(path(kid).isStraightLine());
    EXPECT_EQ(path(kid).p3, QPointF(200, 40));
}

TEST_F(PathsBuilderTest, BaselineLinesRunUnderBorderlessTopics)
{
    MindMapNode *main = theme(1);
    MindMapNode *left = child(main, {60, 20}, QPointF(-200, 30));
    MindMapNode *boxed = child(main, {60, 20}, QPointF(200, 30));
    left->style()->changeBorderStyle(sbsNone);
    layout();
    // The line is 4 wide and runs along the topic's lower edge, so its middle lies half of that,
    // 2, below the bottom.
    path(left).leadOutWidth = 4;
    main->setConnectionPoint(main->location());
    ParentRelationPathsBuilder::updateBaselineConnectedPaths(main);
    const QRectF bounds = left->bounds();
    EXPECT_EQ(path(left).pathDirection, 2u);
    // The topic is left of the theme, so the line meets its right end first and runs under it to
    // the left end, where the topic's own children then connect.
    EXPECT_EQ(path(left).p3, QPointF(rectMaxX(bounds), rectMaxY(bounds) + 2));
    EXPECT_EQ(path(left).leadOutPoint, QPointF(rectMinX(bounds), rectMaxY(bounds) + 2));
    EXPECT_TRUE(path(left).hasLeadOut);
    EXPECT_EQ(left->connectionPoint(), path(left).leadOutPoint);
    // A bordered topic is met at its centre; the line bends halfway, at least 20 out.
    EXPECT_EQ(path(boxed).p3, QPointF(200, 30));
    EXPECT_FALSE(path(boxed).hasLeadOut);
    EXPECT_EQ(path(boxed).p1, QPointF(100, 0));
    EXPECT_EQ(path(boxed).p2, QPointF(100, 30));
}

TEST_F(PathsBuilderTest, LeftRightLinesLeaveTheThemesSideWhenTheChildIsBeyondIt)
{
    MindMapNode *main = theme(1);
    MindMapNode *far = child(main, {60, 20}, QPointF(200, 60));
    MindMapNode *level = child(main, {60, 20}, QPointF(20, 80));
    layout();
    main->setConnectionPoint(main->location());
    ParentRelationPathsBuilder::updateLeftRightConnectedPaths(main);
    const double inset = main->borderInset();
    // The theme's right edge is at 40 and the child's left edge at 200 - 30 = 170; both ends are
    // drawn in by the border inset so that they meet the border.
    EXPECT_EQ(path(far).p0, QPointF(40 - inset, 0));
    EXPECT_DOUBLE_EQ(path(far).p3.x(), 170 + far->borderInset());
    EXPECT_EQ(path(far).pathDirection, 1u);
    // This child spans x -10 to 50 and so is not wholly beyond the theme's edge at 40; its line
    // starts at the centre instead.
    EXPECT_EQ(path(level).p0, QPointF(0, 0));
    EXPECT_EQ(far->connectionPoint(), QPointF(200, 60));
}
