#pragma once

#include "core/text/StyledText.h"

// Text format codes of topics, labels and notes.
enum TextFormat : int {
    MarkdownTextFormat = 0,
    PlainTextFormat = 1,
    RichMarkupTextFormat = 2,
};

// Builds the display text of an element from its text, font, font-effect bits and text colour
// (invalid for none).
using TextFormatConverter = StyledText (*)(const QString &text, const QFont &font, unsigned effects,
                                           const QColor &textColor);

// The converter of a text format code; null for codes without one, which leave the display
// text unchanged.
TextFormatConverter textFormatConverter(int textFormat);
