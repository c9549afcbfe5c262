#pragma once

#include "platform/graphics/BezierPath.h"

#include <QPointF>

class MapHull;
class MindMapPainter;

// Draws one hull polygon (a branch hull or a node group's hull) for one paint pass: rounded,
// with bulging cloud edges, or as a straight polygon when lines are simplified.
class HullPainter
{
public:
    HullPainter(MindMapPainter &painter, bool dimmed);

    // False for hulls that draw nothing: fewer than three points, or neither fill nor stroke.
    static bool isHullVisible(const MapHull &hull);

    void paintHull(const MapHull &hull);
    void paintCloudHull(const MapHull &hull);
    void paintHullSimplified(const MapHull &hull);
    // One edge each, appended to the path being built.
    void paintSegmentFrom(const QPointF &from, const QPointF &to);
    void paintCloudSegmentFrom(const QPointF &from, const QPointF &to);
    void drawHullPath(const MapHull &hull, bool hasFill, bool hasStroke);

private:
    // A quadratic curve from the current point, as the equivalent cubic.
    void quadCurveTo(const QPointF &end, const QPointF &control);

    MindMapPainter &m_painter;
    BezierPath m_path;
    bool m_dimmed;
};
