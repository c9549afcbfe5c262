#pragma once

#include "core/text/StyledText.h"

#include <QHash>

#include <memory>
#include <utility>

// Span types shared by the Markdown and the rich-text markup.
enum SpanType : unsigned {
    BoldSpanType = 1,
    ItalicSpanType = 2,
    UnderlineSpanType = 3,
    StrikethroughSpanType = 4,
    SuperscriptSpanType = 5,
    SubscriptSpanType = 6,
};

// Font-effect bits of the element styles; the span parsers use only strike-through and underline.
enum SpanFontEffect : unsigned {
    SpanFontEffectBold = 1,
    SpanFontEffectItalic = 2,
    SpanFontEffectStrikethrough = 4,
    SpanFontEffectUnderline = 8,
};

inline bool isFontSpanType(unsigned spanType)
{
    return spanType == BoldSpanType || spanType == ItalicSpanType;
}
inline bool isScriptSpanType(unsigned spanType)
{
    return spanType == SuperscriptSpanType || spanType == SubscriptSpanType;
}

// The styled-string construction both span parsers run once their spans are known, with spans
// given as ranges of the string being styled.
class SpanStyling
{
public:
    struct Span
    {
        unsigned spanType = 0;
        qsizetype start = 0;
        qsizetype end = 0;
        bool isEmpty() const { return start >= end; }
    };

    struct Token
    {
        bool isStartToken = false;
        const Span *span = nullptr;
        qsizetype position() const { return isStartToken ? span->start : span->end; }
    };

    // Bold and italic font traits used by any span, empty ones included.
    static unsigned usedTraits(const QList<Span> &spans);
    // Font-effect bits (strike-through 4, underline 8) used by any span, empty ones included.
    static unsigned usedEffects(const QList<Span> &spans);
    // Gives every character a font: the base font with the traits of the font spans around it.
    static void insertFontAttributes(StyledText &text, const QList<Token> &tokens,
                                     const QFont &baseFont);
    // Superscript levels of the script spans.
    static void insertSuperscriptAttributes(StyledText &text, const QList<Token> &tokens);
    // Text colour, the base effects the spans leave alone, and the effect spans.
    static void insertAttributes(StyledText &text, const QList<Span> &spans, unsigned baseEffects,
                                 const QColor &textColor);

    // The steps above in their order over `text`: fonts (the base font without the traits that
    // spans switch), superscripts, then colour and effects.
    static StyledText styledText(const QString &text, const QList<Span> &spans,
                                 const QList<Token> &tokens, const QFont &baseFont,
                                 unsigned baseEffects, const QColor &textColor);

    // A parser's nodes and tokens as spans and tokens; `range` gives a node's start and end in
    // the string being styled.
    template<class Node, class NodeToken, class Range>
    static void buildSpans(const QList<std::shared_ptr<Node>> &nodes,
                           const QList<NodeToken> &nodeTokens, Range range, QList<Span> &spans,
                           QList<Token> &tokens)
    {
        spans.clear();
        tokens.clear();
        // Tokens point into the span list, so it is complete before any token is made.
        spans.reserve(nodes.size());
        QHash<const Node *, qsizetype> indexOfNode;
        for (const auto &node : nodes) {
            indexOfNode.insert(node.get(), spans.size());
            const auto [start, end] = range(*node);
            spans.append({node->spanType, start, end});
        }
        tokens.reserve(nodeTokens.size());
        for (const NodeToken &token : nodeTokens)
            tokens.append({token.isStartToken, &spans.at(indexOfNode.value(token.spanNode))});
    }
};

// What both span parsers share: the source text with its base attributes, the spans as ranges
// of the string being styled, and the construction steps over them.
class SpanParserBase
{
public:
    SpanParserBase(const QString &text, const QFont &baseFont, unsigned baseEffects,
                   const QColor &textColor);
    SpanParserBase(const SpanParserBase &) = delete;
    SpanParserBase &operator=(const SpanParserBase &) = delete;

protected:
    ~SpanParserBase() = default;
    // All steps over `styledString`, kept as the attributed string.
    const StyledText &convert(const QString &styledString);

    QString m_text;
    QFont m_baseFont;
    unsigned m_baseEffects = 0;
    QColor m_textColor;
    StyledText m_attributedString;
    QList<SpanStyling::Span> m_stylingSpans;
    QList<SpanStyling::Token> m_stylingTokens;
};
