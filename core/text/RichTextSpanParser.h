#pragma once

#include "core/text/SpanStyling.h"

// One span of rich markup, as positions in the unescaped text.
struct RichTextSpanNode
{
    unsigned spanType = 0;
    qsizetype startPos = 0;
    qsizetype endPos = 0;
};

// One end of a span; the parser's node list owns the node.
struct RichTextSpanToken
{
    bool isStartToken = false;
    RichTextSpanNode *spanNode = nullptr;

    qsizetype position() const { return isStartToken ? spanNode->startPos : spanNode->endPos; }
};

// Text format 2: formatting kept in the text as backslash escapes that toggle a span type
// (\* bold, \/ italic, \_ underline, \~ strike-through, \^ superscript, \` subscript); a doubled
// backslash is one literal backslash. A parser serves one conversion.
class RichTextSpanParser : public SpanParserBase
{
public:
    static StyledText markupToAttributedString(const QString &text, const QFont &baseFont,
                                               unsigned baseEffects, const QColor &textColor);
    static QString markupFilteredString(const QString &text);
    // Markup for a styled string; isPlainText (may be null) tells whether it carries nothing
    // beyond its base, in which case the string itself comes back, unescaped.
    static QString attributedStringToMarkup(const StyledText &text, const QFont &baseFont,
                                            unsigned baseEffects, bool *isPlainText);

    RichTextSpanParser(const QString &text, const QFont &baseFont, unsigned baseEffects,
                       const QColor &textColor);

    // Escape scan: fills the unescaped text, the node list (closing order) and the tokens.
    void parseText();
    StyledText parseAndConvert();
    QString parseAndFilter();

private:
    void buildStylingSpans();

    QList<std::shared_ptr<RichTextSpanNode>> m_spanNodes;
    QList<RichTextSpanToken> m_tokens;
    QString m_unescapedText;
};
