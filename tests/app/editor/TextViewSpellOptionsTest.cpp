/*
 * Drives real text views to check spelling, grammar and automatic correction, then reads back what
 * the views show. The switches live in the one TextViewSpellOptions instance and are stored in
 * UserDefaults, so the fixture clears both around a test. Underlines are read from the layout of
 * the first block, corrections from the plain text after simulated typing. The choice among
 * suggestions is tested apart from any view, as a function of a word and its guesses.
 */
#include "app/editor/text/TextViewSpellOptions.h"

#include "TestSupport.h"
#include "app/editor/text/AutomaticCorrection.h"
#include "app/editor/text/SpellingHighlighter.h"
#include "app/editor/text/TextViewEx.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/system/SpellChecker.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>

namespace {

struct SpellOptionsFixture : ::testing::Test
{
    SpellOptionsFixture() { reset(); }
    ~SpellOptionsFixture() override { reset(); }

    // Stored keys go first and the instance second, so the next instance() starts without saved
    // values. It runs before a test to drop what earlier tests left, and after it so that later
    // ones inherit nothing.
    static void reset()
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const char *key :
             {"continuousSpellChecking", "automaticSpellingCorrection", "grammarChecking"})
            defaults.removeObjectForKey(QString::fromLatin1(key));
        TextViewSpellOptions::resetInstance();
    }
};

// The underlined stretches of the first block, as (start, length); red for spelling, or the
// given colour.
QList<std::pair<int, int>> underlined(const QTextEdit &view, QColor colour = Qt::red)
{
    // A highlighter puts its formats on the block layout and not into the document, so
    // charFormat() does not show them. Matching the exact colour keeps spelling and grammar marks
    // apart.
    QList<std::pair<int, int>> ranges;
    const QTextBlock block = view.document()->firstBlock();
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline
            && range.format.underlineColor() == colour)
            ranges.append({range.start, range.length});
    return ranges;
}

SpellChecker &englishChecker()
{
    // Static because highlighters are handed its address. The underline tests need an en_US
    // dictionary in this directory.
    static SpellChecker checker({QStringLiteral("/usr/share/hunspell")});
    checker.setLanguage(QStringLiteral("en_US"));
    return checker;
}

} // namespace

TEST_F(SpellOptionsFixture, UnderlinesMisspelledWordsWithoutTouchingTheFormatting)
{
    QTextEdit view;
    auto *highlighter = new SpellingHighlighter(view.document(), &englishChecker());
    EXPECT_EQ(SpellingHighlighter::forTextEdit(&view), highlighter);
    // Positions count the text without tags, "Thiss is fine, realy": the first word fills 0 to 4
    // and the last one starts at 15.
    view.setHtml(QStringLiteral("<b>Thiss</b> is fine, <i>realy</i>"));
    EXPECT_EQ(underlined(view), (QList<std::pair<int, int>> {{0, 5}, {15, 5}}));
    // The bold run keeps its weight under the underline.
    QTextCursor cursor(view.document());
    // charFormat() describes the character before the cursor, so position 2 asks about the h of
    // Thiss.
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);

    highlighter->setEnabled(false);
    EXPECT_TRUE(underlined(view).isEmpty());
    highlighter->setEnabled(true);
    view.setPlainText(QStringLiteral("all words correct"));
    EXPECT_TRUE(underlined(view).isEmpty());
}

TEST_F(SpellOptionsFixture, OneSwitchReachesEveryRegisteredView)
{
    TextViewSpellOptions &options = TextViewSpellOptions::instance();
    EXPECT_TRUE(options.continuousSpellCheckEnabled());
    EXPECT_TRUE(options.automaticSpellingCorrectionEnabled());
    EXPECT_FALSE(options.grammarCheckingEnabled());

    QTextEdit note;
    auto inplace = std::make_unique<QTextEdit>();
    options.registerTextView(&note);
    options.registerTextView(&note);
    options.registerTextView(inplace.get());
    options.registerTextView(nullptr);
    EXPECT_EQ(options.activeTextViews().size(), 2);
    EXPECT_TRUE(TextViewSpellOptions::isContinuousSpellCheckingEnabled(&note));

    // Switching off in one view switches it off in the other.
    TextViewSpellOptions::toggleContinuousSpellChecking(inplace.get());
    EXPECT_FALSE(options.continuousSpellCheckEnabled());
    EXPECT_FALSE(TextViewSpellOptions::isContinuousSpellCheckingEnabled(&note));
    // Grammar starts off and correction starts on, so one toggle makes them true and false. One
    // view toggles and the other is asked, which shows the value is shared.
    TextViewSpellOptions::toggleGrammarChecking(&note);
    EXPECT_TRUE(TextViewSpellOptions::isGrammarCheckingEnabled(inplace.get()));
    TextViewSpellOptions::toggleAutomaticSpellingCorrection(&note);
    EXPECT_FALSE(TextViewSpellOptions::isAutomaticSpellingCorrectionEnabled(inplace.get()));

    // A destroyed view leaves the list by itself.
    inplace.reset();
    EXPECT_EQ(options.activeTextViews(), QList<QTextEdit *> {&note});
    options.unregisterTextView(&note);
    EXPECT_TRUE(options.activeTextViews().isEmpty());

    // After a restart continuous checking is on again; the two others keep the last value.
    TextViewSpellOptions::resetInstance();
    // The reset dropped the instance but not the stored keys. It is fetched anew because options
    // refers to the earlier instance.
    TextViewSpellOptions &restarted = TextViewSpellOptions::instance();
    EXPECT_TRUE(restarted.continuousSpellCheckEnabled());
    EXPECT_FALSE(restarted.automaticSpellingCorrectionEnabled());
    EXPECT_TRUE(restarted.grammarCheckingEnabled());
}

