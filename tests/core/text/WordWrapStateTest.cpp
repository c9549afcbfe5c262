/*
 * Checks how text is cut into paragraphs and break units, how units are laid into lines for a
 * given width, and how a wrap state passes the result back to an element. Real font metrics are
 * replaced by a fixed cell for each character, so expected splits can be worked out by hand. The
 * wrapParagraph helper runs paragraphs without an element, while the last two tests go through
 * WordWrapState and count how often the element's text is replaced.
 */
#include "core/text/WordWrapState.h"
#include "core/text/ParagraphParser.h"
#include "core/text/WordWrappableElement.h"

#include <gtest/gtest.h>

namespace {

// Every character is 10 points wide and lines are 20 points high, so splits are exact.
QSizeF fixedAdvanceSize(const QString &string)
{
    // An empty string still splits into one empty line, so it measures 0 by 20; "abc\nde" measures
    // 30 by 40.
    qsizetype widest = 0;
    const QStringList lines = string.split(u'\n');
    for (const QString &line : lines)
        widest = std::max(widest, line.size());
    return QSizeF(10.0 * widest, 20.0 * lines.size());
}

class FixedAdvanceMeasurer : public TextSizeProvider
{
public:
    QSizeF calcTextSize(const QString &string) const override { return fixedAdvanceSize(string); }
};

class FakeElement : public WordWrappableElement
{
public:
    explicit FakeElement(const QString &text)
        : m_text(text)
    { }

    QString text() const override { return m_text; }
    QSizeF calcTextSize(const QString &string) const override { return fixedAdvanceSize(string); }
    QSizeF textSize() const override { return fixedAdvanceSize(m_text); }
    QSizeF minTextSize() const override { return QSizeF(30, 30); }
    void applyWrappedText(const QString &text) override
    {
        m_text = text;
        // Counts calls, not changes, so a test can tell that a repeated width never reached the
        // element.
        ++applied;
    }
    bool isWordWrapping() const override { return true; }

    int applied = 0;

private:
    QString m_text;
};

QString wrapParagraph(const QString &text, int width, bool optimize = false)
{
    // The paragraphs receive its address, so it is declared before them and outlives them.
    FixedAdvanceMeasurer measurer;
    const auto paragraphs = ParagraphParser::splitParagraphs(text);
    QStringList result;
    for (const auto &paragraph : paragraphs) {
        paragraph->setTextSizeProvider(&measurer);
        paragraph->calculateWrapRange();
        result.append(paragraph->convertWrapWidthToBreaks(width, optimize));
    }
    // The join adds one line feed only; the blank line in "a\n\nb" has to come from the second
    // paragraph's own result.
    return result.join(u'\n');
}

} // namespace

