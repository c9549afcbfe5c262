#pragma once

#include "core/text/SpanStyling.h"

// One recognised span: positions of its two markers in the source text and of its ends in the
// filtered text.
struct MarkdownSpanNode
{
    unsigned spanType = 0;
    qsizetype startPos = 0;
    qsizetype endPos = 0;
    qsizetype resultStartPos = 0;
    qsizetype resultEndPos = 0;
};

// One end of a span; the parser's node list owns the node.
struct MarkdownSpanToken
{
    bool isStartToken = false;
    MarkdownSpanNode *spanNode = nullptr;

    qsizetype position() const { return isStartToken ? spanNode->startPos : spanNode->endPos; }
};

// Text format 0: inline emphasis markers (*bold*, _italic_, ~underline~, ~~strike~~, ^^super^^,
// ,,sub,,) that open before a word and close inside or after one. A parser serves one conversion.
class MarkdownSpanParser : public SpanParserBase
{
public:
    static StyledText markdownToAttributedString(const QString &text, const QFont &baseFont,
                                                 unsigned baseEffects, const QColor &textColor);
    static QString markdownFilteredString(const QString &text);
    // Format 1, and every text without spans. A null text counts as empty.
    static StyledText plainTextAsAttributedString(const QString &text, const QFont &font,
                                                  unsigned effects, const QColor &textColor);
    static bool isPlainText(const QString &text);
    static void initMarkdownSupport();

    MarkdownSpanParser(const QString &text, const QFont &baseFont, unsigned baseEffects,
                       const QColor &textColor);

    // Marker scan: fills the node list (in closing order) and the sorted token list. Runs once.
    void parseText();
    void buildFilteredText();
    StyledText parseAndConvert();
    QString parseAndFilter();

private:
    void buildStylingSpans();

    QList<std::shared_ptr<MarkdownSpanNode>> m_spanNodes;
    QList<MarkdownSpanToken> m_tokens;
    QString m_filteredText;

    bool m_scanned = false;
    bool m_filtered = false;
};
