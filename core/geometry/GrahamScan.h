#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

// An integer point of the hull computation.
class GrahamPoint
{
public:
    GrahamPoint() = default;
    // Rounds half away from zero; NaN becomes 0 and huge values are clamped so that every
    // difference and product of the scan stays exact enough and defined.
    GrahamPoint(double x, double y);
    static GrahamPoint pointX(double x, double y) { return GrahamPoint(x, y); }
    static GrahamPoint fromPoint(QPointF point) { return GrahamPoint(point.x(), point.y()); }

    qint64 x() const { return m_x; }
    qint64 y() const { return m_y; }
    QPointF point() const { return QPointF(double(m_x), double(m_y)); }
    bool isEqualToPoint(const GrahamPoint &other) const
    {
        return m_x == other.m_x && m_y == other.m_y;
    }

private:
    qint64 m_x = 0;
    qint64 m_y = 0;
};

// The convex polygon around padded rectangles and points, on integer coordinates.
class GrahamScan
{
public:
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding) { m_padding = padding; }

    // The four corners pushed outwards by the padding.
    void addInputRect(const QRectF &rect);
    // The four corners of the square of half-size padding around the point.
    void addInputX(qreal x, qreal y);
    void addInputPoint(QPointF point) { addInputX(point.x(), point.y()); }
    // Replaces two or more inputs by the corners of their bounding box.
    void replaceWithBoundingBox();

    // The hull vertices in order around the polygon from the lowest point, without collinear
    // points and without repeating the first; empty for fewer than three distinct inputs, two
    // points when all inputs lie on one line. Reorders the input.
    const QList<GrahamPoint> &calcHull();

    void pushHullPoint(const GrahamPoint &point) { m_hull.append(point); }
    // Nothing from an empty stack.
    std::optional<GrahamPoint> popHullPoint();
    std::optional<GrahamPoint> peekHullPoint() const;

private:
    QList<GrahamPoint> m_hull;
    QList<GrahamPoint> m_input;
    qreal m_padding = 4.0;
};
