/*
 * Builds outlines from move, line, curve and close elements, and measures, hit-tests, clips and
 * paints them through Qt. The element list is the master copy; the Qt path is derived from it,
 * either kept by keepDrawingPath until the next edit or rebuilt by drawingPath in a per-thread
 * scratch path. Rectangles, ovals and arcs are reduced to the basic drawing calls, which ignore
 * invalid coordinates and track whether a subpath is open. Strokes use a QPen, except inside a
 * FilledStrokes scope, where the stroke's outline is computed and filled as an area.
 */
#include "platform/graphics/BezierPath.h"

#include "platform/graphics/RecentValues.h"
#include "platform/graphics/RowFill.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// QPainterPath drops coordinates beyond 1e128 as well; the element list has to agree with it.
bool isValidCoordinate(qreal c)
{
    return std::isfinite(c) && std::abs(c) < 1e128;
}

bool isFinitePoint(const QPointF &p)
{
    return isValidCoordinate(p.x()) && isValidCoordinate(p.y());
}

// Equal up to rounding noise, so that arcs do not leave zero-length lines behind.
bool nearlySamePoint(const QPointF &a, const QPointF &b)
{
    const auto close = [](qreal x, qreal y) {
        // The tolerance is absolute for small coordinates and relative for large ones: 1e-9 up to
        // 1, but 1e-6 at 1000.
        return std::abs(x - y) <= 1e-9 * std::max({qreal(1), std::abs(x), std::abs(y)});
    };
    return close(a.x(), b.x()) && close(a.y(), b.y());
}

// Exact values at multiples of 90 degrees keep rectangles and quarter arcs free of 6e-17 noise.
void cosSinDegrees(qreal degrees, qreal &cosine, qreal &sine)
{
    const qreal quarters = degrees / 90.0;
    // The size limit keeps the cast to a 64-bit integer in range.
    if (quarters == std::floor(quarters) && std::abs(quarters) < 1e15) {
        // The remainder of a negative number is negative, so 4 is added before the second one: -90
        // degrees is quarter -1, becomes 3, and gives cosine 0 and sine -1.
        const qint64 q = ((static_cast<qint64>(quarters) % 4) + 4) % 4;
        static constexpr qreal cosines[4] = {1, 0, -1, 0};
        static constexpr qreal sines[4] = {0, 1, 0, -1};
        cosine = cosines[q];
        sine = sines[q];
        return;
    }
    const qreal radians = degrees * (M_PI / 180.0);
    cosine = std::cos(radians);
    sine = std::sin(radians);
}

qreal length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

constexpr qreal kOvalControl = 0.5522847498307936; // 4/3 * (sqrt(2) - 1)

// Room for a rounded rectangle, the longest outline painted for every topic, in one allocation.
constexpr qsizetype kFirstCapacity = 12;

Qt::FillRule fillRuleOf(WindingRule rule)
{
    return rule == WindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill;
}

} // namespace

BezierPath::BezierPath() = default;

namespace {

void appendTo(QPainterPath &out, const QList<BezierPath::Element> &elements)
{
    for (const BezierPath::Element &element : elements) {
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            out.moveTo(element.points[0]);
            break;
        case BezierPath::ElementType::LineTo:
            out.lineTo(element.points[0]);
            break;
        case BezierPath::ElementType::CurveTo:
            // A curve is stored as control, control, end, the order cubicTo takes; curveToPoint
            // takes the end first.
            out.cubicTo(element.points[0], element.points[1], element.points[2]);
            break;
        case BezierPath::ElementType::ClosePath:
            out.closeSubpath();
            break;
        }
    }
}

} // namespace

QPainterPath BezierPath::painterPath() const
{
    QPainterPath path;
    path.setFillRule(fillRuleOf(m_windingRule));
    appendTo(path, m_elements);
    return path;
}

// Painting builds a great many short-lived paths, most of which are painted once or never (their
// points are read instead): unless kept, the Qt path is made when it is needed, in one kept per
// thread whose storage is reused from path to path.
void BezierPath::keepDrawingPath()
{
    // A kept path lives long: it holds no room to grow.
    m_elements.squeeze();
    // Worth doing once the path is finished, as the next edit or a new winding rule drops the kept
    // path. A new line width or dash pattern leaves it in place, since those belong to the pen.
    m_drawingPath = painterPath();
}

