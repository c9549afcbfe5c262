#pragma once

#include "core/geometry/PathShapes.h"

#include <QColor>
#include <QImage>
#include <QRectF>

class BezierPath;
class QPainter;
class QPen;

// Small drawing steps shared by the map painters.

// The path appendRoundedRect() makes on an empty path with default settings, kept per thread
// across paint passes: a repaint draws the same outlines again.
BezierPath roundedRectPath(const QRectF &rect, qreal radius);
// QPen(color), shared with the pens recently made for the same colour on this thread.
QPen plainPen(const QColor &color);
// Drops this thread's kept outlines when there are more than `kept` of them.
void trimRoundedRectPaths(qsizetype kept);
// Whether the box from (minX, minY) to (maxX, maxY) meets the normalised area; touching counts.
inline bool boxMeetsArea(double minX, double minY, double maxX, double maxY, const QRectF &area)
{
    return minX <= area.right() && area.left() <= maxX && minY <= area.bottom()
        && area.top() <= maxY;
}
// A cubic curve cut at its middle (de Casteljau): the control points of the two halves.
struct CubicHalves
{
    QPointF first[4];
    QPointF second[4];
};
inline CubicHalves splitCubic(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                              const QPointF &p3)
{
    const QPointF p01 = (p0 + p1) / 2;
    const QPointF p12 = (p1 + p2) / 2;
    const QPointF p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2;
    const QPointF p123 = (p12 + p23) / 2;
    const QPointF middle = (p012 + p123) / 2;
    return {{p0, p01, p012, middle}, {middle, p123, p23, p3}};
}
// True when every coordinate of the rectangle is finite.
bool isFiniteRect(const QRectF &rect);
bool isFinitePoint(const QPointF &point);
// Draws the whole image into the rectangle with the given opacity; nothing for a null image or a
// rectangle that is empty or not finite.
void paintImage(QPainter &painter, const QImage &image, const QRectF &rect, qreal alpha);
// Strokes only with a positive, finite line width and a valid colour, so a zero width never
// turns into a hairline.
void strokeIfVisible(QPainter &painter, const BezierPath &path, const QColor &color);
void fillIfVisible(QPainter &painter, const BezierPath &path, const QColor &color);
