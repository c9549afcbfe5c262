/*
 * Turns markup with backslash escapes into styled text and back. A table fixes the meaning of each
 * escape, further tests fix how the base font and effects count in both directions, and random
 * markup goes through the full round trip. Going back also reports whether the text is plain
 * relative to the base, and the string can only be interpreted together with that flag: plain text
 * comes back unescaped, other text with its backslashes doubled.
 */
#include "core/text/RichTextSpanParser.h"
#include "core/text/AttributedStringParser.h"

#include "core/text/MarkupTestSupport.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QFont regularFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 12);
}

StyledText styledFromMarkup(const QString &markup, const QFont &font = regularFont(),
                            unsigned effects = 0)
{
    return RichTextSpanParser::markupToAttributedString(markup, font, effects, QColor());
}

} // namespace

TEST(RichTextSpanParser, EscapeTable)
{
    // An escape opens a span and the next one of its kind closes it. An escape without a partner
    // is removed and styles nothing, so "\*a" gives just "a", whereas a bare asterisk is ordinary
    // text. A backslash before a character that names no escape, or at the end, stays. In the last
    // case "\\" gives a backslash and the "\*" after it opens the span, so the second literal
    // backslash falls inside the bold run.
    const struct
    {
        const char *markup;
        const char *styled;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {R"(\)", R"(\)"},
        {R"(\a)", R"(\a)"},
        {R"(\ka)", R"(\ka)"},
        {R"(\\a)", R"(\a)"},
        {R"(\\)", R"(\)"},
        {"ä⌘⎇😀", "ä⌘⎇😀"},
        {R"(\*ä⌘\*⎇😀)", "ä⌘{B}|⎇😀"},
        {R"(\*)", ""},
        {R"(\*a)", "a"},
        {R"(a\*)", "a"},
        {R"(\*\*)", ""},
        {R"(\**\*)", "*{B}"},
        {R"(\*a\*)", "a{B}"},
        {"*a*", "*a*"},
        {R"(\*\*a)", "a"},
        {R"(\*a\*b)", "a{B}|b"},
        {R"(a\*b\*)", "a|b{B}"},
        {R"(a\*b\*c)", "a|b{B}|c"},
        {R"(a\*b\*c\*)", "a|b{B}|c"},
        {R"(a\*def\*c\*)", "a|def{B}|c"},
        {R"(a\*b*\*)", "a|b*{B}"},
        {R"(\_\*\_\*)", ""},
        {R"(\_a\*\_\*)", "a{U}"},
        {R"(\_\*a\_\*b)", "a{BU}|b"},
        {R"(\_*\_*)", "*{U}|*"},
        {R"(\__\_)", "_{U}"},
        {R"(\^\^)", ""},
        {R"(\^\^\^\^)", ""},
        {R"(\_\_)", ""},
        {R"(\~)", ""},
        {R"(\~\~)", ""},
        {R"(\`)", ""},
        {R"(\`\`)", ""},
        {R"(\^a\^)", "a{^1}"},
        {R"(\`a\`)", "a{^-1}"},
        {R"(\_a\_)", "a{U}"},
        {R"(\~a\~)", "a{S}"},
        {R"(\^\^\*a\*\^\^)", "a{B}"},
        // Nesting, interleaving and adjacent spans of one type.
        {R"(\/\*ab\*\/c)", "ab{BI}|c"},
        {R"(\*a\/b\*c\/)", "a{B}|b{BI}|c{I}"},
        {R"(\^a\`b\`\^)", "a{^1}|b"},
        {R"(\*a\*\*b\*)", "ab{B}"},
        {R"(\\\*a\\\*)", R"(\|a\{B})"},
    };
    for (const auto &c : cases) {
        const QString markup = QString::fromUtf8(c.markup);
        const StyledText styled = styledFromMarkup(markup);
        EXPECT_EQ(describe(styled), QString::fromUtf8(c.styled)) << c.markup;
        // Filtering must give the same characters as the conversion, since both have to agree on
        // what counts as an escape.
        EXPECT_EQ(RichTextSpanParser::markupFilteredString(markup), styled.string()) << c.markup;
        EXPECT_TRUE(styled.string().isEmpty() || everyCharacterHasFont(styled)) << c.markup;
    }
}

TEST(RichTextSpanParser, BaseFontAndEffectsGiveWayToSpans)
{
    QFont bold = regularFont();
    bold.setBold(true);
    // The markup has a bold span, so bold is taken from "a" although the base font is bold;
    // without a span, "ab" stays bold throughout.
    EXPECT_EQ(describe(styledFromMarkup(R"(a\*b\*)", bold)), u"a|b{B}");
    EXPECT_EQ(describe(styledFromMarkup("ab", bold)), u"ab{B}");
    // Only the underline occurs as a span and gives way outside it; the strike-through of the base
    // effects stays on both characters.
    EXPECT_EQ(describe(styledFromMarkup(R"(a\_b\_)", regularFont(), 8 | 4)), u"a{S}|b{US}");
}

