#pragma once

#include "core/text/StyledText.h"

// Turns a styled string back into rich markup (text format 2). Works in state bits: 1 bold,
// 2 italic, 4 underline, 8 strike-through, 16 superscript, 32 subscript.
class AttributedStringParser
{
public:
    AttributedStringParser(const StyledText &text, const QFont &baseFont, qint32 baseEffects);

    // The state bits of one run's attributes.
    static qint32 getStateFromAttributes(const QTextCharFormat &attributes);
    // Finds the bits the markup must spell out; none means the string is plain.
    void scanUsedEffects();
    // The markup, or the string itself when it is plain; isPlainText (may be null) tells which.
    QString convertToRichTextMarkup(bool *isPlainText);

    qint32 emittedEffects() const { return m_emittedEffects; }

private:
    qint32 m_baseEffects = 0;
    qint32 m_emittedEffects = 0;
    bool m_isPlainText = true;
    StyledText m_text;
};