TEST_F(SpellOptionsFixture, GrammarMarksUnparsableEnglishSentencesInGreen)
{
    QTextEdit view;
    // The first sentence takes 23 characters and a space follows, so the second starts at 24; its
    // 22 characters include the full stop.
    view.setPlainText(QStringLiteral("The cat sat on the mat. Dogs barks loudly the."));
    // The text is already in the view, so the switches themselves have to bring the marks up to
    // date, without waiting for an edit.
    TextViewSpellOptions::setViewContinuousSpellChecking(&view, false);
    TextViewSpellOptions::setViewGrammarChecking(&view, true);
    // Grammar alone: no spelling underline, the second sentence in green.
    EXPECT_EQ(underlined(view, Qt::darkGreen), (QList<std::pair<int, int>> {{24, 22}}));
    EXPECT_TRUE(underlined(view).isEmpty());
    view.setPlainText(QStringLiteral("The cat sat on the mat. Shopping list"));
    EXPECT_TRUE(underlined(view, Qt::darkGreen).isEmpty());
    view.setPlainText(QStringLiteral("Dogs barks loudly the."));
    TextViewSpellOptions::setViewGrammarChecking(&view, false);
    EXPECT_TRUE(underlined(view, Qt::darkGreen).isEmpty());

    // Text in another language is not checked.
    SpellChecker german({fixturePath(QStringLiteral("spelling"))});
    german.setLanguage(QStringLiteral("xx_TEST"));
    QTextEdit other;
    // The first view marked this same sentence with spelling off and grammar on, so the checker's
    // language is what makes the difference.
    auto *highlighter = new SpellingHighlighter(other.document(), &german);
    highlighter->setEnabled(false);
    highlighter->setGrammarCheckingEnabled(true);
    other.setPlainText(QStringLiteral("Dogs barks loudly the."));
    EXPECT_TRUE(underlined(other, Qt::darkGreen).isEmpty());
}

TEST_F(SpellOptionsFixture, AutomaticCorrectionTakesOnlyAnUnambiguousSuggestion)
{
    // The cases fit one pattern: a sole guess is taken, as zip for zorp, and among several the one
    // with the same letters wins if no other has them. For teh that is the, since eh, tech and ten
    // differ in letters; for tset both test and sett qualify, so the result is empty. Upper and
    // lower case count as the same letter, as with monday.
    const struct
    {
        const char *word;
        QStringList guesses;
        const char *correction;
    } cases[] = {
        {"teh", {"the", "eh", "tech", "ten"}, "the"},
        {"recieve", {"receive", "relieve"}, "receive"},
        {"monday", {"Monday", "mondays"}, "Monday"},
        {"zorp", {"zip"}, "zip"},
        {"tset", {"test", "sett", "set"}, ""}, // two guesses of the same letters
        {"bnad", {"band", "bad", "brand"}, "band"},
        {"alot", {"a lot", "allot"}, ""}, // several words
        {"xqzt", {"exit", "quiz"}, ""},
        {"xqzt", {}, ""},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.word);
        EXPECT_EQ(AutomaticCorrection::unambiguousCorrection(QString::fromLatin1(testCase.word),
                                                             testCase.guesses),
                  QString::fromLatin1(testCase.correction));
    }
}

TEST_F(SpellOptionsFixture, AutomaticCorrectionReplacesAWordInOneUndoStepOutsideLinks)
{
    // More text follows the misspelled word in each case, which gives the view its chance to
    // correct it. The last four are Markdown link text, a code span, a web address and a mail
    // address, and must stay as typed.
    const struct
    {
        const char *typed;
        const char *result;
    } cases[] = {
        {"I recieve it", "I receive it"},           {"I recieve, then", "I receive, then"},
        {"see [recieve](x) ", "see [recieve](x) "}, {"see `recieve ` ", "see `recieve ` "},
        {"www.recieve.com ", "www.recieve.com "},   {"mail recieve@x.org ", "mail recieve@x.org "},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.typed);
        TextViewEx view;
        TextViewSpellOptions::setViewAutomaticSpellingCorrection(&view, true);
        QTest::keyClicks(&view, QString::fromLatin1(testCase.typed));
        EXPECT_EQ(view.toPlainText(), QString::fromLatin1(testCase.result));
    }

    TextViewEx view;
    TextViewSpellOptions::setViewAutomaticSpellingCorrection(&view, true);
    QTest::keyClicks(&view, QStringLiteral("I recieve "));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("I receive "));
    // One undo takes back the replacement alone: the misspelling returns and the typed space
    // stays.
    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("I recieve "));

    // A link in rich text is an anchor: left alone.
    TextViewEx linked;
    TextViewSpellOptions::setViewAutomaticSpellingCorrection(&linked, true);
    linked.setHtml(QStringLiteral("<a href=\"https://x.org/\">recieve</a>"));
    // This cursor is separate from the view's own, so moving it has no effect on typing until
    // setTextCursor() hands it over. The space then lands right behind the anchor.
    QTextCursor end(linked.document());
    end.movePosition(QTextCursor::End);
    linked.setTextCursor(end);
    QTest::keyClicks(&linked, QStringLiteral(" "));
    EXPECT_TRUE(linked.toPlainText().startsWith(QStringLiteral("recieve")));

    // Switched off: nothing changes.
    TextViewEx off;
    TextViewSpellOptions::setViewAutomaticSpellingCorrection(&off, false);
    QTest::keyClicks(&off, QStringLiteral("I recieve "));
    EXPECT_EQ(off.toPlainText(), QStringLiteral("I recieve "));
}
