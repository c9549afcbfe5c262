#pragma once

#include "platform/foundation/RectRules.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cmath>

// Shared geometry of layout, hit testing and painting. Angles are radians from +x towards +y
// (y grows downwards, so -pi/2 points up). rectCenter() comes with the rectangle rules.

// The normalised rectangle spanned by two corners given in any order.
inline QRectF rectFromPoints(QPointF a, QPointF b)
{
    return {std::fmin(a.x(), b.x()), std::fmin(a.y(), b.y()), std::fabs(b.x() - a.x()),
            std::fabs(b.y() - a.y())};
}

inline QRectF rectWithSize(qreal width, qreal height)
{
    return {0, 0, width, height};
}

// The rectangle of the given size around r's centre.
inline QRectF rectCenterResize(QRectF r, QSizeF s)
{
    return rectInset(r, (r.width() - s.width()) * 0.5, (r.height() - s.height()) * 0.5);
}

inline qreal pointsDistanceSquare(QPointF a, QPointF b)
{
    const qreal dx = a.x() - b.x();
    const qreal dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

inline qreal pointsDistance(QPointF a, QPointF b)
{
    return std::sqrt(pointsDistanceSquare(a, b));
}

inline qreal vectorNorm(QPointF v)
{
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

inline qreal sizeNorm(QSizeF s)
{
    return vectorNorm({s.width(), s.height()});
}

// The vector from b to a.
inline QPointF diffVector(QPointF a, QPointF b)
{
    return {a.x() - b.x(), a.y() - b.y()};
}

inline QPointF sumVector(QPointF a, QPointF b)
{
    return {a.x() + b.x(), a.y() + b.y()};
}

inline QPointF midVector(QPointF a, QPointF b)
{
    return {(a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5};
}

inline QPointF scalePoint(QPointF p, qreal factor)
{
    return {p.x() * factor, p.y() * factor};
}

// 0: x >= 0, y >= 0; 1: x < 0, y >= 0; 2: x < 0, y < 0; 3: x >= 0, y < 0.
inline unsigned vectorQuadrant(QPointF v)
{
    if (v.y() >= 0)
        return v.x() >= 0 ? 0 : 1;
    return v.x() >= 0 ? 3 : 2;
}

// Never 0: zero (either sign) counts as positive.
inline qreal sign(qreal x)
{
    return x >= 0 ? 1.0 : -1.0;
}

// The angle of the vector from `from` to `to`, in [-pi/2, 3pi/2) up to float rounding; equal
// points give -pi/2.
qreal getPointsAngle(QPointF from, QPointF to);
// The point at the given angle and distance from the centre.
QPointF angleDistanceToLocation(QPointF center, qreal angle, qreal distance);

// Inside the ellipse inscribed in r (boundary included, but never on r's maximum edges).
bool ellipseHitTest(QPointF p, QRectF r);
// Inside the diamond through the midpoints of r's sides.
bool diamondHitTest(QPointF p, QRectF r);
// Even-odd test against the polygon closed from the last point back to the first.
bool pointInPolygon(const QPointF *points, qsizetype count, QPointF p);
