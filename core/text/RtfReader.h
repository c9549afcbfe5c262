#pragma once

#include <QByteArray>

class QTextDocument;

// Reads the character formatting of rich text in RTF into a text document, for drops and pastes:
// bold, italic, underline, strike-through, font family and size, text and background colours
// from the colour table, paragraphs and line breaks, "\uN" and "\'hh" escapes (the latter in the
// code page of the document or of the font), with hidden text and ignorable groups left out.
// Everything else (pictures, fields' instructions, tables' layout, style sheets) is skipped.
// The input comes from other programs: its size and the nesting of its groups are capped, and
// a truncated file gives the text read up to its end.
class RtfReader
{
public:
    RtfReader() = delete;

    static constexpr qsizetype MaximumInputSize = 8 << 20;
    // Groups nested deeper are skipped with their content.
    static constexpr int MaximumGroupDepth = 100;
    // Entries of the font and colour tables beyond these are ignored.
    static constexpr int MaximumTableSize = 4096;

    // False, leaving the document alone, for data that does not start as RTF or is too large;
    // otherwise the document is replaced by the text read.
    static bool readRtf(const QByteArray &data, QTextDocument &document);
};
