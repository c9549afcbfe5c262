/*
 * Resolves the look of a label from its own values, the bits that say which of them are
 * customised, and a chain of parent styles. Getters give the own value or the inherited one
 * depending on the bit, while the setters store a value and leave the bit to their caller. The
 * change methods are the ones for user edits: they set bit and value together, or clear the bit
 * when the edit returns to the default. Font style and font scale share one bit, so code that sets
 * it must make sure that both stored values are meaningful.
 */
#include "core/styles/TextStyle.h"

#include "core/styles/InheritedStyleValue.h"
#include "core/text/FontStyles.h"

#include <cmath>

TextStyle::TextStyle(std::shared_ptr<TextStyle> parentStyle)
    : m_parentStyle(std::move(parentStyle))
{
    TextStyle::reset();
}

bool TextStyle::isPropDefined(quint64 mask) const
{
    // Climbs the parent chain until one style has the mask customised; a style without a parent
    // ends the search.
    return isPropCustomized(mask) || (m_parentStyle && m_parentStyle->isPropDefined(mask));
}

void TextStyle::assign(const TextStyle *style)
{
    if (!style) {
        qWarning("TextStyle.assign(nil)");
        return;
    }
    beginUpdate();
    // Only the source's own bits are copied, but the values come through its getters, so what it
    // inherits is stored here too. The parent of this style stays the same.
    setCustomizedProps(style->customizedProps());
    setFillColor(style->fillColor());
    setTextColor(style->textColor());
    setAlignment(style->alignment());
    setCallOut(style->callOut());
    setFontScale(style->fontScale());
    setFontStyle(style->fontStyle());
    endUpdate();
}

void TextStyle::merge(const TextStyle *style)
{
    if (!style) {
        qWarning("TextStyle.merge(nil)");
        return;
    }
    const quint64 bits = style->customizedProps();
    beginUpdate();
    // Bits are added, never removed. A source with 0x09 (text colour and font) merged into a style
    // with 0x04 gives 0x0D, and the alignment here survives.
    setCustomizedProps(customizedProps() | bits);
    if (bits & TextStylePropFillColor)
        setFillColor(style->fillColor());
    if (bits & TextStylePropTextColor)
        setTextColor(style->textColor());
    if (bits & TextStylePropAlignment)
        setAlignment(style->alignment());
    if (bits & TextStylePropCallOut)
        setCallOut(style->callOut());
    if (bits & TextStylePropFont) {
        setFontScale(style->fontScale());
        setFontStyle(style->fontStyle());
    }
    endUpdate();
}

bool TextStyle::equals(const TextStyle *style) const
{
    // Compares only what the two styles set themselves. Values stored under a clear bit are
    // ignored, and so are the parents, so equal styles can still look different under different
    // parents.
    if (!style || style->m_customizedProps != m_customizedProps)
        return false;
    const quint64 bits = m_customizedProps;
    if ((bits & TextStylePropTextColor) && !colorsEqual(m_textColor, style->m_textColor))
        return false;
    if ((bits & TextStylePropFillColor) && !colorsEqual(m_fillColor, style->m_fillColor))
        return false;
    if ((bits & TextStylePropAlignment) && m_alignment != style->m_alignment)
        return false;
    if ((bits & TextStylePropFont)
        && (m_fontStyle != style->m_fontStyle || m_fontScale != style->m_fontScale))
        return false;
    if ((bits & TextStylePropCallOut) && m_callOut != style->m_callOut)
        return false;
    return true;
}

void TextStyle::reset()
{
    beginUpdate();
    // With no bit left the label shows its parent's look again; the parent link itself is kept.
    setCustomizedProps(0);
    setAlignment(textAlignmentAuto);
    setCallOut(callOutNone);
    setFillColor(QColor());
    setTextColor(QColor());
    setFontScale(1.0);
    setFontStyle(0);
    endUpdate();
}

QColor TextStyle::fillColor() const
{
    return ownOrInherited(*this, TextStylePropFillColor, m_fillColor, m_parentStyle,
                          &TextStyle::fillColor);
}

void TextStyle::setFillColor(const QColor &color)
{
    assignColorAndNotify(m_fillColor, color);
}

QColor TextStyle::textColor() const
{
    return ownOrInherited(*this, TextStylePropTextColor, m_textColor, m_parentStyle,
                          &TextStyle::textColor);
}

void TextStyle::setTextColor(const QColor &color)
{
    assignColorAndNotify(m_textColor, color);
}

qint32 TextStyle::alignment() const
{
    return ownOrInherited(*this, TextStylePropAlignment, m_alignment, m_parentStyle,
                          &TextStyle::alignment);
}

void TextStyle::setAlignment(qint32 alignment)
{
    assignAndNotify(m_alignment, alignment);
}

quint64 TextStyle::callOut() const
{
    return ownOrInherited(*this, TextStylePropCallOut, m_callOut, m_parentStyle,
                          &TextStyle::callOut);
}

void TextStyle::setCallOut(quint64 callOut)
{
    assignAndNotify(m_callOut, callOut);
}

quint64 TextStyle::fontStyle() const
{
    return ownOrInherited(*this, TextStylePropFont, m_fontStyle, m_parentStyle,
                          &TextStyle::fontStyle);
}

void TextStyle::setFontStyle(quint64 fontStyle)
{
    assignAndNotify(m_fontStyle, fontStyle);
}

