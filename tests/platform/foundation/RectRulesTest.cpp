/*
 * Pins down the rectangle rules where edges and empty rectangles matter. Minimum edges belong to a
 * rectangle and maximum edges do not, and a rectangle without width or height contains nothing,
 * meets nothing and adds nothing to a union.
 */
#include "platform/foundation/RectRules.h"

#include <gtest/gtest.h>

TEST(RectRules, PointInsideHasExclusiveMaximumEdges)
{
    const QRectF r(0, 0, 10, 20);
    EXPECT_TRUE(pointInRect({0, 0}, r));
    EXPECT_TRUE(pointInRect({9.999, 19.999}, r));
    EXPECT_FALSE(pointInRect({10, 5}, r));
    EXPECT_FALSE(pointInRect({5, 20}, r));
    EXPECT_FALSE(pointInRect({-0.001, 5}, r));
    EXPECT_FALSE(pointInRect({0, 0}, QRectF(0, 0, 0, 5)));
}

TEST(RectRules, UnionIgnoresEmptyRectangles)
{
    const QRectF a(10, 10, 5, 5);
    const QRectF emptyFarAway(-100, -100, 0, 0);
    EXPECT_EQ(rectUnion(a, emptyFarAway), a);
    EXPECT_EQ(rectUnion(emptyFarAway, a), a);
    // The union spans 0 to 15 on both axes, from the small square's origin to a's far corner.
    EXPECT_EQ(rectUnion(a, QRectF(0, 0, 1, 1)), QRectF(0, 0, 15, 15));
    // QRectF::united would differ here: it treats a zero-width rectangle as not null.
    EXPECT_EQ(rectUnion(a, QRectF(100, 100, 0, 10)), a);
}

TEST(RectRules, EmptyRectanglesIntersectNothing)
{
    const QRectF a(0, 0, 10, 10);
    EXPECT_TRUE(rectsIntersect(a, QRectF(5, 5, 10, 10)));
    EXPECT_FALSE(rectsIntersect(a, QRectF(10, 0, 5, 5))); // touching edges only
    EXPECT_FALSE(rectsIntersect(a, QRectF(5, 5, 0, 0)));
    EXPECT_EQ(rectIntersection(a, QRectF(5, 5, 10, 10)), QRectF(5, 5, 5, 5));
    EXPECT_EQ(rectIntersection(a, QRectF(20, 20, 1, 1)), QRectF());
}

TEST(RectRules, ContainmentInsetAndIntegral)
{
    const QRectF outer(0, 0, 10, 10);
    EXPECT_TRUE(rectContainsRect(outer, outer));
    EXPECT_FALSE(rectContainsRect(outer, QRectF(2, 2, 0, 0)));
    EXPECT_FALSE(rectContainsRect(outer, QRectF(5, 5, 6, 1)));
    // The inset is taken from both sides: width 10 - 2 * 2 = 6, height 10 - 2 * 3 = 4.
    EXPECT_EQ(rectInset(outer, 2, 3), QRectF(2, 3, 6, 4));
    EXPECT_EQ(rectInset(outer, -1, -1), QRectF(-1, -1, 12, 12));
    // Edges move outwards: x from 0.5..1.7 to 0..2, y from -0.5..0.5 to -1..1.
    EXPECT_EQ(rectIntegral(QRectF(0.5, -0.5, 1.2, 1.0)), QRectF(0, -1, 2, 2));
    EXPECT_EQ(rectIntegral(QRectF(0.5, 0.5, 0, 3)), QRectF());
    EXPECT_EQ(rectCenter(rectCenteredAt({4, 6}, {2, 8})), QPointF(4, 6));
}
