#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include <utility>
#include <vector>

class QPainter;

// Filled outlines of the view's cheaper picture held back and painted together into one
// transparent layer by a scanline fill of our own, in bands on the helper threads, the layer
// then laid over the picture. One topic with very many children sends all their tapered lines
// through the view near it; Qt fills and strokes each at a cost far above that of its pixels.
// Every outline is painted, in order, with the area each pixel takes of it (as Qt's antialiased
// fill does), so the picture is the one Qt paints up to the rounding of the edges. The batch must
// be painted (flush) before anything else is.
class HeldOutlines
{
public:
    // Starts holding for the painter when its device pixels are those of a scale and move of
    // its transform on a raster device; holds nothing otherwise.
    void start(QPainter &painter);
    // Paints what is held and holds no more.
    void stop();
    // Paints what is held; returns how many outlines it painted.
    qsizetype flush();
    bool active() const { return m_painter != nullptr; }

    // Holds the closed outlines (logical coordinates), grown all round by `grow` device pixels
    // with round corners (the round-joined stroke around a fill), to be filled with the opaque
    // colour on flush; false (nothing held) when not active or the outline cannot be held.
    bool hold(QPainter &painter, const std::vector<QPolygonF> &outlines, double grow,
              const QColor &color);

private:
    struct Outline
    {
        qsizetype firstRing;
        qsizetype endRing;
        quint32 color; // premultiplied, opaque
        QRectF box; // device pixels
    };
    struct Ring
    {
        qsizetype first;
        qsizetype end;
    };
    // The edges (point indexes) of consecutive outlines that cross one band of rows, and where
    // each outline's edges begin.
    struct Run
    {
        qsizetype outline;
        size_t firstEdge;
    };
    struct Bin
    {
        std::vector<std::pair<quint32, quint32>> edges;
        std::vector<Run> runs;
    };

    QPainter *m_painter = nullptr;
    QTransform m_transform;
    QRect m_reach; // device pixels that can show
    std::vector<QPointF> m_points; // device pixels
    std::vector<Ring> m_rings;
    std::vector<Outline> m_outlines;
    // Piece after piece of outlines, band after band.
    std::vector<Bin> m_bins;
};

// The closed polygon grown all round by the radius: its edges moved out, round at the corners
// that turn outwards; within a twentieth of a pixel of the area it takes.
QPolygonF grownPolygon(const QPolygonF &polygon, double radius);
