/*
 * Writes a styled text as markup in which backslash escapes switch bold, italic and the other
 * effects on and off. The constructor folds the base font and base effects into one set of state
 * bits. Each conversion first scans the runs against that set to learn which bits need spelling
 * out, then walks the runs again and writes an escape wherever one of those bits changes. Opening
 * and closing use the same escape, so its meaning depends on what came before.
 */
#include "core/text/AttributedStringParser.h"

#include <cmath>

namespace {

// Escapes of the six state bits, bit 0 first.
constexpr char16_t stateEscapes[] = {u'*', u'/', u'_', u'~', u'^', u'`'};
constexpr int stateBitCount = 6;
constexpr qint32 allStateBits = (1 << stateBitCount) - 1;

enum StateBit : qint32 {
    BoldState = 1,
    ItalicState = 2,
    UnderlineState = 4,
    StrikethroughState = 8,
    SuperscriptState = 16,
    SubscriptState = 32,
};

void appendEscape(QString &markup, int bit)
{
    markup.append(u'\\');
    markup.append(QChar(stateEscapes[bit]));
}

} // namespace

AttributedStringParser::AttributedStringParser(const StyledText &text, const QFont &baseFont,
                                               qint32 baseEffects)
    : m_text(text)
{
    // Font-effect bits (4 strike-through, 8 underline) map to state bits 8 and 4.
    qint32 state = baseEffects & (BoldState | ItalicState);
    if (baseEffects & 8)
        state |= UnderlineState;
    if (baseEffects & 4)
        state |= StrikethroughState;
    const unsigned traits = fontSymbolicTraits(baseFont);
    if (traits & BoldFontMask)
        state |= BoldState;
    if (traits & ItalicFontMask)
        state |= ItalicState;
    m_baseEffects = state;
}

qint32 AttributedStringParser::getStateFromAttributes(const QTextCharFormat &attributes)
{
    qint32 state = 0;
    // A run without a font contributes neither bold nor italic, whatever the base font is.
    if (const std::optional<QFont> font = StyledText::font(attributes)) {
        const unsigned traits = fontSymbolicTraits(*font);
        if (traits & BoldFontMask)
            state |= BoldState;
        if (traits & ItalicFontMask)
            state |= ItalicState;
    }
    if (StyledText::underlineStyle(attributes) != 0)
        state |= UnderlineState;
    if (StyledText::strikethroughStyle(attributes) != 0)
        state |= StrikethroughState;
    const int level = StyledText::superscript(attributes);
    if (level > 0)
        state |= SuperscriptState;
    else if (level < 0)
        state |= SubscriptState;
    return state;
}

void AttributedStringParser::scanUsedEffects()
{
    m_emittedEffects = 0;
    m_isPlainText = true;
    if (m_text.length() == 0)
        return;
    const QList<StyledText::Run> runs = m_text.runs();
    const qint32 first = getStateFromAttributes(runs.first().format);
    qint32 differences = 0;
    for (qsizetype i = 1; i < runs.size(); ++i)
        differences |= first ^ getStateFromAttributes(runs.at(i).format);
    // A bit counts when the first run differs from the base or a later run differs from the first.
    // With base 1 and runs 1 and 3, the first part is 0 and the differences are 2, so only italic
    // is spelled out.
    m_emittedEffects = ((m_baseEffects ^ first) | differences) & allStateBits;
    m_isPlainText = m_emittedEffects == 0;
}

QString AttributedStringParser::convertToRichTextMarkup(bool *isPlainText)
{
    scanUsedEffects();
    if (isPlainText)
        *isPlainText = m_isPlainText;
    // Backslashes are not doubled on this path, so the caller needs the flag to know how to read
    // the result.
    if (m_isPlainText)
        return m_text.string();

    const QString &string = m_text.string();
    QString markup;
    markup.reserve(qsizetype(std::round(double(string.size()) * 1.5)));
    qint32 previous = 0;
    for (const StyledText::Run &run : m_text.runs()) {
        const qint32 state = getStateFromAttributes(run.format) & m_emittedEffects;
        // Close ascending, open descending, so the escapes nest.
        for (int bit = 0; bit < stateBitCount; ++bit)
            if ((previous & (1 << bit)) && !(state & (1 << bit)))
                appendEscape(markup, bit);
        // Going from 0 to 3 writes the italic escape, then the bold one; going back to 0 closes
        // bold first, then italic.
        for (int bit = stateBitCount - 1; bit >= 0; --bit)
            if ((state & (1 << bit)) && !(previous & (1 << bit)))
                appendEscape(markup, bit);
        // A literal backslash is doubled so that it can't be taken for the start of an escape.
        for (const QChar c : QStringView(string).mid(run.start, run.length)) {
            markup.append(c);
            if (c == u'\\')
                markup.append(c);
        }
        previous = state;
    }
    // Effects still open after the last run are closed in the same ascending order.
    for (int bit = 0; bit < stateBitCount; ++bit)
        if (previous & (1 << bit))
            appendEscape(markup, bit);
    return markup;
}
