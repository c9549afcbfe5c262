#pragma once

#include "core/styles/ITextStyle.h"
#include "core/styles/NodeStyleBase.h"

#include <QFont>

#include <memory>

// Customised-property bits of topic styles; writers store only what is customised.
enum NodeStyleProp : quint64 {
    NodeStylePropTextColor = 0x001,
    NodeStylePropFillColor = 0x002,
    NodeStylePropAlignment = 0x004,
    NodeStylePropFont = 0x008, // style and scale together
    NodeStylePropStrokeColor = 0x020,
    NodeStylePropBorderStyle = 0x040,
    NodeStylePropBorderWidth = 0x080,
    NodeStylePropStrokeStyle = 0x100,
    NodeStylePropMinWidth = 0x200,
    NodeStylePropMinHeight = 0x400,
    NodeStylePropColors = 0x023,
};

// The look of one topic, of the map's document-wide topic layer, or of one level of a style
// sheet. Unset properties resolve through the parent for this style's level.
class NodeStyle : public NodeStyleBase, public ITextStyle
{
public:
    explicit NodeStyle(std::shared_ptr<NodeStyleBase> parentStyle = nullptr);

    const std::shared_ptr<NodeStyleBase> &parentStyle() const { return m_parentStyle; }
    qint64 level() const { return m_level; }
    void setLevel(qint64 level);

    bool isPropDefined(quint64 mask) const override;
    bool isPropDefined(quint64 mask, qint64 level) const override;
    void assign(const NodeStyleBase *style) override;
    void reset() override;
    bool equals(const NodeStyleBase *style) const override;
    void merge(const NodeStyle *style);

    // Resolution for a level.
    qint32 getAlignment(qint64 level) const override;
    quint64 getFontStyle(qint64 level) const override;
    double getFontScale(qint64 level) const override;
    QColor getFillColor(qint64 level) const override;
    QColor getStrokeColor(qint64 level) const override;
    QColor getTextColor(qint64 level) const override;
    quint64 getBorderStyle(qint64 level) const override;
    double getBorderWidth(qint64 level) const override;
    qint32 getStrokeStyle(qint64 level) const override;

    // Resolution for the style's own level, and raw setters that never touch the bits.
    qint32 alignment() const override;
    void setAlignment(qint32 alignment) override;
    quint64 fontStyle() const override;
    void setFontStyle(quint64 fontStyle) override;
    double fontScale() const override;
    void setFontScale(double fontScale) override;
    double fontSize() const override;
    void setFontSize(double fontSize) override;
    QColor fillColor() const override;
    void setFillColor(const QColor &color) override;
    QColor strokeColor() const;
    void setStrokeColor(const QColor &color);
    QColor textColor() const override;
    void setTextColor(const QColor &color) override;
    quint64 borderStyle() const;
    void setBorderStyle(quint64 borderStyle);
    double borderWidth() const;
    void setBorderWidth(double borderWidth);
    qint32 strokeStyle() const;
    void setStrokeStyle(qint32 strokeStyle);
    // Not inherited: 0 unless customised here.
    double minWidth() const;
    void setMinWidth(double minWidth);
    double minHeight() const;
    void setMinHeight(double minHeight);

    // User changes: a value equal to the parent's drops the customisation.
    void changeAlignment(qint32 alignment);
    void changeBorderStyle(quint64 borderStyle);
    void changeStrokeStyle(qint32 strokeStyle);
    void changeBorderWidth(double borderWidth);
    void changeMinWidth(double minWidth);
    void changeMinHeight(double minHeight);
    void changeFontStyleAspect(quint64 aspect, bool enable, quint64 defaultStyle,
                               double defaultSize) override;
    void changeFontStyle(quint64 fontStyle, quint64 defaultStyle, double defaultSize) override;
    void changeFontSize(double fontSize, quint64 defaultStyle, double defaultSize) override;

    bool hasCustomFont() const override;
    bool getDefaultFontStyle(quint64 &fontStyle, double &fontSize) const override;
    QFont derivedFont(const QFont &baseFont) const;
    // Drops the three colour bits; the stored colours stay.
    void clearColorCustomization();

private:
    // The own layer. A topic seldom customises anything, so the values live in a block made by
    // the first setter that changes one; without it every value is the reset value. The block
    // stays until the style goes: the layouters and the painter read it on helper threads.
    struct OwnValues
    {
        quint64 fontStyle = 0;
        double fontScale = 1.0;
        quint64 borderStyle = sbsDropRoundRect;
        double borderWidth = 0.0;
        double minWidth = 0.0;
        double minHeight = 0.0;
        QColor fillColor;
        QColor strokeColor;
        QColor textColor;
        qint32 strokeStyle = borderStrokeSolid;
        qint32 alignment = textAlignmentAuto;
    };
    static const OwnValues s_resetValues;

    const OwnValues &own() const { return m_own ? *m_own : s_resetValues; }
    OwnValues &ownForWriting();
    // Stores a new value and reports the change; an equal value changes nothing.
    template<typename T, typename U> void assignOwn(T OwnValues::*field, const U &value);
    void assignOwnColor(QColor OwnValues::*field, const QColor &value);

    std::shared_ptr<NodeStyleBase> m_parentStyle;
    qint64 m_level = 0;
    std::unique_ptr<OwnValues> m_own;
};
