#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QBrush;
class QPainter;
class QPen;
class QTransform;

// Stroke and fill attributes keep the numeric values the document and style code store.
enum class LineCapStyle { Butt = 0, Round = 1, Square = 2 };
enum class LineJoinStyle { Miter = 0, Round = 1, Bevel = 2 };
enum class WindingRule { NonZero = 0, EvenOdd = 1 };

// A drawing path with its own stroke attributes, kept over a QPainterPath.
//
// The element list is what was appended (move, line, cubic curve, close), so callers and tests can
// read back exact geometry; a QPainterPath is made from it to draw. Calls with a non-finite
// coordinate (or one beyond 1e128, which QPainterPath refuses) are ignored. Angles of arcs are
// degrees, counter-clockwise meaning from +x towards +y in the path's own coordinates (clockwise on
// a screen whose y grows downwards). Dash lengths are absolute; pen() converts them to the
// pen-width units of QPen.
class BezierPath
{
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, ClosePath };
    struct Element
    {
        ElementType type = ElementType::MoveTo;
        // MoveTo and LineTo use points[0]; CurveTo holds control 1, control 2 and the end point.
        QPointF points[3];
        QPointF endPoint() const { return type == ElementType::CurveTo ? points[2] : points[0]; }
    };

    BezierPath();

    static BezierPath bezierPathWithRect(const QRectF &rect);
    static BezierPath bezierPathWithOvalInRect(const QRectF &rect);

    // A line or curve without a current point starts a new subpath at its end point instead.
    void moveToPoint(const QPointF &point);
    void lineToPoint(const QPointF &point);
    void curveToPoint(const QPointF &end, const QPointF &control1, const QPointF &control2);
    void closePath();

    // A line from the current point (or a move when there is none) to the arc's start, then the
    // arc, in pieces of at most 90 degrees. A non-positive radius appends just the centre.
    void appendBezierPathWithArcWithCenter(const QPointF &center, qreal radius, qreal startAngle,
                                           qreal endAngle, bool clockwise = false);
    // A circular arc tangent to the line from the current point to `point1` and to the line from
    // `point1` to `point2`, preceded by a line to its first tangent point; the current point ends
    // on the second line. Collinear points or a zero radius append a line to `point1`.
    void appendBezierPathWithArcFromPoint(const QPointF &point1, const QPointF &point2,
                                          qreal radius);
    void appendBezierPathWithRect(const QRectF &rect);
    void appendBezierPathWithOvalInRect(const QRectF &rect);
    void appendBezierPath(const BezierPath &other);
    void removeAllPoints();

    bool isEmpty() const { return m_elements.isEmpty(); }
    qsizetype elementCount() const { return m_elements.size(); }
    const Element &elementAt(qsizetype index) const { return m_elements.at(index); }
    const QList<Element> &elements() const { return m_elements; }
    bool hasCurrentPoint() const { return !m_elements.isEmpty(); }
    // The origin when the path is empty.
    QPointF currentPoint() const;
    // Tight bounds of the drawn geometry, and the box of every stored point.
    QRectF bounds() const;
    QRectF controlPointBounds() const;
    // Inside by the path's winding rule.
    bool containsPoint(const QPointF &point) const;

    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    qreal flatness() const { return m_flatness; }
    void setFlatness(qreal flatness);
    LineCapStyle lineCapStyle() const { return m_lineCap; }
    void setLineCapStyle(LineCapStyle style) { m_lineCap = style; }
    LineJoinStyle lineJoinStyle() const { return m_lineJoin; }
    void setLineJoinStyle(LineJoinStyle style) { m_lineJoin = style; }
    qreal miterLimit() const { return m_miterLimit; }
    void setMiterLimit(qreal limit);
    WindingRule windingRule() const { return m_windingRule; }
    void setWindingRule(WindingRule rule);
    // Lengths in path units; an empty pattern (or one without a positive length) is solid.
    void setLineDash(const QList<qreal> &pattern, qreal phase);
    const QList<qreal> &lineDash() const { return m_dashPattern; }
    qreal lineDashPhase() const { return m_dashPhase; }

    QPainterPath painterPath() const;
    // Makes the QPainterPath that painting uses now and keeps it, for a path painted again and
    // again on one thread (Qt keeps what it derives for painting inside it); a change of the
    // points or winding rule drops it. Without it, each paint makes the QPainterPath afresh.
    void keepDrawingPath();
    // A pen carrying every stroke attribute of the path.
    QPen pen(const QBrush &brush) const;
    // The same in a plain colour. Recent pens and brushes of plain colours are kept per thread:
    // strokes and fills repeating one another share a pen or brush instead of allocating their
    // own, and the paint engine takes a shared one as unchanged.
    QPen pen(const QColor &color) const;
    QPen pen(Qt::GlobalColor color) const;
    void stroke(QPainter &painter, const QBrush &brush) const;
    void stroke(QPainter &painter, const QColor &color) const;
    void stroke(QPainter &painter, Qt::GlobalColor color) const;
    // The area a stroke covers when painted under that transform: a hairline is one device pixel
    // wide; curves are followed to a quarter of a pixel, as the raster engine strokes them.
    QPainterPath strokeOutline(const QTransform &transform) const;
    void fill(QPainter &painter, const QBrush &brush) const;
    void fill(QPainter &painter, const QColor &color) const;
    void fill(QPainter &painter, Qt::GlobalColor color) const;
    // A brush of the colour from the same per-thread store.
    static QBrush solidBrush(const QColor &color);
    // Intersects the painter's clip with the filled area.
    void addClip(QPainter &painter) const;

    // While one lives, strokes painted on this thread fill their outlines. Qt's raster engine
    // draws lines of at most one device pixel, and straight segments with flat or square caps, by
    // clipping each line to the device and stepping from its clipped ends, so a line crossing the
    // edge of a picture painted in bands of rows comes out slightly differently all along its
    // length; a filled outline is the same whatever the device's extent and position.
    class FilledStrokes
    {
    public:
        FilledStrokes();
        ~FilledStrokes();
        FilledStrokes(const FilledStrokes &) = delete;
        FilledStrokes &operator=(const FilledStrokes &) = delete;
    };

private:
    void append(const Element &element);
    // The path as a QPainterPath, valid until the next call on this thread.
    const QPainterPath &drawingPath() const;
    void reopenSubpath();

    QList<Element> m_elements;
    QPainterPath m_drawingPath;
    QPointF m_subpathStart;
    bool m_subpathOpen = false;
    qreal m_lineWidth = 1.0;
    qreal m_flatness = 0.6;
    LineCapStyle m_lineCap = LineCapStyle::Butt;
    LineJoinStyle m_lineJoin = LineJoinStyle::Miter;
    qreal m_miterLimit = 10.0;
    WindingRule m_windingRule = WindingRule::NonZero;
    QList<qreal> m_dashPattern;
    qreal m_dashPhase = 0.0;
};
