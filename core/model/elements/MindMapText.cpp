/*
 * Keeps one label's text, font, alignment and size in step with its style and its container.
 * Setters store the new value and add a pending bit through includeTextUpdateState(), which tells
 * the map when the first bit appears. validateState() later does the work in a fixed order: font,
 * display text, alignment, measured size. It then informs a nested label's container and the map.
 * Colours are not cached but looked up on each call. Word wrapping runs between
 * wordWrappingStarted() and wordWrappingEnded(), with its state held only for that time.
 */
#include "core/model/elements/MindMapText.h"

#include "core/model/MindMap.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/MindMapNode.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "core/support/StringUtils.h"
#include "core/text/FontStyles.h"
#include "core/text/LineBreaks.h"
#include "core/text/MinTextSizeCalculator.h"
#include "core/text/TextFormatConverter.h"
#include "core/text/TextRenderer.h"
#include "core/text/TextSizeCalculator.h"
#include "core/text/WordWrapState.h"

#include <algorithm>

namespace {

bool g_autoTextAlignment = true;

// Smallest side of a label's outline.
constexpr qreal MinimumLabelSide = 24;

// The text cleanup every element text gets: CR and CR LF become LF, other control characters
// become spaces.
QString cleanedText(const QString &text)
{
    // Empty text skips both conversions. Otherwise line breaks are normalized first, so that a CR
    // has already become LF when the control characters are replaced.
    if (text.isEmpty())
        return text;
    return stringByStrippingControlCharacters(normalizeLineBreaks(text));
}

} // namespace

bool autoTextAlignment()
{
    return g_autoTextAlignment;
}

// Only stores the switch. Labels keep their applied alignment until updateAlignment() or
// validateState() runs on them.
void setAutoTextAlignment(bool enabled)
{
    g_autoTextAlignment = enabled;
}

MindMapText::MindMapText(CompositeElement *container)
    : ContainedElement(container)
    , m_style(std::make_shared<TextStyle>())
{
    m_style->setListener(this);
    setFont(StyleSheet::textFont());
    // Both bits are pending from the start, so the first validateState() derives the font and
    // gives even an empty label a size.
    m_updateState = UpdateSize | UpdateFont;
}

std::shared_ptr<MindMapText> MindMapText::create(CompositeElement *container)
{
    return std::shared_ptr<MindMapText>(new MindMapText(container));
}

MindMapText::~MindMapText()
{
    // The style is shared and may outlive the label, so it must not keep a pointer to it.
    m_style->setListener(nullptr);
}

void MindMapText::setParentStyle(std::shared_ptr<TextStyle> parentStyle)
{
    if (parentStyle == m_style->parentStyle())
        return;
    // The parent is given at construction, so a new style replaces the old one and takes over its
    // settings. The copy is made before the listener is attached, which is why the change is
    // reported by hand below. Code that kept the old style from style() no longer reaches this
    // label.
    auto style = std::make_shared<TextStyle>(std::move(parentStyle));
    style->assign(m_style.get());
    m_style->setListener(nullptr);
    m_style = std::move(style);
    m_style->setListener(this);
    MindMapNode::savedFormChangedAt(this);
    includeTextUpdateState(UpdateFont);
}

void MindMapText::setNested(bool nested)
{
    if (nested == m_nested)
        return;
    CompositeElement *owner = container();
    if (!owner || !owner->asNode())
        return;
    m_nested = nested;
    MindMapNode::savedFormChangedAt(this);
    // A label leaving the stack may still have the width alignInCell() gave it. Revalidating sets
    // m_size back to the measured width.
    if (!nested)
        includeTextUpdateState(UpdateFont);
    owner->containedElementChanged(this);
}

void MindMapText::includeTextUpdateState(quint64 bits)
{
    // The map is told only when the state goes from nothing pending to something. With UpdateSize
    // (1) pending, adding UpdateFont makes 3 without a second call, and asking for either bit
    // again returns here.
    if ((m_updateState & bits) == bits)
        return;
    const bool wasPending = m_updateState != 0;
    m_updateState |= bits;
    if (!wasPending && !m_validatingState) {
        if (MindMap *map = mindMap())
            map->elementInvalidated(this);
    }
}

