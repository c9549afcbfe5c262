/*
 * Picks the parser function for a text format number: 0 for Markdown, 1 for plain text, 2 for
 * markup.
 */
#include "core/styles/TextFormatConverter.h"

#include "core/styles/MarkdownSpanParser.h"
#include "core/styles/RichTextSpanParser.h"

TextFormatConverter textFormatConverter(int textFormat)
{
    static constexpr TextFormatConverter converters[] = {
        &MarkdownSpanParser::markdownToAttributedString,
        &MarkdownSpanParser::plainTextAsAttributedString,
        &RichTextSpanParser::markupToAttributedString,
    };
    // The array order defines the numbering. -1 or 3 gives null, so callers must test the result
    // before calling it.
    if (textFormat < 0 || textFormat >= int(std::size(converters)))
        return nullptr;
    return converters[textFormat];
}