const QPainterPath &BezierPath::drawingPath() const
{
    // An empty Qt path means that none is kept.
    if (m_drawingPath.elementCount() > 0)
        return m_drawingPath;
    // The returned reference is good only until the next call on this thread for a path without a
    // kept one, which overwrites the scratch path. Use it at once and do not hold two of them.
    thread_local QPainterPath scratch;
    scratch.clear();
    appendTo(scratch, m_elements);
    // Set on every use, since the path that used the scratch before may have had the other rule.
    scratch.setFillRule(fillRuleOf(m_windingRule));
    return scratch;
}

BezierPath BezierPath::bezierPathWithRect(const QRectF &rect)
{
    BezierPath path;
    path.appendBezierPathWithRect(rect);
    return path;
}

BezierPath BezierPath::bezierPathWithOvalInRect(const QRectF &rect)
{
    BezierPath path;
    path.appendBezierPathWithOvalInRect(rect);
    return path;
}

void BezierPath::append(const Element &element)
{
    // Any new element makes the kept Qt path out of date.
    m_drawingPath = QPainterPath();
    if (m_elements.isEmpty() && m_elements.capacity() < kFirstCapacity)
        m_elements.reserve(kFirstCapacity);
    m_elements.append(element);
}

void BezierPath::moveToPoint(const QPointF &point)
{
    // An invalid point leaves the path exactly as it was, including the start of the subpath.
    if (!isFinitePoint(point))
        return;
    if (!m_elements.isEmpty() && m_elements.last().type == ElementType::MoveTo) {
        // A move right after a move only relocates the start, as in QPainterPath.
        m_elements.removeLast();
        // This branch changes the list without append(), so it has to drop the kept path itself.
        m_drawingPath = QPainterPath();
        m_elements.append({ElementType::MoveTo, {point, {}, {}}});
    } else {
        append({ElementType::MoveTo, {point, {}, {}}});
    }
    // Remembered apart from the elements, because closePath returns to this point and drawing may
    // go on from it.
    m_subpathStart = point;
    m_subpathOpen = true;
}

void BezierPath::reopenSubpath()
{
    // After a close, drawing goes on from the closed subpath's start, as in QPainterPath.
    if (!m_subpathOpen)
        moveToPoint(m_subpathStart);
}

void BezierPath::lineToPoint(const QPointF &point)
{
    if (!isFinitePoint(point))
        return;
    // Must come before reopenSubpath: on a cleared path the subpath counts as closed with its
    // start at zero, so the line would otherwise begin at the origin.
    if (m_elements.isEmpty()) {
        moveToPoint(point);
        return;
    }
    reopenSubpath();
    append({ElementType::LineTo, {point, {}, {}}});
}

void BezierPath::curveToPoint(const QPointF &end, const QPointF &control1, const QPointF &control2)
{
    // All three points are checked first, so a curve is added whole or not at all.
    if (!isFinitePoint(end) || !isFinitePoint(control1) || !isFinitePoint(control2))
        return;
    // With no current point there is nothing to curve from; the end becomes the start and the
    // control points are dropped.
    if (m_elements.isEmpty()) {
        moveToPoint(end);
        return;
    }
    reopenSubpath();
    append({ElementType::CurveTo, {control1, control2, end}});
}

void BezierPath::closePath()
{
    // Closing twice in a row adds one element only.
    if (m_elements.isEmpty() || !m_subpathOpen)
        return;
    append({ElementType::ClosePath, {}});
    m_subpathOpen = false;
}

QPointF BezierPath::currentPoint() const
{
    if (m_elements.isEmpty())
        return {};
    // After a close the current point is the start of the closed subpath. While a subpath is open,
    // the last element is a move, line or curve and has an end of its own.
    if (!m_subpathOpen)
        return m_subpathStart;
    return m_elements.last().endPoint();
}

