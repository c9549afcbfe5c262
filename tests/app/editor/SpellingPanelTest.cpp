/*
 * Drives the spelling panel as a user would, with a checker that loads the en_US dictionary: a
 * misspelled word goes in, guesses and a suggested correction come out, and the buttons emit
 * requests that signal spies catch. The close observer and clearing the panel follow.
 */
#include "app/editor/text/SpellingPanel.h"

#include "platform/system/SpellChecker.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Returns null when no button has exactly this text, so renaming a button in the panel means
// changing the callers too.
QPushButton *button(QWidget &panel, const QString &text)
{
    for (QPushButton *candidate : panel.findChildren<QPushButton *>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

} // namespace

TEST(SpellingPanelTest, OffersGuessesAndHandsOnTheChosenCorrection)
{
    SpellChecker checker({QStringLiteral("/usr/share/hunspell")});
    ASSERT_TRUE(checker.setLanguage(QStringLiteral("en_US")));
    SpellingPanelWindow panel(&checker);
    QSignalSpy changes(&panel, &SpellingPanelWindow::changeRequested);
    QSignalSpy ignores(&panel, &SpellingPanelWindow::ignoreRequested);
    QSignalSpy finds(&panel, &SpellingPanelWindow::findNextRequested);

    panel.updateSpellingPanelWithMisspelledWord(QStringLiteral("sentance"));
    auto *guesses = panel.findChild<QListWidget *>();
    ASSERT_NE(guesses, nullptr);
    ASSERT_GT(guesses->count(), 0);
    // The first guess becomes the correction without a click.
    EXPECT_EQ(panel.correction(), guesses->item(0)->text());
    // Picking another guess, or typing, sets the correction.
    panel.findChild<QLineEdit *>()->setText(QStringLiteral("sentence"));
    button(panel, QStringLiteral("Change"))->click();
    button(panel, QStringLiteral("Ignore"))->click();
    button(panel, QStringLiteral("Find Next"))->click();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().first().toString(), QStringLiteral("sentence"));
    ASSERT_EQ(ignores.size(), 1);
    // Ignore carries the misspelled word as it was given, while Change carries the edited
    // correction.
    EXPECT_EQ(ignores.first().first().toString(), QStringLiteral("sentance"));
    EXPECT_EQ(finds.size(), 1);

    // Closing tells the observer once; another owner cannot remove it.
    int closed = 0;
    int owner = 0;
    int stranger = 0;
    panel.setCloseObserver(&owner, [&closed] { ++closed; });
    // The owner's address is the key for removal. A different address leaves the observer in
    // place, so closing still counts 1.
    panel.removeCloseObserver(&stranger);
    panel.orderFront();
    EXPECT_TRUE(panel.isPanelVisible());
    panel.closePanel();
    EXPECT_FALSE(panel.isPanelVisible());
    EXPECT_EQ(closed, 1);

    panel.updateSpellingPanelWithMisspelledWord(QString());
    EXPECT_EQ(guesses->count(), 0);
    EXPECT_TRUE(panel.correction().isEmpty());
}
