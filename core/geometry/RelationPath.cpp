/*
 * Holds the geometry of one line as a straight segment, a cubic curve or a right-angled route, and
 * works out how it is drawn, where its arrow heads sit and whether a point hits it. The setters
 * choose the kind and fill p0 to p3. Drawing, arrows and hit tests only read that state, so the
 * shape must be rebuilt after the ends or the custom offset change. Right-angled routes also store
 * a segment count, which orthoVertices turns into the corner list shared by drawing, corner
 * rounding and hit testing. Arrow tips come from bisecting the line against a rectangle, while
 * coarse drawing and curve hit tests split the cubic into halves.
 */
#include "core/geometry/RelationPath.h"

#include "core/geometry/GeometryUtils.h"
#include "core/geometry/PathShapes.h"
#include "platform/foundation/RectRules.h"
#include "platform/graphics/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHitTolerance = 4.0;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;
// The taper's control-point factors are single-precision constants.
constexpr double kTaperNear = static_cast<double>(0.66f);
constexpr double kTaperFar = static_cast<double>(0.33f);
// Bounds the recursion of flattening; a sane curve is flat long before this.
constexpr int kMaxFlattenDepth = 16;
// The parameter interval of the cubic hit test cannot be halved meaningfully beyond this.
constexpr int kMaxCubicHitSteps = 64;
// Thirteen halvings cut the parameter interval to 1/8192, so on a straight section the sqrt(2)
// goal of bisectIntoRect is reached for lengths up to about 11585.
constexpr int kMaxArrowSteps = 13;

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double cross(const QPointF &a, const QPointF &b)
{
    // The sign tells on which side of a the vector b lies; divided by the length of b, the size is
    // the distance of a's tip from the line along b. flattenCubic and the wedge test of custom
    // routes rely on this.
    return a.x() * b.y() - a.y() * b.x();
}

QRectF grownBy4(const QRectF &rect)
{
    // A negative inset enlarges the rectangle, here by the hit tolerance on each side.
    return rectInset(rect, -kHitTolerance, -kHitTolerance);
}

bool within4(const QPointF &p, const QPointF &q)
{
    // Compares each axis on its own, so the accepted area is a square: an offset of (4, 4) passes
    // although its distance is about 5.7.
    return std::abs(p.x() - q.x()) <= kHitTolerance && std::abs(p.y() - q.y()) <= kHitTolerance;
}

bool segmentHitTest(const QPointF &p, const QPointF &a, const QPointF &b)
{
    // The grown box rejects distant points cheaply; the projection then decides. For a = (0, 0), b
    // = (10, 0) and p = (5, 3), t is 0.5 and the squared distance 9, a hit. For p = (-1, 0) the
    // box accepts but t is -0.1, a miss: the ends have no round caps, so callers that want them
    // test the end points themselves.
    if (!pointInRect(p, grownBy4(rectFromPoints(a, b))))
        return false;
    const QPointF ab = b - a;
    const double lengthSquare = dot(ab, ab);
    // Guards the division below. Written as a negation so that a NaN length is rejected along with
    // zero.
    if (!(lengthSquare > 0))
        return false;
    const double t = dot(p - a, ab) / lengthSquare;
    if (t < 0 || t > 1)
        return false;
    return pointsDistanceSquare(p, a + ab * t) <= kHitTolerance * kHitTolerance;
}

// Squared distance from p to the segment, or 1000000 when p projects outside it.
double segmentDistanceSquare(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double lengthSquare = dot(ab, ab);
    if (!(lengthSquare > 0))
        return 1000000.0;
    // t is the position of p's projection along the segment, 0 at a and 1 at b. The large answer
    // outside that range lets cubicHitTest prefer the other half of the curve.
    const double t = dot(p - a, ab) / lengthSquare;
    if (t < 0 || t > 1)
        return 1000000.0;
    return pointsDistanceSquare(p, a + ab * t);
}

QRectF controlPointBox(const QPointF &c0, const QPointF &c1, const QPointF &c2, const QPointF &c3)
{
    // A Bezier curve stays within the hull of its control points, so this box contains the whole
    // curve and a point outside it, plus tolerance, can be rejected without splitting.
    const double minX = std::min({c0.x(), c1.x(), c2.x(), c3.x()});
    const double maxX = std::max({c0.x(), c1.x(), c2.x(), c3.x()});
    const double minY = std::min({c0.y(), c1.y(), c2.y(), c3.y()});
    const double maxY = std::max({c0.y(), c1.y(), c2.y(), c3.y()});
    return {minX, minY, maxX - minX, maxY - minY};
}

struct Cubic
{
    QPointF c0, c1, c2, c3;
};

// de Casteljau at t = 0.5.
void splitCubic(const Cubic &c, Cubic &left, Cubic &right)
{
    // Both halves share this point, so they join without a gap. With x values 0, 0, 8, 8 the
    // middle is 4, the left half gets 0, 0, 2, 4 and the right half 4, 6, 8, 8.
    const QPointF middle = (c.c0 + 3 * c.c1 + 3 * c.c2 + c.c3) / 8;
    left = {c.c0, (c.c0 + c.c1) / 2, (c.c0 + 2 * c.c1 + c.c2) / 4, middle};
    right = {middle, (c.c1 + 2 * c.c2 + c.c3) / 4, (c.c2 + c.c3) / 2, c.c3};
}

