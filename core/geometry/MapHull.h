#pragma once

#include "core/geometry/GeometryUtils.h"

#include <QList>
#include <QPointF>

// A closed polygon around a set of elements, as computed by GrahamScan.
class MapHull
{
public:
    void copyPoints(const QList<QPointF> &points) { m_points = points; }
    const QList<QPointF> &points() const { return m_points; }
    // Inside the polygon; never for fewer than three points.
    bool hitTest(const QPointF &point) const
    {
        return pointInPolygon(m_points.constData(), m_points.size(), point);
    }

private:
    QList<QPointF> m_points;
};
