/*
 * Measures a topic's text, number, date, labels and picture and derives from them the size that
 * the geometry code builds on. Changes set bits in m_updateState, and validateNodeState() works
 * them off in a fixed order: style, font, text, number, date and at last the size, each step
 * adding the bits of what depends on it. The size the content requires is kept apart from the
 * stretched size, so stretching can be undone without measuring. A text may be measured later in a
 * batch, which then calls back and validates the topic again.
 */
#include "core/model/elements/MindMapNode.h"

#include "core/geometry/NodeOutline.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/text/FontStyles.h"
#include "core/text/NodeTextMeasurer.h"
#include "core/text/TextMeasureBatch.h"
#include "core/text/WordWrapState.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// Topics are measured again at every change of text or style, and most keep their size: only a
// new size tells what is kept per branch that the branch changed. Compared exactly, not fuzzily.
void storeSize(QSizeF &stored, const QSizeF &size, const MindMapNode &node)
{
    if (size.width() == stored.width() && size.height() == stored.height())
        return;
    stored = size;
    node.geometryChanged();
}

// Gap between an adornment and its neighbour, and between stacked blocks.
constexpr qreal AdornmentGap = 5;
constexpr qreal BlockGap = 4;
constexpr qreal CheckboxRoom = 23;
// The gap of 5 and the mark of 16.
constexpr qreal VoiceMemoRoom = 21;
constexpr qreal MarkSide = 16;

QSizeF maxSize(const QSizeF &a, const QSizeF &b)
{
    return {std::max(a.width(), b.width()), std::max(a.height(), b.height())};
}

// The shared date formatter: medium date style without time, in the locale and time zone of
// its first use.
QString mediumDateString(const QDateTime &date)
{
    static const QLocale locale;
    static const QTimeZone timeZone = QTimeZone::systemTimeZone();
    static const QString format = [] {
        QString pattern = locale.dateFormat(QLocale::LongFormat);
        // The long form without weekday and with abbreviated month names.
        static const QRegularExpression weekday(QStringLiteral("d{4}[^dMy]*"));
        // Removes the weekday with the separators after it: "dddd, MMMM d, yyyy" becomes "MMMM d,
        // yyyy", and the replacement below turns that into "MMM d, yyyy".
        pattern.remove(weekday);
        pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
        return pattern.trimmed();
    }();
    // Converted to the time zone before the day is taken, since the day can differ: 23:30 UTC is
    // already the next day two hours further east.
    return locale.toString(date.toTimeZone(timeZone).date(), format);
}

} // namespace

// The attachments as seen by measurement and geometry.
QSizeF MindMapNode::iconsSize() const
{
    // A default QSizeF is -1 by -1, not zero, so the sums test hasIcon() before they add this
    // width.
    return iconContainer() ? iconContainer()->size() : QSizeF();
}

QSizeF MindMapNode::diagramLinkMarkSize() const
{
    return diagramLink() ? diagramLink()->icon()->size() : QSizeF();
}

QSizeF MindMapNode::diagramLinkMarkMargins() const
{
    if (!diagramLink())
        return {};
    const NodeIcon *mark = diagramLink()->icon();
    return {mark->hMargin(), mark->vMargin()};
}

QSizeF MindMapNode::embeddedImageSize() const
{
    // Without a picture this is the invalid size of -1 by -1; embeddedImageBounds() puts zero in
    // its place.
    return embeddedImage() ? embeddedImage()->size() : QSizeF();
}

// Relies on the number width that doValidateAutoNumberPath() stored last, so that step has to run
// before anything that adds up the text row.
bool MindMapNode::showsInsideAutoNumber() const
{
    return mindMap() && mindMap()->autoNumberStyle() == 1 && autoNumberIconSize().width() > 0;
}

