#pragma once

#include "core/render/HeldOutlines.h"
#include "core/render/LineCoverage.h"

#include <QColor>
#include <QList>

class BezierPath;
class MindMapNode;
class MindMapPainter;
class RelationStyle;

// Widths of the white cores of double lines, relative to a line of the style's default width.
inline constexpr double doubleInnerLineWidth = 1.0;
inline constexpr double dashedDoubleInnerLineWidth = 1.5;

// The pen of the relation pass: turns a relation style into line style, width, colour and dash.
class LinePaintParams
{
public:
    explicit LinePaintParams(MindMapPainter *painter);

    void setStyle(const RelationStyle *style, const MindMapNode *refNode, bool dimmed,
                  double leadOutWidth);
    // Strokes the path with the pen; a tapered outline is filled first when asked.
    void strokePath(BezierPath &path, bool fillPath) const;

    // Between these, opaque straight lines are held back and painted together, leaving out those
    // that later ones hide; paintHeldLines() must come before anything else is painted.
    // The view's tapered outlines that reach far beyond it are held the same way and painted
    // together by a fill of our own.
    void startHoldingLines();
    void stopHoldingLines() const
    {
        m_outlines.stop();
        m_coverage.stop();
    }
    void paintHeldLines() const
    {
        m_outlines.flush();
        m_coverage.flush();
    }
    bool holdingLines() const { return m_coverage.active(); }
    // The area, its corners rounded to the radius, will be filled opaquely after the held lines,
    // before anything else shows.
    void coverLater(const QRectF &area, double cornerRadius = 0) const
    {
        m_coverage.coverLater(area, cornerRadius);
    }

    qint32 lineStyle() const { return m_lineStyle; }
    double lineWidth() const { return m_lineWidth; }
    QColor strokeColor() const { return m_strokeColor; }
    bool useFlatten() const { return m_useFlatten; }

    // Dash lengths of the dashed line styles, absolute; empty for solid lines.
    static QList<qreal> dashPattern(qint32 lineStyle);

private:
    // Strokes the path as it is, curves and Qt's dashes included.
    void strokeWhole(BezierPath &path, const QList<qreal> &dashes, bool fillPath, double innerWidth,
                     const QList<qreal> &innerDashes) const;
    void finishStroke(BezierPath &path, const QList<qreal> &dashes, double innerWidth,
                      const QList<qreal> &innerDashes) const;

    MindMapPainter *m_painter = nullptr;
    qint32 m_lineStyle = 1;
    double m_lineWidth = 1;
    QColor m_strokeColor;
    bool m_useFlatten = false;
    mutable LineCoverage m_coverage;
    mutable HeldOutlines m_outlines;
};
