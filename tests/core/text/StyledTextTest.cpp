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
