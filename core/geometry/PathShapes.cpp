/*
 * Appends the outlines of the border shapes to a path the caller owns, leaving what it already
 * holds in place. Straight-edged shapes hand their corners to addPolygon(), rounded ones chain
 * arcs, and the cloud is passed on to addCloudToPath(). The rectangle's y is its top edge, with y
 * growing downwards, and the polygons run clockwise on screen.
 */
#include "core/geometry/PathShapes.h"

#include "core/geometry/CloudShapes.h"
#include "platform/graphics/BezierPath.h"

#include <algorithm>
#include <initializer_list>

namespace {

void addPolygon(BezierPath &path, std::initializer_list<QPointF> points)
{
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveToPoint(point);
        else
            path.lineToPoint(point);
        first = false;
    }
    // Closing draws the last side, so the point lists do not repeat their first point.
    path.closePath();
}

} // namespace

void quadCurveTo(BezierPath &path, const QPointF &end, const QPointF &controlPoint)
{
    // Raises a quadratic curve to the equal cubic one, whose control points lie two thirds of the
    // way from each end to the quadratic's. From (0, 0) to (6, 0) with control (3, 3) they are (2,
    // 2) and (4, 2). The path needs a current point beforehand.
    const QPointF current = path.currentPoint();
    path.curveToPoint(end, current * 0.3333333333333333 + controlPoint * 0.6666666666666666,
                      end * 0.3333333333333333 + controlPoint * 0.6666666666666666);
}

void appendRoundedRect(BezierPath &path, const QRectF &rect, qreal radius)
{
    // A radius above half the shorter side would make the arcs overlap; a box 30 by 8 limits it to
    // 4.
    radius = std::clamp<qreal>(radius, 0, std::min(rect.width(), rect.height()) / 2);
    const qreal left = rect.x();
    const qreal top = rect.y();
    const qreal right = left + rect.width();
    const qreal bottom = top + rect.height();
    if (radius <= 0) {
        path.appendBezierPathWithRect(rect);
        return;
    }
    path.moveToPoint({left + radius, top});
    // The straight sides have no calls of their own: the shape relies on each arc being joined to
    // the current point by a line. Angle -90 is the top.
    path.appendBezierPathWithArcWithCenter({right - radius, top + radius}, radius, -90, 0);
    path.appendBezierPathWithArcWithCenter({right - radius, bottom - radius}, radius, 0, 90);
    path.appendBezierPathWithArcWithCenter({left + radius, bottom - radius}, radius, 90, 180);
    path.appendBezierPathWithArcWithCenter({left + radius, top + radius}, radius, 180, 270);
    path.closePath();
}

void addDropRoundRect(BezierPath &path, const QRectF &rect, qreal radius)
{
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    // Starts where the last arc ends, on the left side above the bottom corner, so that closing
    // adds no visible line.
    path.moveToPoint({x, y + h - radius});
    path.lineToPoint({x, y});
    path.appendBezierPathWithArcWithCenter({x + w - radius, y + radius}, radius, -90, 0);
    path.appendBezierPathWithArcWithCenter({x + w - radius, y + h - radius}, radius, 0, 90);
    path.appendBezierPathWithArcWithCenter({x + radius, y + h - radius}, radius, 90, 180);
    path.closePath();
}

void addDiamond(BezierPath &path, const QRectF &rect)
{
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    addPolygon(path, {{x, y + h / 2}, {x + w / 2, y}, {x + w, y + h / 2}, {x + w / 2, y + h}});
}

void addRightArrow(BezierPath &path, const QRectF &rect, qreal inset)
{
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    // The inset is both the length of the tip and the depth of the notch. At 100 by 40 with inset
    // 10, the top edge ends at 90, the tip is (100, 20) and the notch (10, 20).
    addPolygon(path,
               {{x, y},
                {x + w - inset, y},
                {x + w, y + h / 2},
                {x + w - inset, y + h},
                {x, y + h},
                {x + inset, y + h / 2}});
}

void addLeftArrow(BezierPath &path, const QRectF &rect, qreal inset)
{
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    addPolygon(path,
               {{x + inset, y},
                {x + w, y},
                {x + w - inset, y + h / 2},
                {x + w, y + h},
                {x + inset, y + h},
                {x, y + h / 2}});
}

void addParallelogram(BezierPath &path, const QRectF &rect, qreal inset)
{
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    // The top edge is shifted right by the inset and the bottom edge ends that much earlier: 10 to
    // 100 above and 0 to 90 below, for width 100 and inset 10.
    addPolygon(path, {{x + inset, y}, {x + w, y}, {x + w - inset, y + h}, {x, y + h}});
}

void addCloud(BezierPath &path, const QRectF &rect)
{
    addCloudToPath(path, rect);
}