TEST(RichTextSpanParser, ReverseConversion)
{
    const QFont regular = regularFont();
    QFont bold = regular;
    bold.setBold(true);
    QFont boldItalic = bold;
    boldItalic.setItalic(true);
    bool plain = true;

    StyledText text(QStringLiteral("ab"));
    text.setFont(regular, 0, 2);
    // The second call replaces the font on the first character only, so the order of the two calls
    // matters.
    text.setFont(bold, 0, 1);
    EXPECT_EQ(RichTextSpanParser::attributedStringToMarkup(text, regular, 0, &plain), uR"(\*a\*b)");
    EXPECT_FALSE(plain);

    text = StyledText(QStringLiteral("abc"));
    text.setFont(boldItalic, 0, 2);
    text.setFont(regular, 2, 1);
    // Escapes close in the reverse of the order they open in, which keeps the spans nested.
    EXPECT_EQ(RichTextSpanParser::attributedStringToMarkup(text, regular, 0, &plain),
              uR"(\/\*ab\*\/c)");

    // Backslashes are doubled only in markup; a plain string comes back as it is.
    text = StyledText(QStringLiteral(R"(a\b)"));
    text.setFont(regular, 0, 3);
    EXPECT_EQ(RichTextSpanParser::attributedStringToMarkup(text, regular, 0, &plain), uR"(a\b)");
    EXPECT_TRUE(plain);
    text.setUnderlineStyle(1, 2, 1);
    // The first two backslashes stand for the one in the text, and the third starts the escape
    // that opens the underline.
    EXPECT_EQ(RichTextSpanParser::attributedStringToMarkup(text, regular, 0, &plain),
              uR"(a\\\_b\_)");
    EXPECT_FALSE(plain);

    // Relative to a bold base: all bold is plain; all regular differs but spells no escape.
    text = StyledText(QStringLiteral("xy"));
    text.setFont(bold, 0, 2);
    EXPECT_EQ(RichTextSpanParser::attributedStringToMarkup(text, bold, 0, &plain), u"xy");
    EXPECT_TRUE(plain);
    text.setFont(regular, 0, 2);
    EXPECT_EQ(RichTextSpanParser::attributedStringToMarkup(text, bold, 0, &plain), u"xy");
    // The string is the same "xy" as for the bold text above, so this flag is the only sign that
    // the text differs from its base.
    EXPECT_FALSE(plain);
    // The same holds for base effects, whose bits differ from the state bits.
    text.setUnderlineStyle(1, 0, 2);
    EXPECT_EQ(RichTextSpanParser::attributedStringToMarkup(text, regular, 8, &plain), u"xy");
    EXPECT_TRUE(plain);

    EXPECT_EQ(RichTextSpanParser::attributedStringToMarkup(StyledText(), regular, 0, &plain),
              QString());
    EXPECT_TRUE(plain);
    // The flag is optional: a null pointer is accepted when the caller doesn't need it.
    EXPECT_EQ(RichTextSpanParser::attributedStringToMarkup(StyledText(), regular, 0, nullptr),
              QString());
}

TEST(RichTextSpanParser, ScriptLevelsAndStateBits)
{
    StyledText text(QStringLiteral("xyz"));
    // Markup knows one step up and one step down, so level 2 is written with the same single pair
    // as level 1 and its height is lost.
    text.setSuperscript(2, 0, 1);
    text.setSuperscript(-1, 1, 1);
    text.setStrikethroughStyle(1, 2, 1);
    AttributedStringParser parser(text, regularFont(), 0);
    parser.scanUsedEffects();
    // These are state bits, not the effect bits passed as arguments: 8 appears here although
    // nothing in the text is underlined.
    EXPECT_EQ(parser.emittedEffects(), 8 | 16 | 32);
    EXPECT_EQ(RichTextSpanParser::attributedStringToMarkup(text, regularFont(), 0, nullptr),
              uR"(\^x\^\`y\`\~z\~)");
}

TEST(RichTextSpanParser, AnyMarkupKeepsItsTextAndRoundTrips)
{
    // In the raw string each backslash counts, so three of the sixteen units are backslashes and
    // escapes come up often. The letter k names no escape, which brings in backslashes that have
    // to stay.
    const QString alphabet = QString::fromUtf8(R"(ab \\\*/_~^`k)") + QString::fromUtf8("ä😀");
    QRandomGenerator random(7);
    for (int round = 0; round < 1500; ++round) {
        QString markup;
        const int length = random.bounded(24);
        for (int i = 0; i < length; ++i)
            markup += alphabet.at(random.bounded(alphabet.size()));
        const StyledText styled = styledFromMarkup(markup);
        ASSERT_EQ(styled.string(), RichTextSpanParser::markupFilteredString(markup))
            << qPrintable(markup);
        // Escapes are removed, nothing else: every other character keeps its count.
        for (const QChar c : QStringView(u"abk ä")) {
            ASSERT_EQ(styled.string().count(c), markup.count(c)) << qPrintable(markup);
        }

        bool plain = false;
        const QString again
            = RichTextSpanParser::attributedStringToMarkup(styled, regularFont(), 0, &plain);
        // Plain text has to skip the round trip: a backslash in it was not doubled and could be
        // read as the start of an escape.
        if (plain) {
            // Plain text is handed back unescaped, to be kept as plain text.
            ASSERT_EQ(again, styled.string()) << qPrintable(markup);
            continue;
        }
        const StyledText restyled = styledFromMarkup(again);
        ASSERT_EQ(restyled.string(), styled.string()) << qPrintable(markup);
        // Looks are compared character by character, not markup with markup, because the new
        // markup may be shorter: the empty pair in "\*\*a\_b\_" leaves no trace in the styled
        // text.
        for (qsizetype i = 0; i < styled.length(); ++i)
            ASSERT_EQ(describeFormat(restyled.runAt(i).format),
                      describeFormat(styled.runAt(i).format))
                << qPrintable(markup) << " -> " << qPrintable(again) << " at " << i;
        // Markup written once is stable.
        ASSERT_EQ(RichTextSpanParser::attributedStringToMarkup(restyled, regularFont(), 0, nullptr),
                  again)
            << qPrintable(markup);
    }
}