// Has to count the same marks and gaps as the origins left of the text: a checkbox and a number 20
// wide make 23 + 25 = 48.
qreal MindMapNode::leftAdornmentsWidth() const
{
    qreal width = 0;
    if (m_checkbox.showCheckbox())
        width += CheckboxRoom;
    if (showsInsideAutoNumber())
        width += autoNumberIconSize().width() + AdornmentGap;
    if (hasIcon())
        width += iconsSize().width() + AdornmentGap;
    return width;
}

qreal MindMapNode::rightAdornmentsWidth() const
{
    qreal width = 0;
    if (diagramLink())
        width += diagramLinkMarkSize().width() + AdornmentGap;
    if (hasVoiceMemo())
        width += VoiceMemoRoom;
    return width;
}

// Size of the text row with its marks: widths add up, while the height is that of the highest
// part. Text of 80 by 18 with a checkbox and a voice memo gives 80 + 23 + 21 = 124 by 18.
QSizeF MindMapNode::calculateTextContentSize() const
{
    qreal w = m_textSize.width();
    qreal h = m_textSize.height();
    if (showsInsideAutoNumber()) {
        h = std::max(h, autoNumberIconSize().height());
        w += autoNumberIconSize().width() + AdornmentGap;
    }
    if (m_checkbox.showCheckbox()) {
        w += CheckboxRoom;
        h = std::max(h, MarkSide);
    }
    if (hasIcon()) {
        const QSizeF icons = iconsSize();
        h = std::max(h, icons.height());
        w += icons.width() + AdornmentGap;
    }
    if (diagramLink()) {
        const QSizeF mark = diagramLinkMarkSize();
        h = std::max(h, mark.height());
        w += mark.width() + AdornmentGap;
    }
    if (hasVoiceMemo()) {
        w += VoiceMemoRoom;
        h = std::max(h, MarkSide);
    }
    return {w, h};
}

bool MindMapNode::hasTextAdornments() const
{
    return hasIcon() || hasVoiceMemo() || m_checkbox.showCheckbox() || diagramLink()
        || showsInsideAutoNumber();
}

// True when the picture stands without any text row, which then takes neither height nor gap.
bool MindMapNode::isTextCollapsed() const
{
    return hasEmbeddedImage() && m_text.isEmpty() && !hasTextAdornments();
}

bool MindMapNode::showsOnlyDate() const
{
    return !hasEmbeddedImage() && m_text.isEmpty() && !hasTextAdornments();
}

QSizeF MindMapNode::calcAttributedStringSize(const StyledText &text, const QFont &defaultFont)
{
    return NodeTextMeasurer::shared().sizeOfStyledText(text, defaultFont);
}

// Returns the size of the display text, or zero if a batch is to measure it later; the caller
// raises that to the smallest size. The deferred call holds a plain pointer to the topic, which
// has to be alive when the call comes.
QSizeF MindMapNode::measuredDisplayTextSize()
{
    const QFont font = fontOrDefault();
    const StyledText display = displayText();
    // Any later measuring makes a deferred size out of date.
    const quint32 ticket = ++m_textMeasureTicket;
    TextMeasureBatch *batch
        = NodeTextMeasurer::measuresWithRenderer() ? TextMeasureBatch::current() : nullptr;
    if (!batch)
        return calcAttributedStringSize(display, font);
    // A text not measured yet is measured with the others of the batch; until then the topic
    // keeps its smallest size and is validated again when the batch calls back.
    const std::optional<QSizeF> cached
        = batch->cachedSizeOrDefer(display, font, [this, ticket](const QSizeF &size) {
              // Unless the text or its font changed meanwhile, the size is this text's: the
              // topic takes it without converting and looking its text up again.
              constexpr quint64 textInputs = NodeUpdateStyle | NodeUpdateFont | NodeUpdateText;
              // A ticket of 5 is out of date once another measuring has raised the counter to 6,
              // and a pending style, font or text bit means that the text will be measured anyway.
              // In these cases the size is dropped and the text is marked for measuring.
              if (ticket == m_textMeasureTicket && !(m_updateState & textInputs)
                  && !m_text.isEmpty()) {
                  m_textSize = maxSize(m_minSize, size);
                  // Only the size bit is set: the text bit would measure the text again and
                  // replace the size just taken.
                  m_updateState |= NodeUpdateSize;
              } else {
                  m_updateState |= NodeUpdateText;
              }
              validateNodeState();
          });
    return cached.value_or(QSizeF(0, 0));
}

