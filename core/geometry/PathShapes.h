#pragma once

#include <QPointF>
#include <QRectF>

class BezierPath;

// Extra segments and closed outlines for drawing paths. Each outline starts a new subpath and
// closes it; rectangles are in flipped coordinates, so (x, y) is the top-left corner.

// The quadratic curve from the current point to `end`, appended as its exact cubic.
void quadCurveTo(BezierPath &path, const QPointF &end, const QPointF &controlPoint);
// A rounded rectangle; the radius is clamped to half the shorter side, and a radius of 0 gives the
// plain rectangle.
void appendRoundedRect(BezierPath &path, const QRectF &rect, qreal radius);
// A rectangle with three corners rounded by `radius`; the top-left corner stays square.
void addDropRoundRect(BezierPath &path, const QRectF &rect, qreal radius);
// The diamond through the midpoints of the edges.
void addDiamond(BezierPath &path, const QRectF &rect);
// An arrow pointing right, notched by `inset` on the left.
void addRightArrow(BezierPath &path, const QRectF &rect, qreal inset);
// An arrow pointing left, notched by `inset` on the right.
void addLeftArrow(BezierPath &path, const QRectF &rect, qreal inset);
// The top edge shifted right by `inset`, the bottom edge left.
void addParallelogram(BezierPath &path, const QRectF &rect, qreal inset);
// The cloud outline scaled into the rectangle.
void addCloud(BezierPath &path, const QRectF &rect);
