#pragma once

// Describes styled text compactly for table tests: runs of equal look joined by "|", each
// formatted run followed by its looks in braces (B bold, I italic, U underline, S strike-through,
// ^n superscript level n).

#include "core/text/StyledText.h"

inline QString describeFormat(const QTextCharFormat &format)
{
    QString flags;
    if (const std::optional<QFont> font = StyledText::font(format)) {
        const unsigned traits = fontSymbolicTraits(*font);
        if (traits & BoldFontMask)
            flags += u'B';
        if (traits & ItalicFontMask)
            flags += u'I';
    }
    if (StyledText::underlineStyle(format) != 0)
        flags += u'U';
    if (StyledText::strikethroughStyle(format) != 0)
        flags += u'S';
    if (const int level = StyledText::superscript(format))
        flags += u'^' + QString::number(level);
    return flags;
}

inline QString describe(const StyledText &text)
{
    QStringList parts;
    QString currentFlags;
    QString currentText;
    for (const StyledText::Run &run : text.runs()) {
        const QString flags = describeFormat(run.format);
        if (!currentText.isEmpty() && flags != currentFlags) {
            parts.append(currentFlags.isEmpty() ? currentText
                                                : currentText + u'{' + currentFlags + u'}');
            currentText.clear();
        }
        currentFlags = flags;
        currentText += text.string().mid(run.start, run.length);
    }
    if (!currentText.isEmpty())
        parts.append(currentFlags.isEmpty() ? currentText
                                            : currentText + u'{' + currentFlags + u'}');
    return parts.join(u'|');
}

// True when every character of the text has a font attribute.
inline bool everyCharacterHasFont(const StyledText &text)
{
    for (const StyledText::Run &run : text.runs())
        if (!StyledText::font(run.format))
            return false;
    return true;
}
