/*
 * Checks the convex hull built from padded points that are rounded to integers. The tests set any
 * special padding first, then add points or rectangles, then call calcHull, which reorders the
 * input and returns a list the scan keeps. In the fixed cases the hull starts at the smallest y,
 * then the smallest x, and cross() is positive at its corners. A seeded random test checks the
 * same properties without fixed answers.
 */
#include "core/geometry/GrahamScan.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

QList<QPointF> hullPoints(GrahamScan &scan)
{
    QList<QPointF> result;
    for (const GrahamPoint &point : scan.calcHull())
        result.append(point.point());
    return result;
}

// Twice the signed area of the triangle o, a, b: positive when the turn at a follows the hull's
// order, 0 when the three points lie on one line.
double cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

} // namespace

TEST(GrahamScan, PointsRoundHalfAwayFromZero)
{
    struct Case
    {
        double value;
        qint64 rounded;
    };
    // Ties go away from zero, NaN becomes 0 and huge values are clamped to 1e15. The limits matter
    // because converting a double that does not fit in the integer type is undefined in C++.
    const Case cases[] = {{2.5, 3},
                          {-2.5, -3},
                          {10.5, 11},
                          {-10.5, -11},
                          {2.4999, 2},
                          {-0.4, 0},
                          {-0.5, -1},
                          {0.5, 1},
                          {1e300, qint64(1e15)},
                          {-1e300, -qint64(1e15)},
                          {std::numeric_limits<double>::quiet_NaN(), 0},
                          {std::numeric_limits<double>::infinity(), qint64(1e15)}};
    for (const Case &c : cases) {
        EXPECT_EQ(GrahamPoint(c.value, 0).x(), c.rounded) << c.value;
        EXPECT_EQ(GrahamPoint::pointX(0, c.value).y(), c.rounded) << c.value;
    }
    EXPECT_TRUE(GrahamPoint::fromPoint({1.4, -1.6}).isEqualToPoint(GrahamPoint(1, -2)));
    EXPECT_EQ(GrahamPoint(7.5, -7.5).point(), QPointF(8, -8));
}

TEST(GrahamScan, OneRectangleGivesItsPaddedCorners)
{
    GrahamScan scan;
    EXPECT_EQ(scan.padding(), 4.0);
    scan.addInputRect({10, 20, 30, 40});
    // Left is 10 - 4 = 6, top 20 - 4 = 16, right 10 + 30 + 4 = 44 and bottom 20 + 40 + 4 = 64.
    const QList<QPointF> expected {{6, 16}, {44, 16}, {44, 64}, {6, 64}};
    EXPECT_EQ(hullPoints(scan), expected);
    // The input is reordered, but a second run gives the same hull in the same list.
    const QList<GrahamPoint> *first = &scan.calcHull();
    // Because the list is reused, a caller that wants to keep a hull across runs must copy it, as
    // hullPoints does.
    EXPECT_EQ(&scan.calcHull(), first);
    EXPECT_EQ(hullPoints(scan), expected);

    GrahamScan rounded;
    rounded.setPadding(0);
    // The corners are rounded, not the size: -10.5 goes to -11 and 10.5 to 11, so a width of 21
    // becomes 22.
    rounded.addInputRect({-10.5, 0, 21, 2.5});
    EXPECT_EQ(hullPoints(rounded), (QList<QPointF> {{-11, 0}, {11, 0}, {11, 3}, {-11, 3}}));
}