QSizeF MindMapNode::calcTextSize(const QString &string) const
{
    return NodeTextMeasurer::shared().sizeForText(string, fontOrDefault());
}

void MindMapNode::setFont(const std::optional<QFont> &font)
{
    if (font == this->font())
        return;
    m_hasFont = font.has_value();
    m_font = font ? *font : QFont();
    // The smallest text size follows the font. Removing the font leaves it as it was.
    if (font)
        setMinSize(NodeTextMeasurer::shared().minTextSizeForFont(*font));
}

void MindMapNode::setMinSize(const QSizeF &size)
{
    if (size == m_minSize)
        return;
    m_minSize = size;
    m_minSizeSet = true;
    // The smallest size is the lower limit of the text size, so the text has to go through
    // measuring again; its height also sets the padding in validateNodeState().
    includeNodeUpdateState(NodeUpdateText);
}

// An alignment set in the style wins. Otherwise the automatic one applies if automatic alignment
// is on, and the text is centred if not.
qint32 MindMapNode::alignment() const
{
    const qint32 styled = m_style->alignment();
    if (styled != textAlignmentAuto)
        return styled;
    return autoTextAlignment() ? m_autoAlignment : qint32(textAlignmentCenter);
}

void MindMapNode::setAutoAlignment(qint32 alignment)
{
    if (alignment == m_autoAlignment)
        return;
    m_autoAlignment = alignment;
    if (m_autoAlignmentDeferred) {
        // While deferred, only the value and the fact of a change are recorded; text and labels
        // follow in applyDeferredAutoAlignment(), once, however often the value changed.
        m_autoAlignmentChanged = true;
        return;
    }
    m_displayTextAlignment = this->alignment();
    updateNestedLabelsAlignment();
}

void MindMapNode::deferAutoAlignment()
{
    m_autoAlignmentDeferred = true;
    m_autoAlignmentChanged = false;
}

void MindMapNode::applyDeferredAutoAlignment()
{
    if (!m_autoAlignmentDeferred)
        return;
    m_autoAlignmentDeferred = false;
    if (!m_autoAlignmentChanged)
        return;
    m_autoAlignmentChanged = false;
    m_displayTextAlignment = alignment();
    updateNestedLabelsAlignment();
}

// Brings the number's text and width up to date, clears its own bit and asks for a new size. The
// path is built only for a numbered topic in a map that shows numbers.
void MindMapNode::doValidateAutoNumberPath()
{
    if (!(m_updateState & NodeUpdateAutoNumber))
        return;
    const bool numbered = hasAutoNumberPath();
    // Only a shown number is built: every topic of a deep branch holding its whole path would
    // cost time and memory growing with the square of the depth. Showing numbers invalidates
    // every path again.
    if (numbered && mindMap() && mindMap()->autoNumberStyle() != 0) {
        Extras &rare = extras();
        rare.autoNumberPath = calcAutoNumberPath();
        rare.autoNumberTextSize = NodeTextMeasurer::shared().sizeForText(
            rare.autoNumberPath, StyleSheet::autoNumberFont());
        rare.autoNumberIconSize.setWidth(
            std::max(rare.autoNumberTextSize.width() + NumberMargin, 0.0));
    } else if (m_extras) {
        // A theme left alone loses its number.
        m_extras->autoNumberPath = QStringLiteral("");
        m_extras->autoNumberTextSize = QSizeF(0, 0);
        // A numbered topic whose number is not shown keeps the bare margin as width.
        m_extras->autoNumberIconSize.setWidth(numbered ? NumberMargin : 0);
    } else {
        // Without extras a flag records the same case, so that the topic need not create them.
        m_numberMarginOnly = numbered;
    }
    m_updateState &= ~quint64(NodeUpdateAutoNumber);
    m_updateState |= NodeUpdateSize;
}