void BezierPath::appendBezierPathWithArcWithCenter(const QPointF &center, qreal radius,
                                                   qreal startAngle, qreal endAngle, bool clockwise)
{
    if (!isFinitePoint(center) || !isValidCoordinate(radius) || !std::isfinite(startAngle)
        || !std::isfinite(endAngle))
        return;
    // A circle without size shrinks to its centre, which is still joined to the path.
    if (radius <= 0) {
        lineToPoint(center);
        return;
    }
    // Angles are in degrees, with 90 pointing along positive y. The sweep is brought to the sign
    // of the asked direction and to one full turn at most. Without clockwise, 350 to 10 gives
    // -340, which becomes 20; with clockwise, 10 to 350 gives 340, which becomes -20.
    qreal sweep = endAngle - startAngle;
    if (!clockwise) {
        if (sweep < 0)
            sweep = std::fmod(sweep, 360.0) + 360.0;
        sweep = std::min(sweep, 360.0);
    } else {
        if (sweep > 0)
            sweep = std::fmod(sweep, 360.0) - 360.0;
        sweep = std::max(sweep, -360.0);
    }

    qreal c = 0;
    qreal s = 0;
    cosSinDegrees(startAngle, c, s);
    QPointF from = center + QPointF(c, s) * radius;
    // A line joins the current point to the start of the arc unless they already coincide; on an
    // empty path lineToPoint turns it into a move.
    if (m_elements.isEmpty() || !nearlySamePoint(currentPoint(), from))
        lineToPoint(from);

    if (sweep == 0)
        return;
    // One curve covers at most 90 degrees, as a cubic strays visibly from a circle beyond that:
    // 270 degrees take 3 pieces, 100 take 2 of 50. The small deduction keeps rounding noise above
    // 90 from adding a piece, and the minimum of 1 serves tiny sweeps.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90.0 - 1e-9)));
    const qreal step = sweep / pieces;
    // Distance of the control points along the tangents. For a 90 degree step it is 0.5523 times
    // the radius, the same ratio as kOvalControl. A clockwise step makes it negative, which turns
    // the tangents around as well.
    const qreal k = 4.0 / 3.0 * std::tan(step * (M_PI / 180.0) / 4.0) * radius;
    for (int i = 1; i <= pieces; ++i) {
        qreal c2 = 0;
        qreal s2 = 0;
        // The last piece takes its angle straight from the sweep, so steps that do not divide
        // evenly add no error and a quarter turn still gets its exact values.
        cosSinDegrees(i == pieces ? startAngle + sweep : startAngle + step * i, c2, s2);
        const QPointF to = center + QPointF(c2, s2) * radius;
        // The vector (-s, c) is the tangent at angle (c, s): the curve leaves along the first
        // tangent and arrives along the second.
        curveToPoint(to, from + QPointF(-s, c) * k, to - QPointF(-s2, c2) * k);
        from = to;
        c = c2;
        s = s2;
    }
}

void BezierPath::appendBezierPathWithArcFromPoint(const QPointF &point1, const QPointF &point2,
                                                  qreal radius)
{
    if (!isFinitePoint(point1) || !isFinitePoint(point2) || !isValidCoordinate(radius))
        return;
    // Without a current point there is no first leg, so the path merely starts at the corner.
    if (m_elements.isEmpty()) {
        moveToPoint(point1);
        return;
    }
    // Rounds the corner at point1 between the legs to the current point and to point2. u and v
    // point away from the corner along those legs.
    const QPointF point0 = currentPoint();
    QPointF u = point0 - point1;
    QPointF v = point2 - point1;
    const qreal lengthU = length(u);
    const qreal lengthV = length(v);
    // A radius of zero or a leg without length leaves no corner to round; the path then runs to
    // point1 itself.
    if (radius <= 0 || lengthU == 0 || lengthV == 0) {
        lineToPoint(point1);
        return;
    }
    u /= lengthU;
    v /= lengthV;
    // For unit vectors this is the sine of the angle between the legs. Near zero the legs lie on
    // one line, and no circle touches both at a finite place.
    const qreal cross = u.x() * v.y() - u.y() * v.x();
    if (std::abs(cross) < 1e-12) {
        lineToPoint(point1);
        return;
    }
    const qreal dot = u.x() * v.x() + u.y() * v.y();
    const qreal halfAngle = std::atan2(std::abs(cross), dot) * 0.5; // half the corner's angle
    // Distance from the corner to where the circle touches each leg. At a right angle the tangent
    // of 45 degrees is 1, so it equals the radius: from (0, 0) around (10, 0) toward (10, 10) with
    // radius 2, the arc runs from (8, 0) to (10, 2).
    const qreal tangentDistance = radius / std::tan(halfAngle);
    const QPointF tangent1 = point1 + u * tangentDistance;
    const QPointF tangent2 = point1 + v * tangentDistance;
    if (!nearlySamePoint(point0, tangent1))
        lineToPoint(tangent1);

    // The arc turns by pi - 2 * halfAngle; above 90 degrees it is drawn in two halves.
    const qreal sweep = M_PI - 2.0 * halfAngle;
    if (sweep <= M_PI_2 + 1e-12) {
        const qreal k = 4.0 / 3.0 * std::tan(sweep / 4.0) * radius;
        // Both control points lie toward the corner, hence the minus signs: u and v point away
        // from it.
        curveToPoint(tangent2, tangent1 - u * k, tangent2 - v * k);
        return;
    }
    QPointF bisector = u + v;
    bisector /= length(bisector);
    // The centre lies on the bisector. For a 60 degree corner the half angle is 30 and its sine
    // 0.5, so the centre is two radii from the corner and the middle of the arc one radius.
    const QPointF center = point1 + bisector * (radius / std::sin(halfAngle));
    const QPointF middle = center - bisector * radius;
    // The difference of two unit vectors is perpendicular to their sum, so this is the arc's
    // direction at its middle, heading for the second leg.
    QPointF middleTangent = v - u;
    middleTangent /= length(middleTangent);
    // Each half turns by sweep / 2, and a quarter of that is sweep / 8.
    const qreal k = 4.0 / 3.0 * std::tan(sweep / 8.0) * radius;
    curveToPoint(middle, tangent1 - u * k, middle - middleTangent * k);
    curveToPoint(tangent2, middle + middleTangent * k, tangent2 - v * k);
}

