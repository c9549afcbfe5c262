/*
 * Holds the polygon of a hull together with the fill and stroke settings that belong to it.
 * copyPoints() replaces the corner list and leaves the colours, width and style alone, and
 * hitTest() answers from whatever corners are stored at that moment.
 */
#pragma once

#include "core/geometry/GeometryUtils.h"

#include <QColor>
#include <QList>
#include <QPointF>

// A closed polygon around a set of elements, as computed by GrahamScan.
class MapHull
{
public:
    void copyPoints(const QList<QPointF> &points) { m_points = points; }
    const QList<QPointF> &points() const { return m_points; }
    qsizetype pointCount() const { return m_points.size(); }
    // An empty hull gives (0, 0), which can also be a real corner, so pointCount() is what tells
    // the two apart.
    QPointF firstPoint() const { return m_points.isEmpty() ? QPointF() : m_points.constFirst(); }
    QPointF lastPoint() const { return m_points.isEmpty() ? QPointF() : m_points.constLast(); }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width) { m_strokeWidth = width; }
    qint32 strokeStyle() const { return m_strokeStyle; }
    void setStrokeStyle(qint32 style) { m_strokeStyle = style; }
    // Inside the polygon; never for fewer than three points.
    bool hitTest(const QPointF &point) const
    {
        return pointInPolygon(m_points.constData(), m_points.size(), point);
    }

private:
    QList<QPointF> m_points;
    QColor m_fillColor;
    QColor m_strokeColor;
    double m_strokeWidth = 0.5;
    qint32 m_strokeStyle = 0;
};