// Appends only end points, so the path's current point must already be c0. The left half is
// emitted before the right, which keeps the points in curve order.
void flattenCubic(BezierPath &path, const Cubic &c, int depth)
{
    const QPointF d = c.c3 - c.c0;
    const double lengthSquare = dot(d, d);
    // A chord shorter than about 0.03, a non-finite one or the depth limit ends the recursion with
    // a single line; without the finite check NaN coordinates would split down to the limit.
    if (!std::isfinite(lengthSquare) || lengthSquare < 0.001 || depth >= kMaxFlattenDepth) {
        path.lineToPoint(c.c3);
        return;
    }
    const QPointF u = c.c1 - c.c0;
    const QPointF v = c.c3 - c.c2;
    const double crossU = cross(u, d);
    const double crossV = cross(v, d);
    const double dotU = dot(u, d);
    const double dotV = dot(d, v);
    // Dividing by the squared chord shows the rule: each inner control point lies within 1 of the
    // chord's line, at most 1 behind its own end and no further than half way along. For d = (100,
    // 0) and u = (30, 0.5), crossU is -50 and 2500 <= 10000 passes; with u = (30, 2) it is -200
    // and 40000 forces a split.
    const bool flat = crossU * crossU <= lengthSquare && crossV * crossV <= lengthSquare
        && (dotU >= 0 || dotU * dotU <= lengthSquare) && (dotV >= 0 || dotV * dotV <= lengthSquare)
        && 2 * dotV <= lengthSquare && 2 * dotU <= lengthSquare;
    if (flat) {
        path.lineToPoint(c.c3);
        return;
    }
    Cubic left;
    Cubic right;
    splitCubic(c, left, right);
    flattenCubic(path, left, depth + 1);
    flattenCubic(path, right, depth + 1);
}

// Halves [tOutside, tInside] until the points are within sqrt(2); answers the last outside point.
template<typename Curve>
QPointF bisectIntoRect(const QRectF &rect, QPointF outside, double &tOutside, QPointF inside,
                       double tInside, const Curve &curve)
{
    // Needs one end outside the rectangle and one inside, and each step keeps it that way, so the
    // crossing stays between them. The parameters may run in either direction. tOutside is updated
    // together with the point, so on return it belongs to the point answered and the caller can
    // take the tangent there.
    for (int step = 0; step < kMaxArrowSteps && pointsDistanceSquare(outside, inside) > 2; ++step) {
        const double t = (tOutside + tInside) / 2;
        const QPointF point = curve(t);
        if (pointInRect(point, rect)) {
            inside = point;
            tInside = t;
        } else {
            outside = point;
            tOutside = t;
        }
    }
    return outside;
}

ArrowPosition arrowAt(const QPointF &position, const QPointF &direction)
{
    return {position.x(), position.y(), direction.x(), direction.y()};
}

bool isExactlyOrigin(const QPointF &p)
{
    return p.x() == 0 && p.y() == 0;
}

// The origin a path holds when nothing was stored: a negative zero is kept as it came.
bool isUnsetPoint(const QPointF &p)
{
    // Comparing with zero treats -0.0 as 0.0, so only the sign bits tell the two apart.
    return isExactlyOrigin(p) && !std::signbit(p.x()) && !std::signbit(p.y());
}

} // namespace

// Custom points

RelationPath::CustomPoints &RelationPath::customPoints()
{
    if (!m_custom)
        m_custom.reset(new CustomPoints());
    return *m_custom;
}

void RelationPath::setCustomOffset(const QPointF &offset)
{
    // Without storage customOffset() already answers the origin, so storing it would only cost an
    // allocation. Once storage exists even the origin has to be written, or the previous offset
    // would remain.
    if (m_custom || !isUnsetPoint(offset))
        customPoints().offset = offset;
}

void RelationPath::setP12(const QPointF &point)
{
    // Follows the same rule as setCustomOffset: p12() answers the origin while nothing is stored.
    if (m_custom || !isUnsetPoint(point))
        customPoints().p12 = point;
}

// Setting the geometry

void RelationPath::setBezierP0(const QPointF &start, const QPointF &control1,
                               const QPointF &control2, const QPointF &end)
{
    m_bezierStyle = BezierStyleCubic;
    p0 = start;
    p1 = control1;
    p2 = control2;
    p3 = end;
}

void RelationPath::setStraightLine(const QPointF &start, const QPointF &end)
{
    m_bezierStyle = BezierStyleStraight;
    p0 = start;
    p1 = start;
    p2 = end;
    p3 = end;
}

void RelationPath::setCustomBezierEndPointsP0(const QPointF &start, const QPointF &end)
{
    m_bezierStyle = BezierStyleCustomQuad;
    p0 = start;
    p3 = end;
    // Reads the custom offset as it stands, so that has to be set before this call; moving the
    // custom point later needs another updateCustomQuadPath.
    updateCustomQuadPath();
}

