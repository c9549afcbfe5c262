#include "core/render/LinePaintParams.h"

#include "core/model/elements/MindMapNode.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintPrimitives.h"
#include "core/styles/RelationStyle.h"
#include "platform/graphics/BezierPath.h"

#include <algorithm>
#include <cmath>

LinePaintParams::LinePaintParams(MindMapPainter *painter)
    : m_painter(painter)
{ }

QList<qreal> LinePaintParams::dashPattern(qint32 lineStyle)
{
    switch (lineStyle) {
    case 0:
        return {1.7, 1.7};
    case 4:
        return {3.06, 3.06};
    case 6:
        return {2.21, 2.21};
    default:
        return {};
    }
}

void LinePaintParams::setStyle(const RelationStyle *style, const MindMapNode *refNode, bool dimmed,
                               double leadOutWidth)
{
    m_useFlatten = false;
    bool halfAlpha = false;
    if (m_painter->useForcedLineStyle()) {
        m_lineStyle = m_painter->forcedLineStyle();
        m_lineWidth = std::max(4.0, RelationStyle::defaultLineWidth(m_lineStyle));
    } else {
        m_lineStyle = style ? style->lineStyle() : 1;
        m_lineWidth = style ? style->lineWidth() : RelationStyle::defaultLineWidth(m_lineStyle);
        switch (m_lineStyle) {
        case 0:
        case 4:
            if (m_painter->simplifyFineDashes()) {
                m_lineStyle = 1;
                halfAlpha = true;
            } else {
                m_useFlatten = m_painter->designing();
            }
            break;
        case 6:
            if (m_painter->simplifyFineDashes()) {
                m_lineStyle = 3;
                halfAlpha = true;
            } else {
                m_useFlatten = m_painter->designing();
            }
            break;
        case 9:
            m_lineWidth = leadOutWidth;
            break;
        default:
            break;
        }
    }
    if (!std::isfinite(m_lineWidth) || m_lineWidth < 0)
        m_lineWidth = 0;

    QColor color = style ? style->color() : QColor();
    if (!color.isValid() && refNode)
        color = refNode->colorSchemeStrokeColor();
    if (!color.isValid())
        color = Qt::gray;
    color = m_painter->getDimmedColor(color, dimmed);
    if (halfAlpha)
        color.setAlphaF(0.5);
    m_strokeColor = color;
}

void LinePaintParams::strokePath(BezierPath &path, bool fillPath) const
{
    path.setLineWidth(m_lineWidth);
    path.setLineDash(dashPattern(m_lineStyle), 0);
    if (fillPath) {
        path.setLineCapStyle(LineCapStyle::Round);
        path.setLineJoinStyle(LineJoinStyle::Round);
        fillIfVisible(m_painter->qpainter(), path, m_strokeColor);
    }
    strokeIfVisible(m_painter->qpainter(), path, m_strokeColor);
    path.setLineCapStyle(LineCapStyle::Butt);
    path.setLineJoinStyle(LineJoinStyle::Miter);

    if (m_lineStyle == 2 || m_lineStyle == 5) {
        const double factor = m_lineStyle == 5 ? dashedDoubleInnerLineWidth : doubleInnerLineWidth;
        const double defaultWidth = RelationStyle::defaultLineWidth(m_lineStyle);
        if (defaultWidth > 0) {
            path.setLineWidth(factor * m_lineWidth / defaultWidth);
            path.setLineDash(m_lineStyle == 5 ? QList<qreal> {3.06, 3.06} : QList<qreal> {}, 0);
            strokeIfVisible(m_painter->qpainter(), path, Qt::white);
        }
    }
}
