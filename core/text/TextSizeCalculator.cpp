/*
 * Puts a string into styled text carrying one font from end to end and has TextRenderer measure it
 * with neither width nor height limited.
 */
#include "core/text/TextSizeCalculator.h"

#include "core/text/TextRenderer.h"

TextSizeCalculator &TextSizeCalculator::instance()
{
    static TextSizeCalculator calculator;
    return calculator;
}

QSizeF TextSizeCalculator::sizeForText(const QString &text, const QFont &font) const
{
    StyledText styled(text);
    styled.setFont(font, 0, styled.length());
    return TextRenderer::sizeForText(
        styled, QSizeF(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent), font);
}