void RelationPath::updateCustomQuadPath()
{
    // The quadratic control point m + 2o puts the curve's middle on the custom point m + o.
    const QPointF control = 2.0 * customOffset() + midVector(p0, p3);
    // Raises the quadratic to an equal cubic: each inner point is one third end and two thirds
    // control. For p0 = (0, 0), p3 = (100, 0) and offset (0, 20) the control is (50, 40), the
    // inner points are about (33.3, 26.7) and (66.7, 26.7), and value(0.5) is (50, 20).
    p1 = p0 * kOneThird + control * kTwoThirds;
    p2 = p3 * kOneThird + control * kTwoThirds;
}

void RelationPath::setOrthogonalPoints(const QPointF &start, const QPointF &corner1,
                                       const QPointF &corner2, const QPointF &end, bool rounded)
{
    m_bezierStyle = rounded ? BezierStyleRoundedOrthogonal : BezierStyleOrthogonal;
    m_orthoSegments = 3;
    p0 = start;
    p1 = corner1;
    p2 = corner2;
    p3 = end;
}

void RelationPath::setOrthogonalEndPoints(const QRectF &r0, const QRectF &r3, bool rounded)
{
    m_bezierStyle = rounded ? BezierStyleRoundedOrthogonal : BezierStyleOrthogonal;
    // The ends are the rectangle centres, so the line starts and stops inside the rectangles; the
    // arrow methods find where it crosses their edges. Both ends must be set before the route is
    // computed from them.
    p0 = rectCenter(r0);
    p3 = rectCenter(r3);
    updateOrthogonalPath(r0, r3);
}

void RelationPath::setCustomOrthogonalEndPoints(const QRectF &r0, const QRectF &r3, bool rounded)
{
    m_bezierStyle = rounded ? BezierStyleRoundedOrthogonal : BezierStyleOrthogonal;
    p0 = rectCenter(r0);
    p3 = rectCenter(r3);
    updateCustomOrthogonalPath(r0, r3);
}

void RelationPath::moveCustomPoint(const QPointF &point)
{
    setCustomOffset(point - midVector(p0, p3));
}

void RelationPath::setHasLeadIn(bool hasLeadIn)
{
    m_hasLeadIn = hasLeadIn;
    // Clears the radius on every call, even when the flag does not change, so a caller that wants
    // a rounded lead-in sets leadInRadius afterwards.
    leadInRadius = 0;
}

void RelationPath::updateOrthogonalPath(const QRectF &r0, const QRectF &r3)
{
    // Corners a shorter route does not use collapse onto the points it does use, so that they
    // depend on the ends only and not on the route this path had before.
    const double adx = std::abs(p3.x() - p0.x());
    const double ady = std::abs(p3.y() - p0.y());
    // Ends aligned to within 1 on either axis get one direct segment, which may slant by that much
    // instead of having a tiny step.
    if (adx <= 1.0 || ady <= 1.0) {
        m_orthoSegments = 1;
        p1 = p0;
        p2 = p3;
        return;
    }
    // Free space between the rectangles along each axis, less 16.
    const double gx = adx - ((r0.width() + r3.width()) * 0.5 + 16);
    const double gy = ady - ((r0.height() + r3.height()) * 0.5 + 16);
    if (gx >= 0 || gy >= 0) {
        m_orthoSegments = 3;
        // The axis with more free space carries the middle section, and a tie goes to x. The
        // section lands halfway between the facing edges: with rectangles 100 wide centred at x =
        // 0 and x = 200, gx is 200 - 116 = 84 and x is 50 + 42 + 8 = 100. Since the chosen gap is
        // not negative, at least 8 stays free on each side.
        if (gx >= gy) {
            const double x
                = p3.x() > p0.x() ? rectMaxX(r0) + gx * 0.5 + 8 : rectMinX(r0) - (gx * 0.5 + 8);
            p1 = {x, p0.y()};
            p2 = {x, p3.y()};
        } else {
            const double y
                = p0.y() < p3.y() ? rectMaxY(r0) + gy * 0.5 + 8 : rectMinY(r0) - (gy * 0.5 + 8);
            p1 = {p0.x(), y};
            p2 = {p3.x(), y};
        }
        return;
    }
    // Too little room for a middle section, so a single corner is tried: p3 must lie at least 8
    // above or below r0 for the route to leave vertically and arrive horizontally. The next branch
    // is the same with the axes swapped.
    if (p3.y() <= rectMinY(r0) - 8 || p3.y() >= rectMaxY(r0) + 8) {
        m_orthoSegments = 2;
        p1 = {p0.x(), p3.y()};
        p2 = p1;
    } else if (p3.x() <= rectMinX(r0) - 8 || p3.x() >= rectMaxX(r0) + 8) {
        m_orthoSegments = 2;
        p1 = {p3.x(), p0.y()};
        p2 = p1;
    } else {
        // p3 lies within r0 enlarged by 8, so no corner fits and the ends are joined directly.
        m_orthoSegments = 1;
        p1 = p0;
        p2 = p3;
    }
}

