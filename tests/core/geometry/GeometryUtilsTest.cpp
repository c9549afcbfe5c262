/*
 * Pins down plane geometry helpers for rectangles, vectors, angles and hit tests, largely through
 * tables of input and expected result. The hit tests fix which boundary points count as inside.
 * The angle tests fix the range of results and the use of single precision, while NaN, overflowing
 * and null input must still give a harmless answer. The tests share only two constants, so their
 * order does not matter.
 */
#include "core/geometry/GeometryUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double pi = 3.141592653589793;
const double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(GeometryUtils, RectangleHelpers)
{
    // The corners may come in any order: the smaller x and the smaller y become the origin.
    EXPECT_EQ(rectFromPoints({10, 20}, {4, 2}), QRectF(4, 2, 6, 18));
    EXPECT_EQ(rectFromPoints({4, 20}, {10, 2}), QRectF(4, 2, 6, 18));
    EXPECT_EQ(rectFromPoints({3, -1}, {3, -1}), QRectF(3, -1, 0, 0));
    EXPECT_EQ(rectWithSize(7, 8), QRectF(0, 0, 7, 8));

    const QRectF r(10, 20, 30, 40);
    EXPECT_EQ(rectCenterResize(r, r.size()), r);
    // The centre (25, 40) stays fixed, so a 50 by 60 size starts at 25 - 25 = 0 and 40 - 30 = 10.
    EXPECT_EQ(rectCenterResize(r, {50, 60}), QRectF(0, 10, 50, 60));
    EXPECT_EQ(rectCenterResize(r, {10, 0}), QRectF(20, 40, 10, 0));
    EXPECT_EQ(rectCenter(r), QPointF(25, 40));
}

TEST(GeometryUtils, VectorHelpers)
{
    EXPECT_EQ(pointsDistance({1, 2}, {4, 6}), 5);
    EXPECT_EQ(pointsDistanceSquare({1, 2}, {4, 6}), 25);
    EXPECT_EQ(vectorNorm({-3, 4}), 5);
    EXPECT_EQ(sizeNorm({6, 8}), 10);
    EXPECT_EQ(diffVector({5, 1}, {2, 3}), QPointF(3, -2));
    EXPECT_EQ(sumVector({5, 1}, {2, 3}), QPointF(7, 4));
    EXPECT_EQ(midVector({5, 1}, {2, 3}), QPointF(3.5, 2));
    EXPECT_EQ(scalePoint({5, -1}, 0.5), QPointF(2.5, -0.5));

    // Zero counts as positive, negative zero included.
    EXPECT_EQ(sign(0.0), 1.0);
    EXPECT_EQ(sign(-0.0), 1.0);
    EXPECT_EQ(sign(-3), -1.0);
    EXPECT_EQ(sign(1e-300), 1.0);

    struct Case
    {
        QPointF v;
        unsigned quadrant;
    };
    // A zero coordinate counts as non-negative, which settles the axes: (-0.5, 0) falls in
    // quadrant 1 and (0, -0.5) in quadrant 3.
    const Case quadrants[] = {{{0, 0}, 0},   {{-0.5, 0}, 1}, {{0, -0.5}, 3}, {{-0.0, -0.0}, 0},
                              {{-1, -1}, 2}, {{2, 3}, 0},    {{-2, 3}, 1},   {{2, -3}, 3}};
    for (const Case &c : quadrants)
        EXPECT_EQ(vectorQuadrant(c.v), c.quadrant) << c.v.x() << "," << c.v.y();
}

