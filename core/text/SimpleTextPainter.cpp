/*
 * Gives a plain string one font and, if valid, one colour over its whole length, then leaves the
 * layout and drawing to TextRenderer.
 */
#include "core/text/SimpleTextPainter.h"

#include "core/text/TextRenderer.h"

SimpleTextPainter &SimpleTextPainter::instance()
{
    static SimpleTextPainter painter;
    return painter;
}

void SimpleTextPainter::paintText(QPainter &painter, const QString &text, const QFont &font,
                                  const QColor &color, const QRectF &rect) const
{
    StyledText styled(text);
    styled.setFont(font, 0, styled.length());
    if (color.isValid())
        styled.setForegroundColor(color, 0, styled.length());
    TextRenderer::draw(painter, styled, rect, font);
}