void RelationPath::updateCustomOrthogonalPath(const QRectF &r0, const QRectF &r3)
{
    const QPointF middle = midVector(p0, p3);
    const QPointF c = middle + customOffset();
    const double cx = c.x();
    const double cy = c.y();
    const QRectF grown0 = rectInset(r0, -8, -8);
    const QRectF grown3 = rectInset(r3, -8, -8);
    const double minX = std::min(rectMinX(grown0), rectMinX(grown3));
    const double maxX = std::max(rectMaxX(grown0), rectMaxX(grown3));
    const double minY = std::min(rectMinY(grown0), rectMinY(grown3));
    const double maxY = std::max(rectMaxY(grown0), rectMaxY(grown3));
    // Negative: c lies within the span of both rectangles along that axis.
    const double dx = minX - cx < 0 ? cx - maxX : minX - cx;
    // The result is how far c lies beyond the joint span, which includes the margin of 8. With
    // minY = 0 and maxY = 200, cy = 230 gives 30, cy = -20 gives 20 and cy = 50 gives -150.
    const double dy = minY - cy < 0 ? cy - maxY : minY - cy;

    if (dx < 0 && dy < 0) {
        // The signs place c relative to the two diagonals of the box spanned by p0 and p3. Equal
        // signs mean the wedge above or below the centre, and the middle section is vertical;
        // different signs mean left or right, and it is horizontal. With p0 = (0, 0) and p3 =
        // (200, 100), c = (100, 90) gives 8000 and 8000, so vertical at x = 100; c = (180, 50)
        // gives -8000 and 8000, so horizontal at y = 50.
        const double s0 = (p3.x() - p0.x()) * (cy - p0.y()) - (p3.y() - p0.y()) * (cx - p0.x());
        const double s1 = (p3.x() - p0.x()) * (cy - p3.y()) + (p3.y() - p0.y()) * (cx - p0.x());
        m_orthoSegments = 3;
        if ((s0 >= 0 && s1 >= 0) || (s0 < 0 && s1 < 0)) {
            p1 = {cx, p0.y()};
            p2 = {cx, p3.y()};
            // A vertical section this close to r0, 16 in all, would run through or along it. The
            // route then leaves p0 vertically with one corner; orthoVertices reads only p1 for two
            // segments. r0 is tested before r3 and wins when both are near.
            if (rectMinX(grown0) - 8 <= cx && cx <= rectMaxX(grown0) + 8) {
                m_orthoSegments = 2;
                p1 = {p0.x(), p3.y()};
            } else if (rectMinX(grown3) - 8 <= cx && cx <= rectMaxX(grown3) + 8) {
                m_orthoSegments = 2;
                p1 = {p3.x(), p0.y()};
            }
        } else {
            p1 = {p0.x(), cy};
            p2 = {p3.x(), cy};
            if (rectMinY(grown0) - 8 <= cy && cy <= rectMaxY(grown0) + 8) {
                m_orthoSegments = 2;
                p1 = {p3.x(), p0.y()};
            } else if (rectMinY(grown3) - 8 <= cy && cy <= rectMaxY(grown3) + 8) {
                m_orthoSegments = 2;
                p1 = {p0.x(), p3.y()};
            }
        }
    } else if (dx >= 0 && dy >= 0) {
        m_orthoSegments = 4;
        // c is beyond both spans and becomes a vertex of its own, between p1 and p2 in the vertex
        // list.
        setP12(c);
        const double ax = dx;
        const double ay = dy;
        const int q1 = static_cast<int>(vectorQuadrant(p3 - p0));
        const int q2 = static_cast<int>(vectorQuadrant(c - middle));
        // The remainder of a negative number is negative in C++, so 4 is added before the second
        // remainder: q1 = 3 and q2 = 0 give -3, then 1.
        const int k = ((q2 - q1) % 4 + 4) % 4;
        const bool q1Even = q1 % 2 == 0;
        bool horizontal;
        // For an odd k the parity of q1 alone picks the first direction. For an even k the
        // overshoots decide: k = 0 starts horizontally when ax is the larger, k = 2 when it is the
        // smaller, and a tie depends on the parity of q1.
        if (k == 1 || k == 3)
            horizontal = (!q1Even && k == 3) || (q1Even && k == 1);
        else if (q1Even)
            horizontal = (k == 0 && ax >= ay) || (k == 2 && ax < ay);
        else
            horizontal = (k == 0 && ax > ay) || (k == 2 && ax <= ay);
        // Horizontal runs p0, across to cx, along y to c, across to p3.x and along y to p3. The
        // other choice swaps the axes. Both corner pairs keep every section parallel to an axis.
        if (horizontal) {
            p1 = {cx, p0.y()};
            p2 = {p3.x(), cy};
        } else {
            p1 = {p0.x(), cy};
            p2 = {cx, p3.y()};
        }
    } else {
        m_orthoSegments = 3;
        // Exactly one of the two is negative here, so the comparison picks the axis on which c
        // lies outside, and the middle section passes clear of both rectangles.
        if (dx > dy) {
            p1 = {cx, p0.y()};
            p2 = {cx, p3.y()};
        } else {
            p1 = {p0.x(), cy};
            p2 = {p3.x(), cy};
        }
    }
}

