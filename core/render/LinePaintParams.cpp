#include "core/render/LinePaintParams.h"

#include "core/model/elements/MindMapNode.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintPrimitives.h"
#include "core/styles/RelationStyle.h"
#include "platform/graphics/BezierPath.h"

#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

LinePaintParams::LinePaintParams(MindMapPainter *painter)
    : m_painter(painter)
{ }

QList<qreal> LinePaintParams::dashPattern(qint32 lineStyle)
{
    switch (lineStyle) {
    case 0:
        return {1.7, 1.7};
    case 4:
        return {3.06, 3.06};
    case 6:
        return {2.21, 2.21};
    default:
        return {};
    }
}

void LinePaintParams::setStyle(const RelationStyle *style, const MindMapNode *refNode, bool dimmed,
                               double leadOutWidth)
{
    m_useFlatten = false;
    bool halfAlpha = false;
    if (m_painter->useForcedLineStyle()) {
        m_lineStyle = m_painter->forcedLineStyle();
        m_lineWidth = std::max(4.0, RelationStyle::defaultLineWidth(m_lineStyle));
    } else {
        m_lineStyle = style ? style->lineStyle() : 1;
        m_lineWidth = style ? style->lineWidth() : RelationStyle::defaultLineWidth(m_lineStyle);
        switch (m_lineStyle) {
        case 0:
        case 4:
            if (m_painter->simplifyFineDashes()) {
                m_lineStyle = 1;
                halfAlpha = true;
            } else {
                m_useFlatten = m_painter->designing();
            }
            break;
        case 6:
            if (m_painter->simplifyFineDashes()) {
                m_lineStyle = 3;
                halfAlpha = true;
            } else {
                m_useFlatten = m_painter->designing();
            }
            break;
        case 9:
            m_lineWidth = leadOutWidth;
            break;
        default:
            break;
        }
    }
    if (!std::isfinite(m_lineWidth) || m_lineWidth < 0)
        m_lineWidth = 0;

    QColor color = style ? style->color() : QColor();
    if (!color.isValid() && refNode)
        color = refNode->colorSchemeStrokeColor();
    if (!color.isValid())
        color = Qt::gray;
    color = m_painter->getDimmedColor(color, dimmed);
    if (halfAlpha)
        color.setAlphaF(0.5);
    m_strokeColor = color;
}

