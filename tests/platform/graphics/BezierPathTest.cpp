/*
 * Checks how a path turns drawing calls into a list of elements, and how that list becomes Qt
 * paths, pens and pixels. The first tests compare the recorded elements, with arcs expected as
 * cubic curves. The middle ones look at stroke sizes, fill rules and bounds, often by painting
 * black on white and sampling pixels away from edges. The last ones change a path after its pen or
 * Qt path has been kept, because a kept object must never outlive the state it was made from.
 */
#include "platform/graphics/BezierPath.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

using Type = BezierPath::ElementType;

// One expected element: a curve lists its two control points first and its end point last, and a
// close lists no points.
struct Expected
{
    Type type;
    QList<QPointF> points;
};

// Compares types exactly and points within the tolerance. Only the points listed in expected are
// looked at.
void expectElements(const BezierPath &path, const QList<Expected> &expected,
                    double tolerance = 1e-9)
{
    // Guards the indexing below. A failed assertion leaves this helper only; the calling test goes
    // on.
    ASSERT_EQ(path.elementCount(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "element " << i);
        const BezierPath::Element &element = path.elementAt(i);
        EXPECT_EQ(element.type, expected[i].type);
        for (qsizetype k = 0; k < expected[i].points.size(); ++k) {
            EXPECT_NEAR(element.points[k].x(), expected[i].points[k].x(), tolerance);
            EXPECT_NEAR(element.points[k].y(), expected[i].points[k].y(), tolerance);
        }
    }
}

// Distance of a control point from the end of a quarter arc of radius 1, 4/3 * tan(22.5 degrees).
// Multiply it by the radius for other circles.
constexpr double kArc = 0.5522847498307936;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

QImage strokeImage(const BezierPath &path, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    path.stroke(painter, QBrush(Qt::black));
    // The painter has to finish with the image before the image is handed out.
    painter.end();
    return image;
}

// Splits black from white half way, so a pixel that is covered only slightly still counts as
// light.
bool isDark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

} // namespace

TEST(BezierPath, ElementListFollowsTheCalls)
{
    BezierPath path;
    EXPECT_FALSE(path.hasCurrentPoint());
    // Acts as a move to (5, 5), which the next move then replaces, so neither shows up in the
    // list.
    path.lineToPoint({5, 5}); // no current point: starts a subpath
    path.moveToPoint({1, 1}); // a move after a move replaces it
    path.lineToPoint({4, 1});
    // The end point is the first argument, although the element stores it last.
    path.curveToPoint({4, 5}, {6, 1}, {6, 5});
    path.closePath();
    path.closePath(); // nothing open: ignored
    EXPECT_EQ(path.currentPoint(), QPointF(1, 1));
    path.lineToPoint({0, 3}); // goes on from the closed subpath's start
    // A point that is not finite drops the whole call. The curve below has a valid end and one
    // infinite control point, and it must leave no trace either.
    path.lineToPoint({kNaN, 2});
    path.curveToPoint({1, 1}, {std::numeric_limits<double>::infinity(), 0}, {0, 0});
    // The line drawn after the close gets a move of its own to (1, 1), so the new subpath's start
    // is explicit in the list.
    expectElements(path,
                   {{Type::MoveTo, {{1, 1}}},
                    {Type::LineTo, {{4, 1}}},
                    {Type::CurveTo, {{6, 1}, {6, 5}, {4, 5}}},
                    {Type::ClosePath, {}},
                    {Type::MoveTo, {{1, 1}}},
                    {Type::LineTo, {{0, 3}}}});
    EXPECT_EQ(path.currentPoint(), QPointF(0, 3));
    EXPECT_EQ(path.painterPath().currentPosition(), QPointF(0, 3));

    BezierPath copy;
    copy.appendBezierPath(path);
    expectElements(copy,
                   {{Type::MoveTo, {{1, 1}}},
                    {Type::LineTo, {{4, 1}}},
                    {Type::CurveTo, {{6, 1}, {6, 5}, {4, 5}}},
                    {Type::ClosePath, {}},
                    {Type::MoveTo, {{1, 1}}},
                    {Type::LineTo, {{0, 3}}}});
    copy.removeAllPoints();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_TRUE(copy.painterPath().isEmpty());
}

