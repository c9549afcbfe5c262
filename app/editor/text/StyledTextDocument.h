#pragma once

#include "core/text/StyledText.h"

#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;

// Conversions between the core's styled strings and the text documents of the text views. Both
// hold the same attributes: font, foreground colour, single underline, single strike-through and
// superscript level. Paragraph and line separators of a document are line feeds in a styled
// string.

// The text view's character format for the attributes of one styled run. Attributes the run does
// not have are spelled out as off, so inserted text never inherits them from its neighbours.
QTextCharFormat textCharFormatForStyledFormat(const QTextCharFormat &styledFormat);

// The characters of [start, end) of the document (the whole document for end < 0), with fonts
// resolved against the document's default font.
StyledText styledTextFromTextDocument(const QTextDocument &document, int start = 0, int end = -1);

// Inserts the styled string at the cursor, replacing its selection.
void insertStyledText(QTextCursor &cursor, const StyledText &text);

// Replaces the document's content as a new start: nothing to undo before it.
void setStyledTextToDocument(QTextDocument &document, const StyledText &text);
