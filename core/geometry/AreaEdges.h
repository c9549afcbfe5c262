#pragma once

#include "platform/foundation/RectRules.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

// The union of rectangles kept as its four edges. Edges are exact whatever the order the
// rectangles come in, so that an area joined from parts kept apart equals the one worked out in
// one walk. Empty rectangles are ignored, as a rectangle union ignores them.
struct AreaEdges
{
    qreal minX = std::numeric_limits<qreal>::infinity();
    qreal minY = std::numeric_limits<qreal>::infinity();
    qreal maxX = -std::numeric_limits<qreal>::infinity();
    qreal maxY = -std::numeric_limits<qreal>::infinity();

    bool isEmpty() const { return !(maxX >= minX); }
    void add(const QRectF &rect)
    {
        if (rectIsEmpty(rect))
            return;
        minX = std::min(minX, rectMinX(rect));
        minY = std::min(minY, rectMinY(rect));
        maxX = std::max(maxX, rectMaxX(rect));
        maxY = std::max(maxY, rectMaxY(rect));
    }
    void add(const AreaEdges &other)
    {
        minX = std::min(minX, other.minX);
        minY = std::min(minY, other.minY);
        maxX = std::max(maxX, other.maxX);
        maxY = std::max(maxY, other.maxY);
    }
    // The rectangle's edges even when it is empty, as a point or a line; false, adding nothing,
    // when an edge is not a number.
    bool addEdges(const QRectF &rect)
    {
        const qreal x0 = rectMinX(rect), y0 = rectMinY(rect);
        const qreal x1 = rectMaxX(rect), y1 = rectMaxY(rect);
        if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1))
            return false;
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
        return true;
    }
    // Every point of the edges lies left, right, above or below the rectangle; an area that
    // holds nothing is beside everything.
    bool isBeside(const QRectF &rect) const
    {
        return maxX < rectMinX(rect) || minX > rectMaxX(rect) || maxY < rectMinY(rect)
            || minY > rectMaxY(rect);
    }
    QRectF rect() const
    {
        return isEmpty() ? QRectF() : QRectF(minX, minY, maxX - minX, maxY - minY);
    }
    bool operator==(const AreaEdges &) const = default;
};

// What a branch of topics covers, each topic with its labels and pictures and its line's labels
// and custom course: `shown` its shown topics, `all` every topic, and `hiddenMarks` the lines and
// unhide markers that hidden topics still show; `topics` counts the branch. `bounds` holds the
// topics' own bounds alone, empty ones too, so that a placement can pass over a branch whose
// topics all lie away from where it looks; `boundsKnown` is false when one of them is not a
// number, which places nothing.
struct BranchArea
{
    AreaEdges shown;
    AreaEdges hiddenMarks;
    AreaEdges all;
    AreaEdges bounds;
    bool boundsKnown = true;
    qsizetype topics = 0;

    void add(const BranchArea &other)
    {
        shown.add(other.shown);
        hiddenMarks.add(other.hiddenMarks);
        all.add(other.all);
        bounds.add(other.bounds);
        boundsKnown = boundsKnown && other.boundsKnown;
        topics += other.topics;
    }
};
