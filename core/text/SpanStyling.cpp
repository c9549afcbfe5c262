/*
 * Turns spans and their start and end tokens into attributes on a StyledText. styledText() runs
 * three passes over one string: fonts and superscripts are swept token by token, with a running
 * state carried from one boundary to the next, while colour and effects are laid directly from the
 * span ranges. Both sweeps count on tokens sorted by position. convert() feeds the members a
 * parser has filled into these passes and keeps the result.
 */
#include "core/text/SpanStyling.h"

unsigned SpanStyling::usedTraits(const QList<Span> &spans)
{
    unsigned traits = 0;
    for (const Span &span : spans) {
        if (span.spanType == BoldSpanType)
            traits |= BoldFontMask;
        else if (span.spanType == ItalicSpanType)
            traits |= ItalicFontMask;
    }
    return traits;
}

unsigned SpanStyling::usedEffects(const QList<Span> &spans)
{
    unsigned effects = 0;
    for (const Span &span : spans) {
        if (span.spanType == StrikethroughSpanType)
            effects |= SpanFontEffectStrikethrough;
        else if (span.spanType == UnderlineSpanType)
            effects |= SpanFontEffectUnderline;
    }
    return effects;
}

void SpanStyling::insertFontAttributes(StyledText &text, const QList<Token> &tokens,
                                       const QFont &baseFont)
{
    // The font for the text between last and the next token. With bold over 0 to 4 and italic over
    // 2 to 6 of six characters, 0 to 2 is set bold, 2 to 4 bold italic and 4 to 6 italic.
    QFont current = baseFont;
    qsizetype last = 0;
    for (const Token &token : tokens) {
        if (!isFontSpanType(token.span->spanType) || token.span->isEmpty())
            continue;
        const qsizetype position = token.position();
        if (position != last)
            text.setFont(current, last, position - last);
        const unsigned trait = token.span->spanType == BoldSpanType ? BoldFontMask : ItalicFontMask;
        current = token.isStartToken ? convertFontToHaveTrait(current, trait)
                                     : convertFontToNotHaveTrait(current, trait);
        last = position;
    }
    if (last < text.length())
        text.setFont(current, last, text.length() - last);
}

void SpanStyling::insertSuperscriptAttributes(StyledText &text, const QList<Token> &tokens)
{
    int level = 0;
    qsizetype last = 0;
    for (const Token &token : tokens) {
        if (!isScriptSpanType(token.span->spanType) || token.span->isEmpty())
            continue;
        const qsizetype position = token.position();
        if (level != 0 && position != last)
            text.setSuperscript(level, last, position - last);
        // A superscript start and a subscript end add 1, the other two take 1 away, so a subscript
        // inside a superscript comes back to level 0.
        const bool raises = (token.span->spanType == SuperscriptSpanType) == token.isStartToken;
        level += raises ? 1 : -1;
        last = position;
    }
    if (level != 0 && last < text.length())
        text.setSuperscript(level, last, text.length() - last);
}

void SpanStyling::insertAttributes(StyledText &text, const QList<Span> &spans, unsigned baseEffects,
                                   const QColor &textColor)
{
    const qsizetype length = text.length();
    if (textColor.isValid())
        text.setForegroundColor(textColor, 0, length);
    if (baseEffects != 0) {
        // A base effect that the spans also mark up shows only inside the spans.
        const unsigned effects = baseEffects & ~usedEffects(spans);
        // With base effects 12 and an underline span, 12 & ~8 leaves 4: strike-through covers the
        // whole text and underline comes from the span loop below.
        if (effects & SpanFontEffectStrikethrough)
            text.setStrikethroughStyle(1, 0, length);
        if (effects & SpanFontEffectUnderline)
            text.setUnderlineStyle(1, 0, length);
    }
    for (const Span &span : spans) {
        if (span.isEmpty())
            continue;
        if (span.spanType == UnderlineSpanType)
            text.setUnderlineStyle(1, span.start, span.end - span.start);
        else if (span.spanType == StrikethroughSpanType)
            text.setStrikethroughStyle(1, span.start, span.end - span.start);
    }
}

StyledText SpanStyling::styledText(const QString &text, const QList<Span> &spans,
                                   const QList<Token> &tokens, const QFont &baseFont,
                                   unsigned baseEffects, const QColor &textColor)
{
    StyledText styled(text);
    // Traits the spans use come off the base first; on a bold base, bold spans would otherwise
    // look like the text around them.
    insertFontAttributes(styled, tokens, convertFontToNotHaveTrait(baseFont, usedTraits(spans)));
    insertSuperscriptAttributes(styled, tokens);
    insertAttributes(styled, spans, baseEffects, textColor);
    return styled;
}

SpanParserBase::SpanParserBase(const QString &text, const QFont &baseFont, unsigned baseEffects,
                               const QColor &textColor)
    : m_text(text)
    , m_baseFont(baseFont)
    , m_baseEffects(baseEffects)
    , m_textColor(textColor)
{ }

// Returns a reference to the member, so the next call overwrites what an earlier caller still
// holds. Span positions must index styledString, not m_text.
const StyledText &SpanParserBase::convert(const QString &styledString)
{
    m_attributedString = SpanStyling::styledText(styledString, m_stylingSpans, m_stylingTokens,
                                                 m_baseFont, m_baseEffects, m_textColor);
    return m_attributedString;
}
