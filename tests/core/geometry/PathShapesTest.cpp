/*
 * Checks the exact elements that the shape helpers append to a BezierPath: a quadratic curve,
 * polygons, a rectangle with one square corner, and a cloud. Expected lists are built with the
 * helpers of PathTestSupport.h, so the starting corner, the direction and the closing element
 * count as much as the geometry does.
 */
#include "core/geometry/PathShapes.h"

#include "core/geometry/CloudShapes.h"
#include "core/geometry/PathTestSupport.h"
#include "platform/graphics/BezierPath.h"

#include <gtest/gtest.h>

#include <functional>

TEST(PathShapes, QuadraticCurveIsItsExactCubic)
{
    BezierPath path;
    path.moveToPoint({0, 0});
    // The end comes before the control point. Each cubic control lies two thirds of the way from
    // its end to (1.5, 3): (0, 0) gives (1, 2) and (3, 0) gives (2, 2).
    quadCurveTo(path, {3, 0}, {1.5, 3});
    expectElements(path, {moveTo({0, 0}), curveTo({1, 2}, {2, 2}, {3, 0})});
}

TEST(PathShapes, PolygonOutlines)
{
    using Shape = std::function<void(BezierPath &)>;
    struct Case
    {
        const char *name;
        Shape shape;
        QList<QPointF> corners;
    };
    const QRectF r(0, 0, 10, 20);
    // With an inset of 3 the right arrow's shoulders stand at 10 - 3 = 7 and its tail notch at 3.
    // An inset of 0 still gives six corners, two of them in the middle of straight sides.
    const QList<Case> cases = {
        {"diamond", [&](BezierPath &p) { addDiamond(p, r); }, {{0, 10}, {5, 0}, {10, 10}, {5, 20}}},
        {"right arrow",
         [&](BezierPath &p) { addRightArrow(p, r, 3); },
         {{0, 0}, {7, 0}, {10, 10}, {7, 20}, {0, 20}, {3, 10}}},
        {"right arrow without inset",
         [&](BezierPath &p) { addRightArrow(p, r, 0); },
         {{0, 0}, {10, 0}, {10, 10}, {10, 20}, {0, 20}, {0, 10}}},
        {"left arrow",
         [&](BezierPath &p) { addLeftArrow(p, r, 3); },
         {{3, 0}, {10, 0}, {7, 10}, {10, 20}, {3, 20}, {0, 10}}},
        {"parallelogram",
         [&](BezierPath &p) { addParallelogram(p, r, 3); },
         {{3, 0}, {10, 0}, {7, 20}, {0, 20}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BezierPath path;
        path.moveToPoint({-5, -5}); // an outline starts a subpath of its own
        path.lineToPoint({-5, 5});
        c.shape(path);
        QList<ExpectedElement> expected
            = {moveTo({-5, -5}), lineTo({-5, 5}), moveTo(c.corners.first())};
        for (qsizetype i = 1; i < c.corners.size(); ++i)
            expected.append(lineTo(c.corners[i]));
        // The last side comes from the closing element, with no line back to the first corner.
        expected.append(closePath());
        expectElements(path, expected);
    }
}

TEST(PathShapes, DropRoundRectKeepsTheTopLeftCornerSquare)
{
    BezierPath rounded;
    addDropRoundRect(rounded, {0, 0, 100, 40}, 5);
    // Distance of the control points from the ends of a quarter circle of radius 5.
    const double k = 5 * 0.5522847498307936;
    expectElements(rounded,
                   {moveTo({0, 35}), lineTo({0, 0}), lineTo({95, 0}),
                    curveTo({95 + k, 0}, {100, 5 - k}, {100, 5}), lineTo({100, 35}),
                    curveTo({100, 35 + k}, {95 + k, 40}, {95, 40}), lineTo({5, 40}),
                    curveTo({5 - k, 40}, {0, 35 + k}, {0, 35}), closePath()});

    // A radius of 0 leaves out the curves, but the line back to the start remains before the
    // closing element.
    BezierPath plain;
    addDropRoundRect(plain, {10, 20, 30, 40}, 0);
    expectElements(plain,
                   {moveTo({10, 60}), lineTo({10, 20}), lineTo({40, 20}), lineTo({40, 60}),
                    lineTo({10, 60}), closePath()});
}

TEST(PathShapes, CloudIsNineClosedCurvesWithRoundJoins)
{
    initCloudShapePoints();
    BezierPath path;
    addCloud(path, {10, 20, 366, 208});
    ASSERT_EQ(path.elementCount(), 11);
    EXPECT_EQ(path.elementAt(0).type, BezierPath::ElementType::MoveTo);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(path.elementAt(i).type, BezierPath::ElementType::CurveTo);
    EXPECT_EQ(path.elementAt(10).type, BezierPath::ElementType::ClosePath);
    EXPECT_EQ(path.lineJoinStyle(), LineJoinStyle::Round);
    CloudPoints points;
    calculateCloudPoints(points, {10, 20, 366, 208});
    EXPECT_EQ(path.elementAt(0).points[0], points[0]);
    // Nine curves take three points each after the start, so the last end point has index 9 * 3 =
    // 27.
    EXPECT_EQ(path.elementAt(9).points[2], points[27]);
}
