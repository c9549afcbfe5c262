#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include <optional>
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

    // Holds the closed outlines (logical coordinates), cut first to the rectangle (logical) when
    // one is given, grown all round by `grow` device pixels with round corners (the round-joined
    // stroke around a fill), to be filled with the opaque colour on flush; false (nothing held,
    // the outlines left as they were) when not active or the outlines cannot be held. The
    // cutting, moving to device pixels and growing are done on flush, on the helper threads.
    bool hold(QPainter &painter, std::vector<QPolygonF> &&outlines, double grow,
              const QColor &color, const QRectF *cut = nullptr);

private:
    struct Held
    {
        std::vector<QPolygonF> polygons;
        std::optional<QRectF> cut;
        double grow;
        quint32 color; // premultiplied, opaque
    };
    struct Outline
    {
        qsizetype firstRing;
        qsizetype endRing;
        quint32 color;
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
    // The device outlines made of a stretch of consecutive held ones, and its bins, band after
    // band; kept with their memory for the next flush.
    struct Piece
    {
        std::vector<QPointF> points; // device pixels
        std::vector<Ring> rings;
        std::vector<Outline> outlines;
        QRectF box;
        std::vector<Bin> bins;
    };

    void makeOutline(const Held &held, Piece &piece) const;

    QPainter *m_painter = nullptr;
    QTransform m_transform;
    QRect m_reach; // device pixels that can show
    std::vector<Held> m_held;
    size_t m_heldPoints = 0;
    std::vector<Piece> m_pieces;
};

// The part of the closed polygon inside the rectangle: edges that cross it end on its border,
// and stretches outside become runs along the border, which add nothing inside it.
QPolygonF clipPolygonToRect(const QPolygonF &polygon, const QRectF &rect);

// The closed polygon grown all round by the radius: its edges moved out, round at the corners
// that turn outwards; within a twentieth of a pixel of the area it takes.
QPolygonF grownPolygon(const QPolygonF &polygon, double radius);
