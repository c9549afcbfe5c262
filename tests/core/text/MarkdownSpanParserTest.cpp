/*
 * Converts markdown to styled text and compares the outcome in the compact notation of describe(),
 * where runs are joined by "|" and looks stand in braces. Fixed tables cover pairing, base fonts,
 * effects and the choice of converter, and random input checks that conversion and filtering agree
 * on the text. The syntax option is state shared by the whole process, so the test that switches
 * it restores it at the end; otherwise later conversions could leave their markers in place.
 */
#include "core/text/MarkdownSpanParser.h"
#include "core/text/MarkdownSettingsNexus.h"
#include "core/text/TextFormatConverter.h"

#include "core/text/MarkupTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QFont regularFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 12);
}

// The colour is left invalid because describe() shows no colours; tests that care about colour
// look at the runs themselves.
QString markdown(const char *utf8, const QFont &font = regularFont(), unsigned effects = 0)
{
    return describe(MarkdownSpanParser::markdownToAttributedString(QString::fromUtf8(utf8), font,
                                                                   effects, QColor()));
}

} // namespace

TEST(MarkdownSpanParser, MarkerTable)
{
    // A marker pairs with the next one that can close it, even within a word, and both leave the
    // text. In "*a*b*" the first two pair up, and the third stays as a character because it has no
    // partner. A marker between spaces, as in "x * y", stays too. Two markers side by side form an
    // empty span: "**a**" loses all four and leaves an unstyled "a". In "^^x ,,y,,^^" the inner
    // subscript cancels the outer superscript, so "y" has no level.
    const struct
    {
        const char *text;
        const char *styled;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a*b*c", "a|b{B}|c"},
        {"snake_case_name", "snake|case{I}|name"},
        {"*a*b*", "a{B}|b*"},
        {"x * y", "x * y"},
        {"*a", "*a"},
        {"a*", "a*"},
        {"**a**", "a"},
        {"a ** b", "a  b"},
        {"*a **b*", "*a b*"},
        {"H^^2^^O", "H|2{^1}|O"},
        {"H,,2,,O", "H|2{^-1}|O"},
        {"a^b", "a^b"},
        {"1,2", "1,2"},
        {"~u~ ~~s~~", "u{U}| |s{S}"},
        {"~~~a~~~", "a{US}"},
        {"*a**b*", "ab{B}"},
        // Nested and interleaved spans of different types.
        {"*bold _both_ end*", "bold {B}|both{BI}| end{B}"},
        {"*a _b* c_", "a {B}|b{BI}| c{I}"},
        {"^^x ,,y,,^^", "x {^1}|y"},
        // A marker last in the text or before a line break closes like before a space.
        {"*ä⌘*\n😀", "ä⌘{B}|\n😀"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(markdown(c.text), QString::fromUtf8(c.styled)) << c.text;
}

TEST(MarkdownSpanParser, UsedTraitsAndEffectsShowOnlyInsideSpans)
{
    QFont bold = regularFont();
    bold.setBold(true);
    // Empty spans still count as used, so the bold base font gives way entirely.
    EXPECT_EQ(markdown("**a**", bold), u"a");
    // The text has a bold span, so bold marks only that span and "x" and "z" lose the bold of the
    // base font. Without a span, as in the next check, the base font applies to the whole text.
    EXPECT_EQ(markdown("x *y* z", bold), u"x |y{B}| z");
    EXPECT_EQ(markdown("x y", bold), u"x y{B}");
    EXPECT_EQ(markdown("~u~ v", regularFont(), 8), u"u{U}| v");
    // The effects are handled one by one: the underline (8) retreats to its span, while the
    // strike-through (4) has no span and stays on the whole text.
    EXPECT_EQ(markdown("~u~ v", regularFont(), 4 | 8), u"u{US}| v{S}");
    EXPECT_EQ(markdown("plain", regularFont(), 4 | 8), u"plain{US}");

    const StyledText coloured = MarkdownSpanParser::markdownToAttributedString(
        QStringLiteral("a *b*"), regularFont(), 0, Qt::red);
    ASSERT_TRUE(everyCharacterHasFont(coloured));
    for (const StyledText::Run &run : coloured.runs())
        EXPECT_EQ(StyledText::foregroundColor(run.format), QColor(Qt::red));
}

TEST(MarkdownSpanParser, PlainConversion)
{
    const StyledText empty
        = MarkdownSpanParser::plainTextAsAttributedString(QString(), regularFont(), 8, Qt::blue);
    // An empty result is an empty string but not a null one, and it carries no formats although
    // effects and a colour were passed.
    EXPECT_FALSE(empty.string().isNull());
    EXPECT_TRUE(empty.formats().isEmpty());

    // Bits 1 and 2 are ignored: bold reaches the text through the font only.
    const StyledText text = MarkdownSpanParser::plainTextAsAttributedString(
        QStringLiteral("*a*"), regularFont(), 1 | 2 | 8, Qt::blue);
    EXPECT_EQ(describe(text), u"*a*{U}");
    ASSERT_EQ(text.runs().size(), 1);
    EXPECT_EQ(StyledText::foregroundColor(text.runs().first().format), QColor(Qt::blue));
    EXPECT_EQ(StyledText::font(text.runs().first().format), regularFont());
}

TEST(MarkdownSpanParser, FilteredAndPlainText)
{
    EXPECT_EQ(MarkdownSpanParser::markdownFilteredString(QStringLiteral("a *b* c")), u"a b c");
    EXPECT_EQ(MarkdownSpanParser::markdownFilteredString(QStringLiteral("x * y")), u"x * y");
    EXPECT_EQ(MarkdownSpanParser::markdownFilteredString(QString()), QString());
    EXPECT_FALSE(MarkdownSpanParser::isPlainText(QStringLiteral("a *b* c")));
    // A marker without a partner styles nothing, so the text still counts as plain.
    EXPECT_TRUE(MarkdownSpanParser::isPlainText(QStringLiteral("*a")));
    EXPECT_TRUE(MarkdownSpanParser::isPlainText(QString()));
}

TEST(MarkdownSpanParser, ConverterTableByTextFormat)
{
    // One text holds both notations, so each converter gives a different result. As markdown, the
    // backslashes are ordinary characters and both pairs of asterisks make spans. Converter 1
    // changes nothing. Converter 2 takes the escaped pair as a span and keeps the bare asterisks.
    const QString text = QStringLiteral(R"(\*a\* *b*)");
    ASSERT_NE(textFormatConverter(0), nullptr);
    ASSERT_NE(textFormatConverter(1), nullptr);
    ASSERT_NE(textFormatConverter(2), nullptr);
    EXPECT_EQ(textFormatConverter(3), nullptr);
    EXPECT_EQ(textFormatConverter(-1), nullptr);
    EXPECT_EQ(describe(textFormatConverter(0)(text, regularFont(), 0, QColor())),
              uR"(\|a\{B}| |b{B})");
    EXPECT_EQ(describe(textFormatConverter(1)(text, regularFont(), 0, QColor())), text);
    EXPECT_EQ(describe(textFormatConverter(2)(text, regularFont(), 0, QColor())), u"a{B}| *b*");
}

TEST(MarkdownSpanParser, OptionFollowsUserDefaultAndPostsOnChange)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("markDownSyntaxEnabled");
    MarkdownSpanParser::initMarkdownSupport();
    EXPECT_TRUE(defaults.boolForKey(key));
    // The option reads as true although no user value exists, so the value comes from a default.
    EXPECT_FALSE(defaults.hasUserValue(key));

    int posts = 0;
    // The address of the counter identifies the observer, and the block refers to the same local
    // variable. It must be removed before the test returns, or a later post would write to a
    // variable that is gone.
    NotificationCenter::defaultCenter().addObserver(
        &posts, markdownSyntaxSupportChangedNotification, nullptr,
        [&posts](const Notification &) { ++posts; });

    // Writing the user default is enough: the option follows it and one notification is posted,
    // without a call to the setter.
    defaults.setBool(false, key);
    EXPECT_FALSE(MarkdownSettingsNexus::markDownSyntaxEnabled());
    EXPECT_EQ(posts, 1);
    // Off: every text is plain and converts unchanged.
    EXPECT_EQ(markdown("a*b*c"), u"a*b*c");
    EXPECT_EQ(MarkdownSpanParser::markdownFilteredString(QStringLiteral("a*b*c")), u"a*b*c");
    EXPECT_TRUE(MarkdownSpanParser::isPlainText(QStringLiteral("a*b*c")));

    // The option is off already, so setting it again posts nothing and the counter stays at 1.
    MarkdownSettingsNexus::instance().setMarkDownSyntaxEnabled(false);
    EXPECT_EQ(posts, 1);
    defaults.setBool(true, key);
    EXPECT_TRUE(MarkdownSettingsNexus::markDownSyntaxEnabled());
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(markdown("a*b*c"), u"a|b{B}|c");

    NotificationCenter::defaultCenter().removeObserver(&posts);
    defaults.removeObjectForKey(key);
    MarkdownSettingsNexus::resetInstance();
}

TEST(MarkdownSpanParser, AnyInputKeepsItsTextAndRemovesOnlyMarkers)
{
    const QString alphabet = QString::fromUtf8("ab *_~^, \n\tä😀");
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    QRandomGenerator random(5);
    for (int round = 0; round < 1500; ++round) {
        QString text;
        const int length = random.bounded(24);
        // The emoji takes two UTF-16 units and single units are picked, so halves of a surrogate
        // pair turn up as well.
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(alphabet.size()));
        const StyledText styled
            = MarkdownSpanParser::markdownToAttributedString(text, regularFont(), 12, Qt::black);
        const QString filtered = MarkdownSpanParser::markdownFilteredString(text);
        ASSERT_EQ(styled.string(), filtered) << qPrintable(text);
        ASSERT_TRUE(everyCharacterHasFont(styled) || filtered.isEmpty()) << qPrintable(text);
        // The filtered text is the source with some marker characters taken out.
        qsizetype j = 0;
        for (const QChar c : text) {
            // j counts the filtered characters matched so far. For "a*b*c", filtered to "abc", it
            // moves on at a, b and c and stands still at the asterisks. A source character that
            // doesn't match must be a marker, or real text was lost.
            if (j < filtered.size() && filtered.at(j) == c)
                ++j;
            else
                ASSERT_TRUE(QStringLiteral("*_~^,").contains(c)) << qPrintable(text);
        }
        // Characters left over here would mean that the filtered text holds something the source
        // does not.
        ASSERT_EQ(j, filtered.size()) << qPrintable(text);
    }
}