TEST(GeometryUtils, AnglesCoverAllQuadrantsInSinglePrecision)
{
    struct Case
    {
        QPointF to;
        double angle;
    };
    // Angles run from -pi/2 to 3 * pi/2, since pi is added when x is negative. A zero x gives pi/2
    // only for positive y, so two equal points yield -pi/2. Near the negative y axis the result
    // jumps by a full turn: (0, -5) gives -pi/2 but (-1e-300, -1) gives 3 * pi/2.
    const Case cases[] = {
        {{0, 5}, pi / 2},
        {{0, -5}, -pi / 2},
        {{0, 0}, -pi / 2},
        {{-1, 0}, pi},
        {{1, 0}, 0},
        {{1, 1}, pi / 4},
        {{-1, 1}, 3 * pi / 4},
        {{-1, -1}, 5 * pi / 4},
        {{1, -1}, -pi / 4},
        {{1e-300, 1}, pi / 2},
        {{-1e-300, -1}, 3 * pi / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x() << "," << c.to.y());
        EXPECT_NEAR(getPointsAngle({0, 0}, c.to), c.angle, 1e-7);
    }
    // Exactly pi/2 for a vertical vector, but the float arctangent elsewhere.
    EXPECT_EQ(getPointsAngle({3, 3}, {3, 4}), 1.5707963267948966);
    // The ratio dy / dx is narrowed to float before the arctangent, and pi is then added as a
    // double. These exact comparisons would expose a switch to atan2 in double precision.
    EXPECT_EQ(getPointsAngle({0, 0}, {3, 1}), double(std::atan(float(1.0 / 3.0))));
    EXPECT_EQ(getPointsAngle({0, 0}, {-3, 1}), double(std::atan(float(-1.0 / 3.0))) + pi);
    EXPECT_NE(getPointsAngle({0, 0}, {3, 1}), std::atan2(1.0, 3.0));
}

TEST(GeometryUtils, AngleAndDistanceGiveThePointBack)
{
    const QPointF center(-12.5, 40);
    const QPointF points[] = {{100, 40}, {-12.5, 90}, {-80, 39}, {-13, -200}, {3, 7}, {-50, 60}};
    for (const QPointF &p : points) {
        const QPointF back
            = angleDistanceToLocation(center, getPointsAngle(center, p), pointsDistance(center, p));
        // An angle error moves the point in proportion to its distance from the centre, so the
        // tolerance grows with that distance.
        EXPECT_NEAR(back.x(), p.x(), 1e-4 * pointsDistance(center, p));
        EXPECT_NEAR(back.y(), p.y(), 1e-4 * pointsDistance(center, p));
    }
    const QPointF up = angleDistanceToLocation({0, 0}, -pi / 2, 10);
    EXPECT_EQ(up.y(), 10 * double(std::sin(float(-pi / 2))));
}

TEST(GeometryUtils, DegenerateInputNeverCrashes)
{
    EXPECT_TRUE(std::isnan(getPointsAngle({0, 0}, {notANumber, 1})));
    EXPECT_TRUE(std::isnan(getPointsAngle({notANumber, 0}, {notANumber, 0})));
    // The ratio 1e308 / 1e-310 overflows to infinity, whose arctangent is still finite.
    EXPECT_TRUE(std::isfinite(getPointsAngle({0, 0}, {1e-310, 1e308})));
    // 1e300 does not fit in a float, and the cosine of infinity would be NaN.
    EXPECT_TRUE(std::isfinite(angleDistanceToLocation({0, 0}, 1e300, 1).x()));
    EXPECT_FALSE(ellipseHitTest({notANumber, 0}, {0, 0, 10, 10}));
    EXPECT_FALSE(ellipseHitTest({5, 5}, {0, 0, notANumber, 10}));
    EXPECT_FALSE(diamondHitTest({notANumber, notANumber}, {0, 0, 10, 10}));
    const QPointF withNan[] = {{0, 0}, {notANumber, 0}, {10, 10}, {0, 10}};
    EXPECT_FALSE(pointInPolygon(withNan, 4, {notANumber, 5}));
    // The answer is left open here; the call only has to return.
    pointInPolygon(withNan, 4, {1, 5});
    const QPointF same[] = {{1, 1}, {1, 1}, {1, 1}};
    EXPECT_FALSE(pointInPolygon(same, 3, {1, 1}));
    // The null pointer must be caught although the count claims 5 points.
    EXPECT_FALSE(pointInPolygon(nullptr, 5, {1, 1}));
}