TEST(WordWrapState, WrappableTexts)
{
    // "abcdef" has six characters but no place to break, and "a b" has a place but only three
    // characters. A full-width stop counts as a place.
    const struct
    {
        const char *text;
        bool wrappable;
    } cases[] = {
        {"abcde", false},       {"abcdef", false},  {"abc def", true},
        {"abc,def", true},      {"abc\ndef", true}, {"abc;de", true},
        {"日本語。日本", true}, {"a b", false},     {"日本語日本語", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WordWrapState::isTextWrappable(QString::fromUtf8(c.text)), c.wrappable) << c.text;
}

TEST(WordWrapState, ParagraphsBlankLinesAndListItems)
{
    // The run of empty and space-only lines acts as one separator, while the single line feed
    // before "d" stays inside the second paragraph.
    auto paragraphs = ParagraphParser::splitParagraphs(QStringLiteral("a\n\n \n\nb c\nd"));
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_FALSE(paragraphs[0]->lfPrefix());
    EXPECT_TRUE(paragraphs[1]->lfPrefix());
    EXPECT_EQ(paragraphs[1]->words(), QStringList({"b ", "c ", "d"}));

    paragraphs
        = ParagraphParser::splitParagraphs(QStringLiteral("- a\n1. b\ncont\n1.5 kg\n12.\n+x"));
    // "1.5 kg" and "+x" open no paragraph because no space follows their marker, yet the point in
    // "1.5" still ends a unit.
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_TRUE(paragraphs[0]->fixedFirstWord());
    EXPECT_EQ(paragraphs[1]->words(), QStringList({"1. ", "b ", "cont ", "1.", "5 ", "kg"}));
    EXPECT_TRUE(paragraphs[2]->fixedFirstWord());
    EXPECT_EQ(paragraphs[2]->words(), QStringList({"12. ", "+x"}));
}

TEST(WordWrapState, BreakUnits)
{
    // Leading spaces vanish, trailing ones stay with their unit, and punctuation ends a unit even
    // without a space after it.
    EXPECT_EQ(TextParagraph(QStringLiteral("  one,  two;three.four")).words(),
              QStringList({"one,  ", "two;", "three.", "four"}));
    // A line feed after full-width punctuation disappears; any other one becomes a space.
    EXPECT_EQ(TextParagraph(QString::fromUtf8("日本。\n語、\n漢\n字")).words(),
              QStringList({QString::fromUtf8("日本。"), QString::fromUtf8("語、"),
                           QString::fromUtf8("漢 "), QString::fromUtf8("字")}));
    EXPECT_TRUE(TextParagraph(QStringLiteral(" \n ")).isEmpty());
    EXPECT_EQ(TextParagraph(QStringLiteral(", ,")).words(), QStringList({", ", ","}));
}

TEST(WordWrapState, GreedyLineSplits)
{
    // The limit is inclusive: "aaa bbb" needs 70, so it fits at 70 and breaks at 69. The space
    // after it at the line's end is not counted.
    const struct
    {
        const char *text;
        int width;
        const char *wrapped;
    } cases[] = {
        {"aaa bbb ccc dd", 75, "aaa bbb\nccc dd"},
        {"aaa bbb ccc dd", 70, "aaa bbb\nccc dd"},
        {"aaa bbb ccc dd", 69, "aaa\nbbb\nccc dd"},
        {"a\nb", 1000, "a b"},
        // A unit wider than the width stands alone and overflows.
        {"abcdefghij k", 50, "abcdefghij\nk"},
        {"one, two", 40, "one,\ntwo"},
        // A list marker stays with the unit after it.
        {"- abcdefgh ij", 20, "- abcdefgh\nij"},
        {"- a\n1. b", 1000, "- a\n1. b"},
        {"a\n\n\nb", 1000, "a\n\nb"},
        {"\nabc def", 40, "\nabc\ndef"},
        {"\nabc", 10, "\nabc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wrapParagraph(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.wrapped))
            << c.text << " at " << c.width;
}

TEST(WordWrapState, BalancingEvensLinesWithoutAddingLines)
{
    // Greedy lines hold 14 and 2 characters; balancing moves "cccc" down and gives 9 and 7.
    EXPECT_EQ(wrapParagraph(QStringLiteral("aaaa bbbb cccc dd"), 140), u"aaaa bbbb cccc\ndd");
    EXPECT_EQ(wrapParagraph(QStringLiteral("aaaa bbbb cccc dd"), 140, true), u"aaaa bbbb\ncccc dd");
    EXPECT_EQ(wrapParagraph(QStringLiteral("aaaa bbbb"), 1000, true), u"aaaa bbbb");
    const QString text = QStringLiteral("one two three four five six seven eight nine ten");
    // The longest words have five letters and need 50, so no unit overflows even at 60.
    for (int width : {60, 90, 130, 200, 300}) {
        const QStringList greedy = wrapParagraph(text, width).split(u'\n');
        const QStringList balanced = wrapParagraph(text, width, true).split(u'\n');
        EXPECT_EQ(balanced.size(), greedy.size()) << width;
        EXPECT_EQ(balanced.join(u' '), text);
        auto longest = [](const QStringList &lines) {
            qsizetype result = 0;
            for (const QString &line : lines)
                result = std::max(result, line.size());
            return result;
        };
        EXPECT_LE(longest(balanced), longest(greedy)) << width;
    }
}

TEST(WordWrapState, WrapWidthDrivesTheElementText)
{
    FakeElement element(QStringLiteral("aaa bbb ccc dd"));
    WordWrapState state(&element);
    EXPECT_EQ(state.minTextWidth(), 30);
    // The starting width is that of the unwrapped text, 14 characters, so setting 140 below
    // applies nothing.
    EXPECT_EQ(state.wrapWidth(), 140);
    // Units keep their trailing spaces and are joined with one more.
    EXPECT_EQ(state.maxWrapWith(), 170);
    EXPECT_EQ(state.minWrapWith(), 30);

    state.setWrapWidth(140);
    EXPECT_EQ(element.applied, 0);
    state.setWrapWidth(75);
    EXPECT_EQ(element.text(), u"aaa bbb\nccc dd");
    EXPECT_EQ(element.applied, 1);
    state.setWrapWidth(75);
    EXPECT_EQ(element.applied, 1);

    // Below the minimum text width every unit gets a line of its own.
    state.setWrapWidth(5);
    EXPECT_EQ(state.wrapWidth(), 30);
    EXPECT_EQ(element.text(), u"aaa\nbbb\nccc\ndd");

    // A negative width is stored as -1 and leaves the element's text alone.
    state.setWrapWidth(-7);
    EXPECT_EQ(state.wrapWidth(), -1);
    EXPECT_EQ(element.applied, 2);

    // The state keeps the text it was made for: a wide width joins the lines again.
    state.setWrapWidth(1000, true);
    EXPECT_TRUE(state.optimizeWidth());
    EXPECT_EQ(element.text(), u"aaa bbb ccc dd");
}

TEST(WordWrapState, WidestUnitBoundsTheNarrowestWidth)
{
    FakeElement element(QStringLiteral("a bb\n\nlongestunit c"));
    WordWrapState state(&element);
    // The second paragraph decides: "longestunit " and "c" joined by one more space make 14
    // characters.
    EXPECT_EQ(state.maxWrapWith(), 140);
    // The minimum stays at 30 although "longestunit" alone needs 110, so that unit overflows.
    EXPECT_EQ(state.minWrapWith(), 30);
    // Zero, unlike a negative width, is applied.
    state.setWrapWidth(0);
    EXPECT_EQ(element.text(), u"a\nbb\n\nlongestunit\nc");

    FakeElement empty(QString {});
    WordWrapState emptyState(&empty);
    emptyState.setWrapWidth(100);
    EXPECT_EQ(empty.applied, 0);
}
