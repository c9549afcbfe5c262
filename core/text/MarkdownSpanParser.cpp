/*
 * Finds paired emphasis markers in a text, removes them and styles what lay between. The scan
 * turns marker pairs into nodes and lists both ends of each as tokens sorted by position.
 * Filtering walks those tokens to copy the text without markers and records in each node where its
 * span falls in the result. Conversion then builds styling spans from these positions, so the
 * steps must run in this order. Texts without pairs, or with the syntax switched off, skip all
 * this and get one uniform format.
 */
#include "core/text/MarkdownSpanParser.h"

#include "core/text/MarkdownSettingsNexus.h"

#include <algorithm>

namespace {

bool isWhitespaceOrNewline(QChar c)
{
    return c.isSpace();
}

qsizetype markerLength(unsigned spanType)
{
    return spanType == StrikethroughSpanType || spanType == SuperscriptSpanType
            || spanType == SubscriptSpanType
        ? 2
        : 1;
}

} // namespace

StyledText MarkdownSpanParser::markdownToAttributedString(const QString &text,
                                                          const QFont &baseFont,
                                                          unsigned baseEffects,
                                                          const QColor &textColor)
{
    MarkdownSpanParser parser(text, baseFont, baseEffects, textColor);
    return parser.parseAndConvert();
}

QString MarkdownSpanParser::markdownFilteredString(const QString &text)
{
    MarkdownSpanParser parser(text, QFont(), 0, QColor());
    return parser.parseAndFilter();
}

StyledText MarkdownSpanParser::plainTextAsAttributedString(const QString &text, const QFont &font,
                                                           unsigned effects,
                                                           const QColor &textColor)
{
    // The topics of a map share a few fonts, effects and colours (one per level, mostly): the
    // one format of each is built once and shared, which saves building it per topic and keeps
    // one copy in memory.
    struct RecentFormat
    {
        QFont font;
        unsigned effects = 0;
        QColor color;
        QTextCharFormat format;
    };
    // Kept per thread, so no lock is needed. The list is ordered from most to least recently used.
    thread_local QList<RecentFormat> recent;
    qsizetype found = -1;
    for (qsizetype i = 0; i < recent.size() && found < 0; ++i) {
        const RecentFormat &entry = recent.at(i);
        // QFont's equality doesn't compare which attributes were set explicitly, hence the
        // separate check of the resolve masks.
        if (entry.effects == effects && entry.color == textColor && entry.font == font
            && entry.font.resolveMask() == font.resolveMask())
            found = i;
    }
    if (found < 0) {
        // The format is obtained by styling a one-character sample and reading back its only run.
        StyledText sample(QStringLiteral(" "));
        sample.setFont(font, 0, 1);
        if (textColor.isValid())
            sample.setForegroundColor(textColor, 0, 1);
        if (effects & SpanFontEffectUnderline)
            sample.setUnderlineStyle(1, 0, 1);
        if (effects & SpanFontEffectStrikethrough)
            sample.setStrikethroughStyle(1, 0, 1);
        // At most eight formats are kept; the one unused for longest makes room.
        if (recent.size() >= 8)
            recent.removeLast();
        recent.prepend({font, effects, textColor, sample.formats().value(0).format});
    } else if (found > 0) {
        // Moved to the front because the return below takes the first entry.
        recent.move(found, 0);
    }
    return StyledText::withWholeFormat(text.isNull() ? QStringLiteral("") : text,
                                       recent.constFirst().format);
}

bool MarkdownSpanParser::isPlainText(const QString &text)
{
    if (!MarkdownSettingsNexus::markDownSyntaxEnabled())
        return true;
    MarkdownSpanParser parser(text, QFont(), 0, QColor());
    parser.parseText();
    // Only completed pairs become nodes, so a text with stray markers still counts as plain.
    return parser.m_spanNodes.isEmpty();
}

void MarkdownSpanParser::initMarkdownSupport()
{
    // Creating the object is what loads the user default and binds the switch to it.
    MarkdownSettingsNexus::instance();
}

MarkdownSpanParser::MarkdownSpanParser(const QString &text, const QFont &baseFont,
                                       unsigned baseEffects, const QColor &textColor)
    : SpanParserBase(text, baseFont, baseEffects, textColor)
{ }

