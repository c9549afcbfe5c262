#include "core/text/StyledText.h"

#include "core/text/MarkupTestSupport.h"

#include <gtest/gtest.h>

TEST(StyledText, AttributesOverlapSplitAndMerge)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 12);
    StyledText text(QStringLiteral("abcdefgh"));
    text.setUnderlineStyle(1, 2, 4);
    text.setStrikethroughStyle(1, 4, 10); // clamped to the end
    EXPECT_EQ(describe(text), u"ab|cd{U}|ef{US}|gh{S}");
    text.setUnderlineStyle(1, -3, 5); // clamped to the start, merges with its neighbour
    EXPECT_EQ(describe(text), u"abcd{U}|ef{US}|gh{S}");
    text.setAttribute(StyledText::UnderlineStyleAttribute, QVariant(), 0, 8);
    text.setAttribute(StyledText::StrikethroughStyleAttribute, QVariant(), 0, 8);
    EXPECT_TRUE(text.formats().isEmpty());

    text.setFont(font, 0, 8);
    text.setSuperscript(1, 3, 1);
    text.setForegroundColor(Qt::red, 0, 0); // empty range: nothing
    text.setForegroundColor(Qt::red, 9, 2); // outside: nothing
    ASSERT_EQ(text.runs().size(), 3);
    EXPECT_EQ(text.runAt(3).start, 3);
    EXPECT_EQ(text.runAt(3).length, 1);
    EXPECT_EQ(StyledText::superscript(text.runAt(3).format), 1);
    EXPECT_EQ(StyledText::font(text.runAt(7).format), font);
    EXPECT_FALSE(StyledText::foregroundColor(text.runAt(7).format).isValid());
    EXPECT_EQ(text.runAt(8).length, 0);

    // The Qt properties that draw the attributes follow them.
    QFont underlinedFont = font;
    underlinedFont.setUnderline(true);
    StyledText drawn(QStringLiteral("xy"));
    drawn.setUnderlineStyle(0, 0, 2);
    drawn.setFont(underlinedFont, 0, 2);
    EXPECT_FALSE(drawn.formats().first().format.fontUnderline());
    drawn.setUnderlineStyle(1, 0, 1);
    drawn.setSuperscript(-1, 1, 1);
    EXPECT_TRUE(drawn.runAt(0).format.fontUnderline());
    EXPECT_EQ(drawn.runAt(1).format.verticalAlignment(), QTextCharFormat::AlignSubScript);
}

// Texts of one format and length share their list of formats: each reads as its own, and a
// change to one leaves the others as they were.
TEST(StyledText, WholeFormatsReadAsTheirOwnAndChangeAlone)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    const auto expected = [](const QString &string, const QTextCharFormat &format) {
        return QList<QTextLayout::FormatRange> {{0, int(string.size()), format}};
    };
    QList<StyledText> texts;
    // More lengths than are kept, each twice, with the format changing between rounds.
    for (int round = 0; round < 2; ++round) {
        for (const QTextCharFormat &format : {bold, italic}) {
            for (int length = 1; length <= 300; ++length) {
                const QString string(length, QLatin1Char('a' + round));
                const StyledText text = StyledText::withWholeFormat(string, format);
                ASSERT_EQ(text.string(), string);
                ASSERT_EQ(text.formats(), expected(string, format)) << length;
                texts.append(text);
            }
        }
    }
    StyledText changed = texts.at(4);
    changed.setForegroundColor(Qt::red, 0, 2);
    EXPECT_NE(changed.formats(), texts.at(4).formats());
    EXPECT_EQ(texts.at(4).formats(), expected(texts.at(4).string(), bold));
    EXPECT_EQ(texts.at(604).formats(), expected(texts.at(604).string(), bold));
    EXPECT_TRUE(StyledText::withWholeFormat(QString(), bold).formats().isEmpty());
    EXPECT_TRUE(StyledText::withWholeFormat(QStringLiteral("x"), {}).formats().isEmpty());
}