void BezierPath::appendBezierPathWithRect(const QRectF &rect)
{
    // Opposite corners are checked first; otherwise the single calls could skip one corner and
    // leave a distorted shape.
    if (!isFinitePoint(rect.topLeft()) || !isFinitePoint(rect.bottomRight()))
        return;
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal right = x + rect.width();
    const qreal bottom = y + rect.height();
    // Runs from the origin along x first, then along y. A negative size is not normalised and
    // reverses the direction, which matters for the non-zero winding rule.
    moveToPoint({x, y});
    lineToPoint({right, y});
    lineToPoint({right, bottom});
    lineToPoint({x, bottom});
    closePath();
}

void BezierPath::appendBezierPathWithOvalInRect(const QRectF &rect)
{
    if (!isFinitePoint(rect.topLeft()) || !isFinitePoint(rect.bottomRight()))
        return;
    // Four quarter curves, starting at the middle of the right edge and going toward larger y. For
    // a 100 by 50 rectangle the radii are 50 and 25, and the control points lie about 27.6 and
    // 13.8 from the quarter points.
    const qreal rx = rect.width() * 0.5;
    const qreal ry = rect.height() * 0.5;
    const qreal cx = rect.x() + rx;
    const qreal cy = rect.y() + ry;
    const qreal kx = rx * kOvalControl;
    const qreal ky = ry * kOvalControl;
    moveToPoint({cx + rx, cy});
    curveToPoint({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    curveToPoint({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    curveToPoint({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    curveToPoint({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    closePath();
}

void BezierPath::appendBezierPath(const BezierPath &other)
{
    // Replayed through the drawing methods rather than copied, so that adjoining moves merge and
    // the subpath state stays right. Line style and winding rule of the other path are not taken
    // over.
    for (const Element &element : other.m_elements) {
        switch (element.type) {
        case ElementType::MoveTo:
            moveToPoint(element.points[0]);
            break;
        case ElementType::LineTo:
            lineToPoint(element.points[0]);
            break;
        case ElementType::CurveTo:
            curveToPoint(element.points[2], element.points[0], element.points[1]);
            break;
        case ElementType::ClosePath:
            closePath();
            break;
        }
    }
}

void BezierPath::removeAllPoints()
{
    // Only the geometry goes; line width, dashes and winding rule stay for the next outline.
    m_elements.clear();
    m_drawingPath = QPainterPath();
    m_subpathStart = {};
    m_subpathOpen = false;
}

QRectF BezierPath::bounds() const
{
    // Follows the curves themselves, so it can be smaller than controlPointBounds.
    return m_elements.isEmpty() ? QRectF() : drawingPath().boundingRect();
}

QRectF BezierPath::controlPointBounds() const
{
    if (m_elements.isEmpty())
        return {};
    // The drawing methods let no path begin with anything but a move, so the first element has a
    // point to start from.
    qreal left = m_elements.first().points[0].x();
    qreal right = left;
    qreal top = m_elements.first().points[0].y();
    qreal bottom = top;
    for (const Element &element : m_elements) {
        // A close has no points of its own; counting its zero points would stretch the bounds to
        // the origin.
        const int count = element.type == ElementType::CurveTo ? 3
            : element.type == ElementType::ClosePath          ? 0
                                                              : 1;
        for (int i = 0; i < count; ++i) {
            left = std::min(left, element.points[i].x());
            right = std::max(right, element.points[i].x());
            top = std::min(top, element.points[i].y());
            bottom = std::max(bottom, element.points[i].y());
        }
    }
    return QRectF(left, top, right - left, bottom - top);
}

bool BezierPath::containsPoint(const QPointF &point) const
{
    return isFinitePoint(point) && !m_elements.isEmpty() && drawingPath().contains(point);
}

void BezierPath::setLineWidth(qreal width)
{
    // Infinity and NaN keep the old width; a negative width becomes 0, a hairline.
    if (std::isfinite(width))
        m_lineWidth = std::max(width, qreal(0));
}

void BezierPath::setFlatness(qreal flatness)
{
    if (std::isfinite(flatness))
        m_flatness = std::max(flatness, qreal(0));
}

void BezierPath::setMiterLimit(qreal limit)
{
    if (std::isfinite(limit))
        m_miterLimit = std::max(limit, qreal(0));
}

void BezierPath::setWindingRule(WindingRule rule)
{
    // The rule is part of the kept Qt path, so a change makes that path out of date.
    if (rule != m_windingRule)
        m_drawingPath = QPainterPath();
    m_windingRule = rule;
}

void BezierPath::setLineDash(const QList<qreal> &pattern, qreal phase)
{
    // One negative or non-finite length, or a pattern without any positive length, gives a solid
    // line. Single zeros are allowed beside a positive length.
    bool anyPositive = false;
    bool valid = true;
    for (qreal length : pattern) {
        valid = valid && std::isfinite(length) && length >= 0;
        anyPositive = anyPositive || length > 0;
    }
    if (!valid || !anyPositive) {
        m_dashPattern.clear();
        m_dashPhase = 0;
        return;
    }
    m_dashPattern = pattern;
    m_dashPhase = std::isfinite(phase) ? phase : 0;
}

QPen BezierPath::pen(const QBrush &brush) const
{
    QPen pen(brush, m_lineWidth);
    switch (m_lineCap) {
    case LineCapStyle::Butt:
        pen.setCapStyle(Qt::FlatCap);
        break;
    case LineCapStyle::Round:
        pen.setCapStyle(Qt::RoundCap);
        break;
    case LineCapStyle::Square:
        pen.setCapStyle(Qt::SquareCap);
        break;
    }
    switch (m_lineJoin) {
    case LineJoinStyle::Miter:
        // Qt's plain miter join clips long miters and measures its limit from the stroke's edge;
        // the SVG variant bevels beyond the limit, which is measured as miter length over width.
        pen.setJoinStyle(Qt::SvgMiterJoin);
        break;
    case LineJoinStyle::Round:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case LineJoinStyle::Bevel:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    }
    pen.setMiterLimit(m_miterLimit);
    if (!m_dashPattern.isEmpty()) {
        // QPen counts dashes in pen widths; a hairline counts as width 1.
        const qreal unit = m_lineWidth > 0 ? m_lineWidth : 1.0;
        QList<qreal> dashes;
        // QPen wants an even number of entries, so an odd pattern is written twice. With width 2,
        // the pattern {6} becomes {3, 3}: 6 on and 6 off.
        const int repeats = m_dashPattern.size() % 2 == 0 ? 1 : 2;
        dashes.reserve(m_dashPattern.size() * repeats);
        for (int r = 0; r < repeats; ++r) {
            for (qreal length : m_dashPattern)
                dashes.append(length / unit);
        }
        pen.setDashPattern(dashes);
        pen.setDashOffset(m_dashPhase / unit);
    }
    return pen;
}

namespace {

// Counts the FilledStrokes objects alive on this thread, so scopes may nest and painting on other
// threads is not affected.
thread_local int filledStrokeScopes = 0;

// Holds every setting that pen() reads. A new one has to be added here and to the comparison, or a
// pen made for other settings could be handed out.
struct PenKey
{
    QColor color;
    qreal width = 0;
    LineCapStyle cap = LineCapStyle::Butt;
    LineJoinStyle join = LineJoinStyle::Miter;
    qreal miterLimit = 0;
    QList<qreal> dashes;
    qreal phase = 0;

    bool operator==(const PenKey &other) const
    {
        return color == other.color && width == other.width && cap == other.cap
            && join == other.join && miterLimit == other.miterLimit
            && std::equal(dashes.cbegin(), dashes.cend(), other.dashes.cbegin(),
                          other.dashes.cend())
            && phase == other.phase;
    }
};

// One cache per thread, so threads that paint at the same time need no lock.
thread_local RecentValues<PenKey, QPen, 8> recentPens;
thread_local RecentValues<QColor, QBrush, 8> recentBrushes;

} // namespace

BezierPath::FilledStrokes::FilledStrokes()
{
    ++filledStrokeScopes;
}

BezierPath::FilledStrokes::~FilledStrokes()
{
    --filledStrokeScopes;
}

QBrush BezierPath::solidBrush(const QColor &color)
{
    return recentBrushes.value(color, [&color] { return QBrush(color); });
}

QPen BezierPath::pen(const QColor &color) const
{
    // Filled by position, so the order must match the fields of PenKey.
    const PenKey key {color,     m_lineWidth,   m_lineCap,  m_lineJoin,
                      m_miterLimit, m_dashPattern, m_dashPhase};
    return recentPens.value(key, [this, &color] { return pen(QBrush(color)); });
}

QPen BezierPath::pen(Qt::GlobalColor color) const
{
    // Qt::GlobalColor converts to both QColor and QBrush, so without this overload such a call
    // would be ambiguous.
    return pen(QColor(color));
}

QPainterPath BezierPath::strokeOutline(const QTransform &transform) const
{
    const QPen stroke = pen(Qt::black);
    // The root of the area factor gives the mean scale: doubling both axes has determinant 4 and
    // scale 2.
    const qreal scale = std::sqrt(std::abs(transform.determinant()));
    QPainterPathStroker stroker(stroke);
    qreal width = m_lineWidth;
    // A transform that flattens everything has scale 0, which cannot be divided by.
    if (scale > 0 && std::isfinite(scale)) {
        // A hairline is one device pixel wide, so at scale 2 its outline is 0.5 path units wide.
        // The curve threshold is likewise a quarter of a device pixel.
        if (width == 0)
            width = 1 / scale;
        stroker.setCurveThreshold(0.25 / scale);
    }
    stroker.setWidth(width);
    // At scale 2 a hairline's dashes {4, 2} become {8, 4} widths of 0.5, which is 4 and 2 path
    // units again. Other widths are already counted correctly by the pen.
    if (!m_dashPattern.isEmpty() && width > 0 && width != m_lineWidth) {
        // The pen counts a hairline's dashes in path units; the outline counts them in its width.
        QList<qreal> dashes = stroke.dashPattern();
        for (qreal &length : dashes)
            length /= width;
        stroker.setDashPattern(dashes);
        stroker.setDashOffset(stroke.dashOffset() / width);
    }
    return stroker.createStroke(drawingPath());
}

void BezierPath::stroke(QPainter &painter, const QBrush &brush) const
{
    if (filledStrokeScopes > 0) {
        const QPainterPath outline = strokeOutline(painter.combinedTransform());
        // fillPathOnRows takes a single colour, so only a solid brush qualifies. When it answers
        // false, the painter fills the outline instead.
        if (brush.style() != Qt::SolidPattern || !fillPathOnRows(painter, outline, brush.color()))
            painter.fillPath(outline, brush);
        return;
    }
    painter.strokePath(drawingPath(), pen(brush));
}

void BezierPath::stroke(QPainter &painter, const QColor &color) const
{
    if (filledStrokeScopes > 0) {
        const QPainterPath outline = strokeOutline(painter.combinedTransform());
        if (!fillPathOnRows(painter, outline, color))
            painter.fillPath(outline, solidBrush(color));
        return;
    }
    painter.strokePath(drawingPath(), pen(color));
}

void BezierPath::stroke(QPainter &painter, Qt::GlobalColor color) const
{
    stroke(painter, QColor(color));
}

void BezierPath::fill(QPainter &painter, Qt::GlobalColor color) const
{
    fill(painter, QColor(color));
}

void BezierPath::fill(QPainter &painter, const QBrush &brush) const
{
    painter.fillPath(drawingPath(), brush);
}

void BezierPath::fill(QPainter &painter, const QColor &color) const
{
    // Long lines of a picture painted in bands cost only the band's rows.
    if (filledStrokeScopes > 0 && fillPathOnRows(painter, drawingPath(), color))
        return;
    painter.fillPath(drawingPath(), solidBrush(color));
}

void BezierPath::addClip(QPainter &painter) const
{
    // A clip already in force is only narrowed; with clipping off, this path alone becomes the
    // clip. The caller saves and restores the painter if the clip is meant to be temporary.
    painter.setClipPath(drawingPath(), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}
