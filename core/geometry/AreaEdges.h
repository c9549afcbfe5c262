#pragma once

#include "platform/foundation/RectRules.h"

#include <QRectF>

#include <algorithm>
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
    QRectF rect() const
    {
        return isEmpty() ? QRectF() : QRectF(minX, minY, maxX - minX, maxY - minY);
    }
    bool operator==(const AreaEdges &) const = default;
};

// What a branch of topics covers, each topic with its labels and pictures and its line's labels
// and custom course: `shown` its shown topics, `all` every topic, and `hiddenMarks` the lines and
// unhide markers that hidden topics still show; `topics` counts the branch.
struct BranchArea
{
    AreaEdges shown;
    AreaEdges hiddenMarks;
    AreaEdges all;
    qsizetype topics = 0;

    void add(const BranchArea &other)
    {
        shown.add(other.shown);
        hiddenMarks.add(other.hiddenMarks);
        all.add(other.all);
        topics += other.topics;
    }
};
