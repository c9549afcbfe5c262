#pragma once

#include <QPointF>
#include <QRectF>

// Rectangle rules of the map model, which differ from QRectF's: a rectangle is empty when its
// width or height is not positive; a point is inside when the minimum edges are inclusive and the
// maximum edges exclusive; a union ignores empty rectangles; empty rectangles intersect nothing.
// Rectangles are origin plus size with non-negative size; y grows downward.

inline qreal rectMinX(const QRectF &r) { return r.x(); }
inline qreal rectMinY(const QRectF &r) { return r.y(); }
inline qreal rectMaxX(const QRectF &r) { return r.x() + r.width(); }
inline qreal rectMaxY(const QRectF &r) { return r.y() + r.height(); }
inline qreal rectMidX(const QRectF &r) { return r.x() + r.width() * 0.5; }
inline qreal rectMidY(const QRectF &r) { return r.y() + r.height() * 0.5; }
inline QPointF rectCenter(const QRectF &r) { return {rectMidX(r), rectMidY(r)}; }

inline bool rectIsEmpty(const QRectF &r)
{
    return !(r.width() > 0) || !(r.height() > 0);
}

bool pointInRect(const QPointF &point, const QRectF &rect);
// True when `inner` is not empty and lies wholly inside `outer` (edges may touch).
bool rectContainsRect(const QRectF &outer, const QRectF &inner);
bool rectsIntersect(const QRectF &a, const QRectF &b);
// The common part, or the zero rectangle when there is none.
QRectF rectIntersection(const QRectF &a, const QRectF &b);
// The smallest rectangle holding both; an empty operand is ignored.
QRectF rectUnion(const QRectF &a, const QRectF &b);
// Moves every edge inward by dx and dy (outward for negative values).
QRectF rectInset(const QRectF &rect, qreal dx, qreal dy);
// The smallest rectangle with integral edges holding the rectangle; zero for an empty one.
QRectF rectIntegral(const QRectF &rect);
// A rectangle of the given size centred on a point.
QRectF rectCenteredAt(const QPointF &center, const QSizeF &size);