namespace {

// Curves are followed to a quarter of a device pixel, as Qt's stroker follows them.
constexpr double flatteningTolerance = 0.25;

// A vector's length; cheaper than std::hypot, which guards against overflow that finite map
// coordinates do not reach.
double norm(const QPointF &v)
{
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

// Appends the cubic's points after p0, halving it until its control points lie within the
// tolerance of its chord. With an area, a part whose control points lie wholly outside it is not
// halved further: its chord stays outside too, and the parts that meet the area are halved as
// they would be without one.
void flattenCubic(QPolygonF &polyline, const QPointF &p0, const QPointF &p1, const QPointF &p2,
                  const QPointF &p3, double tolerance, int depth, const QRectF *area)
{
    if (area) {
        const auto [minX, maxX] = std::minmax({p0.x(), p1.x(), p2.x(), p3.x()});
        const auto [minY, maxY] = std::minmax({p0.y(), p1.y(), p2.y(), p3.y()});
        if (!boxMeetsArea(minX, minY, maxX, maxY, *area)) {
            polyline.append(p3);
            return;
        }
    }
    const QPointF chord = p3 - p0;
    const double length = norm(chord);
    const auto distance = [&](const QPointF &p) {
        if (!(length > 0))
            return norm(p - p0);
        return std::abs((p.x() - p0.x()) * chord.y() - (p.y() - p0.y()) * chord.x()) / length;
    };
    if (depth >= 16 || std::max(distance(p1), distance(p2)) <= tolerance) {
        polyline.append(p3);
        return;
    }
    const CubicHalves halves = splitCubic(p0, p1, p2, p3);
    const QPointF *a = halves.first;
    const QPointF *b = halves.second;
    flattenCubic(polyline, a[0], a[1], a[2], a[3], tolerance, depth + 1, area);
    flattenCubic(polyline, b[0], b[1], b[2], b[3], tolerance, depth + 1, area);
}

struct Polyline
{
    QPolygonF points;
    bool closed = false;
};

// The path's subpaths as polylines. The result depends only on the path and the tolerance, so a
// line painted in several pieces or bands is the same line in each; an area leaves the curves
// outside it unflattened, the same line where it meets the area, but not the same length.
QList<Polyline> flattenPath(const BezierPath &path, double tolerance, const QRectF *area = nullptr)
{
    QList<Polyline> polylines;
    bool open = false;
    const auto current = [&]() -> Polyline & {
        if (!open) {
            const QPointF start = polylines.isEmpty() || polylines.last().points.isEmpty()
                ? QPointF()
                : polylines.last().points.first();
            polylines.append(Polyline());
            polylines.last().points.append(start);
            open = true;
        }
        return polylines.last();
    };
    for (const BezierPath::Element &element : path.elements()) {
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            polylines.append(Polyline());
            polylines.last().points.append(element.points[0]);
            open = true;
            break;
        case BezierPath::ElementType::LineTo:
            current().points.append(element.points[0]);
            break;
        case BezierPath::ElementType::CurveTo: {
            Polyline &polyline = current();
            flattenCubic(polyline.points, polyline.points.last(), element.points[0],
                         element.points[1], element.points[2], tolerance, 0, area);
            break;
        }
        case BezierPath::ElementType::ClosePath:
            if (open)
                polylines.last().closed = true;
            open = false;
            break;
        }
    }
    return polylines;
}

// The part of the segment a-b in the rectangle, edges included, as parameters t0 <= t1 of
// a + t (b - a) (Liang and Barsky); false when the segment misses it.
bool clipSegment(const QPointF &a, const QPointF &b, const QRectF &r, double *t0, double *t1)
{
    if (std::max(a.x(), b.x()) < r.left() || std::min(a.x(), b.x()) > r.right()
        || std::max(a.y(), b.y()) < r.top() || std::min(a.y(), b.y()) > r.bottom())
        return false;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
        if (lo > hi)
            return false;
    }
    *t0 = lo;
    *t1 = hi;
    return true;
}

BezierPath withPenOf(const BezierPath &path)
{
    BezierPath piece;
    piece.setLineWidth(path.lineWidth());
    piece.setLineCapStyle(path.lineCapStyle());
    piece.setLineJoinStyle(path.lineJoinStyle());
    piece.setMiterLimit(path.miterLimit());
    piece.setWindingRule(path.windingRule());
    piece.setFlatness(path.flatness());
    return piece;
}

// Long segments are split every this many device pixels, so that what reaches the stroker
// ends near the painted area.
constexpr double splitLength = 32;

// The segments of an open polyline that meet the area (all without one); consecutive segments stay
// joined. A segment is split into equal parts no longer than `step`, placed from its own ends, and
// the parts that meet the area are kept: the pieces of one line are the same parts however the
// painted area cuts it.
void appendVisibleSegments(BezierPath &out, const QPolygonF &polyline, double step,
                           const QRectF *area)
{
    bool open = false;
    for (qsizetype i = 1; i < polyline.size(); ++i) {
        const QPointF &a = polyline.at(i - 1);
        const QPointF &b = polyline.at(i);
        double t0 = 0;
        double t1 = 1;
        if (area && !clipSegment(a, b, *area, &t0, &t1)) {
            open = false;
            continue;
        }
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        const double parts = length > step ? std::ceil(length / step) : 1;
        const double first = std::min(parts - 1, std::floor(t0 * parts));
        const double last = std::max(first + 1, std::min(parts, std::ceil(t1 * parts)));
        const auto partEnd = [&](double k) {
            if (k <= 0)
                return a;
            if (k >= parts)
                return b;
            return a + (k / parts) * (b - a);
        };
        if (!open || first > 0)
            out.moveToPoint(partEnd(first));
        for (double k = first + 1; k <= last; k += 1)
            out.lineToPoint(partEnd(k));
        open = last >= parts;
    }
}