void MindMapNode::doValidateDateText()
{
    if (!(m_updateState & NodeUpdateDate))
        return;
    if (hasDate()) {
        QString &dateText = extras().dateText;
        dateText = mediumDateString(date());
        const QSizeF text
            = NodeTextMeasurer::shared().sizeForText(dateText, StyleSheet::autoNumberFont());
        // A square calendar mark as high as the text, then a gap before the text.
        extras().dateTextSize = QSizeF(text.height() + BlockGap + text.width(), text.height());
    } else if (m_extras) {
        m_extras->dateText = QStringLiteral("");
        m_extras->dateTextSize = QSizeF(0, 0);
    }
    m_updateState &= ~quint64(NodeUpdateDate);
    m_updateState |= NodeUpdateSize;
}

// Brings only the number up to date and leaves the other bits pending for a full validation.
// During a running validation it returns what is stored, so that the step does not run inside
// itself.
QString MindMapNode::validatedAutoNumberPath()
{
    if ((m_updateState & NodeUpdateAutoNumber) && !m_validatingState)
        doValidateAutoNumberPath();
    return autoNumberPath();
}

QString MindMapNode::validatedDateText()
{
    if ((m_updateState & NodeUpdateDate) && !m_validatingState)
        doValidateDateText();
    return dateText();
}

