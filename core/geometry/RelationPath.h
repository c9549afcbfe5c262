#pragma once

#include <QPointF>
#include <QRectF>

#include <memory>

class BezierPath;

// Where an arrow head sits on a relation line: tip position and direction (not normalised).
struct ArrowPosition
{
    double x = 0;
    double y = 0;
    double dx = 0;
    double dy = 0;

    QPointF position() const { return {x, y}; }
    QPointF direction() const { return {dx, dy}; }
};

// Geometry of one relation line between two topics, in map coordinates (y grows downwards).
// A plain value holder: the layouters, the model and the painter set and read its fields. It never
// fails; degenerate geometry gives a defined, finite answer.
class RelationPath
{
public:
    // Path kinds.
    enum BezierStyle {
        BezierStyleCubic = 0,
        BezierStyleOrthogonal = 1,
        BezierStyleRoundedOrthogonal = 2,
        BezierStyleStraight = 3,
        BezierStyleCustomQuad = 4,
    };

    // Every topic's line has one: fields by alignment, so that it carries no padding; what only
    // custom lines use is kept apart.
    QPointF p0;
    QPointF p1; // first control point; first corner of an orthogonal path
    QPointF p2; // second control point; last corner of an orthogonal path
    QPointF p3;
    QPointF leadInPoint;
    QPointF leadOutPoint;
    // Below 1.0 the lead-in meets the path in a sharp corner.
    double leadInRadius = 0;
    // Half-width of a tapered line: > 0 widest at p0, < 0 widest at p3, 0 no taper.
    qint64 taperWidth = 0;
    double leadOutWidth = 0;

    void setBezierP0(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3);
    void setStraightLine(const QPointF &p0, const QPointF &p3);
    void setCustomBezierEndPointsP0(const QPointF &p0, const QPointF &p3);
    void updateCustomQuadPath();
    void setOrthogonalPoints(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                             const QPointF &p3, bool rounded);
    void setOrthogonalEndPoints(const QRectF &r0, const QRectF &r3, bool rounded);
    void setCustomOrthogonalEndPoints(const QRectF &r0, const QRectF &r3, bool rounded);
    // Keeps `point` as the custom offset from the middle of p0 and p3; the caller rebuilds.
    void moveCustomPoint(const QPointF &point);
    QPointF customOffset() const { return m_custom ? m_custom->offset : QPointF(); }
    void setCustomOffset(const QPointF &offset);
    bool hasLeadIn() const { return m_hasLeadIn; }
    void setHasLeadIn(bool hasLeadIn);

    int bezierStyle() const { return m_bezierStyle; }
    int orthoSegments() const { return m_orthoSegments; }
    QPointF p12() const { return m_custom ? m_custom->p12 : QPointF(); }

    bool isNull() const;
    bool isStraightLine() const { return m_bezierStyle == BezierStyleStraight; }
    bool isOrthogonal() const;
    bool pathShouldBeFilled() const { return m_fillPath; }
    QPointF endPoint() const { return p3; }
    // The box of the end points only.
    QRectF bounds() const;
    QRectF unionCustomRelationPath(const QRectF &rect) const;
    QPointF value(double t) const;
    QPointF derivative(double t) const;
    // Where a relation label sits.
    QPointF getLocationPoint() const;
    // Appends the drawn line; a tapered line is a closed shape to be filled.
    void applyToPath(BezierPath &path) { m_fillPath = appendToPath(path); }
    // The same, leaving this path as it is; true when the line is a shape to be filled. A
    // repaint walks every line of the map and would otherwise write into each of them.
    bool appendToPath(BezierPath &path) const;

    ArrowPosition calcTargetArrowPosition(const QRectF &target) const;
    ArrowPosition calcSourceArrowPosition(const QRectF &source) const;
    // True within 4 of the drawn line, lead-in included.
    bool hitTest(const QPointF &point) const;

private:
    void updateOrthogonalPath(const QRectF &r0, const QRectF &r3);
    void updateCustomOrthogonalPath(const QRectF &r0, const QRectF &r3);
    static void addOrthoSegment(BezierPath &path, const QPointF &anchor, const QPointF &p,
                                const QPointF &next);
    static void addRoundedOrthoSegment(BezierPath &path, const QPointF &anchor, const QPointF &p,
                                       const QPointF &next, double radius);
    static double calcRoundRadius(const QPointF &a, const QPointF &q);
    // The vertices of the orthogonal polyline, p0 to p3; returns how many.
    int orthoVertices(QPointF (&vertices)[5]) const;
    double roundedCornerRadius() const;
    bool appendTaperedShape(BezierPath &path, bool straight) const;

    QPointF orthogonalTargetArrowAnchor() const;
    QPointF orthogonalSourceArrowAnchor() const;
    ArrowPosition calcOrthoTargetArrowPosition(const QRectF &target) const;
    ArrowPosition calcOrthoSourceArrowPosition(const QRectF &source) const;
    bool cubicHitTest(const QPointF &point) const;
    bool roundedOrthoHitTest(const QPointF &point) const;
    static bool customBezierHitTest(const QPointF &point, const QPointF &c0, const QPointF &c1,
                                    const QPointF &c2, const QPointF &c3, int depth);

    // Made by the first custom offset or middle corner other than the origin; the layouters and
    // the painter read it on helper threads, so only a writer makes it.
    struct CustomPoints
    {
        QPointF offset;
        QPointF p12;
    };
    // Copied with the path.
    struct CustomPointsBox : std::unique_ptr<CustomPoints>
    {
        CustomPointsBox() = default;
        CustomPointsBox(const CustomPointsBox &other)
            : std::unique_ptr<CustomPoints>(copied(other))
        { }
        CustomPointsBox(CustomPointsBox &&) noexcept = default;
        CustomPointsBox &operator=(CustomPointsBox &&) noexcept = default;
        CustomPointsBox &operator=(const CustomPointsBox &other)
        {
            std::unique_ptr<CustomPoints>::operator=(copied(other));
            return *this;
        }
        static std::unique_ptr<CustomPoints> copied(const CustomPointsBox &other)
        {
            return other ? std::make_unique<CustomPoints>(*other) : nullptr;
        }
    };
    CustomPoints &customPoints();
    void setP12(const QPointF &p12);

    CustomPointsBox m_custom;
    quint8 m_bezierStyle = BezierStyleCubic;
    quint8 m_orthoSegments = 0;

public:
    // The small fields behind the points, so that the path carries no padding.
    // 0 unset, 1 right, 2 left, 3 down, 4 up.
    quint8 pathDirection = 0;
    // A cubic path whose ends are within 2 of each other in x or y is drawn straight.
    bool autoStraighten = false;
    bool hasLeadOut = false;

private:
    bool m_fillPath = false;
    bool m_hasLeadIn = false;
};
