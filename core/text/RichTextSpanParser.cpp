/*
 * Turns backslash markup into styled or plain text in one scan. The scan copies the text without
 * its escapes, pairs the escapes that open and close a span type into nodes, and lists both ends
 * of each node sorted by position. The conversion to styled text builds its styling spans from
 * those nodes and tokens, while the filter stops after the scan and returns the bare text. The way
 * back to markup is handed to AttributedStringParser.
 */
#include "core/text/RichTextSpanParser.h"

#include "core/text/AttributedStringParser.h"
#include "core/text/MarkdownSpanParser.h"

#include <algorithm>

namespace {

unsigned spanTypeOfEscape(QChar c)
{
    switch (c.unicode()) {
    case u'*':
        return BoldSpanType;
    case u'/':
        return ItalicSpanType;
    case u'_':
        return UnderlineSpanType;
    case u'~':
        return StrikethroughSpanType;
    case u'^':
        return SuperscriptSpanType;
    case u'`':
        return SubscriptSpanType;
    default:
        return 0;
    }
}

} // namespace

StyledText RichTextSpanParser::markupToAttributedString(const QString &text, const QFont &baseFont,
                                                        unsigned baseEffects,
                                                        const QColor &textColor)
{
    RichTextSpanParser parser(text, baseFont, baseEffects, textColor);
    return parser.parseAndConvert();
}

QString RichTextSpanParser::markupFilteredString(const QString &text)
{
    RichTextSpanParser parser(text, QFont(), 0, QColor());
    return parser.parseAndFilter();
}

QString RichTextSpanParser::attributedStringToMarkup(const StyledText &text, const QFont &baseFont,
                                                     unsigned baseEffects, bool *isPlainText)
{
    AttributedStringParser parser(text, baseFont, int(baseEffects));
    bool plain = true;
    QString markup = parser.convertToRichTextMarkup(&plain);
    // The parser gets the address of a local, so a caller that passes null still gets its markup.
    if (isPlainText)
        *isPlainText = plain;
    return markup;
}

RichTextSpanParser::RichTextSpanParser(const QString &text, const QFont &baseFont,
                                       unsigned baseEffects, const QColor &textColor)
    : SpanParserBase(text, baseFont, baseEffects, textColor)
{
    m_unescapedText.reserve(text.size());
}

void RichTextSpanParser::parseText()
{
    if (!m_unescapedText.isEmpty()) {
        qWarning("ASSERTION FAILURE: unescaped text should have been empty");
        m_unescapedText.clear();
        m_spanNodes.clear();
        m_tokens.clear();
    }
    const qsizetype length = m_text.size();
    if (length == 0)
        return;

    // Slots are indexed by the value of the span type, so SubscriptSpanType has to stay the
    // largest value spanTypeOfEscape returns. -1 means that the type is not open.
    qsizetype openPositions[SubscriptSpanType + 1];
    std::fill(std::begin(openPositions), std::end(openPositions), -1);
    const QStringView markup(m_text);
    qsizetype copyPosition = 0;
    qsizetype i = 0;
    while (i < length) {
        if (markup[i] != u'\\' || i + 1 >= length) {
            ++i;
            continue;
        }
        const QChar next = markup[i + 1];
        if (next == u'\\') {
            // Copy up to the first backslash; the second one is copied with the next stretch.
            m_unescapedText.append(markup.mid(copyPosition, i - copyPosition));
            copyPosition = i + 1;
            i += 2;
            continue;
        }
        const unsigned type = spanTypeOfEscape(next);
        // An unknown escape stays in the text, backslash included, because copyPosition is not
        // moved past it.
        if (type == 0) {
            ++i;
            continue;
        }
        m_unescapedText.append(markup.mid(copyPosition, i - copyPosition));
        // Positions count in the unescaped text: for "a\*b\*" the first escape opens bold at 1,
        // the second closes it at 2, and "ab" is left.
        const qsizetype here = m_unescapedText.size();
        qsizetype &open = openPositions[type];
        if (open == -1) {
            open = here;
        } else {
            // A span closed where it was opened covers no characters and gets no node.
            if (open < here) {
                auto node = std::make_shared<RichTextSpanNode>();
                node->spanType = type;
                node->startPos = open;
                node->endPos = here;
                m_spanNodes.append(std::move(node));
            }
            open = -1;
        }
        copyPosition = i + 2;
        i += 2;
    }
    // A type still open here gets no node: its escape is gone from the text but styles nothing.
    m_unescapedText.append(markup.mid(copyPosition));

    if (m_spanNodes.isEmpty())
        return;
    m_tokens.reserve(m_spanNodes.size() * 2);
    // Tokens hold bare pointers to the nodes, so m_spanNodes has to keep them for as long as the
    // tokens are used.
    for (const auto &node : std::as_const(m_spanNodes)) {
        m_tokens.append({true, node.get()});
        m_tokens.append({false, node.get()});
    }
    // Stable: where one span ends and the next of its type starts, the end comes first.
    std::stable_sort(m_tokens.begin(), m_tokens.end(),
                     [](const auto &a, const auto &b) { return a.position() < b.position(); });
}

StyledText RichTextSpanParser::parseAndConvert()
{
    parseText();
    if (m_spanNodes.isEmpty()) {
        // Even without spans the unescaped text is used, since doubled backslashes or unpaired
        // escapes may have been taken out.
        m_attributedString = MarkdownSpanParser::plainTextAsAttributedString(
            m_unescapedText, m_baseFont, m_baseEffects, m_textColor);
        return m_attributedString;
    }
    buildStylingSpans();
    return convert(m_unescapedText);
}

QString RichTextSpanParser::parseAndFilter()
{
    parseText();
    return m_unescapedText;
}

void RichTextSpanParser::buildStylingSpans()
{
    SpanStyling::buildSpans(
        m_spanNodes, m_tokens,
        [](const RichTextSpanNode &node) { return std::pair(node.startPos, node.endPos); },
        m_stylingSpans, m_stylingTokens);
}
