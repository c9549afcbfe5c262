/*
 * Keeps the frame and fill of a node group and answers whether either is drawn. The customisation
 * interface of the base class is reduced to constants, since no parent exists to fall back on.
 * Setters pass through the base class helpers, which store the value and report a change.
 */
#include "core/styles/NodeGroupStyle.h"

#include "core/support/NamedColors.h"

NodeGroupStyle::NodeGroupStyle()
    : m_fillColor(materialBlue100())
    , m_strokeColor(materialBlue700())
{ }

// Ignored, so that no caller can switch a property off and leave it without a value.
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
    assignAndNotify(m_borderStyle, borderStyle);
}

void NodeGroupStyle::setStrokeStyle(qint32 strokeStyle)
{
    assignAndNotify(m_strokeStyle, strokeStyle);
}

void NodeGroupStyle::setBorderWidth(double borderWidth)
{
    assignAndNotify(m_borderWidth, borderWidth);
}

void NodeGroupStyle::setFillColor(const QColor &color)
{
    assignColorAndNotify(m_fillColor, color);
}

void NodeGroupStyle::setStrokeColor(const QColor &color)
{
    assignColorAndNotify(m_strokeColor, color);
}

void NodeGroupStyle::setPadding(qint64 padding)
{
    assignAndNotify(m_padding, padding);
}

bool NodeGroupStyle::isBorderVisible() const
{
    // Only the shared clear colour hides the stroke; an ordinary RGB colour with alpha 0 still
    // counts as visible.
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
    // One update spans all six setters; the null check returns before it opens.
    beginUpdate();
    setBorderStyle(style->borderStyle());
    setBorderWidth(style->borderWidth());
    setStrokeStyle(style->strokeStyle());
    setFillColor(style->fillColor());
    setStrokeColor(style->strokeColor());
    setPadding(style->padding());
    endUpdate();
}