// The dashes of an open polyline that meet the area (all without one), each whole and as its own
// subpath. Dash ends are placed by their distance from the line's start,
// so a dash comes out the same whichever part of the line is painted; the pattern starts afresh
// with each polyline, as Qt's dasher starts it with each subpath.
void appendVisibleDashes(BezierPath &out, const QPolygonF &polyline, const QList<qreal> &pattern,
                         double phase, const QRectF *area)
{
    const qsizetype count = polyline.size();
    if (count < 2)
        return;
    QList<double> along(count, 0.0);
    for (qsizetype i = 1; i < count; ++i) {
        const QPointF d = polyline.at(i) - polyline.at(i - 1);
        along[i] = along.at(i - 1) + std::hypot(d.x(), d.y());
    }
    QList<double> starts;
    double period = 0;
    for (const qreal length : pattern) {
        starts.append(period);
        period += length;
    }
    if (!(period > 0) || !std::isfinite(period) || !std::isfinite(along.last()))
        return;
    const double offset = std::fmod(std::fmod(phase, period) + period, period);
    // The point at a distance along the line; the segment is the first that reaches it.
    const auto pointAt = [&](double distance, qsizetype *segment) {
        const qsizetype i = std::clamp<qsizetype>(
            std::lower_bound(along.begin() + 1, along.end(), distance) - along.begin(), 1,
            count - 1);
        *segment = i;
        const double length = along.at(i) - along.at(i - 1);
        const QPointF &a = polyline.at(i - 1);
        if (!(length > 0))
            return a;
        const double t = std::clamp((distance - along.at(i - 1)) / length, 0.0, 1.0);
        return a + t * (polyline.at(i) - a);
    };
    const auto appendDash = [&](double from, double to) {
        qsizetype first = 0;
        qsizetype last = 0;
        const QPointF start = pointAt(std::max(from, 0.0), &first);
        const QPointF end = pointAt(std::min(to, along.last()), &last);
        out.moveToPoint(start);
        for (qsizetype i = first; i < last; ++i)
            out.lineToPoint(polyline.at(i));
        out.lineToPoint(end);
    };
    const qsizetype dashCount = pattern.size();
    // The last dash written, as (period index, dash index), so that a dash crossing several
    // visible segments is written once.
    double lastCycle = -1;
    qsizetype lastDash = -1;
    for (qsizetype i = 1; i < count; ++i) {
        double t0 = 0;
        double t1 = 1;
        if (area && !clipSegment(polyline.at(i - 1), polyline.at(i), *area, &t0, &t1))
            continue;
        const double length = along.at(i) - along.at(i - 1);
        const double from = along.at(i - 1) + t0 * length;
        const double to = along.at(i - 1) + t1 * length;
        // Every dash overlapping [from, to]: dashes of cycle n start at n * period - offset.
        double cycle = std::floor((from + offset) / period) - 1;
        for (;; cycle += 1) {
            const double base = cycle * period - offset;
            if (base > to)
                break;
            for (qsizetype d = 0; d < dashCount; d += 2) {
                const double dashFrom = base + starts.at(d);
                const double dashTo = dashFrom + pattern.at(d);
                if (dashTo < from || dashFrom > to || dashTo < 0 || dashFrom > along.last())
                    continue;
                if (cycle < lastCycle || (cycle == lastCycle && d <= lastDash))
                    continue;
                appendDash(dashFrom, dashTo);
                lastCycle = cycle;
                lastDash = d;
            }
        }
    }
}