// Queries

bool RelationPath::isNull() const
{
    return isExactlyOrigin(p0) && isExactlyOrigin(p3);
}

bool RelationPath::isOrthogonal() const
{
    return m_bezierStyle == BezierStyleOrthogonal || m_bezierStyle == BezierStyleRoundedOrthogonal;
}

QRectF RelationPath::bounds() const
{
    return rectFromPoints(p0, p3);
}

QRectF RelationPath::unionCustomRelationPath(const QRectF &rect) const
{
    // A right-angled route only needs its custom point covered, so a 2 by 2 box around it is
    // added.
    if (isOrthogonal())
        return rectUnion(rect, rectCenteredAt(midVector(p0, p3) + customOffset(), {2, 2}));
    if (m_bezierStyle != BezierStyleCustomQuad)
        return rect;
    // Where the quadratic turns in x or in y, the curve may leave the end points' box.
    QRectF result = rect;
    const auto addExtreme = [&](double start, double end, double offset) {
        // q is the control coordinate on one axis, and t is where the derivative on that axis is
        // zero. With start 0, end 100 and offset 60, q is 170, the denominator 240 and t about
        // 0.71, where the curve reaches about 120. The box is placed with value(), so p1 and p2
        // must already match the current offset.
        const double q = (start + end) * 0.5 + 2 * offset;
        const double denominator = 2 * q - start - end;
        // The denominator equals four times the offset, so an axis without offset has no turn and
        // the division is skipped; a NaN is skipped too.
        if (!(std::abs(denominator) >= 1e-10))
            return;
        const double t = (q - start) / denominator;
        if (t > 0 && t < 1)
            result = rectUnion(result, rectCenteredAt(value(t), {12, 12}));
    };
    const QPointF offset = customOffset();
    addExtreme(p0.x(), p3.x(), offset.x());
    addExtreme(p0.y(), p3.y(), offset.y());
    return result;
}

