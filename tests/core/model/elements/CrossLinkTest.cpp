/*
 * Checks how a cross-link gets its route, visibility, style level and label position from the two
 * topics it joins. Ends builds a fresh map with a theme, two topics below it and a link between
 * them, and a test varies just the positions. After changing a style, a parent line or a topic,
 * the tests call updatePath() before they read relationPath(). Hierarchy links are different: they
 * take their ends from the parent lines of the topics.
 */
#include "core/model/ModelFakes.h"

#include "core/geometry/RelationPath.h"
#include "core/styles/RelationStyle.h"
#include "core/support/ValueForms.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tolerance absorbs rounding, since products such as 0.401 * 200 have no exact binary value.
// `what` names the point that failed.
void expectNear(QPointF actual, QPointF expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

// The map owns the topics and the link, so the four pointers are valid for as long as this object
// lives.
struct Ends
{
    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *source = nullptr;
    MindMapNode *target = nullptr;
    CrossLink *link = nullptr;

    Ends(QPointF sourceAt, QPointF targetAt)
    {
        // The theme is level 0 and both topics hang under it at level 1, far enough from it that
        // it stays off the line between them.
        theme = map.addMindMapNodeAsChild(nullptr, {-500, -500});
        source = map.addMindMapNodeAsChild(theme, sourceAt);
        target = map.addMindMapNodeAsChild(theme, targetAt);
        link = addCrossLink(map, source, target);
    }
};

// One row: the directions given to the two parent lines and the control points the route must then
// have.
struct DirectionCase
{
    unsigned sourceDirection;
    unsigned targetDirection;
    QPointF c1;
    QPointF c2;
};

class CrossLinkDirectionTest : public testing::TestWithParam<DirectionCase>
{
};

} // namespace

TEST(CrossLinkTest, EndsAndConnection)
{
    Ends ends({0, 0}, {200, 50});
    // The order of the two topics does not matter, but both have to be ends of the link: source
    // and theme share just one.
    EXPECT_TRUE(ends.link->connects(ends.source, ends.target));
    EXPECT_TRUE(ends.link->connects(ends.target, ends.source));
    EXPECT_FALSE(ends.link->connects(ends.source, ends.theme));
    EXPECT_TRUE(ends.link->isVisible());
    // Collapsing the theme hides both ends and the link with them. A hidden link must not be hit
    // either, even at (100, 25), halfway between its ends.
    ends.theme->setCollapsed(true);
    EXPECT_FALSE(ends.link->isVisible());
    EXPECT_EQ(ends.link->performHitTest({100, 25}), nullptr);
}

TEST(CrossLinkTest, CurvedLinkBetweenNeighbours)
{
    {
        // dx 200 is larger than dy 50, so the control points shift along x by 0.401 x 200 = 80.2,
        // to (80.2, 0) and (119.8, 50).
        Ends ends({0, 0}, {200, 50});
        ends.link->updatePath();
        const RelationPath &path = ends.link->relationPath();
        expectNear(path.p0, {0, 0}, "p0");
        expectNear(path.p1, {0.401 * 200, 0}, "side by side c1");
        expectNear(path.p2, {200 - 0.401 * 200, 50}, "side by side c2");
        expectNear(path.p3, {200, 50}, "p3");
    }
    {
        // Here dy is the larger distance and the same 80.2 goes along y: (0, 80.2) and (50,
        // 119.8).
        Ends ends({0, 0}, {50, 200});
        ends.link->updatePath();
        const RelationPath &path = ends.link->relationPath();
        expectNear(path.p1, {0, 0.401 * 200}, "stacked c1");
        expectNear(path.p2, {50, 200 - 0.401 * 200}, "stacked c2");
    }
    {
        // Coincident topics: a finite point-like curve.
        Ends ends({30, 30}, {30, 30});
        ends.link->updatePath();
        const RelationPath &path = ends.link->relationPath();
        for (QPointF p : {path.p0, path.p1, path.p2, path.p3})
            expectNear(p, {30, 30}, "coincident");
        // The curve has no extent of its own; one point of margin on each side of (30, 30) makes
        // the 2 x 2 rectangle.
        EXPECT_EQ(ends.link->bounds(), QRectF(29, 29, 2, 2));
    }
}

TEST(CrossLinkTest, StyleLevelFollowsTheDeeperEnd)
{
    Ends ends({0, 0}, {200, 50});
    // The inner call makes a child of the target and the outer one a child of that, so the link's
    // second end lies at 1 + 2 = 3.
    MindMapNode *deep = addChild(ends.map, addChild(ends.map, ends.target));
    CrossLink *link = addCrossLink(ends.map, ends.source, deep);
    link->updatePath();
    // Levels 1 and 3: the line counts as one below level 3.
    EXPECT_EQ(link->style()->level(), 3);
}

TEST(CrossLinkTest, WithoutBothEndsNothingIsRouted)
{
    Ends ends({0, 0}, {200, 50});
    // With one end missing, updatePath() has to return without a route and leave the path null.
    CrossLink *loose = addCrossLink(ends.map, ends.source, nullptr);
    loose->updatePath();
    EXPECT_TRUE(loose->relationPath().isNull());
}

