/*
 * Converts between a text document and a styled string in both directions. Reading walks blocks
 * and their fragments, building the plain string and a list of formatted ranges side by side, and
 * applies the attributes once the string is complete. Writing goes run by run through a cursor,
 * with each run's attributes turned into a full character format. Replacing a whole document uses
 * the same insertion with undo recording switched off around it.
 */
#include "app/editor/text/StyledTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

bool isLineSeparator(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// A range of the string being built and the document format it came from; start counts from the
// beginning of that string, not of the document.
struct Segment
{
    qsizetype start = 0;
    qsizetype length = 0;
    QTextCharFormat format;
};

// The styled-string attributes of a document's character format.
void applyAttributes(StyledText &text, const QTextCharFormat &format, const QFont &defaultFont,
                     qsizetype start, qsizetype length)
{
    // Properties the format leaves unset come from the default font.
    QFont font = format.font().resolve(defaultFont);
    // Underline and strike-through are attributes of their own in a styled string.
    const bool underline = format.fontUnderline();
    const bool strikeOut = format.fontStrikeOut();
    // Both flags were read from the format above, so an underline that only the default font has
    // is dropped here.
    font.setUnderline(false);
    font.setStrikeOut(false);
    text.setFont(font, start, length);
    if (format.hasProperty(QTextFormat::ForegroundBrush)
        && format.foreground().style() != Qt::NoBrush)
        text.setForegroundColor(format.foreground().color(), start, length);
    if (underline)
        text.setUnderlineStyle(1, start, length);
    if (strikeOut)
        text.setStrikethroughStyle(1, start, length);
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        text.setSuperscript(1, start, length);
        break;
    case QTextCharFormat::AlignSubScript:
        text.setSuperscript(-1, start, length);
        break;
    default:
        break;
    }
}

} // namespace

QTextCharFormat textCharFormatForStyledFormat(const QTextCharFormat &styledFormat)
{
    QTextCharFormat format;
    if (const std::optional<QFont> font = StyledText::font(styledFormat))
        format.setFont(*font, QTextCharFormat::FontPropertiesAll);
    const QColor color = StyledText::foregroundColor(styledFormat);
    if (color.isValid())
        format.setForeground(color);
    else
        format.clearForeground();
    // These follow setFont because FontPropertiesAll also writes the font's own underline and
    // strike-out, which would overwrite them.
    format.setFontUnderline(StyledText::underlineStyle(styledFormat) != 0);
    format.setFontStrikeOut(StyledText::strikethroughStyle(styledFormat) != 0);
    const int level = StyledText::superscript(styledFormat);
    // Only the sign of the level survives: a level of 2 becomes plain superscript and is read back
    // as 1.
    format.setVerticalAlignment(level > 0       ? QTextCharFormat::AlignSuperScript
                                    : level < 0 ? QTextCharFormat::AlignSubScript
                                                : QTextCharFormat::AlignNormal);
    return format;
}

StyledText styledTextFromTextDocument(const QTextDocument &document, int start, int end)
{
    // An empty document counts one character, which makes the end 0 and keeps the bounds of the
    // clamp below in order.
    const int documentEnd = document.characterCount() - 1; // without the final separator
    if (end < 0 || end > documentEnd)
        end = documentEnd;
    start = std::clamp(start, 0, end);

    QString string;
    QList<Segment> segments;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        // The block where reading starts adds no line feed, since the separator before it lies
        // outside the range. For paragraphs "ab" and "cd" read whole, the second block is at
        // position 3 and adds the segment (2, 1), then its text adds (3, 2).
        if (block.position() > start && block.position() <= end) {
            // A block's character format is that of the separator before it.
            segments.append({string.size(), 1, block.charFormat()});
            string.append(QLatin1Char('\n'));
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the requested range: one at position 3 with length 2, read from
            // start 4, gives its last character alone.
            const int fragmentStart = std::max(fragment.position(), start);
            const int fragmentEnd = std::min(fragment.position() + fragment.length(), end);
            if (fragmentStart >= fragmentEnd)
                continue;
            QString part = fragment.text().mid(fragmentStart - fragment.position(),
                                               fragmentEnd - fragmentStart);
            // Replaced one for one, so the length of the part still matches its segment.
            for (QChar &c : part) {
                if (isLineSeparator(c))
                    c = QLatin1Char('\n');
            }
            segments.append({string.size(), part.size(), fragment.charFormat()});
            string.append(part);
        }
    }

    StyledText text(string);
    const QFont defaultFont = document.defaultFont();
    for (const Segment &segment : std::as_const(segments))
        applyAttributes(text, segment.format, defaultFont, segment.start, segment.length);
    return text;
}

void insertStyledText(QTextCursor &cursor, const StyledText &text)
{
    // The edit block makes the removal and all the insertions a single undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QString &string = text.string();
    for (const StyledText::Run &run : text.runs()) {
        QString part = string.mid(run.start, run.length);
        // A line feed becomes a paragraph of the document.
        part.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        cursor.insertText(part, textCharFormatForStyledFormat(run.format));
    }
    cursor.endEditBlock();
}

void setStyledTextToDocument(QTextDocument &document, const StyledText &text)
{
    // The previous setting is put back at the end, so a document that had undo switched off keeps
    // it off. Switching it off first keeps the clearing and the insertion out of the undo history.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    insertStyledText(cursor, text);
    document.setUndoRedoEnabled(undo);
}
