/*
 * Checks how a RelationPath is built as a straight line, cubic, custom quadratic or orthogonal
 * route, and what it then answers: its drawn elements, location point, custom bounds, arrow
 * positions and hit tests. Most tests run a table of cases through one setter and one query. A
 * custom offset is read when the route or curve is built, so tests set it first and rebuild after
 * changing it. Taper, lead-in and flatness are then varied on top of the same geometry, and the
 * last test feeds in coincident, huge and non-finite points.
 */
#include "core/geometry/RelationPath.h"

#include "core/geometry/PathTestSupport.h"
#include "platform/foundation/RectRules.h"
#include "platform/graphics/BezierPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Control point distance for a quarter circle of radius 1; the tests multiply it by the corner
// radius.
constexpr double kArc = 0.5522847498307936;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Widened from float, so the values differ slightly from 0.66 and 0.33 as doubles. They scale the
// taper's half width at the near and the far control point.
const double k66 = static_cast<double>(0.66f);
const double k33 = static_cast<double>(0.33f);

// 100 x 40 rectangles by their centres.
QRectF box(double cx, double cy)
{
    return {cx - 50, cy - 20, 100, 40};
}

// The segments are 150, 200 and 150 long, with corners at (150, 0) and (150, 200). Many expected
// numbers below follow from these lengths.
RelationPath threeSegmentPath(bool rounded)
{
    RelationPath path;
    path.setOrthogonalPoints({0, 0}, {150, 0}, {150, 200}, {300, 200}, rounded);
    return path;
}

void expectPoint(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

} // namespace

TEST(RelationPath, KindsAndNullness)
{
    RelationPath path;
    EXPECT_TRUE(path.isNull());
    EXPECT_EQ(path.bezierStyle(), RelationPath::BezierStyleCubic);
    EXPECT_FALSE(path.hasLeadIn());

    // A line without length still counts as set; what makes a path null is not its length.
    path.setStraightLine({5, 5}, {5, 5});
    EXPECT_FALSE(path.isNull());
    EXPECT_TRUE(path.isStraightLine());
    EXPECT_EQ(path.p1, QPointF(5, 5));

    path.setStraightLine({1e-300, 0}, {0, 0}); // exact zero only
    EXPECT_FALSE(path.isNull());

    path.setOrthogonalEndPoints(box(0, 0), box(300, 200), true);
    EXPECT_TRUE(path.isOrthogonal());
    EXPECT_EQ(path.bezierStyle(), RelationPath::BezierStyleRoundedOrthogonal);
    // The box spans the two centres, which are the ends of the route, and not the rectangles
    // around them.
    EXPECT_EQ(path.bounds(), QRectF(0, 0, 300, 200));

    // Turning the lead-in on resets its radius, so a radius has to be set after setHasLeadIn(), as
    // the later tests do.
    path.leadInRadius = 7;
    path.setHasLeadIn(true);
    EXPECT_TRUE(path.hasLeadIn());
    EXPECT_EQ(path.leadInRadius, 0.0);
}