QPointF RelationPath::value(double t) const
{
    // Kept linear on purpose of the parameter: the cubic formula with p1 = p0 and p2 = p3 follows
    // the same line unevenly, giving about 0.16 of the way at t = 0.25.
    if (m_bezierStyle == BezierStyleStraight)
        return p0 + t * (p3 - p0);
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

QPointF RelationPath::derivative(double t) const
{
    if (m_bezierStyle == BezierStyleStraight)
        return p3 - p0;
    const double u = 1 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

QPointF RelationPath::getLocationPoint() const
{
    if (!isOrthogonal())
        return value(0.5);
    switch (m_orthoSegments) {
    case 2:
        return p1;
    case 3:
        return midVector(p1, p2);
    case 4:
        return p12();
    // Covers one segment and also a count of 0, which a path has before any route is set.
    default:
        return midVector(p0, p3);
    }
}

int RelationPath::orthoVertices(QPointF (&vertices)[5]) const
{
    // The corner order here defines the route for drawing, the corner radius and hit testing
    // alike, so a new segment count has to be added here and in the arrow anchors and label
    // position. The array holds five points, enough for four segments.
    switch (m_orthoSegments) {
    case 2:
        vertices[0] = p0;
        vertices[1] = p1;
        vertices[2] = p3;
        return 3;
    case 3:
        vertices[0] = p0;
        vertices[1] = p1;
        vertices[2] = p2;
        vertices[3] = p3;
        return 4;
    case 4:
        vertices[0] = p0;
        vertices[1] = p1;
        vertices[2] = p12();
        vertices[3] = p2;
        vertices[4] = p3;
        return 5;
    default:
        vertices[0] = p0;
        vertices[1] = p3;
        return 2;
    }
}

double RelationPath::calcRoundRadius(const QPointF &a, const QPointF &q)
{
    // A section is parallel to an axis, so the larger difference is its length; half of it leaves
    // room for a rounding at either end.
    return std::max(std::abs(q.x() - a.x()), std::abs(q.y() - a.y())) * 0.5;
}

double RelationPath::roundedCornerRadius() const
{
    QPointF vertices[5];
    const int count = orthoVertices(vertices);
    // One radius serves all corners, taken from the shortest section: lengths 40, 10 and 60 allow
    // 20, 5 and 30, so the answer is 5. There is no upper limit here.
    double radius = calcRoundRadius(vertices[0], vertices[1]);
    for (int i = 1; i + 1 < count; ++i)
        radius = std::min(radius, calcRoundRadius(vertices[i], vertices[i + 1]));
    return radius;
}

// Drawing

void RelationPath::addOrthoSegment(BezierPath &path, const QPointF &anchor, const QPointF &p,
                                   const QPointF &next)
{
    if (std::abs(p.x() - anchor.x()) > std::abs(p.y() - anchor.y())) {
        // The rounding is at most 2.25 and shrinks with the shorter neighbouring section: 100 in
        // and 3 out give min(4.5, 100, 3) / 2 = 1.5. Halving keeps the curves at both ends of a
        // section from overlapping. The curve stops r past the corner, and the caller's next line
        // draws the rest of the section.
        const double r
            = std::min({4.5, std::abs(p.x() - anchor.x()), std::abs(next.y() - p.y())}) * 0.5;
        path.lineToPoint({p.x() - sign(p.x() - anchor.x()) * r, p.y()});
        quadCurveTo(path, {p.x(), p.y() + sign(next.y() - p.y()) * r}, p);
    } else {
        const double r
            = std::min({4.5, std::abs(p.y() - anchor.y()), std::abs(next.x() - p.x())}) * 0.5;
        path.lineToPoint({p.x(), p.y() - sign(p.y() - anchor.y()) * r});
        quadCurveTo(path, {p.x() + sign(next.x() - p.x()) * r, p.y()}, p);
    }
}

void RelationPath::addRoundedOrthoSegment(BezierPath &path, const QPointF &anchor, const QPointF &p,
                                          const QPointF &next, double radius)
{
    // A radius of 0.5 or less, or NaN, gives a sharp corner.
    if (!(radius > 0.5)) {
        path.lineToPoint(p);
        return;
    }
    QPointF before;
    QPointF after;
    if (std::abs(p.x() - anchor.x()) > std::abs(p.y() - anchor.y())) {
        before = {p.x() - sign(p.x() - anchor.x()) * radius, p.y()};
        after = {p.x(), p.y() + sign(next.y() - p.y()) * radius};
    } else {
        before = {p.x(), p.y() - sign(p.y() - anchor.y()) * radius};
        after = {p.x() + sign(next.x() - p.x()) * radius, p.y()};
    }
    // Stops the line where the arc touches the incoming section, radius before the corner, so the
    // arc continues from the current point and ends radius past the corner.
    path.lineToPoint(before);
    path.appendBezierPathWithArcFromPoint(p, after, radius);
}

bool RelationPath::appendTaperedShape(BezierPath &path, bool straight) const
{
    const double width = static_cast<double>(taperWidth);
    // The direction is taken at the wide end, since that is where the shape is cut off squarely.
    // It vanishes when, for example, a cubic has p1 equal to p0, and the plain line is drawn
    // instead.
    const QPointF d = derivative(width > 0 ? 0.0 : 1.0);
    const double length = vectorNorm(d);
    if (!(length > 0) || !std::isfinite(length)) {
        // No direction to taper across: the plain line.
        if (straight)
            path.lineToPoint(p3);
        else
            path.curveToPoint(p3, p1, p2);
        return false;
    }
    // Perpendicular to the line and as long as the half-width: d = (30, 40) with width 5 gives
    // (-4, 3). A negative width flips it, which only swaps the two sides.
    const QPointF n = QPointF(-d.y(), d.x()) * (width / length);
    if (width > 0) {
        path.moveToPoint(p0 + n);
        if (straight) {
            path.lineToPoint(p3);
            path.lineToPoint(p0 - n);
        } else {
            // The side offsets go 1, 0.66, 0.33 and 0 times n, so the width shrinks about evenly
            // to a point at p3. The second curve returns along the other side, hence the reversed
            // control points and signs.
            path.curveToPoint(p3, p1 + kTaperNear * n, p2 + kTaperFar * n);
            path.curveToPoint(p0 - n, p2 - kTaperFar * n, p1 - kTaperNear * n);
        }
    } else {
        path.moveToPoint(p3 + n);
        if (straight) {
            path.lineToPoint(p0);
            path.lineToPoint(p3 - n);
        } else {
            path.curveToPoint(p0, p2 + kTaperNear * n, p1 + kTaperFar * n);
            path.curveToPoint(p3 - n, p1 - kTaperFar * n, p2 - kTaperNear * n);
        }
    }
    path.closePath();
    // The painter continues the lead-out from the current point.
    path.moveToPoint(p3);
    return true;
}

bool RelationPath::appendToPath(BezierPath &path) const
{
    if (m_hasLeadIn) {
        path.moveToPoint(leadInPoint);
        if (leadInRadius < 1.0)
            path.lineToPoint(p0);
        else
            addRoundedOrthoSegment(path, leadInPoint, p0, p3, leadInRadius);
    } else {
        path.moveToPoint(p0);
    }

    switch (m_bezierStyle) {
    case BezierStyleStraight:
        if (taperWidth == 0) {
            path.lineToPoint(p3);
            return false;
        }
        return appendTaperedShape(path, true);
    case BezierStyleOrthogonal:
    case BezierStyleRoundedOrthogonal: {
        QPointF vertices[5];
        const int count = orthoVertices(vertices);
        const bool rounded = m_bezierStyle == BezierStyleRoundedOrthogonal;
        // The radius is needed only when there is a corner. With two vertices the loop does not
        // run and the final line is the whole route.
        const double radius = rounded && count > 2 ? roundedCornerRadius() : 0;
        for (int i = 1; i + 1 < count; ++i) {
            if (rounded)
                addRoundedOrthoSegment(path, vertices[i - 1], vertices[i], vertices[i + 1], radius);
            else
                addOrthoSegment(path, vertices[i - 1], vertices[i], vertices[i + 1]);
        }
        path.lineToPoint(p3);
        return false;
    }
    default:
        break;
    }

    // Cubic kinds.
    if (m_bezierStyle == BezierStyleCubic && autoStraighten
        && (std::abs(p3.x() - p0.x()) <= 2.0 || std::abs(p3.y() - p0.y()) <= 2.0)) {
        if (taperWidth == 0) {
            path.lineToPoint(p3);
            return false;
        }
        return appendTaperedShape(path, true);
    }
    // With a coarse flatness and ends more than 100 apart the curve goes out as line segments.
    // This comes before the taper check, so such a curve is drawn as an open line whatever its
    // taper width.
    if (path.flatness() > 1.0 && pointsDistanceSquare(p0, p3) > 10000) {
        flattenCubic(path, {p0, p1, p2, p3}, 0);
        return false;
    }
    if (taperWidth == 0) {
        path.curveToPoint(p3, p1, p2);
        return false;
    }
    return appendTaperedShape(path, false);
}

// Arrow positions

QPointF RelationPath::orthogonalTargetArrowAnchor() const
{
    // The vertex just before p3, so that p3 minus the anchor is the direction of the last section.
    // The source anchor below is its mirror, the vertex just after p0.
    switch (m_orthoSegments) {
    case 2:
        return p1;
    case 3:
    case 4:
        return p2;
    default:
        return p0;
    }
}

QPointF RelationPath::orthogonalSourceArrowAnchor() const
{
    return m_orthoSegments == 2 || m_orthoSegments == 3 || m_orthoSegments == 4 ? p1 : p3;
}

ArrowPosition RelationPath::calcOrthoTargetArrowPosition(const QRectF &target) const
{
    const QPointF anchor = orthogonalTargetArrowAnchor();
    const QPointF direction = p3 - anchor;
    // With the whole last section inside the target there is no crossing to search for, so the tip
    // stays at p3.
    if (pointInRect(anchor, target))
        return arrowAt(p3, direction);
    double tOutside = 0;
    // Relies on the caller having checked that p3 is inside. For an anchor at x = 0, p3 at x = 100
    // and an edge at x = 80, seven halvings end with 79.6875 outside and about 80.47 inside, and
    // the tip is put at 79.6875.
    const QPointF position = bisectIntoRect(target, anchor, tOutside, p3, 1.0,
                                            [&](double t) { return anchor + t * direction; });
    return arrowAt(position, direction);
}

ArrowPosition RelationPath::calcOrthoSourceArrowPosition(const QRectF &source) const
{
    const QPointF anchor = orthogonalSourceArrowAnchor();
    const QPointF direction = p0 - anchor;
    if (pointInRect(anchor, source))
        return arrowAt(p0, direction);
    // The parameter runs from p0 to the anchor here, so the outside end starts at 1 rather than 0.
    double tOutside = 1;
    const QPointF position = bisectIntoRect(source, anchor, tOutside, p0, 0.0,
                                            [&](double t) { return p0 + t * (anchor - p0); });
    return arrowAt(position, direction);
}

ArrowPosition RelationPath::calcTargetArrowPosition(const QRectF &target) const
{
    // The direction is sampled slightly before the end because derivative(1) is zero when p2
    // coincides with p3.
    if (!pointInRect(p3, target)) {
        return arrowAt(p3, isOrthogonal() ? p3 - orthogonalTargetArrowAnchor() : derivative(0.95));
    }
    if (isOrthogonal())
        return calcOrthoTargetArrowPosition(target);
    if (hasLeadOut)
        return arrowAt(p3, derivative(0.95));
    // Both ends are inside, so the bisection would have no outside point to start from.
    if (pointInRect(p0, target))
        return arrowAt(p0, derivative(0));
    double tOutside = 0;
    const QPointF position
        = bisectIntoRect(target, p0, tOutside, p3, 1.0, [this](double t) { return value(t); });
    // tOutside now belongs to the tip, so the arrow follows the curve where it meets the edge and
    // not at p3.
    return arrowAt(position, derivative(tOutside));
}

ArrowPosition RelationPath::calcSourceArrowPosition(const QRectF &source) const
{
    if (!pointInRect(p0, source)) {
        // derivative() points from p0 towards p3, so it is negated throughout this method to make
        // the head point at the source.
        return arrowAt(p0, isOrthogonal() ? p0 - orthogonalSourceArrowAnchor() : -derivative(0.05));
    }
    if (isOrthogonal())
        return calcOrthoSourceArrowPosition(source);
    if (m_hasLeadIn)
        return arrowAt(p0, -derivative(0.05));
    if (pointInRect(p3, source))
        return arrowAt(p3, -derivative(1.0));
    double tOutside = 1;
    const QPointF position
        = bisectIntoRect(source, p3, tOutside, p0, 0.0, [this](double t) { return value(t); });
    return arrowAt(position, -derivative(tOutside));
}

// Hit testing

bool RelationPath::hitTest(const QPointF &point) const
{
    if (m_hasLeadIn && segmentHitTest(point, leadInPoint, p0))
        return true;
    switch (m_bezierStyle) {
    case BezierStyleStraight:
        return segmentHitTest(point, p0, p3);
    case BezierStyleOrthogonal:
    case BezierStyleRoundedOrthogonal: {
        QPointF vertices[5];
        const int count = orthoVertices(vertices);
        if (count == 2)
            return segmentHitTest(point, p0, p3);
        if (m_bezierStyle == BezierStyleRoundedOrthogonal)
            return roundedOrthoHitTest(point);
        for (int i = 0; i + 1 < count; ++i) {
            if (segmentHitTest(point, vertices[i], vertices[i + 1]))
                return true;
        }
        return false;
    }
    case BezierStyleCustomQuad:
        // Goes straight to subdivision, because the offset can carry this curve well outside the
        // box of its ends.
        return customBezierHitTest(point, p0, p1, p2, p3, 0);
    default:
        return cubicHitTest(point);
    }
}

bool RelationPath::roundedOrthoHitTest(const QPointF &point) const
{
    QPointF vertices[5];
    const int count = orthoVertices(vertices);
    const double radius = roundedCornerRadius();
    QPointF anchor = vertices[0];
    for (int i = 1; i + 1 < count; ++i) {
        const QPointF corner = vertices[i];
        const QPointF next = vertices[i + 1];
        QPointF in;
        QPointF out;
        // in and out are unit steps along the arriving and leaving sections. Only the longer axis
        // counts, matching the choice made when the corner is drawn.
        if (std::abs(corner.x() - anchor.x()) > std::abs(corner.y() - anchor.y())) {
            in = {sign(corner.x() - anchor.x()), 0};
            out = {0, sign(next.y() - corner.y())};
        } else {
            in = {0, sign(corner.y() - anchor.y())};
            out = {sign(next.x() - corner.x()), 0};
        }
        if (segmentHitTest(point, anchor, corner - radius * in))
            return true;
        // The arc's centre lies diagonally inside the corner. Coming from (0, 0) to the corner
        // (100, 0) and on to (100, 50), the radius is 25 and the centre (75, 25). The point (93,
        // 7) is about 25.5 away and hits; the corner itself is about 35.4 away, beyond 29, and
        // misses.
        const QPointF center = corner - radius * in + radius * out;
        if (pointInRect(point, grownBy4(rectFromPoints(corner, center)))) {
            const double distance = pointsDistance(point, center);
            if (std::max(radius - kHitTolerance, 0.0) <= distance
                && distance <= radius + kHitTolerance)
                return true;
        }
        // The next straight part begins where this arc ends, so the cut-off corner is not tested
        // as part of a line.
        anchor = corner + radius * out;
    }
    return segmentHitTest(point, anchor, p3);
}

bool RelationPath::cubicHitTest(const QPointF &point) const
{
    if (within4(point, p0) || within4(point, p3))
        return true;
    if (pointInRect(point, grownBy4(rectFromPoints(p0, p3)))) {
        // The end points were already tested, and ends less than about 2.8 apart leave nothing
        // more to search here.
        if (pointsDistanceSquare(p0, p3) < 8)
            return false;
        QPointF a = p0;
        QPointF b = p3;
        double ta = 0;
        double tb = 1;
        for (int step = 0; step < kMaxCubicHitSteps && pointsDistanceSquare(a, b) >= 8; ++step) {
            const double t = (ta + tb) / 2;
            const QPointF m = value(t);
            if (within4(point, m))
                return true;
            bool inA = pointInRect(point, grownBy4(rectFromPoints(a, m)));
            bool inB = pointInRect(point, grownBy4(rectFromPoints(b, m)));
            // When the point fits both halves, the nearer chord wins, and a tie keeps the half at
            // a. Exactly one flag stays set, so the search follows a single branch.
            if (inA && inB) {
                inA = segmentDistanceSquare(point, b, m) >= segmentDistanceSquare(point, a, m);
                inB = !inA;
            }
            if (inA) {
                b = m;
                tb = t;
            } else if (inB) {
                a = m;
                ta = t;
            } else {
                return false;
            }
        }
        return false;
    }
    // Outside the box of the ends but inside that of the control points the curve may still bulge
    // past the point, which needs the full subdivision.
    if (pointInRect(point, grownBy4(controlPointBox(p0, p1, p2, p3))))
        return customBezierHitTest(point, p0, p1, p2, p3, 0);
    return false;
}

bool RelationPath::customBezierHitTest(const QPointF &point, const QPointF &c0, const QPointF &c1,
                                       const QPointF &c2, const QPointF &c3, int depth)
{
    if (within4(point, c0) || within4(point, c3))
        return true;
    if (!pointInRect(point, grownBy4(controlPointBox(c0, c1, c2, c3))))
        return false;
    // Splits at depths 0 to 4, giving at most 32 pieces, and stops earlier once a piece's ends are
    // less than 4 apart. The remaining piece is tested as its chord.
    if (depth <= 4 && pointsDistanceSquare(c0, c3) >= 16) {
        Cubic left;
        Cubic right;
        splitCubic({c0, c1, c2, c3}, left, right);
        return customBezierHitTest(point, left.c0, left.c1, left.c2, left.c3, depth + 1)
            || customBezierHitTest(point, right.c0, right.c1, right.c2, right.c3, depth + 1);
    }
    return segmentHitTest(point, c0, c3);
}