// A line of this pen as what reaches the stroker: flattened at the device's resolution, dashed
// here and, when an area is given, cut to the dashes and segments that meet it. Long lines of big
// maps cross the painted area with most of their length far outside it; Qt would stroke and dash
// all of it. The pieces are the same whatever area cuts them, so a line painted in pieces (a
// repaint, a band of a picture) comes out as the line painted whole.
BezierPath visiblePieces(const BezierPath &path, const QList<Polyline> &polylines,
                         const QList<qreal> &dashes, double step, const QRectF *area)
{
    BezierPath pieces = withPenOf(path);
    for (const Polyline &polyline : polylines) {
        if (dashes.isEmpty())
            appendVisibleSegments(pieces, polyline.points, step, area);
        else
            appendVisibleDashes(pieces, polyline.points, dashes, 0, area);
    }
    return pieces;
}

// Qt strokes a wide line by building its outline and filling it, at a cost far above that of the
// line's pixels; its raster engine draws separate straight lines with flat or square caps
// directly. Opaque flattened lines are drawn so: each segment is lengthened by half the width
// at the joints, which covers the joins to within a fraction of a pixel. The engine steps such
// a line from its ends clipped to the device; pieces are at most a few dozen pixels long, so a
// picture painted in bands paints each band with that many rows to spare (OffscreenRenderer).
bool drawAsLines(QPainter &painter, const BezierPath &pieces, const QColor &color,
                 LineCoverage &coverage)
{
    const double width = pieces.lineWidth();
    if (color.alpha() != 255 || pieces.lineCapStyle() == LineCapStyle::Round || !(width > 0)
        || !pieces.lineDash().isEmpty()
        || painter.combinedTransform().type() > QTransform::TxScale) {
        coverage.flush();
        return false;
    }
    QList<QLineF> lines;
    lines.reserve(pieces.elementCount());
    const QList<BezierPath::Element> &elements = pieces.elements();
    for (qsizetype i = 1; i < elements.size(); ++i) {
        if (elements.at(i).type != BezierPath::ElementType::LineTo)
            continue;
        const QPointF a = elements.at(i - 1).endPoint();
        const QPointF b = elements.at(i).points[0];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (!(length > 0))
            continue;
        const QPointF half = (b - a) * (width / 2 / length);
        const bool joinedBefore = elements.at(i - 1).type == BezierPath::ElementType::LineTo;
        const bool joinedAfter
            = i + 1 < elements.size() && elements.at(i + 1).type == BezierPath::ElementType::LineTo;
        lines.append(QLineF(joinedBefore ? a - half : a, joinedAfter ? b + half : b));
    }
    const QPen pen = pieces.pen(color);
    if (coverage.hold(painter, lines, pen))
        return true;
    painter.save();
    painter.setPen(pen);
    painter.drawLines(lines);
    painter.restore();
    return true;
}

// What drawAsLines() holds of the visiblePieces() of solid polylines, held as the segments' parts:
// a picture's batch makes the pieces of a long line only in the strips of rows where it shows.
// False, holding nothing, where the pieces must be drawn as they are.
bool holdAsParts(QPainter &painter, const BezierPath &path, const QList<Polyline> &polylines,
                 double step, const QRectF *area, const QColor &color, LineCoverage &coverage)
{
    const BezierPath pieces = withPenOf(path);
    const double width = pieces.lineWidth();
    if (!coverage.active() || color.alpha() != 255 || pieces.lineCapStyle() == LineCapStyle::Round
        || !(width > 0) || painter.combinedTransform().type() > QTransform::TxScale)
        return false;
    // Beyond this many parts a segment is cut as it always was.
    constexpr double mostParts = 1 << 30;
    std::vector<LineCoverage::Parts> held;
    for (const Polyline &polyline : polylines) {
        const QPolygonF &points = polyline.points;
        // As appendVisibleSegments() cuts the segments, and joins them.
        bool open = false;
        for (qsizetype i = 1; i < points.size(); ++i) {
            const QPointF &a = points.at(i - 1);
            const QPointF &b = points.at(i);
            double t0 = 0;
            double t1 = 1;
            if (area && !clipSegment(a, b, *area, &t0, &t1)) {
                open = false;
                continue;
            }
            if (!isFinitePoint(a) || !isFinitePoint(b))
                return false;
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            const double parts = length > step ? std::ceil(length / step) : 1;
            if (!(parts <= mostParts))
                return false;
            const double first = std::min(parts - 1, std::floor(t0 * parts));
            const double last = std::max(first + 1, std::min(parts, std::ceil(t1 * parts)));
            const bool joined = open && first <= 0;
            if (joined)
                held.back().joinedAfter = true;
            held.push_back(
                {QLineF(a, b), qint32(parts), qint32(first), qint32(last), joined, false});
            open = last >= parts;
        }
    }
    return coverage.holdParts(painter, held, pieces.pen(color));
}

