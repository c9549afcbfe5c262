#include "app/editor/TextViewSpellOptions.h"
#include "app/editor/SpellingHighlighter.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/system/SpellChecker.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>

namespace {

struct SpellOptionsFixture : ::testing::Test
{
    SpellOptionsFixture() { reset(); }
    ~SpellOptionsFixture() override { reset(); }

    static void reset()
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const char *key :
             {"continuousSpellChecking", "automaticSpellingCorrection", "grammarChecking"})
            defaults.removeObjectForKey(QString::fromLatin1(key));
        TextViewSpellOptions::resetInstance();
    }
};

// The underlined stretches of the first block, as (start, length).
QList<std::pair<int, int>> underlined(const QTextEdit &view)
{
    QList<std::pair<int, int>> ranges;
    const QTextBlock block = view.document()->firstBlock();
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            ranges.append({range.start, range.length});
    return ranges;
}

SpellChecker &englishChecker()
{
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
    view.setHtml(QStringLiteral("<b>Thiss</b> is fine, <i>realy</i>"));
    EXPECT_EQ(underlined(view), (QList<std::pair<int, int>> {{0, 5}, {15, 5}}));
    // The bold run keeps its weight under the underline.
    QTextCursor cursor(view.document());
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
    TextViewSpellOptions &restarted = TextViewSpellOptions::instance();
    EXPECT_TRUE(restarted.continuousSpellCheckEnabled());
    EXPECT_FALSE(restarted.automaticSpellingCorrectionEnabled());
    EXPECT_TRUE(restarted.grammarCheckingEnabled());
}
