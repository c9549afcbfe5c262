/*
 * Tests, combines and adjusts rectangles through their minimum and maximum edges, which the
 * header's helpers derive from origin and size. Where an empty rectangle needs an answer of its
 * own, that is settled before any edges are merged.
 */
#include "platform/foundation/RectRules.h"

#include <algorithm>
#include <cmath>

bool pointInRect(const QPointF &point, const QRectF &rect)
{
    // With exclusive maximum edges, a point on the border between two adjoining rectangles belongs
    // to only one of them, and an empty rectangle holds no point.
    return point.x() >= rectMinX(rect) && point.x() < rectMaxX(rect) && point.y() >= rectMinY(rect)
           && point.y() < rectMaxY(rect);
}

bool rectContainsRect(const QRectF &outer, const QRectF &inner)
{
    return !rectIsEmpty(inner) && rectMinX(outer) <= rectMinX(inner)
           && rectMinY(outer) <= rectMinY(inner) && rectMaxX(inner) <= rectMaxX(outer)
           && rectMaxY(inner) <= rectMaxY(outer);
}

bool rectsIntersect(const QRectF &a, const QRectF &b)
{
    if (rectIsEmpty(a) || rectIsEmpty(b))
        return false;
    // Equal edges count as apart: 0 to 10 and 10 to 20 touch but do not intersect.
    return !(rectMaxX(a) <= rectMinX(b) || rectMaxX(b) <= rectMinX(a)
             || rectMaxY(a) <= rectMinY(b) || rectMaxY(b) <= rectMinY(a));
}

QRectF rectIntersection(const QRectF &a, const QRectF &b)
{
    if (!rectsIntersect(a, b))
        return {};
    const qreal minX = std::max(rectMinX(a), rectMinX(b));
    const qreal minY = std::max(rectMinY(a), rectMinY(b));
    const qreal maxX = std::min(rectMaxX(a), rectMaxX(b));
    const qreal maxY = std::min(rectMaxY(a), rectMaxY(b));
    return {minX, minY, maxX - minX, maxY - minY};
}

QRectF rectUnion(const QRectF &a, const QRectF &b)
{
    if (rectIsEmpty(a))
        return b;
    if (rectIsEmpty(b))
        return a;
    const qreal minX = std::min(rectMinX(a), rectMinX(b));
    const qreal minY = std::min(rectMinY(a), rectMinY(b));
    const qreal maxX = std::max(rectMaxX(a), rectMaxX(b));
    const qreal maxY = std::max(rectMaxY(a), rectMaxY(b));
    return {minX, minY, maxX - minX, maxY - minY};
}

QRectF rectInset(const QRectF &rect, qreal dx, qreal dy)
{
    // The size is not clamped: a width of 10 inset by 6 becomes -2, which rectIsEmpty reports as
    // empty.
    return {rect.x() + dx, rect.y() + dy, rect.width() - 2 * dx, rect.height() - 2 * dy};
}

QRectF rectIntegral(const QRectF &rect)
{
    if (rectIsEmpty(rect))
        return {};
    // The edges are rounded, not the size: x 0.5 with width 1 spans 0.5 to 1.5 and becomes 0 to 2,
    // so the width is 2.
    const qreal minX = std::floor(rectMinX(rect));
    const qreal minY = std::floor(rectMinY(rect));
    const qreal maxX = std::ceil(rectMaxX(rect));
    const qreal maxY = std::ceil(rectMaxY(rect));
    return {minX, minY, maxX - minX, maxY - minY};
}

QRectF rectCenteredAt(const QPointF &center, const QSizeF &size)
{
    return {center.x() - size.width() * 0.5, center.y() - size.height() * 0.5, size.width(),
            size.height()};
}
