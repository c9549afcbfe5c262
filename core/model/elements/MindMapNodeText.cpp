/*
 * Keeps a topic's text, note and style and resolves from them what is shown: the styled display
 * text, colours, font values and tooltip. A text passes validateNodeText() and storeText(), then
 * updateDisplayText() runs it through the converter of its format into storeDisplayText(). A
 * display string equal to the text is not held twice, so m_text and m_displayString must change
 * together, through those two store methods. The colour getters ask the style first and the colour
 * scheme second. While the topic loads, setText() and setNote() store their values but tell the
 * map nothing.
 */
#include "core/model/elements/MindMapNode.h"

#include "core/geometry/LayoutModes.h"
#include "core/geometry/NodeOutline.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapText.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/support/NamedColors.h"
#include "core/support/StringUtils.h"
#include "core/text/FontStyles.h"
#include "core/text/LineBreaks.h"
#include "core/text/RichTextSpanParser.h"
#include "core/text/TextFormatConverter.h"
#include "platform/foundation/Localized.h"

#include <cmath>

namespace {

// Attribute code of modelessAttributeChanged() for the note.
constexpr quint64 NoteAttribute = 0;

constexpr double DefaultBorderWidth = 2.0;

// Relative luminance of a colour, 0 for black to 1 for white.
double luminance(const QColor &color)
{
    // Undoes the sRGB transfer curve, as the weights below hold for linear light only: a channel
    // of 0.5 becomes about 0.21.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

} // namespace

QString MindMapNode::validateNodeText(const QString &text)
{
    // An empty string goes back as it came, so null stays null here and setText() has to deal with
    // it.
    if (text.isEmpty())
        return text;
    return stringByStrippingControlCharacters(normalizeLineBreaks(text));
}

void MindMapNode::setText(const QString &text, quint64 textFormat)
{
    QString cleaned = validateNodeText(text);
    // QString treats null and empty as equal in ==, but storeText() and storeDisplayText() tell
    // them apart by isNull().
    if (cleaned.isNull())
        cleaned = QStringLiteral("");
    // Compares the cleaned text, so input that differs only in its line break form or stripped
    // control characters changes nothing.
    if (cleaned == m_text && textFormat == m_textFormat)
        return;
    m_textFormat = textFormat;
    // The flag tells storeText() whether updateDisplayText() will remake the display text below.
    // That takes a finished load, a font and a converter for the new format; if one is missing,
    // the old display string has to be kept.
    storeText(cleaned, !m_isLoading && m_hasFont && textFormatConverter(int(textFormat)));
    savedFormChanged();
    if (m_isLoading)
        return;
    // Made before the map hears of the change, which it may ask for: the display text's string
    // is the topic's text.
    updateDisplayText();
    includeNodeUpdateState(NodeUpdateText);
    if (MindMap *map = mindMap()) {
        map->invalidateSearchMatches();
        map->hierarchyChanged();
    }
}

void MindMapNode::setNote(const QString &note, quint64 noteFormat)
{
    const QString given = note.isNull() ? QStringLiteral("") : note;
    const Extras &current = knownExtras();
    if (given == current.note && noteFormat == current.noteFormat)
        return;
    // Taken before the note is overwritten. Only a note that appears or goes changes colours and
    // hierarchy; an edit of an existing one does not.
    const bool hadNote = hasNote();
    Extras &rare = extras();
    rare.noteFormat = noteFormat;
    // With only the format changed, the stored note is left as it is, neither trimmed nor
    // validated again.
    if (given != rare.note)
        rare.note = validateNodeText(given.trimmed());
    savedFormChanged();
    if (m_isLoading)
        return;
    MindMap *map = mindMap();
    if (hadNote != hasNote()) {
        includeNodeUpdateState(NodeUpdateColors);
        if (map)
            map->hierarchyChanged();
    }
    if (!map)
        return;
    map->invalidateSearchMatches();
    if (isSelected())
        map->modelessAttributeChanged(this, NoteAttribute);
}

QString MindMapNode::noteAsPlainText() const
{
    if (noteFormat() == RichMarkupTextFormat)
        return RichTextSpanParser::markupFilteredString(note());
    return note();
}

void MindMapNode::updateDisplayText()
{
    // Without a font or a converter the former display text stays in place, which is the case
    // storeText() prepares for when its flag is false.
    if (!m_hasFont)
        return;
    const TextFormatConverter converter = textFormatConverter(int(m_textFormat));
    if (!converter)
        return;
    storeDisplayText(converter(m_text, m_font, fontEffects(), textColor()));
}

StyledText MindMapNode::displayText() const
{
    // The formats are held the same way in each state; only the string has different sources.
    switch (m_displayString) {
    case DisplayStringIsText:
        return StyledText::fromParts(m_text, m_displayFormats);
    case DisplayStringInExtras:
        return StyledText::fromParts(knownExtras().displayString, m_displayFormats);
    default:
        return StyledText::fromParts(QString(), m_displayFormats);
    }
}

void MindMapNode::storeDisplayText(const StyledText &display)
{
    m_displayFormats = display.formats();
    const QString &string = display.string();
    // Tested first, because a null string also compares equal to an empty m_text and would come
    // back from displayText() as non-null.
    if (string.isNull()) {
        m_displayString = DisplayStringNull;
    } else if (!m_text.isNull() && string == m_text) {
        m_displayString = DisplayStringIsText;
    } else {
        m_displayString = DisplayStringInExtras;
        extras().displayString = string;
        return;
    }
    // Neither state that gets here reads this string, so an old copy is dropped. Without extras
    // there is nothing to clear.
    if (m_extras)
        m_extras->displayString = QString();
}

void MindMapNode::storeText(const QString &text, bool displayRemade)
{
    // The null check is needed beside ==, which takes a null and an empty string for the same.
    const bool same = text == m_text && text.isNull() == m_text.isNull();
    // While the display string is the topic's text, a new text would change what is displayed
    // under the old formats. If "Plan" becomes "Draft" with no remake, "Plan" moves to the extras
    // first and displayText() still returns it. This must come before m_text is overwritten.
    if (m_displayString == DisplayStringIsText && !displayRemade && !same) {
        extras().displayString = m_text;
        m_displayString = DisplayStringInExtras;
    }
    m_text = text;
}

QStringList MindMapNode::getLabelsAsText() const
{
    QStringList texts;
    for (const std::shared_ptr<ContainedElement> &element : containedElements()) {
        const auto *label = dynamic_cast<const MindMapText *>(element.get());
        if (!label)
            continue;
        // Labels that are blank after trimming are left out together with their separator.
        const QString text = label->displayText().string().trimmed();
        if (text.isEmpty())
            continue;
        texts.append(text);
        texts.append(QString());
    }
    // Each label was followed by a null string as separator, and the last one goes: labels "a" and
    // "b" give "a", null, "b".
    if (!texts.isEmpty())
        texts.removeLast();
    return texts;
}

bool MindMapNode::hasToolTip() const
{
    // The same two conditions build the text in stringForToolTip(); change them together, or a
    // tooltip could be announced and come out empty.
    return hasNote() || m_layoutMode != 0;
}

QString MindMapNode::stringForToolTip() const
{
    QString tip;
    if (m_layoutMode != 0) {
        tip = localized(QStringLiteral("layout_mode_title")) + QStringLiteral(": ")
            + localizedLayoutModeName(m_layoutMode) + QStringLiteral(" - ")
            + localizedLayoutDirectionName(m_layoutDirection);
        // The flow is named only where it differs from the default of this layout mode.
        if (m_layoutFlow != defaultLayoutFlow(m_layoutMode))
            tip += QStringLiteral(" - ") + localizedLayoutFlowName(m_layoutFlow);
    }
    if (hasNote()) {
        if (!tip.isEmpty())
            tip += QStringLiteral("\n\n");
        tip += noteAsPlainText();
    }
    return tip;
}

unsigned MindMapNode::fontEffects() const
{
    // Without a custom font the style adds no effects, and the converter gets 0 beside m_font.
    return m_style->hasCustomFont() ? unsigned(m_style->fontStyle()) : 0;
}

quint64 MindMapNode::getFontStyle() const
{
    if (m_style->hasCustomFont())
        return m_style->fontStyle();
    return m_hasFont ? fontTraitMaskToFontStyle(fontSymbolicTraits(m_font)) : 0;
}

double MindMapNode::getFontSize() const
{
    if (m_style->hasCustomFont())
        return m_style->fontSize();
    // A result of 0.0 means that no font is set yet; QFont itself reports -1 for a font sized in
    // pixels.
    return m_hasFont ? m_font.pointSizeF() : 0.0;
}

void MindMapNode::assignToStyle(NodeStyle *style) const
{
    if (!style)
        return;
    style->beginUpdate();
    // Comes before the setters below, as it would otherwise overwrite the resolved values.
    style->assign(m_style.get());
    // Marked as the copy's own, so that the copy shows and passes on the resolved values even
    // where the topic takes them from its style sheet.
    style->setPropCustomized(NodeStylePropBorderWidth | NodeStylePropColors, true);
    style->setBorderWidth(borderWidth());
    style->setFillColor(fillColor());
    style->setStrokeColor(strokeColor());
    style->setTextColor(textColor());
    // A font customized in the topic's style stays as assign() left it; otherwise the values are
    // read from m_font, if there is one.
    if (!m_style->isPropCustomized(NodeStylePropFont) && m_hasFont) {
        style->setPropCustomized(NodeStylePropFont, true);
        style->setFontStyle(fontTraitMaskToFontStyle(fontSymbolicTraits(m_font)));
        style->setFontSize(m_font.pointSizeF());
    }
    style->endUpdate();
}

void MindMapNode::applyPreset(const ElementStyle *preset)
{
    const auto *nodePreset = dynamic_cast<const NodeStyle *>(preset);
    if (!nodePreset)
        return;
    m_style->beginUpdate();
    // Merged first, because the check below needs the border style the topic ends up with.
    m_style->merge(nodePreset);
    // A border width on a topic drawn without outline would show nothing.
    if (nodePreset->isPropCustomized(NodeStylePropBorderWidth) && nodePreset->borderWidth() > 0
        && !nodePreset->isPropCustomized(NodeStylePropBorderStyle)
        && m_style->borderStyle() == sbsNone) {
        // A preset that brings only a width of 3 to a topic without outline thus gives it a round
        // rectangle, while a preset with its own border style is followed as it is.
        m_style->setPropCustomized(NodeStylePropBorderStyle, true);
        m_style->setBorderStyle(sbsRoundRect);
    }
    m_style->endUpdate();
}

void MindMapNode::clearStyleCustomization()
{
    // Topics at levels 0 and 1 keep their palette entry.
    if (nodeLevel() > 1)
        setPaletteInfo(paletteInfoStyleSheetDefault);
    m_style->reset();
    includeNodeUpdateState(NodeUpdateFont);
    // The branch below takes its colours from this topic's palette entry, which may just have
    // gone: the whole branch is styled again, not the topic alone.
    reevaluateSubtreeStyle();
}

void MindMapNode::clearStyleCustomizationAspects(quint64 aspects)
{
    m_style->setPropCustomized(aspects, false);
}

QColor MindMapNode::fillColor() const
{
    // An invalid colour means that the style names none, and the scheme decides.
    const QColor color = m_style->fillColor();
    return color.isValid() ? color : colorSchemeFillColor();
}

QColor MindMapNode::strokeColor() const
{
    const QColor color = m_style->strokeColor();
    return color.isValid() ? color : colorSchemeStrokeColor();
}

QColor MindMapNode::textColor() const
{
    const QColor color = m_style->textColor();
    if (color.isValid())
        return color;
    // A scheme's light text suits its own dark fills (a dark appearance); on a light fill of the
    // topic's own, such as yellow, it could not be read and the text is drawn dark.
    const QColor fill = m_style->fillColor();
    // Pure yellow has a luminance of about 0.93 and white text 1.0, both above 0.5, so matte black
    // is used. A fill that is not fully opaque keeps the scheme's text, as what lies behind it
    // shows through.
    const QColor schemeText = colorSchemeTextColor();
    if (fill.isValid() && fill.alpha() == 255 && luminance(fill) > 0.5
        && luminance(schemeText) > 0.5)
        return matteBlack();
    return schemeText;
}

void MindMapNode::setColor(const QColor &color)
{
    if (!color.isValid())
        return;
    // The invalid text colour leaves the topic's text colour setting untouched.
    setCustomFillColor(color, KDColorScheme::getReducedLuminanceStrokeColor(color), QColor());
}

void MindMapNode::setCustomFillColor(const QColor &fillColor, const QColor &strokeColor,
                                     const QColor &textColor)
{
    // Each invalid colour means "leave this one alone", so a caller can change one colour without
    // resetting the others.
    m_style->beginUpdate();
    if (fillColor.isValid()) {
        m_style->setPropCustomized(NodeStylePropFillColor, true);
        m_style->setFillColor(fillColor);
    }
    if (strokeColor.isValid()) {
        m_style->setPropCustomized(NodeStylePropStrokeColor, true);
        m_style->setStrokeColor(strokeColor);
    }
    if (textColor.isValid()) {
        m_style->setPropCustomized(NodeStylePropTextColor, true);
        m_style->setTextColor(textColor);
    }
    m_style->endUpdate();
}

void MindMapNode::setColorPaletteIndex(qint64 index)
{
    // Palette info is the index plus one: index 0 is stored as 1.
    setPaletteInfo(index + 1);
    // Colours set in the style win over the scheme in the getters above and would hide the new
    // palette entry.
    m_style->clearColorCustomization();
    reevaluateSubtreeStyle();
}

void MindMapNode::resetPaletteColor()
{
    // Unlike setColorPaletteIndex(), this keeps the topic's own customized colours.
    setPaletteInfo(paletteInfoStyleSheetDefault);
    reevaluateSubtreeStyle();
}

double MindMapNode::borderWidth() const
{
    // Asks whether a width is defined, not whether it is above zero, so a defined width of 0 stays
    // 0.
    return m_style->isPropDefined(NodeStylePropBorderWidth) ? m_style->borderWidth()
                                                            : DefaultBorderWidth;
}

double MindMapNode::borderInset() const
{
    // Takes the resolved width, so the default of 2.0 counts where the style defines none.
    return NodeOutline::borderInset(m_style->borderStyle(), borderWidth());
}
