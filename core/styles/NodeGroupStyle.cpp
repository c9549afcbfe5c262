#include "core/styles/NodeGroupStyle.h"

#include "core/styles/NamedColors.h"

NodeGroupStyle::NodeGroupStyle()
    : m_fillColor(materialBlue100())
    , m_strokeColor(materialBlue700())
{ }

void NodeGroupStyle::setCustomizedProps(quint64 /*props*/) { }

bool NodeGroupStyle::isPropCustomized(quint64 /*mask*/) const
{
    return true;
}

void NodeGroupStyle::setPropCustomized(quint64 /*mask*/, bool /*customized*/) { }

bool NodeGroupStyle::isPropDefined(quint64 /*mask*/) const
{
    return true;
}

bool NodeGroupStyle::isStored() const
{
    return true;
}

void NodeGroupStyle::setBorderStyle(qint32 borderStyle)
{
    if (m_borderStyle == borderStyle)
        return;
    m_borderStyle = borderStyle;
    changed();
}

void NodeGroupStyle::setStrokeStyle(qint32 strokeStyle)
{
    if (m_strokeStyle == strokeStyle)
        return;
    m_strokeStyle = strokeStyle;
    changed();
}

void NodeGroupStyle::setBorderWidth(double borderWidth)
{
    if (m_borderWidth == borderWidth)
        return;
    m_borderWidth = borderWidth;
    changed();
}

void NodeGroupStyle::setFillColor(const QColor &color)
{
    if (colorsEqual(m_fillColor, color))
        return;
    m_fillColor = color;
    changed();
}

void NodeGroupStyle::setStrokeColor(const QColor &color)
{
    if (colorsEqual(m_strokeColor, color))
        return;
    m_strokeColor = color;
    changed();
}

void NodeGroupStyle::setPadding(qint64 padding)
{
    if (m_padding == padding)
        return;
    m_padding = padding;
    changed();
}

bool NodeGroupStyle::isBorderVisible() const
{
    return m_borderWidth > 0 && !isNormalizedClearColor(m_strokeColor);
}

bool NodeGroupStyle::isFilled() const
{
    return !isNormalizedClearColor(m_fillColor);
}

bool NodeGroupStyle::isFullyTransparent() const
{
    return !isFilled() && !isBorderVisible();
}

void NodeGroupStyle::assign(const NodeGroupStyle *style)
{
    if (!style) {
        qWarning("NodeGroupStyle.assign(nil)");
        return;
    }
    beginUpdate();
    setBorderStyle(style->borderStyle());
    setBorderWidth(style->borderWidth());
    setStrokeStyle(style->strokeStyle());
    setFillColor(style->fillColor());
    setStrokeColor(style->strokeColor());
    setPadding(style->padding());
    endUpdate();
}