TEST(RelationPath, AutomaticOrthogonalRouting)
{
    struct Case
    {
        const char *name;
        QRectF r3;
        int segments;
        QPointF p1;
        QPointF p2;
    };
    // With three segments the middle one runs halfway between the centres: at x = 150 for a target
    // at (300, 200), at y = 150 for one at (100, 300). With two segments the corner takes one
    // coordinate from each centre, and leaving vertically towards (60, 40) puts it at (0, 40).
    const QList<Case> cases = {
        // Unused corners sit on the route: on the ends for one segment, on the corner for two.
        {"nearly aligned", QRectF(0.5 - 50, 300 - 20, 100, 40), 1, {0, 0}, {0.5, 300}},
        {"wide gap: middle vertical", box(300, 200), 3, {150, 0}, {150, 200}},
        {"wide gap to the left", box(-300, -200), 3, {-150, 0}, {-150, -200}},
        {"tall gap: middle horizontal", box(100, 300), 3, {0, 150}, {100, 150}},
        {"close, leaving vertically", box(60, 40), 2, {0, 40}, {0, 40}},
        {"close, leaving horizontally", box(80, 10), 2, {80, 0}, {80, 0}},
        {"overlapping", box(20, 10), 1, {0, 0}, {20, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A path routed anew gives what a new path gives, whatever route it had before.
        RelationPath reused;
        reused.setOrthogonalEndPoints(box(0, 0), box(-300, 400), false);
        for (RelationPath path : {RelationPath(), reused}) {
            path.setOrthogonalEndPoints(box(0, 0), c.r3, false);
            EXPECT_EQ(path.bezierStyle(), RelationPath::BezierStyleOrthogonal);
            EXPECT_EQ(path.p0, QPointF(0, 0));
            EXPECT_EQ(path.p3, c.r3.center());
            ASSERT_EQ(path.orthoSegments(), c.segments);
            expectPoint(path.p1, c.p1);
            expectPoint(path.p2, c.p2);
        }
    }

    // Centres only 0.5 apart in x are joined by one slightly slanted line instead of a route with
    // a tiny step, and the location point is the middle of that line.
    RelationPath aligned;
    aligned.setOrthogonalEndPoints(box(0, 0), QRectF(0.5 - 50, 300 - 20, 100, 40), false);
    BezierPath drawn;
    aligned.applyToPath(drawn);
    expectElements(drawn, {moveTo({0, 0}), lineTo({0.5, 300})});
    EXPECT_EQ(aligned.getLocationPoint(), QPointF(0.25, 150));
}

TEST(RelationPath, OrthogonalRoutingThroughTheCustomPoint)
{
    // Source centred at (0, 0), target at (300, 200); their middle is (150, 100).
    struct Case
    {
        const char *name;
        QPointF customPoint;
        int segments;
        QPointF p1;
        QPointF p2;
    };
    // Four segments run p0, p1, custom point, p2, p3. For (400, -60) that is (0, 0), (0, -60),
    // (400, -60), (400, 200), (300, 200). Beyond the target on both axes the first direction
    // varies: (500, 400) leaves vertically to (0, 400), while (600, 300) leaves horizontally to
    // (600, 0).
    const QList<Case> cases = {
        {"inside, on the diagonal", {150, 100}, 3, {150, 0}, {150, 200}},
        {"inside, horizontal middle", {20, 100}, 3, {0, 100}, {300, 100}},
        {"inside, middle next to the source in y", {280, 20}, 2, {300, 0}, {}},
        {"inside, middle next to the source in x", {60, 180}, 2, {0, 200}, {}},
        {"beyond in y only", {150, 300}, 3, {0, 300}, {300, 300}},
        {"beyond in x only", {450, 100}, 3, {450, 0}, {450, 200}},
        {"beyond diagonally, k = 3", {400, -60}, 4, {0, -60}, {400, 200}},
        {"beyond diagonally, k = 1", {-100, 300}, 4, {-100, 0}, {300, 300}},
        {"beyond diagonally, k = 0, ax < ay", {500, 400}, 4, {0, 400}, {500, 200}},
        {"beyond diagonally, k = 0, ax > ay", {600, 300}, 4, {600, 0}, {300, 300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RelationPath path;
        // The offset is relative to the middle of the two centres, and it must be set before the
        // routing call, which reads it.
        path.setCustomOffset(c.customPoint - QPointF(150, 100));
        path.setCustomOrthogonalEndPoints(box(0, 0), box(300, 200), false);
        ASSERT_EQ(path.orthoSegments(), c.segments);
        expectPoint(path.p1, c.p1);
        // A route of two segments has a single corner, so those rows leave p2 blank and it is not
        // compared.
        if (c.segments >= 3)
            expectPoint(path.p2, c.p2);
        if (c.segments == 4) {
            EXPECT_EQ(path.p12(), c.customPoint);
            EXPECT_EQ(path.getLocationPoint(), c.customPoint);
        }
    }
}

TEST(RelationPath, CustomQuadraticPassesThroughTheCustomPoint)
{
    RelationPath path;
    path.moveCustomPoint({50, -50}); // p0 = p3 = origin still: offset (50, -50)
    EXPECT_EQ(path.customOffset(), QPointF(50, -50));
    path.setCustomOffset({0, -50});
    // The custom point is the middle (50, 0) plus the offset, (50, -50). A quadratic passing there
    // at t = 0.5 has its control at twice that point less the middle, (50, -100). Two thirds of
    // the way from each end to it gives the cubic controls, such as (33.3, -66.7) from p0.
    path.setCustomBezierEndPointsP0({0, 0}, {100, 0});
    EXPECT_EQ(path.bezierStyle(), RelationPath::BezierStyleCustomQuad);
    expectPoint(path.p1, {100.0 / 3, -200.0 / 3});
    expectPoint(path.p2, {200.0 / 3, -200.0 / 3});
    expectPoint(path.value(0.5), {50, -50});
    expectPoint(path.getLocationPoint(), {50, -50});
    // Takes an absolute point and stores its distance from the middle of the ends: (50, 30) less
    // (50, 0).
    path.moveCustomPoint({50, 30});
    EXPECT_EQ(path.customOffset(), QPointF(0, 30));

    // Custom bounds: the turn in y grows the box, x has no turn (zero denominator).
    path.setCustomOffset({0, -50});
    // Setting the offset leaves the control points as they were, so the curve is rebuilt before
    // its bounds are asked for.
    path.updateCustomQuadPath();
    // The turn at y = -50 is given a margin of 6, which moves the top to -56. The bottom stays at
    // 10, so the height is 66.
    EXPECT_EQ(path.unionCustomRelationPath({0, 0, 100, 10}), QRectF(0, -56, 100, 66));
    path.setCustomOffset({40, 0}); // turns in x at t = 0.8125, where x = 105.625
    path.updateCustomQuadPath();
    // The margin of 6 around the turn at (105.625, 0) gives the right edge 111.625 and the top -6.
    EXPECT_EQ(path.unionCustomRelationPath({0, 0, 100, 10}), QRectF(0, -6, 111.625, 16));

    RelationPath ortho;
    ortho.setCustomOffset({10, 10});
    ortho.setOrthogonalEndPoints(box(0, 0), box(300, 200), false);
    // An orthogonal path adds its custom point, here (150, 100) + (10, 10) = (160, 110), with a
    // margin of 1. It does so even though the automatic route does not pass through that point.
    EXPECT_EQ(ortho.unionCustomRelationPath({0, 0, 100, 100}), QRectF(0, 0, 161, 111));
    RelationPath cubic;
    cubic.setBezierP0({0, 0}, {0, -500}, {100, -500}, {100, 0});
    // A plain cubic leaves the rectangle unchanged, although this curve rises to y = -375.
    EXPECT_EQ(cubic.unionCustomRelationPath({0, 0, 100, 10}), QRectF(0, 0, 100, 10));
}

TEST(RelationPath, CopiesKeepTheirOwnCustomPoints)
{
    RelationPath path;
    path.setCustomOffset({350, 300});
    path.setCustomOrthogonalEndPoints(box(0, 0), box(300, 200), false);
    ASSERT_EQ(path.orthoSegments(), 4);
    RelationPath copy = path;
    RelationPath assigned;
    assigned = path;
    path.setCustomOffset({0, 0});
    // Both copies must hold the offset and the built route themselves: the middle (150, 100) plus
    // (350, 300) is the corner (500, 400).
    for (const RelationPath *other : {&copy, &assigned}) {
        EXPECT_EQ(other->customOffset(), QPointF(350, 300));
        EXPECT_EQ(other->getLocationPoint(), QPointF(500, 400));
    }
    EXPECT_EQ(path.getLocationPoint(), QPointF(500, 400)); // kept until rebuilt

    // A negative zero is kept as it came; an unset offset is a positive zero.
    RelationPath zero;
    EXPECT_FALSE(std::signbit(zero.customOffset().x()));
    // Since -0.0 == 0.0, a plain comparison could not tell the two zeros apart; signbit() can.
    zero.setCustomOffset({0.0, -0.0});
    EXPECT_TRUE(std::signbit(zero.customOffset().y()));
    EXPECT_FALSE(std::signbit(zero.customOffset().x()));
}

TEST(RelationPath, OrthogonalPathsAreDrawnWithSmallOrRoundCorners)
{
    {
        SCOPED_TRACE("small quadratic corners");
        RelationPath path = threeSegmentPath(false);
        BezierPath drawn;
        path.applyToPath(drawn);
        // The corner starts 2.25 before (150, 0), at 147.75. It is a quadratic with the corner
        // itself as control, so the cubic control lies two thirds of the way there: 147.75 + 1.5 =
        // 149.25.
        expectElements(drawn,
                       {moveTo({0, 0}), lineTo({147.75, 0}),
                        curveTo({149.25, 0}, {150, 0.75}, {150, 2.25}), lineTo({150, 197.75}),
                        curveTo({150, 199.25}, {150.75, 200}, {152.25, 200}), lineTo({300, 200})});
        EXPECT_FALSE(path.pathShouldBeFilled());
        EXPECT_EQ(path.getLocationPoint(), QPointF(150, 100));
    }
    {
        SCOPED_TRACE("rounded: half the shortest segment");
        RelationPath path = threeSegmentPath(true);
        BezierPath drawn;
        path.applyToPath(drawn);
        // The shortest segment is 150 long, which makes the radius 75. The outer segments are then
        // half used up, and the middle one keeps a straight part from y = 75 to 125.
        const double k = 75 * kArc;
        expectElements(drawn,
                       {moveTo({0, 0}), lineTo({75, 0}),
                        curveTo({75 + k, 0}, {150, 75 - k}, {150, 75}), lineTo({150, 125}),
                        curveTo({150, 125 + k}, {225 - k, 200}, {225, 200}), lineTo({300, 200})});
    }
    {
        SCOPED_TRACE("rounded with a 0.8 segment: sharp corners");
        RelationPath path;
        // Half of the 0.8 segment would be a radius of just 0.4, and at that size no curves are
        // drawn at all.
        path.setOrthogonalPoints({0, 0}, {0.8, 0}, {0.8, 50}, {50, 50}, true);
        BezierPath drawn;
        path.applyToPath(drawn);
        expectElements(drawn,
                       {moveTo({0, 0}), lineTo({0.8, 0}), lineTo({0.8, 50}), lineTo({50, 50})});
    }
    {
        SCOPED_TRACE("two segments: one corner, located at the corner");
        RelationPath path;
        path.setOrthogonalEndPoints(box(0, 0), box(60, 40), false);
        BezierPath drawn;
        path.applyToPath(drawn);
        // Vertical first: 40 down, then 60 right; radius 2.25.
        expectElements(drawn,
                       {moveTo({0, 0}), lineTo({0, 37.75}),
                        curveTo({0, 39.25}, {0.75, 40}, {2.25, 40}), lineTo({60, 40})});
        EXPECT_EQ(path.getLocationPoint(), QPointF(0, 40));
    }
}

TEST(RelationPath, CubicsTapersAndLeadIns)
{
    const QPointF p0(0, 0), p1(50, 0), p2(50, 100), p3(100, 100);
    struct Case
    {
        const char *name;
        qint64 taper;
        bool filled;
        QList<ExpectedElement> elements;
    };
    // The sign of the taper picks the wide end: positive for p0, negative for p3. From the wide
    // end the half width of 5 shrinks to about 0.66 and 0.33 of itself at the controls and to
    // nothing at the tip. The outline runs along one side and returns along the other.
    const QList<Case> cases = {
        {"plain", 0, false, {moveTo(p0), curveTo(p1, p2, p3)}},
        {"wide at p0",
         5,
         true,
         {moveTo({0, 5}), curveTo({50, 5 * k66}, {50, 100 + 5 * k33}, p3),
          curveTo({50, 100 - 5 * k33}, {50, -5 * k66}, {0, -5}), closePath(), moveTo(p3)}},
        {"wide at p3",
         -5,
         true,
         {moveTo({100, 95}), curveTo({50, 100 - 5 * k66}, {50, -5 * k33}, p0),
          curveTo({50, 5 * k33}, {50, 100 + 5 * k66}, {100, 105}), closePath(), moveTo(p3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RelationPath path;
        path.setBezierP0(p0, p1, p2, p3);
        path.taperWidth = c.taper;
        BezierPath drawn;
        path.applyToPath(drawn);
        expectElements(drawn, c.elements, 1e-6);
        EXPECT_EQ(path.pathShouldBeFilled(), c.filled);
        // Closing the outline would leave the current point at the outline's start. The extra move
        // at the end puts it on p3, so tapered and plain paths finish at the same place.
        EXPECT_EQ(drawn.currentPoint(), p3);
    }

    RelationPath straight;
    straight.setStraightLine({0, 0}, {100, 0});
    straight.taperWidth = 3;
    BezierPath drawn;
    straight.applyToPath(drawn);
    // The taper turns the line into a triangle with its base from (0, 3) to (0, -3) and its tip at
    // p3.
    expectElements(
        drawn, {moveTo({0, 3}), lineTo({100, 0}), lineTo({0, -3}), closePath(), moveTo({100, 0})});

    // Auto-straightened cubic: a line, its taper normal from the cubic's tangent (up at p0).
    RelationPath flat;
    flat.setBezierP0({0, 0}, {0, -30}, {100, 31}, {100, 1.5});
    flat.autoStraighten = true;
    drawn.removeAllPoints();
    flat.applyToPath(drawn);
    expectElements(drawn, {moveTo({0, 0}), lineTo({100, 1.5})});
    // The first control is straight above p0, so the base of the taper is horizontal, from x = 2
    // to x = -2, although the drawn line runs to the right.
    flat.taperWidth = 2;
    drawn.removeAllPoints();
    flat.applyToPath(drawn);
    expectElements(
        drawn,
        {moveTo({2, 0}), lineTo({100, 1.5}), lineTo({-2, 0}), closePath(), moveTo({100, 1.5})});

    // A zero tangent cannot be tapered: the plain curve is drawn.
    RelationPath cusp;
    // The first control coincides with p0, so there is no direction there from which to take the
    // normal.
    cusp.setBezierP0(p0, p0, p2, p3);
    cusp.taperWidth = 4;
    drawn.removeAllPoints();
    cusp.applyToPath(drawn);
    expectElements(drawn, {moveTo(p0), curveTo(p0, p2, p3)});
    EXPECT_FALSE(cusp.pathShouldBeFilled());

    // Lead-ins: a sharp one, a rounded one, and one before a tapered shape.
    RelationPath led;
    led.setBezierP0(p0, p1, p2, p3);
    led.setHasLeadIn(true);
    led.leadInPoint = {-20, 0};
    drawn.removeAllPoints();
    led.applyToPath(drawn);
    expectElements(drawn, {moveTo({-20, 0}), lineTo(p0), curveTo(p1, p2, p3)});
    led.leadInRadius = 5;
    drawn.removeAllPoints();
    led.applyToPath(drawn);
    const double k = 5 * kArc;
    // The arc leaves the lead-in 5 before p0, at (-5, 0), and ends at (0, 5). The cubic keeps its
    // controls but now starts there instead of at p0.
    expectElements(drawn,
                   {moveTo({-20, 0}), lineTo({-5, 0}), curveTo({-5 + k, 0}, {0, 5 - k}, {0, 5}),
                    curveTo(p1, p2, p3)});
    led.leadInRadius = 0;
    led.taperWidth = 5;
    drawn.removeAllPoints();
    led.applyToPath(drawn);
    // Two elements for the lead-in, then the five of the tapered shape. That shape needs a move of
    // its own because it starts beside p0, at (0, 5).
    ASSERT_EQ(drawn.elementCount(), 7);
    expectPoint(drawn.elementAt(2).points[0], {0, 5});
    EXPECT_EQ(drawn.elementAt(2).type, BezierPath::ElementType::MoveTo);
    EXPECT_TRUE(led.pathShouldBeFilled());
}

// The painter reads every line of the map on each repaint: it takes the drawn line and whether
// to fill it without writing into the path, and gets what applyToPath() draws and records.
TEST(RelationPath, AppendingLeavesThePathAsItIs)
{
    struct Case
    {
        const char *name;
        std::function<void(RelationPath &)> make;
        double flatness;
        bool filled;
    };
    // The taper alone does not decide the filling. The long cubic is drawn as open lines at
    // flatness 1.5, and the cusp cannot be tapered, so both expect false.
    const QList<Case> cases = {
        {"tapered cubic",
         [](RelationPath &p) {
             p.setBezierP0({0, 0}, {50, 0}, {50, 100}, {100, 100});
             p.taperWidth = 5;
         },
         0.6, true},
        {"tapered straight line",
         [](RelationPath &p) {
             p.setStraightLine({0, 0}, {100, 0});
             p.taperWidth = -3;
         },
         0.6, true},
        {"long tapered cubic at coarse flatness",
         [](RelationPath &p) {
             p.setBezierP0({0, 0}, {90, 0}, {60, 120}, {150, 0});
             p.taperWidth = 6;
         },
         1.5, false},
        {"cusp",
         [](RelationPath &p) {
             p.setBezierP0({0, 0}, {0, 0}, {50, 100}, {100, 100});
             p.taperWidth = 4;
         },
         0.6, false},
        {"rounded orthogonal",
         [](RelationPath &p) {
             p.setOrthogonalPoints({0, 0}, {50, 0}, {50, 80}, {100, 80}, true);
         },
         0.6, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RelationPath path;
        c.make(path);
        // Drawing through a const reference makes the compiler reject an appendToPath() that is
        // not const.
        const RelationPath &read = path;
        BezierPath appended;
        appended.setFlatness(c.flatness);
        EXPECT_EQ(read.appendToPath(appended), c.filled);
        // Appending returns the answer without recording it, so the path still holds its initial
        // false. Only after applyToPath() does pathShouldBeFilled() give the value of the row.
        EXPECT_FALSE(path.pathShouldBeFilled());
        BezierPath applied;
        applied.setFlatness(c.flatness);
        path.applyToPath(applied);
        EXPECT_EQ(path.pathShouldBeFilled(), c.filled);
        ASSERT_EQ(appended.elementCount(), applied.elementCount());
        for (qsizetype i = 0; i < applied.elementCount(); ++i) {
            EXPECT_EQ(appended.elementAt(i).type, applied.elementAt(i).type) << i;
            // Compared exactly and over all three point slots, used or not: both calls must give
            // identical elements, not merely close ones.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(appended.elementAt(i).points[k], applied.elementAt(i).points[k]) << i;
        }
    }
}

TEST(RelationPath, CoarseFlatnessFlattensLongCubics)
{
    RelationPath path;
    path.setBezierP0({0, 0}, {90, 0}, {60, 120}, {150, 0});
    path.taperWidth = 6;
    BezierPath drawn;
    // The flatness belongs to the target path and has to be set before drawing, as it decides
    // whether the cubic is broken into lines.
    drawn.setFlatness(1.5);
    path.applyToPath(drawn);
    EXPECT_FALSE(path.pathShouldBeFilled());
    ASSERT_GT(drawn.elementCount(), 8);
    EXPECT_EQ(drawn.elementAt(0).type, BezierPath::ElementType::MoveTo);
    for (qsizetype i = 1; i < drawn.elementCount(); ++i)
        ASSERT_EQ(drawn.elementAt(i).type, BezierPath::ElementType::LineTo);
    EXPECT_EQ(drawn.currentPoint(), QPointF(150, 0));
    // Every vertex lies on the curve, in order.
    double t = 0;
    for (qsizetype i = 1; i < drawn.elementCount(); ++i) {
        const QPointF vertex = drawn.elementAt(i).points[0];
        double best = 1e9;
        double bestT = t;
        // The search starts at the parameter found for the previous vertex, so a vertex lying
        // further back on the curve would not be found. Neighbouring samples are less than 0.03
        // apart on this curve, which keeps the sampling error well below the limit of 0.05.
        for (double s = t; s <= 1.0 + 1e-12; s += 1.0 / 16384) {
            const QPointF q = path.value(s);
            const double d = std::hypot(q.x() - vertex.x(), q.y() - vertex.y());
            if (d < best) {
                best = d;
                bestT = s;
            }
        }
        EXPECT_LT(best, 0.05) << i;
        t = bestT;
    }

    // Short curves and fine flatness keep the tapered cubic.
    for (const auto &[flatness, end] : {std::pair {1.5, QPointF(100, 0)}, {1.0, QPointF(150, 0)}}) {
        // The first pair is coarse but short, the second long but finer; neither is broken into
        // lines. The taper of 6 set above still applies, since setting new points does not reset
        // it.
        path.setBezierP0({0, 0}, {30, 20}, {70, 20}, end);
        drawn.removeAllPoints();
        drawn.setFlatness(flatness);
        path.applyToPath(drawn);
        EXPECT_TRUE(path.pathShouldBeFilled());
    }
}

TEST(RelationPath, TargetAndSourceArrowPositions)
{
    struct Case
    {
        const char *name;
        RelationPath path;
        QRectF rect;
        bool target;
        ArrowPosition expected;
    };
    RelationPath inside;
    inside.setStraightLine({10, 10}, {20, 20});
    RelationPath line;
    line.setStraightLine({0, 0}, {100, 0});
    RelationPath cubic;
    cubic.setBezierP0({0, 0}, {50, 0}, {50, 100}, {100, 100});
    // Arrows at the ends of a cubic take their direction from slightly within the curve, at 0.95
    // and 0.05, rather than from the very ends.
    const QPointF d95 = cubic.derivative(0.95);
    const QPointF d05 = cubic.derivative(0.05);
    RelationPath ledOut = cubic;
    ledOut.hasLeadOut = true;
    RelationPath ortho = threeSegmentPath(false);

    // Source directions are reversed so that they point back towards the source. A path wholly
    // inside the rectangle gives its opposite end: p0 for the target, p3 for the source. The
    // bisections stop at a nearby point outside the rectangle: the line enters at x = 50, and
    // 49.21875 is 63/128 of its length. On orthogonal paths the search covers the last or first
    // segment, so 249.609375 is 150 + 150 * 85/128.
    const QList<Case> cases = {
        {"target: path wholly inside", inside, {0, 0, 100, 100}, true, {10, 10, 10, 10}},
        {"source: path wholly inside", inside, {0, 0, 100, 100}, false, {20, 20, -10, -10}},
        {"target: end outside", cubic, {200, 200, 10, 10}, true, {100, 100, d95.x(), d95.y()}},
        {"source: start outside", cubic, {200, 200, 10, 10}, false, {0, 0, -d05.x(), -d05.y()}},
        {"target: lead-out", ledOut, {90, 90, 20, 20}, true, {100, 100, d95.x(), d95.y()}},
        {"target: bisection", line, {50, -10, 100, 20}, true, {49.21875, 0, 100, 0}},
        // The maximum edge x = 50 is outside, so the first midpoint is already the answer.
        {"source: bisection", line, {-50, -10, 100, 20}, false, {50, 0, -100, 0}},
        {"target: orthogonal, end outside", ortho, {0, 0, 10, 10}, true, {300, 200, 150, 0}},
        {"source: orthogonal, start outside", ortho, {10, 10, 10, 10}, false, {0, 0, -150, 0}},
        {"target: orthogonal, last segment inside",
         ortho,
         {100, 150, 300, 100},
         true,
         {300, 200, 150, 0}},
        {"target: orthogonal bisection",
         ortho,
         {250, 180, 100, 40},
         true,
         {249.609375, 200, 150, 0}},
        {"source: orthogonal bisection",
         ortho,
         {-50, -20, 100, 40},
         false,
         {50.390625, 0, -150, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ArrowPosition a = c.target ? c.path.calcTargetArrowPosition(c.rect)
                                         : c.path.calcSourceArrowPosition(c.rect);
        EXPECT_NEAR(a.x, c.expected.x, 1e-9);
        EXPECT_NEAR(a.y, c.expected.y, 1e-9);
        EXPECT_NEAR(a.dx, c.expected.dx, 1e-9);
        EXPECT_NEAR(a.dy, c.expected.dy, 1e-9);
    }

    // A cubic entering its target: the arrow sits outside, within sqrt(2) of where it enters.
    const QRectF target(60, 60, 80, 80);
    const ArrowPosition a = cubic.calcTargetArrowPosition(target);
    EXPECT_FALSE(pointInRect(a.position(), target));
    // Finds the entry point independently by walking from the source in small steps. The loop ends
    // because the cubic's end (100, 100) lies within the target.
    double t = 0;
    while (!pointInRect(cubic.value(t), target))
        t += 1e-5;
    EXPECT_LE(std::hypot(a.x - cubic.value(t).x(), a.y - cubic.value(t).y()), std::sqrt(2.0));
}

TEST(RelationPath, HitTestsOnAndJustOffTheLine)
{
    RelationPath line;
    line.setStraightLine({0, 0}, {100, 0});
    RelationPath point;
    point.setStraightLine({5, 5}, {5, 5});
    RelationPath ortho = threeSegmentPath(false);
    RelationPath rounded = threeSegmentPath(true); // radius 75, first arc centred at (75, 75)
    RelationPath cubic;
    cubic.setBezierP0({0, 0}, {50, 0}, {50, 100}, {100, 100});
    RelationPath arch;
    arch.setBezierP0({0, 0}, {0, -60}, {100, -60}, {100, 0}); // top at (50, -45)
    RelationPath quad;
    quad.setCustomOffset({0, -40});
    quad.setCustomBezierEndPointsP0({0, 0}, {100, 0}); // through (50, -40)
    RelationPath led = line;
    led.setHasLeadIn(true);
    led.leadInPoint = {0, 50};

    // Offset in x and y of the point halfway along the first arc, seen from its centre at (75,
    // 75). The rows near the arc replace 75 with 71.1, 70.9 or 78.9 to land 3.9 or 4.1 from it.
    const double diagonal = 75 * M_SQRT1_2;
    struct Case
    {
        const char *name;
        const RelationPath *path;
        QPointF point;
        bool hit;
    };
    // The reach is 4, but a straight line's box includes its minimum edge and excludes its maximum
    // edge, so 4 above hits and 4 below misses. It does not extend past the ends, which is why
    // (-3, 0) misses and a line without length cannot be hit. Cubics do reach past their start, by
    // up to 4 in x and y.
    const QList<Case> cases = {
        {"line: 4 above", &line, {50, -4}, true},
        {"line: 4 below, maximum edge of the box", &line, {50, 4}, false},
        {"line: 4.1 above", &line, {50, -4.1}, false},
        {"line: 4.1 below", &line, {50, 4.1}, false},
        {"line: end point", &line, {100, 0}, true},
        {"line: before the start", &line, {-3, 0}, false},
        {"line: NaN", &line, {kNaN, 0}, false},
        {"zero-length line", &point, {5, 5}, false},
        {"ortho: on the middle segment", &ortho, {153.9, 100}, true},
        {"ortho: 4.1 off the middle segment", &ortho, {154.1, 100}, false},
        {"ortho: sharp corner", &ortho, {150, 0}, true},
        {"rounded: straight part", &rounded, {40, 3}, true},
        {"rounded: on the arc", &rounded, {75 + diagonal, 75 - diagonal}, true},
        {"rounded: 3.9 inside the arc",
         &rounded,
         {75 + 71.1 * M_SQRT1_2, 75 - 71.1 * M_SQRT1_2},
         true},
        {"rounded: 4.1 inside the arc",
         &rounded,
         {75 + 70.9 * M_SQRT1_2, 75 - 70.9 * M_SQRT1_2},
         false},
        {"rounded: 3.9 outside the arc",
         &rounded,
         {75 + 78.9 * M_SQRT1_2, 75 - 78.9 * M_SQRT1_2},
         true},
        {"rounded: the cut-off corner", &rounded, {150, 0}, false},
        {"rounded: last segment", &rounded, {280, 203}, true},
        {"cubic: start, 4 off in x and y", &cubic, {-4, 4}, true},
        {"cubic: 4.1 before the start", &cubic, {-4.1, 0}, false},
        {"cubic: on the curve", &cubic, cubic.value(0.3), true},
        {"cubic: 2 off the curve", &cubic, cubic.value(0.6) + QPointF(2, 0), true},
        {"cubic: 10 off the curve", &cubic, cubic.value(0.6) + QPointF(10, 0), false},
        {"arch: top, outside the end points' box", &arch, {50, -45}, true},
        {"arch: above the top", &arch, {50, -55}, false},
        {"quad: custom point", &quad, {50, -40}, true},
        {"quad: middle of the chord", &quad, {50, 0}, false},
        {"lead-in", &led, {2, 25}, true},
        {"lead-in: 5 off", &led, {5, 25}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path->hitTest(c.point), c.hit);
    }
}

TEST(RelationPath, DegenerateInputStaysFiniteAndTerminates)
{
    struct Case
    {
        const char *name;
        QPointF a;
        QPointF b;
        QPointF c;
        QPointF d;
    };
    const QList<Case> cases = {
        {"all coincident", {7, 7}, {7, 7}, {7, 7}, {7, 7}},
        {"NaN end", {0, 0}, {10, 0}, {20, 0}, {kNaN, 5}},
        {"NaN control", {0, 0}, {kNaN, kNaN}, {20, 0}, {300, 5}},
        {"infinite end", {0, 0}, {10, 0}, {20, 0}, {kInf, 0}},
        {"huge", {-1e300, -1e300}, {0, 1e300}, {1e300, 0}, {1e300, 1e300}},
        {"controls at the end", {0, 0}, {500, 300}, {500, 300}, {500, 300}},
        {"turning back", {0, 0}, {900, 0}, {-900, 0}, {200, 0}},
    };
    const QRectF rect(-1, -1, 12, 12);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sends the same four points through the six ways of building a path, so one bad value
        // reaches every setter. The second point doubles as the custom offset, which is set first
        // because kinds 2 and 5 build from it.
        for (int kind = 0; kind < 6; ++kind) {
            RelationPath path;
            path.setCustomOffset(c.b);
            switch (kind) {
            case 0:
                path.setBezierP0(c.a, c.b, c.c, c.d);
                path.autoStraighten = true;
                break;
            case 1:
                path.setStraightLine(c.a, c.d);
                break;
            case 2:
                path.setCustomBezierEndPointsP0(c.a, c.d);
                break;
            case 3:
                path.setOrthogonalPoints(c.a, c.b, c.c, c.d, true);
                break;
            case 4:
                // Here the points are the top left corners of small rectangles, so the route runs
                // between their centres, 5 further in x and y.
                path.setOrthogonalEndPoints(QRectF(c.a, QSizeF(10, 10)),
                                            QRectF(c.d, QSizeF(10, 10)), false);
                break;
            case 5:
                path.setCustomOrthogonalEndPoints(QRectF(c.a, QSizeF(10, 10)),
                                                  QRectF(c.d, QSizeF(10, 10)), true);
                break;
            }
            path.taperWidth = kind % 2 == 0 ? 3 : -3;
            // Comes before the radius is set, because switching the lead-in on clears the radius.
            path.setHasLeadIn(true);
            path.leadInPoint = c.a - QPointF(20, 0);
            path.leadInRadius = 4;
            // A fine and a coarse flatness, so that long cubics are tried both as curves and
            // broken into lines.
            for (double flatness : {0.6, 2.0}) {
                BezierPath drawn;
                drawn.setFlatness(flatness);
                path.applyToPath(drawn);
                // Non-finite input may change or drop what is drawn, but no such coordinate may
                // reach the drawing path. The limit on the element count below catches a curve
                // split without bound.
                EXPECT_TRUE(allElementsFinite(drawn));
                EXPECT_LE(drawn.elementCount(), 70000);
            }
            // The answers are not compared, as these inputs have no meaningful ones. The calls are
            // there to show that the searches return.
            path.hitTest(c.c);
            path.hitTest({5, 5});
            path.calcTargetArrowPosition(rect);
            path.calcSourceArrowPosition(rect);
            path.unionCustomRelationPath(rect);
            path.getLocationPoint();
        }
    }

    // With finite coincident points every answer is finite.
    RelationPath point;
    point.setBezierP0({7, 7}, {7, 7}, {7, 7}, {7, 7});
    const ArrowPosition a = point.calcTargetArrowPosition({0, 0, 5, 5});
    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.dx));
    // A cubic collapsed to a point can still be hit, unlike the straight line without length in
    // the hit test table.
    EXPECT_TRUE(point.hitTest({7, 7}));
    EXPECT_FALSE(point.hitTest({20, 7}));
}