// Qt fills a shape at a cost that grows with every pixel row and column its edges cross, painted
// or not. A tapered outline reaching farther than this many device pixels beyond the painted area
// is cut to the area in the view's cheaper picture: one wide topic's lines run across the whole
// map and would each cost their full length on every repaint.
constexpr double farReachPixels = 1024;

// The view's cheaper picture holds the segments of solid opaque lines whole, cut only to the
// area: the held lines are cut again to the rows the topics leave open.
bool holdForView(const MindMapPainter &mapPainter, LineCoverage &coverage, const BezierPath &pen,
                 const QList<Polyline> &polylines, const QColor &color, const QRectF *area)
{
    QPainter &painter = mapPainter.qpainter();
    const double width = pen.lineWidth();
    if (!mapPainter.levelOfDetail() || !coverage.active() || color.alpha() != 255
        || pen.lineCapStyle() == LineCapStyle::Round || !(width > 0)
        || painter.combinedTransform().type() > QTransform::TxScale)
        return false;
    QList<QLineF> segments;
    for (const Polyline &polyline : polylines) {
        const QPolygonF &points = polyline.points;
        for (qsizetype i = 1; i < points.size(); ++i) {
            const QPointF &a = points.at(i - 1);
            const QPointF &b = points.at(i);
            double t0 = 0;
            double t1 = 1;
            if (area && !clipSegment(a, b, *area, &t0, &t1))
                continue;
            const double length = norm(b - a);
            if (!(length > 0))
                continue;
            // Lengthened by half the width where the line goes on, covering the joins.
            const QPointF half = (b - a) * (width / 2 / length);
            const bool joinedBefore = i > 1 && t0 <= 0;
            const bool joinedAfter = i + 1 < points.size() && t1 >= 1;
            segments.append(QLineF(a + t0 * (b - a) - (joinedBefore ? half : QPointF()),
                                   a + t1 * (b - a) + (joinedAfter ? half : QPointF())));
        }
    }
    return coverage.hold(painter, segments, pen.pen(color));
}

} // namespace

void LinePaintParams::startHoldingLines()
{
    m_coverage.start(m_painter->qpainter(), m_painter->levelOfDetail());
    m_outlines.stop();
    if (m_painter->levelOfDetail() && m_coverage.active())
        m_outlines.start(m_painter->qpainter());
}