void MindMapText::validateState()
{
    if (m_updateState == 0 || m_validatingState)
        return;
    // The flag stays set through the callbacks below. Requests they raise on this label neither
    // call the map again nor re-enter this method, and the reset at the end clears their bits.
    m_validatingState = true;
    // The font comes first because setFont() also renews m_minSize, and the conversion and
    // measuring below use both.
    if (m_updateState & UpdateFont)
        setFont(m_style->derivedFont(StyleSheet::textFont()));
    if (!m_text.isEmpty()) {
        updateDisplayText();
        m_alignment = computeAlignment();
        // Measured without a limit on width or height, so the size is that of the unwrapped text.
        // The font's minimum size is the lower bound.
        const QSizeF measured = TextRenderer::sizeForText(
            m_displayText, QSizeF(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent),
            m_font);
        m_textSize = QSizeF(std::max(m_minSize.width(), measured.width()),
                            std::max(m_minSize.height(), measured.height()));
    } else {
        m_displayText = StyledText();
        m_textSize = m_minSize;
    }
    // Adds the margins. Text of 100 by 20 with a minimum height of 16 gives a width of 100 + 4 + 6
    // = 110 and a height of 26; a tiny text still gets 24 by 24.
    m_size = QSizeF(std::max(MinimumLabelSide, m_textSize.width() + m_minSize.height() / 4 + 6),
                    std::max(MinimumLabelSide, m_textSize.height() + 6));
    // Remembers the natural width, since alignInCell() may widen m_size afterwards and
    // textBounds() needs the difference.
    m_requiredWidth = m_size.width();
    if (m_nested && container())
        container()->containedElementChanged(this);
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
    m_validatingState = false;
    m_updateState = 0;
}

void MindMapText::updateDisplayText()
{
    // Converters are looked up for formats 0 to 2 only. For another format, or without a
    // converter, the display text stays as it was.
    if (m_textFormat > 2)
        return;
    const TextFormatConverter converter = textFormatConverter(int(m_textFormat));
    if (!converter)
        return;
    m_displayText = converter(m_text, m_font, fontEffects(), QColor());
}

QSizeF MindMapText::calcTextSize(const QString &string) const
{
    return TextSizeCalculator::instance().sizeForText(string, m_font);
}

void MindMapText::setEditingState(qint32 state)
{
    m_editingState = state;
}

void MindMapText::setText(const QString &text, quint64 textFormat)
{
    // The comparison uses the cleaned text, so input that differs only in outer spaces or in the
    // kind of line break changes nothing. The same text in another format still counts as a
    // change.
    const QString cleaned = cleanedText(text.trimmed());
    if (cleaned == m_text && textFormat == m_textFormat)
        return;
    m_textFormat = textFormat;
    m_text = cleaned;
    MindMapNode::savedFormChangedAt(this);
    // Converted at once rather than in validateState(), so that displayText() and isEmpty() follow
    // the new text before the label is measured.
    updateDisplayText();
    includeTextUpdateState(UpdateSize);
    if (MindMap *map = mindMap())
        map->invalidateSearchMatches();
}

// The label's own alignment wins. An automatic one is centred, unless the switch is on and the
// label is nested in a topic: then the topic's styled alignment applies, or its automatic one. The
// result is never textAlignmentAuto.
qint32 MindMapText::computeAlignment() const
{
    qint32 result = m_style->alignment();
    if (result == textAlignmentAuto) {
        result = textAlignmentCenter;
        CompositeElement *owner = container();
        MindMapNode *topic = owner ? owner->asNode() : nullptr;
        if (autoTextAlignment() && m_nested && topic) {
            // The topic's own alignment: its style's, else the automatic one.
            const NodeStyle *topicStyle = topic->style();
            const qint32 styled = topicStyle ? topicStyle->alignment() : textAlignmentAuto;
            result = styled != textAlignmentAuto ? styled : topic->autoAlignment();
        }
    }
    return result == textAlignmentAuto ? textAlignmentCenter : result;
}

// Worked out afresh on each call, so it can differ from appliedAlignment(), which textBounds()
// uses.
qint32 MindMapText::alignment() const
{
    return computeAlignment();
}

void MindMapText::updateAlignment()
{
    // The renderer places lines by this value; the display text carries no paragraph attribute.
    m_alignment = computeAlignment();
}

// Leaves UpdateFont pending, so the next validateState() puts the font derived from the style in
// place again.
void MindMapText::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    includeTextUpdateState(UpdateFont);
    m_minSize = MinTextSizeCalculator::instance().minTextSizeForFont(m_font);
}

// Only a custom font passes its style bits to the converter; otherwise 0 is passed and m_font
// alone decides.
unsigned MindMapText::fontEffects() const
{
    return m_style->hasCustomFont() ? unsigned(m_style->fontStyle()) : 0;
}

quint64 MindMapText::getFontStyle() const
{
    if (m_style->hasCustomFont())
        return m_style->fontStyle();
    return fontTraitMaskToFontStyle(fontSymbolicTraits(m_font));
}

double MindMapText::getFontSize() const
{
    return m_style->hasCustomFont() ? m_style->fontSize() : m_font.pointSizeF();
}