double TextStyle::fontScale() const
{
    return ownOrInherited(*this, TextStylePropFont, m_fontScale, m_parentStyle,
                          &TextStyle::fontScale);
}

void TextStyle::setFontScale(double fontScale)
{
    assignAndNotify(m_fontScale, fontScale);
}

double TextStyle::fontSize() const
{
    // Sizes are read as whole numbers although the scale keeps the fraction: a customised size set
    // to 13.4 reads back as 13.
    return std::round(fontScale() * cTextBaseFontSize);
}

void TextStyle::setFontSize(double fontSize)
{
    setFontScale(fontSize / cTextBaseFontSize);
}

void TextStyle::changeAlignment(qint32 alignment)
{
    // Choosing the parent's value on a style that overrides the alignment removes the override, so
    // the label follows later changes of the parent again.
    if (isPropCustomized(TextStylePropAlignment) && m_parentStyle
        && m_parentStyle->alignment() == alignment) {
        setPropCustomized(TextStylePropAlignment, false);
        return;
    }
    beginUpdate();
    setPropCustomized(TextStylePropAlignment, true);
    setAlignment(alignment);
    endUpdate();
}

void TextStyle::changeCallOutStyle(quint64 callOut)
{
    // Same rule as for the alignment: returning to the parent's value gives up the override.
    if (isPropCustomized(TextStylePropCallOut) && m_parentStyle
        && m_parentStyle->callOut() == callOut) {
        setPropCustomized(TextStylePropCallOut, false);
        return;
    }
    beginUpdate();
    setPropCustomized(TextStylePropCallOut, true);
    setCallOut(callOut);
    endUpdate();
}

void TextStyle::changeFontStyleAspect(quint64 aspect, bool enable, quint64 defaultStyle,
                                      double defaultSize)
{
    const bool customized = isPropCustomized(TextStylePropFont);
    // Without an own font the edit starts from the style the caller passes as default. From start
    // 1, enabling aspect 2 gives 3, and disabling it from 3 gives 1.
    const quint64 start = customized ? fontStyle() : defaultStyle;
    const quint64 newStyle = enable ? start | aspect : start & ~aspect;
    // The bit covers style and size, so it may be cleared only when both match the default. Sizes
    // are compared rounded, which keeps a small scale error from holding on to the override.
    if (customized && newStyle == defaultStyle
        && std::round(fontSize()) == std::round(defaultSize)) {
        setPropCustomized(TextStylePropFont, false);
        return;
    }
    beginUpdate();
    // Setting the shared bit also brings the stored scale into effect. Unless that scale is
    // already in use and not zero, it is first filled from the default size, or the label would
    // jump to an old size.
    if (!(customized && m_fontScale != 0))
        setFontSize(defaultSize);
    setPropCustomized(TextStylePropFont, true);
    setFontStyle(newStyle);
    endUpdate();
}

void TextStyle::changeFontStyle(quint64 fontStyle, quint64 defaultStyle, double defaultSize)
{
    const bool customized = isPropCustomized(TextStylePropFont);
    // Replaces the whole style instead of one aspect; the size rules are those of
    // changeFontStyleAspect().
    if (fontStyle == defaultStyle && customized
        && std::round(fontSize()) == std::round(defaultSize)) {
        setPropCustomized(TextStylePropFont, false);
        return;
    }
    beginUpdate();
    if (!(customized && m_fontScale != 0))
        setFontSize(defaultSize);
    setPropCustomized(TextStylePropFont, true);
    setFontStyle(fontStyle);
    endUpdate();
}

void TextStyle::changeFontSize(double fontSize, quint64 defaultStyle, double defaultSize)
{
    const bool customized = isPropCustomized(TextStylePropFont);
    // fontSize is the requested size here, not the getter, so this asks whether the new size
    // together with the current style equals the default.
    if (customized && defaultStyle == this->fontStyle()
        && std::round(fontSize) == std::round(defaultSize)) {
        setPropCustomized(TextStylePropFont, false);
        return;
    }
    beginUpdate();
    // The mirror case of the style edits: the shared bit would bring an old stored style into
    // effect, so the default style is stored along with the new size.
    if (!(customized && m_fontScale != 0))
        setFontStyle(defaultStyle);
    setPropCustomized(TextStylePropFont, true);
    setFontSize(fontSize);
    endUpdate();
}

bool TextStyle::hasCustomFont() const
{
    // Also true when the font is customised only in a parent.
    return isPropDefined(TextStylePropFont);
}

bool TextStyle::getDefaultFontStyle(quint64 &fontStyle, double &fontSize) const
{
    // The default is what the label would show without its own font. When no parent defines one,
    // the result is false and both output arguments stay untouched.
    if (!m_parentStyle || !m_parentStyle->isPropDefined(TextStylePropFont))
        return false;
    fontStyle = m_parentStyle->fontStyle();
    fontSize = m_parentStyle->fontSize();
    return true;
}

QFont TextStyle::derivedFont(const QFont &baseFont) const
{
    if (!hasCustomFont())
        return baseFont;
    // The base font is also the fallback when no derived font can be made.
    return getDerivedFont(baseFont, fontStyle(), fontSize()).value_or(baseFont);
}

void TextStyle::clearColorCustomization()
{
    setPropCustomized(TextStylePropColors, false);
}