void LinePaintParams::strokePath(BezierPath &path, bool fillPath) const
{
    path.setLineWidth(m_lineWidth);
    if (fillPath) {
        path.setLineCapStyle(LineCapStyle::Round);
        path.setLineJoinStyle(LineJoinStyle::Round);
    }
    const QList<qreal> dashes = dashPattern(m_lineStyle);
    const bool doubleLine = m_lineStyle == 2 || m_lineStyle == 5;
    const double defaultWidth = RelationStyle::defaultLineWidth(m_lineStyle);
    const double innerWidth = doubleLine && defaultWidth > 0
        ? (m_lineStyle == 5 ? dashedDoubleInnerLineWidth : doubleInnerLineWidth) * m_lineWidth
            / defaultWidth
        : 0;
    const QList<qreal> innerDashes = m_lineStyle == 5 ? QList<qreal> {3.06, 3.06} : QList<qreal> {};

    QPainter &painter = m_painter->qpainter();
    const double scale = std::sqrt(std::abs(painter.combinedTransform().determinant()));
    const bool raster
        = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    QRectF grown;
    bool cutOutline = false;
    bool cut = m_painter->useClipRect() && m_painter->clipRect().isValid() && scale > 0
        && std::isfinite(scale);
    if (cut) {
        // Caps and joins reach half the width from the line, miters up to the limit times that.
        const double margin = m_lineWidth / 2 * std::max(1.0, path.miterLimit()) + 2 / scale;
        grown = m_painter->clipRect().adjusted(-margin, -margin, margin, margin);
        const QRectF bounds = path.controlPointBounds();
        if (!boxMeetsArea(bounds.left(), bounds.top(), bounds.right(), bounds.bottom(), grown)) {
            finishStroke(path, dashes, innerWidth, innerDashes);
            return;
        }
        // Inclusive edges: a horizontal or vertical line has an empty box but still shows.
        cut = !(bounds.left() >= grown.left() && bounds.right() <= grown.right()
                && bounds.top() >= grown.top() && bounds.bottom() <= grown.bottom());
        const double far = farReachPixels / scale;
        cutOutline = cut && fillPath && m_painter->levelOfDetail() && dashes.isEmpty()
            && innerDashes.isEmpty()
            && (bounds.left() < grown.left() - far || bounds.right() > grown.right() + far
                || bounds.top() < grown.top() - far || bounds.bottom() > grown.bottom() + far);
    }
    // Outlines held before are painted before anything else of this line, unless it is one more.
    if (!cutOutline)
        m_outlines.flush();
    bool closedSubpath = false;
    for (const BezierPath::Element &element : path.elements())
        closedSubpath = closedSubpath || element.type == BezierPath::ElementType::ClosePath;
    // Vector devices keep the curves of lines they show whole; an open line with a closed part
    // (none of the relation passes draws one) is stroked as it is.
    if (!(scale > 0) || !std::isfinite(scale) || (!cut && !raster)
        || (closedSubpath && !fillPath)) {
        strokeWhole(path, dashes, fillPath, innerWidth, innerDashes);
        finishStroke(path, dashes, innerWidth, innerDashes);
        return;
    }

    const QRectF *area = cut ? &grown : nullptr;
    // Dashes are placed by the length of the line before them, and a tapered outline is filled
    // whole unless it is cut: those need all of the curve.
    const bool lengthMatters
        = (fillPath && !cutOutline) || !dashes.isEmpty() || !innerDashes.isEmpty();
    const QList<Polyline> polylines
        = flattenPath(path, flatteningTolerance / scale, lengthMatters ? nullptr : area);
    const double step = splitLength / scale;
    // Dashes and white cores run round a tapered outline back to its start; a plain tapered
    // outline needs no copy of its points.
    QList<Polyline> lines;
    if (!fillPath || !dashes.isEmpty() || innerWidth > 0) {
        lines = polylines;
        for (Polyline &polyline : lines) {
            if (polyline.closed && !polyline.points.isEmpty())
                polyline.points.append(polyline.points.first());
        }
    }
    if (fillPath) {
        m_coverage.flush();
        // The fill and the round-joined stroke around it take the outline grown by half the
        // line's width.
        const double grow
            = m_strokeColor.isValid() && m_lineWidth > 0 ? m_lineWidth / 2 * scale : 0;
        // A lone point paints nothing, but a far one would stretch the box Qt fills over.
        const auto shows = [cutOutline](const QPolygonF &points) {
            return !points.isEmpty() && !(cutOutline && points.size() < 2);
        };
        // Outlines of closed parts only are held, and cut where they are painted.
        if (cutOutline && dashes.isEmpty() && innerWidth == 0
            && path.windingRule() == WindingRule::NonZero
            && std::all_of(polylines.cbegin(), polylines.cend(), [&](const Polyline &polyline) {
                   return polyline.closed || !shows(polyline.points);
               })) {
            std::vector<QPolygonF> held;
            held.reserve(size_t(polylines.size()));
            for (const Polyline &polyline : polylines)
                held.push_back(polyline.points);
            if (m_outlines.hold(painter, std::move(held), grow, m_strokeColor, &grown)) {
                finishStroke(path, dashes, innerWidth, innerDashes);
                return;
            }
        }
        // A tapered outline is filled whole once it shows, unless it reaches far beyond the
        // view: cutting it adds edges that differ from piece to piece, though only outside the
        // area and by rounding.
        std::vector<QPolygonF> outlines;
        std::vector<bool> closed;
        for (const Polyline &polyline : polylines) {
            QPolygonF points = cutOutline && polyline.closed
                ? clipPolygonToRect(polyline.points, grown)
                : polyline.points;
            if (!shows(points))
                continue;
            outlines.push_back(std::move(points));
            closed.push_back(polyline.closed);
        }
        // Held outlines are made for many lines at once; only those not held need a shape.
        BezierPath shape = withPenOf(path);
        for (size_t k = 0; k < outlines.size(); ++k) {
            const QPolygonF &points = outlines[k];
            shape.moveToPoint(points.first());
            for (qsizetype i = 1; i < points.size(); ++i)
                shape.lineToPoint(points.at(i));
            if (closed[k])
                shape.closePath();
        }
        m_outlines.flush();
        fillIfVisible(painter, shape, m_strokeColor);
        if (dashes.isEmpty())
            strokeIfVisible(painter, shape, m_strokeColor);
        else
            strokeIfVisible(painter, visiblePieces(path, lines, dashes, step, area), m_strokeColor);
    } else if (m_strokeColor.isValid() && m_lineWidth > 0
               && !(raster && dashes.isEmpty()
                    && (holdForView(*m_painter, m_coverage, path, lines, m_strokeColor, area)
                        || holdAsParts(painter, path, lines, step, area, m_strokeColor,
                                       m_coverage)))) {
        const BezierPath pieces = visiblePieces(path, lines, dashes, step, area);
        if (!raster || !drawAsLines(painter, pieces, m_strokeColor, m_coverage))
            strokeIfVisible(painter, pieces, m_strokeColor);
    }
    if (innerWidth > 0) {
        BezierPath inner = withPenOf(path);
        inner.setLineWidth(innerWidth);
        inner.setLineCapStyle(LineCapStyle::Butt);
        inner.setLineJoinStyle(LineJoinStyle::Miter);
        if (!(raster && innerDashes.isEmpty()
              && (holdForView(*m_painter, m_coverage, inner, lines, Qt::white, area)
                  || holdAsParts(painter, inner, lines, step, area, Qt::white, m_coverage)))) {
            const BezierPath pieces = visiblePieces(inner, lines, innerDashes, step, area);
            if (!raster || !drawAsLines(painter, pieces, Qt::white, m_coverage))
                strokeIfVisible(painter, pieces, Qt::white);
        }
    }
    finishStroke(path, dashes, innerWidth, innerDashes);
}