// Sets the fill, not the text colour. The fill is marked as the label's own before it is set.
void MindMapText::setColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_style->beginUpdate();
    m_style->setPropCustomized(TextStylePropFillColor, true);
    m_style->setFillColor(color);
    m_style->endUpdate();
}

void MindMapText::clearStyleCustomization()
{
    m_style->reset();
}

void MindMapText::clearStyleCustomizationAspects(quint64 aspects)
{
    m_style->setPropCustomized(aspects, false);
}

QColor MindMapText::resolvedFillColor() const
{
    const QColor fill = m_style->fillColor();
    return fill.isValid() ? fill : normalizedClearColor();
}

// The first valid colour wins: own style, the map's label style, the sheet's colour scheme, then
// the colour set by setSchemeTextColor().
QColor MindMapText::resolvedTextColor() const
{
    if (const QColor color = m_style->textColor(); color.isValid())
        return color;
    // The map's label style, which takes the sheet's label colour unless the map sets its own;
    // the sheet gives its scheme's text colour, the dark one in the dark appearance.
    if (const MindMap *map = mindMap()) {
        if (const std::shared_ptr<MindMapStyle> &mapStyle = map->style()) {
            if (const QColor color = mapStyle->textStyle()->textColor(); color.isValid())
                return color;
        }
        if (const std::shared_ptr<StyleSheet> &sheet = map->styleSheet();
            sheet && sheet->colorScheme())
            return sheet->colorScheme()->fontColor();
    }
    return m_schemeTextColor;
}

void MindMapText::styleChanged(ElementStyle *)
{
    MindMapNode::savedFormChangedAt(this);
    includeTextUpdateState(UpdateFont);
}

// Remeasures like styleChanged(), but does not mark the saved form as changed.
void MindMapText::textStyleChanged()
{
    includeTextUpdateState(UpdateFont);
}

// Hands on the look as it is drawn: the text colour is always the resolved one, and a font that is
// not customized is filled in from m_font.
void MindMapText::assignToStyle(TextStyle *style) const
{
    if (!style)
        return;
    style->assign(m_style.get());
    style->setTextColor(resolvedTextColor());
    if (!m_style->isPropCustomized(TextStylePropFont)) {
        style->setFontStyle(fontTraitMaskToFontStyle(fontSymbolicTraits(m_font)));
        style->setFontSize(m_font.pointSizeF());
    }
}

void MindMapText::applyPreset(const ElementStyle *preset)
{
    if (const auto *textStyle = dynamic_cast<const TextStyle *>(preset))
        m_style->merge(textStyle);
}

QRectF MindMapText::textBounds() const
{
    const QPointF center = location();
    qreal x = center.x() - m_textSize.width() / 2;
    if (m_nested) {
        // Zero or negative, as the cell is never narrower than the required width. With 110
        // required in a cell of 200 the shift is -45: left-aligned text moves 45 to the left,
        // right-aligned text 45 to the right.
        const qreal shift = (m_requiredWidth - m_size.width()) / 2;
        if (m_alignment == textAlignmentLeft)
            x += shift;
        else if (m_alignment == textAlignmentRight)
            x -= shift;
    }
    return QRectF(x, center.y() - m_textSize.height() / 2, m_textSize.width(), m_textSize.height());
}

QRectF MindMapText::bounds() const
{
    const QPointF center = location();
    return QRectF(center.x() - m_size.width() / 2, center.y() - m_size.height() / 2, m_size.width(),
                  m_size.height());
}

// Widens the outline to the cell but never below the natural width, and centres it sideways. With
// cellTop 40 and a height of 26 the centre lies at y 53. The sizes must be validated first, as
// validateState() resets the width.
void MindMapText::alignInCell(qreal cellTop, qreal cellWidth)
{
    m_size.setWidth(std::max(cellWidth, m_requiredWidth));
    storeRelLocation(QPointF(0, cellTop + m_size.height() / 2));
}

// Goes through setText(), so wrapped text gets the same trimming and cleanup and keeps its format.
void MindMapText::applyWrappedText(const QString &text)
{
    setText(text, m_textFormat);
}

void MindMapText::wordWrappingStarted()
{
    // Brings font and sizes up to date before the wrap state is built on this label.
    validateState();
    m_wrapState = std::make_unique<WordWrapState>(this);
}

void MindMapText::wordWrappingEnded()
{
    m_wrapState.reset();
}

// Does nothing outside a wrapping session; the two limits below then return 0.
void MindMapText::setWrapWidth(int width)
{
    if (m_wrapState)
        m_wrapState->setWrapWidth(width);
}

int MindMapText::maxWrapWidth() const
{
    return m_wrapState ? m_wrapState->maxWrapWith() : 0;
}

int MindMapText::minWrapWidth() const
{
    return m_wrapState ? m_wrapState->minWrapWith() : 0;
}