TEST(CrossLinkTest, StraightStyleDropsTheCustomShape)
{
    Ends ends({0, 0}, {200, 50});
    ends.link->setHasCustomPath(true);
    ends.link->relationPath().setCustomOffset({0, 30});
    // A curved style keeps the custom shape, and its ends stay at the two topics.
    ends.link->style()->changePathStyle(relationPathBezier);
    ends.link->updatePath();
    EXPECT_TRUE(ends.link->hasCustomPath());
    expectNear(ends.link->relationPath().p0, {0, 0}, "custom p0");
    expectNear(ends.link->relationPath().p3, {200, 50}, "custom p3");

    ends.link->style()->changePathStyle(relationPathStraight);
    ends.link->updatePath();
    // Routing with the straight style has cleared the flag that the curved style left set.
    EXPECT_FALSE(ends.link->hasCustomPath());
    EXPECT_TRUE(ends.link->relationPath().isStraightLine());
}

TEST(CrossLinkTest, OrthogonalStylesRouteOrthogonally)
{
    Ends ends({0, 0}, {200, 50});
    ends.link->style()->changePathStyle(relationPathRounded);
    ends.link->updatePath();
    EXPECT_TRUE(ends.link->relationPath().isOrthogonal());
}

// The topics lie at (-40, -40) and (240, 140) but their parent lines end at (0, 0) and (200, 100),
// so a route taken from the topics would fail. Directions 0 and 1 bend along x by 0.401 x 200 =
// 80.2, direction 3 along y by 0.401 x 100 = 40.1. Directions 2 and 4 lead away from the other end
// and get the minimum bend of 40, as in (-40, 0) and (240, 100). Direction 9 puts the control
// points on the ends.
TEST_P(CrossLinkDirectionTest, HierarchyLinkLeavesAndEntersAlongParentLines)
{
    const DirectionCase c = GetParam();
    Ends ends({-40, -40}, {240, 140});
    RelationPath &sourceLine = ends.source->parentRelation()->relationPath();
    sourceLine.setStraightLine({-500, -500}, {0, 0});
    // Written after setStraightLine(), so the direction of the row stands whatever that call
    // stores.
    sourceLine.pathDirection = c.sourceDirection;
    RelationPath &targetLine = ends.target->parentRelation()->relationPath();
    targetLine.setStraightLine({-500, -500}, {200, 100});
    targetLine.pathDirection = c.targetDirection;

    ends.link->setAsHierarchy(true);
    ends.link->updatePath();
    const RelationPath &path = ends.link->relationPath();
    expectNear(path.p0, {0, 0}, "start at the end of the source's line");
    expectNear(path.p1, c.c1, "c1");
    expectNear(path.p2, c.c2, "c2");
    expectNear(path.p3, {200, 100}, "end at the end of the target's line");
}

// dx 200, dy 100: the minimum bend is (100 / 100 + 1) x 20 = 40.
INSTANTIATE_TEST_SUITE_P(Directions, CrossLinkDirectionTest,
                         testing::Values(DirectionCase {0, 0, {80.2, 0}, {119.8, 100}},
                                         DirectionCase {1, 1, {80.2, 0}, {119.8, 100}},
                                         DirectionCase {2, 2, {-40, 0}, {240, 100}},
                                         DirectionCase {3, 3, {0, 40.1}, {200, 59.9}},
                                         DirectionCase {4, 4, {0, -40}, {200, 140}},
                                         DirectionCase {9, 9, {0, 0}, {200, 100}}),
                         caseIndexName);

// A lead-out on the source's line moves the start there, to (30, 5), away from the line's end at
// (0, 0).
TEST(CrossLinkTest, HierarchyLinkStartsAtTheLeadOut)
{
    Ends ends({-40, -40}, {240, 140});
    RelationPath &sourceLine = ends.source->parentRelation()->relationPath();
    sourceLine.setStraightLine({-500, -500}, {0, 0});
    sourceLine.leadOutPoint = {30, 5};
    sourceLine.hasLeadOut = true;
    ends.link->setAsHierarchy(true);
    ends.link->updatePath();
    expectNear(ends.link->relationPath().p0, {30, 5}, "lead-out");
}

TEST(CrossLinkTest, LabelsSitWhereNoTopicCoversTheLine)
{
    Ends ends({0, 0}, {400, 0});
    ends.link->updatePath();
    const QPointF middle = ends.link->relationPath().getLocationPoint();
    // Without labels, and with a free middle, the middle of the line.
    EXPECT_EQ(ends.link->location(), middle);
    ends.link->addLabel();
    EXPECT_EQ(ends.link->location(), middle);

    // A topic over the middle of the line: the labels move along the line, clear of it.
    MindMapNode *blocker = ends.map.addMindMapNodeAsChild(ends.theme, middle);
    // Gives the new topic its size. The two assertions below make sure it really covers the
    // middle; with an empty rectangle the later checks would prove nothing.
    ends.map.validateElementStates();
    ends.link->updatePath();
    const QRectF covered = blocker->bounds();
    ASSERT_FALSE(covered.isEmpty());
    ASSERT_TRUE(covered.contains(ends.link->relationPath().getLocationPoint()));
    const QPointF placed = ends.link->location();
    EXPECT_FALSE(covered.contains(placed));
    // The labels have to stay on the line and close to its middle: less than the topic's width
    // away, not pushed out to one end.
    EXPECT_TRUE(ends.link->relationPath().hitTest(placed));
    EXPECT_LT(QLineF(placed, ends.link->relationPath().getLocationPoint()).length(),
              covered.width());
}