TEST(BezierPath, ArcsWithCentreUseDegreesFromXTowardsY)
{
    struct Case
    {
        const char *name;
        double start;
        double end;
        bool clockwise;
        QList<Expected> elements;
    };
    // Control point offset for radius 10, about 5.523.
    const double k = 10 * kArc;
    // From 0 to -90 degrees is one quarter clockwise. Counter-clockwise the end counts as 270
    // degrees, which takes three quarters with a curve for each. Equal angles leave just the move
    // to the start point, 10 * cos(45 degrees) on both axes.
    const QList<Case> cases = {
        {"quarter",
         0,
         90,
         false,
         {{Type::MoveTo, {{10, 0}}}, {Type::CurveTo, {{10, k}, {k, 10}, {0, 10}}}}},
        {"clockwise quarter",
         0,
         -90,
         true,
         {{Type::MoveTo, {{10, 0}}}, {Type::CurveTo, {{10, -k}, {k, -10}, {0, -10}}}}},
        {"counter-clockwise wraps round",
         0,
         -90,
         false,
         {{Type::MoveTo, {{10, 0}}},
          {Type::CurveTo, {{10, k}, {k, 10}, {0, 10}}},
          {Type::CurveTo, {{-k, 10}, {-10, k}, {-10, 0}}},
          {Type::CurveTo, {{-10, -k}, {-k, -10}, {0, -10}}}}},
        {"empty sweep", 45, 45, false, {{Type::MoveTo, {{10 * M_SQRT1_2, 10 * M_SQRT1_2}}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BezierPath path;
        path.appendBezierPathWithArcWithCenter({0, 0}, 10, c.start, c.end, c.clockwise);
        expectElements(path, c.elements);
    }

    BezierPath circle;
    // 30 to 390 degrees is a full turn and must not shrink to an empty sweep, although both angles
    // name the same point. It gives one move and four quarter curves, with no close.
    circle.appendBezierPathWithArcWithCenter({5, 5}, 2, 30, 390);
    ASSERT_EQ(circle.elementCount(), 5);
    EXPECT_NEAR(circle.currentPoint().x(), circle.elementAt(0).points[0].x(), 1e-12);
    EXPECT_NEAR(circle.currentPoint().y(), circle.elementAt(0).points[0].y(), 1e-12);
    // Every piece stays within a hair of the circle.
    for (qreal t = 0; t <= 1; t += 0.125) {
        const QPointF p = circle.painterPath().pointAtPercent(t);
        // A cubic quarter strays from the true circle by about 2.7e-4 of its radius; the allowance
        // is 3e-4 times the radius of 2.
        EXPECT_NEAR(std::hypot(p.x() - 5, p.y() - 5), 2, 2 * 3e-4);
    }
}

TEST(BezierPath, ArcWithCentreJoinsTheCurrentPointAndAbsorbsZeroRadius)
{
    BezierPath path;
    path.moveToPoint({0, 0});
    // The arc starts at (20, 0), the point above its centre at -90 degrees, so a line first leads
    // there from the current point.
    path.appendBezierPathWithArcWithCenter({20, 10}, 10, -90, 0);
    // With radius 0 the arc shrinks to its centre, and only the joining line to (40, 40) is left.
    path.appendBezierPathWithArcWithCenter({40, 40}, 0, 0, 90);
    const double k = 10 * kArc;
    expectElements(path,
                   {{Type::MoveTo, {{0, 0}}},
                    {Type::LineTo, {{20, 0}}},
                    {Type::CurveTo, {{20 + k, 0}, {30, 10 - k}, {30, 10}}},
                    {Type::LineTo, {{40, 40}}}});
}

TEST(BezierPath, ArcFromPointIsTangentToBothLines)
{
    const double r = 4;
    const double k = r * kArc;
    {
        SCOPED_TRACE("right angle");
        BezierPath path;
        path.moveToPoint({0, 0});
        // In a right-angled corner the tangent points lie one radius from the corner: with radius
        // 4 at (10, 0) they are (6, 0) and (10, 4).
        path.appendBezierPathWithArcFromPoint({10, 0}, {10, 10}, r);
        expectElements(path,
                       {{Type::MoveTo, {{0, 0}}},
                        {Type::LineTo, {{6, 0}}},
                        {Type::CurveTo, {{6 + k, 0}, {10, 4 - k}, {10, 4}}}});
    }
    {
        SCOPED_TRACE("starting on the tangent point adds no line");
        BezierPath path;
        path.moveToPoint({6, 0});
        // The second line now leads the other way in y, so the arc has to turn in the opposite
        // sense. The current point is already the tangent point, and a line of zero length must
        // not be added.
        path.appendBezierPathWithArcFromPoint({10, 0}, {10, -10}, r);
        expectElements(
            path,
            {{Type::MoveTo, {{6, 0}}}, {Type::CurveTo, {{6 + k, 0}, {10, -4 + k}, {10, -4}}}});
    }
    {
        SCOPED_TRACE("acute corner in two halves");
        BezierPath path;
        path.moveToPoint({0, 0});
        // The corner measures 45 degrees, so the arc turns through 135. That is more than one
        // quarter, hence two curves after the move and the line.
        path.appendBezierPathWithArcFromPoint({10, 0}, {0, 10}, 2);
        ASSERT_EQ(path.elementCount(), 4);
        // Tangent points lie 2 / tan(22.5 degrees) from the corner.
        const double d = 2 / std::tan(M_PI / 8);
        EXPECT_NEAR(path.elementAt(1).points[0].x(), 10 - d, 1e-9);
        const QPointF end = path.currentPoint();
        EXPECT_NEAR(end.x(), 10 - d * M_SQRT1_2, 1e-9);
        EXPECT_NEAR(end.y(), d * M_SQRT1_2, 1e-9);
        // The centre stands one radius above the first tangent point, since the first line runs
        // along the x axis.
        const QPointF center(10 - d, 2);
        for (qreal t = 0.4; t <= 1.0; t += 0.05) {
            const QPointF p = path.painterPath().pointAtPercent(t);
            // Points left of the first tangent point belong to the straight line and not to the
            // arc.
            if (p.x() < 10 - d)
                continue;
            EXPECT_NEAR(std::hypot(p.x() - center.x(), p.y() - center.y()), 2, 0.01);
        }
    }
    struct Degenerate
    {
        const char *name;
        QPointF point1;
        QPointF point2;
        double radius;
    };
    // In these cases no arc can be fitted or it has no size: the two lines run along each other,
    // the radius is 0, or the second line has no direction. Each must come down to a plain line to
    // point1.
    const QList<Degenerate> degenerate = {
        {"straight on", {10, 0}, {20, 0}, 4},
        {"turning back", {10, 0}, {5, 0}, 4},
        {"zero radius", {10, 0}, {10, 10}, 0},
        {"second point on the corner", {10, 0}, {10, 0}, 4},
    };
    for (const Degenerate &c : degenerate) {
        SCOPED_TRACE(c.name);
        BezierPath path;
        path.moveToPoint({0, 0});
        path.appendBezierPathWithArcFromPoint(c.point1, c.point2, c.radius);
        expectElements(path, {{Type::MoveTo, {{0, 0}}}, {Type::LineTo, {c.point1}}});
    }
}

TEST(BezierPath, PenCarriesStrokeAttributesWithDashesInPenWidths)
{
    BezierPath path;
    QPen pen = path.pen(QBrush(Qt::red));
    EXPECT_EQ(pen.widthF(), 1.0);
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::SvgMiterJoin);
    EXPECT_EQ(pen.miterLimit(), 10.0);
    EXPECT_EQ(pen.style(), Qt::SolidLine);
    EXPECT_EQ(path.flatness(), 0.6);

    path.setLineWidth(2);
    path.setLineCapStyle(LineCapStyle::Round);
    path.setLineJoinStyle(LineJoinStyle::Bevel);
    // The path takes dash lengths in its own units, while QPen counts them in pen widths. With a
    // width of 2, {4, 6} and the offset 2 become {2, 3} and 1.
    path.setLineDash({4, 6}, 2);
    pen = path.pen(QBrush(Qt::red));
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(pen.dashPattern(), QList<qreal>({2, 3}));
    EXPECT_EQ(pen.dashOffset(), 1.0);

    path.setLineWidth(0); // hairline: dashes count as if the width were 1
    // A single length stands for both the dash and the gap, so {3} becomes {3, 3}.
    path.setLineDash({3}, 0);
    EXPECT_EQ(path.pen(QBrush(Qt::red)).dashPattern(), QList<qreal>({3, 3}));

    // No positive length, a negative length and a value that is not a number: each makes the whole
    // pattern count as absent, and the line is solid.
    for (const QList<qreal> &invalid :
         {QList<qreal> {0, 0}, QList<qreal> {2, -1}, QList<qreal> {kNaN, 2}}) {
        path.setLineDash(invalid, 0);
        EXPECT_TRUE(path.lineDash().isEmpty());
        EXPECT_EQ(path.pen(QBrush(Qt::red)).style(), Qt::SolidLine);
    }
}

// Strokes painted as filled outlines, as band-painted pictures do, keep the same sizes.
TEST(BezierPath, StrokedDashesAndMitersHaveAbsoluteSizes)
{
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled outlines" : "strokes");
        // The object works by existing: nothing is passed to stroke(). The optional lets only the
        // second round create it, and it is destroyed at the end of that round.
        std::optional<BezierPath::FilledStrokes> filledStrokes;
        if (filled)
            filledStrokes.emplace();
        BezierPath dashed;
        dashed.moveToPoint({0, 5});
        dashed.lineToPoint({40, 5});
        dashed.setLineWidth(2);
        dashed.setLineDash({4, 4}, 0);
        const QImage dashes = strokeImage(dashed, {40, 10});
        // Dashes cover 0 to 4, 8 to 12 and 16 to 20. Had the lengths been taken in pen widths,
        // each dash would be 8 long and pixels 5 and 6 would be dark.
        for (int x : {1, 2, 9, 10, 17})
            EXPECT_TRUE(isDark(dashes, x, 5)) << x;
        for (int x : {5, 6, 13, 14, 21})
            EXPECT_FALSE(isDark(dashes, x, 5)) << x;

        // A 60 degree corner has a miter 2 widths long: it is beveled below a limit of 2.
        const double half = M_PI / 6;
        BezierPath corner;
        corner.moveToPoint({100 - 80 * std::cos(half), 100 - 80 * std::sin(half)});
        corner.lineToPoint({100, 100});
        corner.lineToPoint({100 - 80 * std::cos(half), 100 + 80 * std::sin(half)});
        corner.setLineWidth(10);
        corner.setMiterLimit(1.9);
        // With width 10 the miter's tip lies at x = 110, while a beveled corner ends at x = 102.5.
        // Pixel 106 is therefore dark only when the miter is drawn.
        EXPECT_FALSE(isDark(strokeImage(corner, {120, 200}), 106, 100));
        corner.setMiterLimit(2.1);
        EXPECT_TRUE(isDark(strokeImage(corner, {120, 200}), 106, 100));
    }
}

TEST(BezierPath, StrokeOutlinesHaveThePathWidthAndHairlinesOneDevicePixel)
{
    struct Case
    {
        qreal width;
        QTransform transform;
        qreal outlineWidth;
    };
    // A real width stays as it is in path units, even where the transform makes it thinner than a
    // pixel. Width 0 means one device pixel, so scaling by 4 gives 1 / 4 = 0.25 path units, and a
    // rotation changes nothing.
    for (const Case &test :
         {Case {3, QTransform(), 3}, Case {0.5, QTransform(), 0.5},
          Case {0.5, QTransform::fromScale(0.25, 0.25), 0.5}, Case {0, QTransform(), 1},
          Case {0, QTransform::fromScale(4, 4), 0.25}, Case {0, QTransform().rotate(30), 1}}) {
        SCOPED_TRACE(testing::Message() << "width " << test.width);
        BezierPath line;
        line.moveToPoint({0, 0});
        line.lineToPoint({100, 0});
        line.setLineWidth(test.width);
        // The line is horizontal, so the height of its outline is the stroke width.
        EXPECT_NEAR(line.strokeOutline(test.transform).boundingRect().height(), test.outlineWidth,
                    1e-9);
    }

    // A dashed hairline filled at twice the size: one pixel wide, dashes of 4 path units.
    const BezierPath::FilledStrokes filledStrokes;
    BezierPath hairline;
    // At twice the size y = 5.25 becomes 10.5, the middle of pixel row 10. A line one pixel wide
    // then covers that row and neither neighbour.
    hairline.moveToPoint({0, 5.25});
    hairline.lineToPoint({40, 5.25});
    hairline.setLineWidth(0);
    hairline.setLineDash({4, 4}, 0);
    QImage image(80, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(2, 2);
    hairline.stroke(painter, QBrush(Qt::black));
    painter.end();
    // Four path units are 8 pixels here, so dashes cover 0 to 8 and 16 to 24, with gaps between
    // them.
    for (int x : {1, 6, 17, 22})
        EXPECT_TRUE(isDark(image, x, 10)) << x;
    for (int x : {9, 14, 25})
        EXPECT_FALSE(isDark(image, x, 10)) << x;
    EXPECT_FALSE(isDark(image, 1, 9));
    EXPECT_FALSE(isDark(image, 1, 11));
}

TEST(BezierPath, WindingRuleBoundsAndShapes)
{
    BezierPath squares = BezierPath::bezierPathWithRect({0, 0, 10, 10});
    // Both squares run the same way round, so the middle is wound twice: filled under the non-zero
    // rule, a hole under even-odd.
    squares.appendBezierPathWithRect({2, 2, 6, 6});
    EXPECT_TRUE(squares.containsPoint({5, 5}));
    squares.setWindingRule(WindingRule::EvenOdd);
    EXPECT_FALSE(squares.containsPoint({5, 5}));
    EXPECT_TRUE(squares.containsPoint({1, 5}));
    EXPECT_FALSE(squares.containsPoint({kNaN, 5}));

    BezierPath bump;
    bump.moveToPoint({0, 0});
    bump.curveToPoint({10, 0}, {0, 8}, {10, 8});
    EXPECT_EQ(bump.controlPointBounds(), QRectF(0, 0, 10, 8));
    // At the curve's middle the height is 3/4 * 8 = 6, so bounds() must follow the curve and not
    // its controls.
    EXPECT_NEAR(bump.bounds().height(), 6, 1e-9); // the curve reaches 3/4 of its controls

    const BezierPath oval = BezierPath::bezierPathWithOvalInRect({0, 0, 20, 10});
    // One move, four quarter curves and a close. The oval starts at its rightmost point, and the
    // second curve ends opposite it.
    ASSERT_EQ(oval.elementCount(), 6);
    EXPECT_EQ(oval.elementAt(0).points[0], QPointF(20, 5));
    EXPECT_EQ(oval.elementAt(2).points[2], QPointF(0, 5));
    EXPECT_NEAR(oval.bounds().width(), 20, 1e-9);
    EXPECT_NEAR(oval.bounds().height(), 10, 1e-9);
}

// The Qt path takes its fill rule with its first point, however the rule and points come.
TEST(BezierPath, WindingRuleHoldsWhicheverComesFirst)
{
    const QRectF outer(0, 0, 10, 10);
    const QRectF inner(2, 2, 6, 6);
    // Each case reaches two nested squares by another order of calls; rule is what must hold at
    // the end.
    const struct
    {
        const char *name;
        std::function<void(BezierPath &)> build;
        WindingRule rule;
    } cases[] = {
        {"even-odd before points",
         [&](BezierPath &p) {
             p.setWindingRule(WindingRule::EvenOdd);
             p.appendBezierPathWithRect(outer);
             p.appendBezierPathWithRect(inner);
         },
         WindingRule::EvenOdd},
        {"even-odd after points",
         [&](BezierPath &p) {
             p.appendBezierPathWithRect(outer);
             p.appendBezierPathWithRect(inner);
             p.setWindingRule(WindingRule::EvenOdd);
         },
         WindingRule::EvenOdd},
        {"even-odd, cleared and drawn again",
         [&](BezierPath &p) {
             p.setWindingRule(WindingRule::EvenOdd);
             p.appendBezierPathWithRect(outer);
             // Clearing removes the points but must leave the winding rule in place.
             p.removeAllPoints();
             p.appendBezierPathWithRect(outer);
             p.appendBezierPathWithRect(inner);
         },
         WindingRule::EvenOdd},
        {"back to non-zero while empty",
         [&](BezierPath &p) {
             p.setWindingRule(WindingRule::EvenOdd);
             p.setWindingRule(WindingRule::NonZero);
             p.appendBezierPathWithRect(outer);
             p.appendBezierPathWithRect(inner);
         },
         WindingRule::NonZero},
        {"copy of an empty even-odd path",
         [&](BezierPath &p) {
             BezierPath empty;
             empty.setWindingRule(WindingRule::EvenOdd);
             // The copied path has no points yet, so the rule has to travel with the copy and not
             // with a first point.
             p = empty;
             p.appendBezierPathWithRect(outer);
             p.appendBezierPathWithRect(inner);
         },
         WindingRule::EvenOdd},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BezierPath path;
        c.build(path);
        const bool evenOdd = c.rule == WindingRule::EvenOdd;
        EXPECT_EQ(path.windingRule(), c.rule);
        EXPECT_EQ(path.painterPath().fillRule(), evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        // (5, 5) lies in both squares and tells the rules apart. (1, 5) lies only in the outer one
        // and is inside under either rule.
        EXPECT_EQ(path.containsPoint({5, 5}), !evenOdd);
        EXPECT_TRUE(path.containsPoint({1, 5}));

        // Painting is checked besides hit testing, so that both have to follow the rule.
        QImage image(12, 12, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        path.fill(painter, Qt::black);
        painter.end();
        EXPECT_EQ(isDark(image, 5, 5), !evenOdd);
        EXPECT_TRUE(isDark(image, 1, 5));
    }

    BezierPath empty;
    EXPECT_TRUE(empty.painterPath().isEmpty());
    EXPECT_EQ(empty.painterPath().fillRule(), Qt::WindingFill);
    EXPECT_FALSE(empty.containsPoint({0, 0}));
    empty.setWindingRule(WindingRule::EvenOdd);
    EXPECT_EQ(empty.painterPath().fillRule(), Qt::OddEvenFill);
}

// Pens of plain colours are kept and shared; each must still carry the path's attributes of the
// moment, and a path changed after painting paints its new stroke.
TEST(BezierPath, PlainColourPensFollowEveryChangeOfThePath)
{
    BezierPath path;
    path.moveToPoint({1, 10});
    path.lineToPoint({19, 10});
    // The changes add up on one path: the width set in the second step is still there for the cap,
    // join and dash steps. The last two steps return to a solid line of width 1, but cap, join and
    // miter limit carry over into the second round.
    const std::function<void(BezierPath &)> changes[] = {
        [](BezierPath &) {},
        [](BezierPath &p) { p.setLineWidth(4); },
        [](BezierPath &p) { p.setLineCapStyle(LineCapStyle::Round); },
        [](BezierPath &p) { p.setLineJoinStyle(LineJoinStyle::Bevel); },
        [](BezierPath &p) { p.setMiterLimit(3); },
        [](BezierPath &p) { p.setLineDash({2, 2}, 0); },
        [](BezierPath &p) { p.setLineDash({2, 2}, 1); },
        [](BezierPath &p) { p.setLineDash({}, 0); },
        [](BezierPath &p) { p.setLineWidth(1); },
    };
    // The second colour is half transparent, so a pen that lost its alpha would be noticed.
    const QColor colors[] = {Qt::red, QColor(10, 20, 30, 128)};
    int step = 0;
    // Twice round, so that the second round meets pens made in the first.
    for (int round = 0; round < 2; ++round) {
        for (const auto &change : changes) {
            SCOPED_TRACE(testing::Message() << "step " << step++);
            change(path);
            // The same colour wrapped in a brush gives the pen to compare with.
            for (const QColor &color : colors)
                EXPECT_EQ(path.pen(color), path.pen(QBrush(color)));
        }
    }

    // Painted with the first pen, widened, painted again: the second picture shows the width.
    path.setLineWidth(1);
    QImage image(20, 20, QImage::Format_ARGB32);
    // Repaints the same image and counts the dark pixels in column 10, far from the line's ends,
    // which measures the stroke's thickness.
    const auto darkRows = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        path.stroke(painter, Qt::black);
        painter.end();
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += isDark(image, 10, y) ? 1 : 0;
        return rows;
    };
    const int thin = darkRows();
    path.setLineWidth(6);
    // Going from width 1 to 6 adds five rows; asking for four leaves room for how the edges fall
    // on the pixels.
    EXPECT_GE(darkRows(), thin + 4);
}

// A kept Qt path stands for the points only until they change.
TEST(BezierPath, KeptDrawingPathFollowsLaterChanges)
{
    const QRectF outer(0, 0, 10, 10);
    const QRectF inner(2, 2, 6, 6);
    // Expected darkness at three places: centreDark inside both squares at (5, 5), edgeDark in the
    // outer square only at (1, 5), and farDark at (17, 17), outside both until a case draws there.
    const struct
    {
        const char *name;
        std::function<void(BezierPath &)> change;
        bool centreDark;
        bool edgeDark;
        bool farDark;
    } cases[] = {
        {"unchanged", [](BezierPath &) {}, true, true, false},
        {"a rectangle added", [](BezierPath &p) { p.appendBezierPathWithRect({14, 14, 4, 4}); },
         true, true, true},
        {"even-odd", [](BezierPath &p) { p.setWindingRule(WindingRule::EvenOdd); }, false, true,
         false},
        {"cleared and redrawn",
         [&](BezierPath &p) {
             p.removeAllPoints();
             p.appendBezierPathWithRect({14, 14, 4, 4});
         },
         false, false, true},
        {"moved start",
         [&](BezierPath &p) {
             // The second move replaces the first, so it alters the last stored element instead of
             // adding one. The new square must start at (15, 15).
             p.moveToPoint({12, 12});
             p.moveToPoint({15, 15});
             p.lineToPoint({19, 15});
             p.lineToPoint({19, 19});
             p.lineToPoint({15, 19});
             p.closePath();
         },
         true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BezierPath path = BezierPath::bezierPathWithRect(outer);
        path.appendBezierPathWithRect(inner);
        // Must come before the change, since the test is about a kept Qt path that has gone stale.
        path.keepDrawingPath();
        const BezierPath before = path; // a copy keeps what was kept
        c.change(path);

        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        path.fill(painter, Qt::black);
        painter.end();
        EXPECT_EQ(isDark(image, 5, 5), c.centreDark);
        EXPECT_EQ(isDark(image, 1, 5), c.edgeDark);
        EXPECT_EQ(isDark(image, 17, 17), c.farDark);
        EXPECT_EQ(path.containsPoint({17.5, 17.5}), c.farDark);
        EXPECT_EQ(path.painterPath().fillRule(),
                  path.windingRule() == WindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        // The copy was taken before the change, so it must still show the old squares and none of
        // the new shape.
        EXPECT_TRUE(before.containsPoint({5, 5}));
        EXPECT_FALSE(before.containsPoint({17.5, 17.5}));
    }
}