void MarkdownSpanParser::parseText()
{
    if (m_scanned)
        return;
    // Set before the empty-text exit as well; a second scan would append the same nodes again.
    m_scanned = true;
    const qsizetype length = m_text.size();
    if (length == 0)
        return;

    // Start of the pending opening marker for each span type, indexed by the type, with -1 for
    // none. One slot per type means a span can't nest in another of its own type.
    qsizetype openPositions[SubscriptSpanType + 1];
    std::fill(std::begin(openPositions), std::end(openPositions), -1);

    qsizetype i = 0;
    while (i < length) {
        const QChar c = m_text.at(i);
        // Doubling tells ~~ from ~, while a single ^ or comma is ordinary text.
        const bool doubled = i + 1 < length && m_text.at(i + 1) == c;
        unsigned type = 0;
        if (c == u'*')
            type = BoldSpanType;
        else if (c == u'_')
            type = ItalicSpanType;
        else if (c == u'~')
            type = doubled ? StrikethroughSpanType : UnderlineSpanType;
        else if (c == u'^' && doubled)
            type = SuperscriptSpanType;
        else if (c == u',' && doubled)
            type = SubscriptSpanType;
        if (type == 0) {
            ++i;
            continue;
        }
        const qsizetype markerEnd = i + markerLength(type);
        const bool precededByWhitespace = i == 0 || isWhitespaceOrNewline(m_text.at(i - 1));
        const bool followedByWhitespace
            = markerEnd >= length || isWhitespaceOrNewline(m_text.at(markerEnd));
        if (precededByWhitespace) {
            // Between spaces a marker is literal; before a word it opens, replacing an earlier
            // opening of its type, which stays literal.
            if (!followedByWhitespace)
                openPositions[type] = i;
        } else if (openPositions[type] != -1) {
            // A marker after a non-space closes the pending one of its type, even when a word
            // follows directly. In "a*b*c" the marker at 1 opens and the one at 3 closes, giving a
            // node from 1 to 3.
            auto node = std::make_shared<MarkdownSpanNode>();
            node->spanType = type;
            node->startPos = openPositions[type];
            node->endPos = i;
            m_spanNodes.append(std::move(node));
            openPositions[type] = -1;
        } else if (!followedByWhitespace) {
            openPositions[type] = i;
        }
        // Steps over the whole marker, so the second character of a doubled one isn't examined
        // again.
        i = markerEnd;
    }

    if (m_spanNodes.isEmpty())
        return;
    m_tokens.reserve(m_spanNodes.size() * 2);
    for (const auto &node : std::as_const(m_spanNodes)) {
        // Tokens hold raw pointers, which stay valid because the node list keeps the nodes alive.
        m_tokens.append({true, node.get()});
        m_tokens.append({false, node.get()});
    }
    // A marker belongs to at most one node, so no two positions are equal and the unstable sort
    // gives a definite order. Spans of different types may cross, which is why closing order alone
    // wouldn't do.
    std::sort(m_tokens.begin(), m_tokens.end(),
              [](const auto &a, const auto &b) { return a.position() < b.position(); });
}

void MarkdownSpanParser::buildFilteredText()
{
    if (m_filtered)
        return;
    m_filtered = true;
    // Without tokens the filtered text stays empty; callers use the source text in that case.
    if (m_tokens.isEmpty())
        return;
    m_filteredText.reserve(m_text.size());
    qsizetype copyPosition = 0;
    for (const MarkdownSpanToken &token : std::as_const(m_tokens)) {
        const qsizetype position = token.position();
        m_filteredText.append(QStringView(m_text).mid(copyPosition, position - copyPosition));
        // The size of the output so far is the position in the filtered text. For "*bold* x" the
        // start token records 0, the end token at 5 records 4, and the rest is copied from 6.
        if (token.isStartToken)
            token.spanNode->resultStartPos = m_filteredText.size();
        else
            token.spanNode->resultEndPos = m_filteredText.size();
        copyPosition = position + markerLength(token.spanNode->spanType);
    }
    m_filteredText.append(QStringView(m_text).mid(copyPosition));
}

StyledText MarkdownSpanParser::parseAndConvert()
{
    if (MarkdownSettingsNexus::markDownSyntaxEnabled())
        parseText();
    if (m_spanNodes.isEmpty()) {
        m_attributedString
            = plainTextAsAttributedString(m_text, m_baseFont, m_baseEffects, m_textColor);
        return m_attributedString;
    }
    // The spans are built from the result positions that filtering records, so it has to come
    // first.
    buildFilteredText();
    buildStylingSpans();
    return convert(m_filteredText);
}

QString MarkdownSpanParser::parseAndFilter()
{
    if (!MarkdownSettingsNexus::markDownSyntaxEnabled())
        return m_text;
    parseText();
    if (m_spanNodes.isEmpty())
        return m_text;
    buildFilteredText();
    return m_filteredText;
}

void MarkdownSpanParser::buildStylingSpans()
{
    if (!m_stylingSpans.isEmpty() || m_spanNodes.isEmpty())
        return;
    SpanStyling::buildSpans(
        m_spanNodes, m_tokens,
        [](const MarkdownSpanNode &node) {
            // Positions in the filtered text, since that is the text being styled.
            return std::pair(node.resultStartPos, node.resultEndPos);
        },
        m_stylingSpans, m_stylingTokens);
}