// Turns the pending bits into a new size. The order of the steps matters, as each reads what
// earlier ones stored. While the topic is loading, the bits stay pending; a call from within a
// running validation returns at once.
void MindMapNode::validateNodeState()
{
    if (m_isLoading || m_updateState == 0 || m_validatingState)
        return;
    // Bits that the steps add to the pending set are read from the field, so that changes made
    // by earlier steps are worked off by the later ones.
    m_validatingState = true;

    if ((m_updateState & NodeUpdateStyle) && mindMap()) {
        const std::shared_ptr<StyleSheet> sheet = mindMap()->styleSheet();
        if (sheet)
            sheet->applyDefaultNodeStyle(this);
    }

    if (m_updateState & NodeUpdateFont) {
        std::optional<QFont> font;
        if (m_hasStyleSheetFont) {
            font = m_styleSheetFont;
            // A font that cannot be derived leaves the style sheet's: never no font at all,
            // which would show the topic without its text.
            if (m_style->isPropDefined(NodeStylePropFont))
                font = getDerivedFont(m_styleSheetFont, m_style->fontStyle(), m_style->fontSize())
                           .value_or(m_styleSheetFont);
        }
        if (font)
            setFont(font);
        // A style sheet font with an unchanged smallest size does not ask for measuring through
        // setMinSize(), so the text bit is set here in any case.
        m_updateState |= NodeUpdateText;
    }

    if (m_updateState & NodeUpdateText) {
        if (!m_text.isEmpty()) {
            updateDisplayText();
            m_displayTextAlignment = alignment();
            m_textSize = maxSize(m_minSize, measuredDisplayTextSize());
        } else {
            storeDisplayText(StyledText());
            m_textSize = m_minSize;
        }
        m_updateState |= NodeUpdateSize;
    }

    const bool hasPicture = hasEmbeddedImage();
    const bool dated = hasDate();
    // An empty text beside a picture or date takes no room, in place of the smallest size given
    // above; while editing it keeps that size.
    if ((hasPicture || dated) && m_text.isEmpty() && !isEditing())
        m_textSize = QSizeF(0, 0);

    // Has to come before the content is summed, because the number's width counts in the text row.
    doValidateAutoNumberPath();

    const QSizeF content = calculateTextContentSize();
    qreal w = content.width();
    qreal h = content.height();
    // The labels are measured before their size is added to width and height below.
    updateNestedLabelsSize();
    if (hasNestedLabels()) {
        w = std::max(w, nestedLabelsSize().width());
        h += nestedLabelsSize().height();
    }

    if (hasPicture) {
        const QSizeF picture = embeddedImageSize();
        // No gap is needed if the picture is the only block.
        if (!(isTextCollapsed() && !dated && !hasNestedLabels()))
            h += BlockGap;
        h += picture.height();
        w = std::max(w, picture.width());
    }

    if (m_borderStyle != m_style->borderStyle()) {
        m_borderStyle = m_style->borderStyle();
        m_updateState |= NodeUpdateSize;
    }

    // Brings the date size up to date before it is added; its bit also makes sure that the size
    // step runs.
    doValidateDateText();
    if (dated) {
        w = std::max(w, dateTextSize().width());
        h += dateTextSize().height();
        if (!isTextCollapsed())
            h += BlockGap;
    }

    if (m_updateState & NodeUpdateSize) {
        const qreal minH = m_minSize.height();
        // The padding grows with the smallest text height. Content of 100 by 20 with a smallest
        // height of 20 starts from 100 + 16 + 12 = 128 by 20 + 16 + 8.2 = 44.2. A picture without
        // text or labels goes without the 8.2.
        qreal width = w + 16 + std::max(5.0, 0.6 * minH);
        qreal height = h + 16;
        const bool pictureAlone = hasPicture && m_text.isEmpty() && !hasNestedLabels();
        if (!pictureAlone)
            height += 0.41 * minH;
        NodeOutline::Content content;
        content.width = w;
        content.height = h;
        content.minTextHeight = minH;
        content.halfRoundArcRadius = halfRoundArcRadius();
        content.minHeight = m_style->minHeight();
        const std::shared_ptr<MindMapStyle> mapStyle = mindMap() ? mindMap()->style() : nullptr;
        content.baselineConnected = mapStyle && mapStyle->connectionStyle() == 1;
        NodeOutline::fitAroundContent(m_borderStyle, content, &width, &height, &m_borderShapeInset);
        // Taken after the outline has been fitted, which can change the width. Text placement and
        // label cells measure from this inset.
        m_contentInset = (width - w) / 2;
        m_requiredSize = QSizeF(width, height);
        storeSize(m_size, unstretchedSize(), *this);
        // The cell width depends on m_size and the inset, so the labels are aligned after both are
        // set.
        alignNestedLabels();
        if (mindMap())
            mindMap()->elementBoundsChanged(this);
    }

    m_validatingState = false;
    // Clears the whole set, with the bits the steps added on the way, since the steps they were
    // meant for have run.
    m_updateState = 0;
}

// Applies the style's smallest width and height to the required size; values up to 1 count as not
// set. A circle then takes the longer side for both: 80 by 40 with a smallest height of 60 becomes
// 80 by 60, and 80 by 80 as a circle.
QSizeF MindMapNode::unstretchedSize() const
{
    QSizeF size = m_requiredSize;
    const double minWidth = m_style->minWidth();
    if (minWidth > 1 && minWidth > size.width())
        size.setWidth(minWidth);
    const double minHeight = m_style->minHeight();
    if (minHeight > 1 && minHeight > size.height())
        size.setHeight(minHeight);
    if (m_borderStyle == sbsCircle) {
        const qreal side = std::max(size.width(), size.height());
        size = QSizeF(side, side);
    }
    return size;
}

// Stretching only enlarges: a side smaller than the content needs is raised to the unstretched
// one. The required size stays as it is, which lets resetStretching() go back to it.
void MindMapNode::stretchToSize(const QSizeF &size)
{
    storeSize(m_size, maxSize(size, unstretchedSize()), *this);
    alignNestedLabels();
}

void MindMapNode::resetStretching()
{
    storeSize(m_size, unstretchedSize(), *this);
    alignNestedLabels();
}