TEST(GeometryUtils, EllipseHitTestOnAndOffTheEdges)
{
    const QRectF r(0, 0, 20, 10);
    struct Case
    {
        QPointF p;
        bool inside;
    };
    // The curve is ((x - 10) / 10)^2 + ((y - 5) / 5)^2 = 1. At x = 3, y = 1.42 gives 0.49 + 0.513
    // = 1.003, outside, and y = 1.44 gives 0.997, inside. The right vertex gives exactly 1, as the
    // left one does, but the rectangle's exclusive edge rules it out.
    const Case cases[] = {
        {{10, 5}, true}, // centre
        {{0, 5}, true}, // left vertex: boundary and minimum edge count
        {{-1e-9, 5}, false}, // just outside the rectangle
        {{20, 5}, false}, // right vertex lies on the exclusive maximum edge
        {{19.999, 5}, true}, // just inside it
        {{10, 0}, true}, // top vertex
        {{10, 10}, false}, // bottom vertex on the maximum edge
        {{1, 1}, false}, // inside the rectangle, outside the ellipse
        {{3, 1.42}, false}, // just outside the curve
        {{3, 1.44}, true}, // just inside the curve
    };
    for (const Case &c : cases)
        EXPECT_EQ(ellipseHitTest(c.p, r), c.inside) << c.p.x() << "," << c.p.y();
    // A rectangle without width or height contains nothing, not even points on its own line.
    for (const QPointF &p : {QPointF(0, 0), QPointF(0, 5), QPointF(0, 10)})
        EXPECT_FALSE(ellipseHitTest(p, QRectF(0, 0, 0, 10)));
    EXPECT_FALSE(ellipseHitTest({5, 0}, QRectF(0, 0, 10, 0)));
}

TEST(GeometryUtils, DiamondHitTestOnAndOffTheEdges)
{
    const QRectF r(0, 0, 20, 10);
    struct Case
    {
        QPointF p;
        bool inside;
    };
    // At x = 5 the upper edge lies at y = 2.5, and at x = 15 the lower edge lies at y = 7.5. Of
    // the four vertices only the left one is inside, whereas the ellipse also takes its top one.
    const Case cases[] = {
        {{0, 0}, false},    {{20, 0}, false}, {{0, 10}, false},  {{20, 10}, false},
        {{10, 5}, true},    {{0, 5}, true},   {{20, 5}, false},  {{10, 0}, false},
        {{10, 10}, false},  {{5, 2.6}, true}, {{5, 2.4}, false}, {{15, 7.4}, true},
        {{15, 7.6}, false}, {{-1, 5}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(diamondHitTest(c.p, r), c.inside) << c.p.x() << "," << c.p.y();
    EXPECT_FALSE(diamondHitTest({0, 0}, QRectF()));
}

TEST(GeometryUtils, PointInPolygonEvenOdd)
{
    const std::array<QPointF, 4> square {QPointF(0, 0), QPointF(10, 0), QPointF(10, 10),
                                         QPointF(0, 10)};
    struct Case
    {
        QPointF p;
        bool inside;
    };
    // Edges at the smaller y and the larger x are outside, the others inside.
    const Case cases[] = {
        {{5, 5}, true},  {{0, 5}, true},     {{10, 5}, false},  {{5, 0}, false},
        {{5, 10}, true}, {{-0.1, 5}, false}, {{9.9, 5}, true},  {{5, 10.1}, false},
        {{0, 0}, false}, {{0, 10}, true},    {{10, 10}, false}, {{11, 5}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pointInPolygon(square.data(), 4, c.p), c.inside) << c.p.x() << "," << c.p.y();
    EXPECT_FALSE(pointInPolygon(square.data(), 2, {1, 1}));
    EXPECT_FALSE(pointInPolygon(square.data(), 0, {1, 1}));

    // A self-crossing star: its centre is covered twice, so it is outside under even-odd.
    const std::array<QPointF, 5> star {QPointF(50, 0), QPointF(79, 90), QPointF(2, 35),
                                       QPointF(98, 35), QPointF(21, 90)};
    // A ray to the right from (50, 50) crosses two edges, near x = 66 and x = 77, which makes it
    // outside. From (50, 20) it crosses one, near x = 56.
    EXPECT_FALSE(pointInPolygon(star.data(), 5, {50, 50}));
    EXPECT_TRUE(pointInPolygon(star.data(), 5, {50, 20}));
}