void LinePaintParams::strokeWhole(BezierPath &path, const QList<qreal> &dashes, bool fillPath,
                                  double innerWidth, const QList<qreal> &innerDashes) const
{
    QPainter &painter = m_painter->qpainter();
    m_coverage.flush();
    path.setLineDash(dashes, 0);
    if (fillPath)
        fillIfVisible(painter, path, m_strokeColor);
    strokeIfVisible(painter, path, m_strokeColor);
    if (innerWidth > 0) {
        path.setLineWidth(innerWidth);
        path.setLineCapStyle(LineCapStyle::Butt);
        path.setLineJoinStyle(LineJoinStyle::Miter);
        path.setLineDash(innerDashes, 0);
        strokeIfVisible(painter, path, Qt::white);
    }
}

// The caller goes on with the path's last pen (the lead-out of a tapered line).
void LinePaintParams::finishStroke(BezierPath &path, const QList<qreal> &dashes, double innerWidth,
                                   const QList<qreal> &innerDashes) const
{
    path.setLineDash(dashes, 0);
    path.setLineCapStyle(LineCapStyle::Butt);
    path.setLineJoinStyle(LineJoinStyle::Miter);
    if (innerWidth > 0) {
        path.setLineWidth(innerWidth);
        path.setLineDash(innerDashes, 0);
    }
}
