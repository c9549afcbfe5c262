/*
 * Describes how a node group is framed and filled, with values that are read directly and never
 * resolved through another style. Plain defaults come from the member initialisers, and the two
 * colours from the constructor. The visibility queries derive their answers from width and colours
 * on each call, so no cached state needs refreshing after a setter.
 */
#pragma once

#include "core/styles/ElementStyle.h"
#include "core/support/ValueForms.h"

inline constexpr double cDefaultGroupBorderWidth = 4;
inline constexpr qint64 cDefaultGroupPadding = 4;

// The border of a node group. It has no parent: every property counts as customised and the
// style is always stored with its group.
class NodeGroupStyle : public ElementStyle
{
public:
    NodeGroupStyle();

    void setCustomizedProps(quint64 props) override;
    bool isPropCustomized(quint64 mask) const override;
    void setPropCustomized(quint64 mask, bool customized) override;
    bool isPropDefined(quint64 mask) const override;
    bool isStored() const override;

    qint32 borderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint32 borderStyle);
    qint32 strokeStyle() const { return m_strokeStyle; }
    void setStrokeStyle(qint32 strokeStyle);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double borderWidth);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    qint64 padding() const { return m_padding; }
    void setPadding(qint64 padding);

    bool isBorderVisible() const;
    bool isFilled() const;
    // The painter skips such groups.
    bool isFullyTransparent() const;

    // A null style logs a warning and leaves this one unchanged.
    void assign(const NodeGroupStyle *style);

private:
    qint32 m_borderStyle = groupBorderRoundRect;
    qint32 m_strokeStyle = borderStrokeSolid;
    double m_borderWidth = cDefaultGroupBorderWidth;
    // Both colours would be invalid, not clear, without the constructor's values.
    QColor m_fillColor;
    QColor m_strokeColor;
    qint64 m_padding = cDefaultGroupPadding;
};
