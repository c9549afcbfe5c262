/*
 * Paints the closed outline around a group of points in one of three shapes: with rounded corners,
 * with bulging edges, or plain and straight. Each shape is built in the one path that all methods
 * share, then filled and stroked with colours dimmed on request. The path is emptied after each
 * hull, so the next one starts fresh. Hulls with fewer than three points, a non-finite point or
 * nothing visible to draw are passed over before the path is touched.
 */
#include "core/render/HullPainter.h"

#include "core/geometry/MapHull.h"
#include "core/render/MindMapPainter.h"
#include "core/support/NamedColors.h"

#include <QPainter>

#include <cmath>

namespace {

// Length below which an edge gets no straight part, only a curve to its middle.
constexpr double cornerEdgeLength = 10;
// At most half of cornerEdgeLength, so that the roundings at the two ends of an edge do not
// overlap.
constexpr double cornerRounding = 5;

bool isClear(const QColor &color)
{
    return !color.isValid() || isNormalizedClearColor(color) || color.alpha() == 0;
}

bool hasVisibleStroke(const MapHull &hull)
{
    // A width that is not a number fails the first comparison, an infinite one the second.
    const double width = hull.strokeWidth();
    return width > 0 && std::isfinite(width) && !isClear(hull.strokeColor());
}

bool allPointsFinite(const MapHull &hull)
{
    for (const QPointF &point : hull.points()) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            return false;
    }
    return true;
}

} // namespace

HullPainter::HullPainter(MindMapPainter &painter, bool dimmed)
    : m_painter(painter)
    , m_dimmed(dimmed)
{ }

bool HullPainter::isHullVisible(const MapHull &hull)
{
    if (hull.pointCount() < 3 || !allPointsFinite(hull))
        return false;
    return !isClear(hull.fillColor()) || hasVisibleStroke(hull);
}

void HullPainter::quadCurveTo(const QPointF &end, const QPointF &control)
{
    // Writes the quadratic curve as a cubic one, whose control points lie two thirds of the way
    // from each end to the single control. The path needs a current point.
    const QPointF start = m_path.currentPoint();
    m_path.curveToPoint(end, start + (control - start) * (2.0 / 3.0),
                        end + (control - end) * (2.0 / 3.0));
}

void HullPainter::paintSegmentFrom(const QPointF &from, const QPointF &to)
{
    const QPointF d = to - from;
    const double n = std::hypot(d.x(), d.y());
    // The path arrives short of the corner `from`, which serves as control of the curve round it.
    // An edge from 0 to 20 is curved up to 5 and straight up to 15, where the next corner begins.
    if (n > cornerEdgeLength) {
        quadCurveTo(from + d * (cornerRounding / n), from);
        m_path.lineToPoint(from + d * ((n - cornerRounding) / n));
    } else {
        quadCurveTo(from + d / 2, from);
    }
}

void HullPainter::paintCloudSegmentFrom(const QPointF &from, const QPointF &to)
{
    const QPointF e = to - from;
    const double q = e.x() * e.x() + e.y() * e.y();
    // The bulge grows with the edge up to 30 points off its middle.
    const double k = q <= 10000 ? 0.3 : 0.3 * std::sqrt(10000 / q);
    // Moves the control off the middle at right angles to the edge: (0, 0) to (100, 0) gives (50,
    // -30). The curve itself reaches half that far.
    const QPointF control(from.x() + e.x() / 2 + k * e.y(), from.y() + e.y() / 2 - k * e.x());
    quadCurveTo(to, control);
}

void HullPainter::paintHull(const MapHull &hull)
{
    if (!isHullVisible(hull))
        return;
    const QList<QPointF> &points = hull.points();
    const QPointF first = hull.firstPoint();
    const QPointF last = hull.lastPoint();
    const QPointF d = first - last;
    const double n = std::hypot(d.x(), d.y());
    // Starts just where the closing segment from last to first will end, so that the first corner
    // is rounded like the others and no gap is left.
    m_path.moveToPoint(n > cornerEdgeLength ? last + d * ((n - cornerRounding) / n) : last + d / 2);
    for (qsizetype i = 1; i < points.size(); ++i)
        paintSegmentFrom(points.at(i - 1), points.at(i));
    paintSegmentFrom(last, first);
    m_path.closePath();
    drawHullPath(hull, !isClear(hull.fillColor()), hasVisibleStroke(hull));
    m_path.removeAllPoints();
}

void HullPainter::paintCloudHull(const MapHull &hull)
{
    if (!isHullVisible(hull))
        return;
    const QList<QPointF> &points = hull.points();
    m_path.moveToPoint(hull.firstPoint());
    for (qsizetype i = 1; i < points.size(); ++i)
        paintCloudSegmentFrom(points.at(i - 1), points.at(i));
    paintCloudSegmentFrom(hull.lastPoint(), hull.firstPoint());
    m_path.closePath();
    drawHullPath(hull, !isClear(hull.fillColor()), hasVisibleStroke(hull));
    m_path.removeAllPoints();
}

void HullPainter::paintHullSimplified(const MapHull &hull)
{
    if (!isHullVisible(hull))
        return;
    const QList<QPointF> &points = hull.points();
    m_path.moveToPoint(points.constFirst());
    for (qsizetype i = 1; i < points.size(); ++i)
        m_path.lineToPoint(points.at(i));
    m_path.closePath();
    QPainter &painter = m_painter.qpainter();
    // Either the fill or the outline is drawn: a filled hull gets no border here.
    if (isClear(hull.fillColor())) {
        // Never dashed: a simplified picture keeps its outlines plain.
        m_path.setLineWidth(hull.strokeWidth());
        m_path.stroke(painter, m_painter.getDimmedColor(hull.strokeColor(), m_dimmed));
    } else {
        m_path.setLineWidth(0);
        m_path.fill(painter, m_painter.getDimmedColor(hull.fillColor(), m_dimmed));
    }
    m_path.removeAllPoints();
}

void HullPainter::drawHullPath(const MapHull &hull, bool hasFill, bool hasStroke)
{
    QPainter &painter = m_painter.qpainter();
    // Filled first, so that the inner half of the stroke stays visible.
    if (hasFill)
        m_path.fill(painter, m_painter.getDimmedColor(hull.fillColor(), m_dimmed));
    if (hasStroke) {
        m_path.setLineWidth(hull.strokeWidth());
        MindMapPainter::applyBorderStrokeStyle(hull.strokeStyle(), hull.strokeWidth(), m_path);
        m_path.stroke(painter, m_painter.getDimmedColor(hull.strokeColor(), m_dimmed));
        // The dash would otherwise stay on the shared path and show in a later simplified hull,
        // which sets none itself.
        m_path.setLineDash({}, 0);
    }
}