namespace {

// Visits the labels in the order of the contained elements, which is also their order from top to
// bottom. A nested label that is not a MindMapText is passed over.
template<typename Visit> void forEachNestedLabel(const MindMapNode *node, Visit visit)
{
    for (const std::shared_ptr<ContainedElement> &element : node->containedElements()) {
        if (!element->isNestedLabel())
            continue;
        if (auto *label = dynamic_cast<MindMapText *>(element.get()))
            visit(label);
    }
}

} // namespace

void MindMapNode::updateNestedLabelsSize()
{
    qreal width = 0;
    qreal height = 0;
    qsizetype count = 0;
    forEachNestedLabel(this, [&](MindMapText *label) {
        // The width the label needs, not the width an earlier cell stretched it to, so that a
        // topic shrinks again once its stretching ends.
        width = std::max(width, label->requiredWidth());
        height += label->size().height();
        ++count;
    });
    // Room of 10 above the first label and 3 between neighbours: two labels 15 high make 30 + 10 +
    // 3 = 43.
    if (count > 0)
        height += 10 + 3 * (count - 1);
    // Without labels the size stays the shared zero rather than costing the topic its extras.
    if (count > 0 || m_extras)
        extras().nestedLabelsSize = QSizeF(width, height);
}

// Top of the label block relative to the topic's centre: half the height of the blocks above it
// less half its own. A text row of 20 and labels of 43 give 10 - 21.5 = -11.5, so the block ends
// at 31.5, half the total of 63.
qreal MindMapNode::calculateNestedLabelsTop() const
{
    qreal top = calculateTextContentSize().height() / 2;
    if (hasEmbeddedImage())
        top += embeddedImageSize().height() / 2;
    if (hasDate())
        top += (dateTextSize().height() + BlockGap) / 2;
    return top - nestedLabelsSize().height() / 2;
}

// The divider runs through the middle of the 10 kept free above the first label.
qreal MindMapNode::getNestedLabelsDividerYPos() const
{
    return m_location.y() + calculateNestedLabelsTop() + 5;
}

void MindMapNode::alignNestedLabels()
{
    if (!hasNestedLabels() || (mindMap() && mindMap()->labelLayoutLocked()))
        return;
    // Uses the present size, so the labels of a stretched topic fill the wider cell.
    const qreal cellWidth = m_size.width() - 2 * m_contentInset;
    qreal y = calculateNestedLabelsTop() + 10;
    forEachNestedLabel(this, [&](MindMapText *label) {
        label->alignInCell(y, cellWidth);
        // The step of 3 has to match the gaps that updateNestedLabelsSize() counted.
        y += label->size().height() + 3;
    });
}

void MindMapNode::updateNestedLabelsAlignment()
{
    forEachNestedLabel(this, [](MindMapText *label) { label->updateAlignment(); });
}

// The wrap state lives from here to wordWrappingEnded(). Without it setWrapWidth() does nothing,
// and the limits below are both the rounded width of the measured text.
void MindMapNode::wordWrappingStarted()
{
    extras().wrapState = std::make_shared<WordWrapState>(this);
}

void MindMapNode::wordWrappingEnded()
{
    if (m_extras)
        m_extras->wrapState.reset();
}

void MindMapNode::setWrapWidth(int width)
{
    if (WordWrapState *wrap = knownExtras().wrapState.get())
        wrap->setWrapWidth(width);
}

int MindMapNode::maxWrapWidth() const
{
    const auto &wrap = knownExtras().wrapState;
    return wrap ? wrap->maxWrapWith() : int(std::round(m_textSize.width()));
}

int MindMapNode::minWrapWidth() const
{
    const auto &wrap = knownExtras().wrapState;
    return wrap ? wrap->minWrapWith() : int(std::round(m_textSize.width()));
}

void MindMapNode::applyWrappedText(const QString &text)
{
    // Replaces the text only; its present format is passed on with it.
    setText(text, m_textFormat);
}

void MindMapNode::applyDefaultWrap(bool forced)
{
    // Works off pending changes first, so that the wrapping starts from current sizes.
    validateNodeState();
    WordWrapState::applyDefaultWrap(this, forced);
}
