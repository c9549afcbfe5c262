/*
 * Looks up the function that builds display text for a format code, giving null outside the table.
 */
#include "core/text/TextFormatConverter.h"

#include "core/text/MarkdownSpanParser.h"
#include "core/text/RichTextSpanParser.h"

TextFormatConverter textFormatConverter(int textFormat)
{
    // Indexed by TextFormat, so the order must follow its codes.
    static constexpr TextFormatConverter converters[] = {
        &MarkdownSpanParser::markdownToAttributedString,
        &MarkdownSpanParser::plainTextAsAttributedString,
        &RichTextSpanParser::markupToAttributedString,
    };
    if (textFormat < 0 || textFormat >= int(std::size(converters)))
        return nullptr;
    return converters[textFormat];
}
