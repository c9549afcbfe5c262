/*
 * Declares the label style and the bit mask that records which of its properties are customised. A
 * stored value counts as the label's own only while its bit is set; otherwise the parent supplies
 * it. The set methods store plain values, whereas the change methods also maintain the bits and
 * are the ones to call for an edit.
 */
#pragma once

#include "core/styles/ElementStyle.h"
#include "core/styles/ITextStyle.h"
#include "core/support/ValueForms.h"

#include <QFont>

#include <memory>

// Customised-property bits of label styles.
enum TextStyleProp : quint64 {
    TextStylePropTextColor = 0x01,
    TextStylePropFillColor = 0x02,
    TextStylePropAlignment = 0x04,
    TextStylePropFont = 0x08, // style and scale together
    TextStylePropCallOut = 0x10,
    // The union of text colour 0x01 and fill colour 0x02, not a bit of its own; keep it in step
    // with both.
    TextStylePropColors = 0x03,
};

// The look of a free label. Labels have no level: unset properties take the parent's value.
class TextStyle : public ElementStyle, public ITextStyle
{
public:
    explicit TextStyle(std::shared_ptr<TextStyle> parentStyle = nullptr);

    const std::shared_ptr<TextStyle> &parentStyle() const { return m_parentStyle; }

    bool isPropDefined(quint64 mask) const override;
    void assign(const TextStyle *style);
    void merge(const TextStyle *style);
    // Looks at own bits and values only, not at inherited ones.
    bool equals(const TextStyle *style) const;
    void reset();

    QColor fillColor() const override;
    void setFillColor(const QColor &color) override;
    QColor textColor() const override;
    void setTextColor(const QColor &color) override;
    qint32 alignment() const override;
    void setAlignment(qint32 alignment) override;
    quint64 callOut() const;
    void setCallOut(quint64 callOut);
    quint64 fontStyle() const override;
    void setFontStyle(quint64 fontStyle) override;
    double fontScale() const override;
    void setFontScale(double fontScale) override;
    double fontSize() const override;
    void setFontSize(double fontSize) override;

    void changeAlignment(qint32 alignment);
    void changeCallOutStyle(quint64 callOut);
    // The default style and size describe the look without an own font; the caller supplies them,
    // since a label without a parent font cannot know them.
    void changeFontStyleAspect(quint64 aspect, bool enable, quint64 defaultStyle,
                               double defaultSize) override;
    void changeFontStyle(quint64 fontStyle, quint64 defaultStyle, double defaultSize) override;
    void changeFontSize(double fontSize, quint64 defaultStyle, double defaultSize) override;

    bool hasCustomFont() const override;
    bool getDefaultFontStyle(quint64 &fontStyle, double &fontSize) const override;
    QFont derivedFont(const QFont &baseFont) const;
    // Drops the two colour bits; the stored colours stay.
    void clearColorCustomization();

private:
    // Shared ownership: a parent lives at least as long as the styles that inherit from it.
    std::shared_ptr<TextStyle> m_parentStyle;
    QColor m_fillColor;
    QColor m_textColor;
    qint32 m_alignment = textAlignmentAuto;
    quint64 m_callOut = callOutNone;
    quint64 m_fontStyle = 0;
    // A factor on cTextBaseFontSize, not a size in itself.
    double m_fontScale = 1.0;
};