TEST(GrahamScan, DegenerateInputs)
{
    GrahamScan empty;
    EXPECT_TRUE(empty.calcHull().isEmpty());

    // Four equal points (padding 0) have no hull.
    GrahamScan single;
    single.setPadding(0);
    single.addInputPoint({3.2, 4.9});
    EXPECT_TRUE(single.calcHull().isEmpty());

    // Points on one line give the anchor and the farthest point.
    GrahamScan diagonal;
    diagonal.setPadding(0);
    for (const QPointF &p : {QPointF(5, 5), QPointF(0, 0), QPointF(10, 10), QPointF(2, 2)})
        diagonal.addInputPoint(p);
    EXPECT_EQ(hullPoints(diagonal), (QList<QPointF> {{0, 0}, {10, 10}}));

    GrahamScan horizontal;
    horizontal.setPadding(0);
    for (const QPointF &p : {QPointF(3, 7), QPointF(9, 7), QPointF(-4, 7)})
        horizontal.addInputPoint(p);
    EXPECT_EQ(hullPoints(horizontal), (QList<QPointF> {{-4, 7}, {9, 7}}));

    GrahamScan twoPoints;
    twoPoints.setPadding(0);
    twoPoints.addInputPoint({1, 1});
    twoPoints.addInputPoint({1, 1});
    twoPoints.addInputPoint({4, 1});
    EXPECT_EQ(hullPoints(twoPoints), (QList<QPointF> {{1, 1}, {4, 1}}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    GrahamScan nanPadding;
    // NaN coordinates round to 0, so all four corners coincide and leave no hull.
    nanPadding.setPadding(nan);
    nanPadding.addInputRect({0, 0, 10, 10});
    EXPECT_TRUE(nanPadding.calcHull().isEmpty());

    GrahamScan nanPoint;
    nanPoint.addInputPoint({nan, nan});
    nanPoint.addInputRect({1e300, -1e300, 1e300, std::numeric_limits<double>::infinity()});
    for (const QPointF &p : hullPoints(nanPoint))
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST(GrahamScan, PointsOnEdgesAndDuplicatesAreNoVertices)
{
    GrahamScan scan;
    scan.setPadding(0);
    // The edge midpoints, the inner point (5, 5) and the second copies of corners must all vanish
    // from the result.
    for (const QPointF &p : {QPointF(5, 0), QPointF(10, 10), QPointF(0, 10), QPointF(10, 5),
                             QPointF(0, 0), QPointF(10, 0), QPointF(5, 5), QPointF(0, 5),
                             QPointF(5, 10), QPointF(10, 10), QPointF(0, 0), QPointF(0, 10)})
        scan.addInputPoint(p);
    EXPECT_EQ(hullPoints(scan), (QList<QPointF> {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(GrahamScan, BoundingBoxReplacesTheInput)
{
    GrahamScan scan;
    scan.addInputPoint({0, 0});
    scan.addInputPoint({20, 30});
    scan.addInputRect({-10, 5, 4, 4});
    // The padding is not added a second time: x runs from -10 - 4 = -14 to 20 + 4 = 24, and y from
    // 0 - 4 = -4 to 30 + 4 = 34.
    scan.replaceWithBoundingBox();
    EXPECT_EQ(hullPoints(scan), (QList<QPointF> {{-14, -4}, {24, -4}, {24, 34}, {-14, 34}}));
}

TEST(GrahamScan, StackOperations)
{
    GrahamScan scan;
    // An empty stack gives a result that tests false, so callers must check it before use.
    EXPECT_FALSE(scan.popHullPoint());
    EXPECT_FALSE(scan.peekHullPoint());
    scan.pushHullPoint(GrahamPoint(1, 2));
    scan.pushHullPoint(GrahamPoint(3, 4));
    EXPECT_EQ(scan.peekHullPoint()->x(), 3);
    EXPECT_EQ(scan.popHullPoint()->x(), 3);
    EXPECT_EQ(scan.popHullPoint()->y(), 2);
    EXPECT_FALSE(scan.popHullPoint());
}

// Random clusters with many collinear and repeated points: the hull must be a convex polygon
// with strictly convex corners that holds every input point.
TEST(GrahamScan, RandomInputsGiveConvexEnclosingHulls)
{
    // The fixed seed makes a failing round repeatable.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 200; ++round) {
        GrahamScan scan;
        scan.setPadding(random.bounded(3));
        QList<QPointF> inputs;
        const int count = 1 + random.bounded(12);
        const int spread = 1 + random.bounded(8);
        for (int i = 0; i < count; ++i) {
            // Small integers keep rounding out of play and cross() exact, and they repeat often.
            // Every third round multiplies y by 0, which puts the unpadded points on one line.
            const QPointF p(random.bounded(spread), random.bounded(spread) * (round % 3));
            scan.addInputPoint(p);
            const double pad = scan.padding();
            // The padding is repeated by hand here because the hull encloses the padded corners,
            // not just the bare points.
            for (const QPointF &corner :
                 {QPointF(-pad, -pad), QPointF(pad, pad), QPointF(-pad, pad), QPointF(pad, -pad)})
                inputs.append(p + corner);
        }
        const QList<QPointF> hull = hullPoints(scan);
        SCOPED_TRACE(round);
        if (hull.size() < 3) {
            // Only when every input lies on one line, or all are equal (no hull).
            qsizetype other = 1;
            // Looks for an input that differs from the first one; reaching the end means all are
            // equal.
            while (other < inputs.size() && inputs[other] == inputs.first())
                ++other;
            EXPECT_EQ(hull.isEmpty(), other == inputs.size());
            for (const QPointF &p : inputs) {
                if (other < inputs.size()) {
                    EXPECT_EQ(cross(inputs.first(), inputs[other], p), 0);
                }
            }
            continue;
        }
        for (qsizetype i = 0; i < hull.size(); ++i) {
            const QPointF a = hull[i];
            const QPointF b = hull[(i + 1) % hull.size()];
            const QPointF c = hull[(i + 2) % hull.size()];
            // Strictly greater, so a vertex in the middle of a straight edge fails.
            EXPECT_GT(cross(a, b, c), 0) << "corner " << i;
            EXPECT_TRUE(inputs.contains(a));
            // Zero is allowed because an input may lie on the edge itself; a negative value would
            // put it outside the hull.
            for (const QPointF &p : inputs)
                EXPECT_GE(cross(a, b, p), 0);
        }
    }
}
