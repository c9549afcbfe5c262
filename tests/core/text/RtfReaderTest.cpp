/*
 * Reads RTF from byte arrays into a QTextDocument and compares the document with a one-line
 * description of its fragments and paragraphs. The first table covers formatting, characters and
 * skipped groups, all on one shared header; the second covers damaged, deeply nested and oversized
 * input. readRtf() reports whether the input was read, and refused input must leave the document
 * as it was.
 */
#include "core/text/RtfReader.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace {

// Every fragment as "[attributes]text" (plain fragments without brackets), paragraphs joined by
// " | ", so that a case shows its whole expected result in one line.
QString describe(const QTextDocument &document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QStringList attributes;
            if (format.fontWeight() == QFont::Bold)
                attributes << QStringLiteral("b");
            if (format.fontItalic())
                attributes << QStringLiteral("i");
            if (format.fontUnderline())
                attributes << QStringLiteral("u");
            if (format.fontStrikeOut())
                attributes << QStringLiteral("s");
            if (!format.fontFamilies().toStringList().isEmpty())
                attributes << format.fontFamilies().toStringList().first();
            // Size and colours are listed only when the format sets them, so a reset shows as a
            // missing attribute and not as a default value.
            if (format.hasProperty(QTextFormat::FontPointSize))
                attributes << QString::number(format.fontPointSize()) + QStringLiteral("pt");
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                attributes << QStringLiteral("fg") + format.foreground().color().name();
            if (format.hasProperty(QTextFormat::BackgroundBrush))
                attributes << QStringLiteral("bg") + format.background().color().name();
            QString text = fragment.text();
            // A line break inside a paragraph is a line separator within the block; the slash
            // makes it visible and tells it from a new paragraph.
            text.replace(QChar::LineSeparator, QLatin1Char('/'));
            line += attributes.isEmpty()
                ? text
                : QLatin1Char('[') + attributes.join(QLatin1Char(',')) + QLatin1Char(']') + text;
        }
        blocks << line;
    }
    return blocks.join(QStringLiteral(" | "));
}

TEST(RtfReader, ReadsTheCharacterFormattingOfTheSubset)
{
    // The header leaves its outer group open, so each body ends with one more closing brace than
    // it opens. Font 0 is the default, which is why Helvetica shows up without a font command. The
    // colour table begins with an empty entry: index 0 means no colour, 1 is red and 2 is blue,
    // and index 9 lies past the end and sets none.
    const QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0"
                              "{\\fonttbl{\\f0\\fswiss\\fcharset0 Helvetica;}"
                              "{\\f1\\froman\\fcharset0 Times New Roman{\\*\\panose 0202};}"
                              "{\\f2\\fnil\\fcharset204 Cyr;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    const struct
    {
        const char *name;
        QByteArray body;
        const char *expected;
    } cases[] = {
        {"runs", "\\f0 Plain \\b Bold\\b0  \\i it\\i0  \\ul under\\ulnone  \\strike gone\\strike0}",
         "[Helvetica]Plain [b,Helvetica]Bold[Helvetica] [i,Helvetica]it[Helvetica] "
         "[u,Helvetica]under[Helvetica] [s,Helvetica]gone"},
        {"font and size", "\\f1\\fs36 Big {\\f0\\fs20 small} back}",
         "[Times New Roman,18pt]Big [Helvetica,10pt]small[Times New Roman,18pt] back"},
        {"colours from the table", "\\cf1 red \\cf2\\cb1 blue on red\\cf0\\cb0  auto\\cf9  none}",
         "[Helvetica,fg#ff0000]red [Helvetica,fg#0000ff,bg#ff0000]blue on red[Helvetica] auto "
         "none"},
        {"paragraphs and lines", "one\\par two\\line three\\par\\par four\\par}",
         "[Helvetica]one | [Helvetica]two/three |  | [Helvetica]four"},
        {"plain resets", "\\b\\i\\fs30 x\\plain  y}", "[b,i,Helvetica,15pt]x[Helvetica] y"},
        {"unicode with fallbacks", "A\\u8364?B\\uc2\\u-3913??C{\\uc0\\u233 D}}",
         "[Helvetica]A\u20ACB\uF0B7C\u00E9D"},
        {"code page escapes", "caf\\'e9 {\\f2 \\'c4\\'e0}}",
         "[Helvetica]caf\u00E9 [Cyr]\u0414\u0430"},
        {"hidden text and ignorable groups",
         "a{\\v hidden}b{\\*\\unknown skipped}c{\\info{\\title T}}d{\\pict 89504e47}e}",
         "[Helvetica]abcde"},
        {"fields show their result", "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}",
         "[Helvetica]link"},
        {"unknown words and groups", "\\pard\\ql\\sa120\\frobnicate7 x{\\foo y}\\~z\\{\\}\\\\}",
         "[Helvetica]xy\u00A0z{}\\"},
        {"binary data is skipped", "a\\bin3 {}\\}", "[Helvetica]a"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QTextDocument document;
        ASSERT_TRUE(RtfReader::readRtf(header + testCase.body, document));
        EXPECT_EQ(describe(document), QString::fromUtf8(testCase.expected));
    }
}

TEST(RtfReader, DamagedAndHostileInputNeverCrashesOrHangs)
{
    // The text inside lies deeper than the nesting cap and is dropped, yet " after" is read.
    // Braces therefore have to be counted even while their content is skipped, or the end of the
    // deep part would be missed.
    const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "deep \\b text"
        + QByteArray(100000, '}') + " after}";
    // Input that stops early keeps what was read up to then, and surplus closing braces are
    // ignored. Among the huge numbers the size is capped at 1600pt, the impossible Unicode value
    // inserts nothing but still uses up "y" as its fallback, and a negative \bin length skips
    // nothing. In tables each cell ends in a tab and each row ends its paragraph, with no empty
    // paragraph after the last row.
    const struct
    {
        const char *name;
        QByteArray data;
        bool read;
        const char *expected;
    } cases[] = {
        {"not RTF", "<b>html</b>", false, ""},
        {"empty", "", false, ""},
        {"truncated inside a word", "{\\rtf1 {\\b bold} text\\par more\\'e", true,
         "[b]bold text | more"},
        {"truncated escape and unicode", "{\\rtf1 x\\u", true, "x"},
        {"unbalanced closing groups", "{\\rtf1 a}}}}b}", true, "ab"},
        {"a destination after an empty group at the top", "{\\rtf1 a}{}\\*\\pict b", true, "ab"},
        {"deep nesting is skipped past the cap", deep, true, " after"},
        {"huge numbers", "{\\rtf1\\fs99999999999999 x\\u99999999999 y\\bin-5 z}", true,
         "[1600pt]xz"},
        {"tables become tabs and lines",
         "{\\rtf1 \\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row c\\cell d\\cell\\row}", true,
         "a\tb\t | c\td\t"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QTextDocument document;
        // The earlier content shows both outcomes: a successful read replaces it, and a refused
        // one leaves it in place.
        document.setPlainText(QStringLiteral("before"));
        EXPECT_EQ(RtfReader::readRtf(testCase.data, document), testCase.read);
        EXPECT_EQ(describe(document),
                  testCase.read ? QString::fromUtf8(testCase.expected) : QStringLiteral("before"));
    }
    QTextDocument document;
    // The opening and the closing brace add eight bytes to a body that already has the maximum
    // size, so the whole input is over the limit and is refused.
    EXPECT_FALSE(RtfReader::readRtf("{\\rtf1 " + QByteArray(RtfReader::MaximumInputSize, 'x') + "}",
                                    document));
}

} // namespace
