/*
 * Checks how a typed name becomes a single path component, first on the formatter alone and then
 * through the dialog built on it. A finished string is cleaned as a whole, while a string still
 * being typed is only filtered for forbidden characters, so the two stages accept different text.
 * The modal cases queue a script before each run; it acts as the user while the dialog is open,
 * and the run then returns the cleaned name or a null string.
 */
#include "app/kit/FileNameDialog.h"

#include "app/ScriptedPresenters.h"
#include "app/kit/FileNameFormatter.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(FileNameDialogTest, NamesComeBackAsOneCleanPathComponent)
{
    // A null answer also matches an empty result, because QString compares the two as equal.
    struct Case
    {
        const char *name;
        QString typed;
        QString answer;
    };
    // White space inside a name shrinks to one space, while forbidden characters and NUL vanish
    // without leaving one. So "a\tb" gives "a b", but "../a/b\c" loses its separators and leading
    // dots and gives "abc". A name of 100 letters is cut to 70.
    const QList<Case> cases = {
        {"plain", QStringLiteral("Plans 2027"), QStringLiteral("Plans 2027")},
        {"dots and spaces around", QStringLiteral(" .report. "), QStringLiteral("report")},
        {"only dots and spaces", QStringLiteral(" . .. "), QString()},
        {"dot", QStringLiteral("."), QString()},
        {"dot dot", QStringLiteral(".."), QString()},
        {"two spaces inside", QStringLiteral("a  b"), QStringLiteral("a b")},
        {"tab inside", QStringLiteral("a\tb"), QStringLiteral("a b")},
        {"line end inside", QStringLiteral("a\nb"), QStringLiteral("a b")},
        {"separators", QStringLiteral("../a/b\\c"), QStringLiteral("abc")},
        {"the nine", QStringLiteral("x<>:\"/\\|?*y"), QStringLiteral("xy")},
        {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("ab")},
        {"extension kept", QStringLiteral("Plan.ovmx"), QStringLiteral("Plan.ovmx")},
        {"long", QString(100, QLatin1Char('x')), QString(70, QLatin1Char('x'))},
        {"empty", QString(), QString()},
    };
    FileNameFormatter formatter;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(FileNameFormatter::normalizeString(test.typed), test.answer);
        QString object;
        QString error;
        // The conversion succeeds even when nothing is left of the name, so a caller must check
        // for an empty result itself.
        EXPECT_TRUE(formatter.getObjectValue(&object, test.typed, &error));
        EXPECT_EQ(object, test.answer);
        // The error text only reports that cleaning changed something: "Plans 2027" leaves it
        // empty, " .report. " fills it. Both strings are declared inside the loop, so no message
        // carries over from the case before.
        EXPECT_EQ(error.isEmpty(), test.answer == test.typed);
    }
    // A value that is not text gives a null string, which isNull tells apart from an empty one.
    EXPECT_TRUE(formatter.stringForObjectValue(42).isNull());
    EXPECT_EQ(formatter.editingStringForObjectValue(QStringLiteral("Plan.ovmx")),
              QStringLiteral("Plan.ovmx"));
    // Only the last extension is hidden, so a dot within the name survives: "Plan.v2.ovmx" is
    // edited as "Plan.v2".
    formatter.setSuppressExtension(true);
    EXPECT_EQ(formatter.editingStringForObjectValue(QStringLiteral("Plan.v2.ovmx")),
              QStringLiteral("Plan.v2"));
}

TEST(FileNameDialogTest, InvalidCharactersDisappearAsTheyAreTypedOrPasted)
{
    FileNameFormatter formatter;
    QString replacement;
    QString error;
    // Outer spaces pass at this stage although normalizeString would strip them. Refusing them
    // here would make "a b" impossible to type, since it is "a " for a moment.
    EXPECT_TRUE(formatter.isPartialStringValid(QStringLiteral(" a b "), &replacement, &error));
    EXPECT_FALSE(formatter.isPartialStringValid(QStringLiteral("x:y*z"), &replacement, &error));
    EXPECT_EQ(replacement, QStringLiteral("xyz"));
    EXPECT_EQ(error, FileNameFormatter::InvalidCharactersError);

    FileNameDialog dialog(FileNameDialog::NewMindMap, QString());
    QLineEdit *field = dialog.fileNameEdit();
    dialog.show();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("a/b"));
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    // Home and Right put the cursor between the two letters. The refused colon must leave it
    // there: the hyphen typed next has to give "a-b", and a cursor thrown to the end would give
    // "ab-".
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClicks(field, QStringLiteral(":"));
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    QTest::keyClicks(field, QStringLiteral("-"));
    EXPECT_EQ(field->text(), QStringLiteral("a-b"));
    field->clear();
    // A paste brings several forbidden characters in one change, where typing brings them one at a
    // time.
    QApplication::clipboard()->setText(QStringLiteral("x:y*z"));
    field->paste();
    EXPECT_EQ(field->text(), QStringLiteral("xyz"));
}

TEST(FileNameDialogTest, OkWantsANameAndTheDialogAnswersItOrNothingWhenClosed)
{
    ScriptedModalDialogPresenter dialogs;
    // Only dots and spaces: OK stays disabled and Return keeps the dialog open.
    dialogs.scripts.append([](ModalDialog *shown) {
        // The script is handed the base class. The unchecked cast holds because the run that plays
        // this script shows a FileNameDialog.
        auto *dialog = static_cast<FileNameDialog *>(shown);
        EXPECT_EQ(dialog->windowTitle(), localized("action_new_mindmap"));
        EXPECT_EQ(dialog->fileNameEdit()->placeholderText(), localized("file_name_title"));
        QTest::keyClicks(dialog->fileNameEdit(), QStringLiteral(" . "));
        EXPECT_FALSE(dialog->okButton()->isEnabled());
        QTest::keyClick(dialog->fileNameEdit(), Qt::Key_Return);
        EXPECT_FALSE(dialog->modalStopped());
        // These keys follow the " . " already in the field, so the answer "report" also shows that
        // the dots and spaces before the name are dropped.
        QTest::keyClicks(dialog->fileNameEdit(), QStringLiteral("report. "));
        EXPECT_TRUE(dialog->okButton()->isEnabled());
        QTest::keyClick(dialog->fileNameEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(FileNameDialog::selectNewFileName(FileNameDialog::NewMindMap),
              QStringLiteral("report"));

    // Rename shows the name with its extension; Cancel answers nothing.
    dialogs.scripts.append([](ModalDialog *shown) {
        auto *dialog = static_cast<FileNameDialog *>(shown);
        EXPECT_EQ(dialog->windowTitle(), localized("file_dialog_rename_title"));
        EXPECT_EQ(dialog->fileNameEdit()->text(), QStringLiteral("Plan.ovmx"));
        EXPECT_TRUE(dialog->okButton()->isEnabled());
        dialog->cancelButton()->click();
    });
    // The null string marks a cancelled dialog, even though the field held a valid name.
    EXPECT_TRUE(FileNameDialog::selectNewFileName(FileNameDialog::RenameMindMap,
                                                  QStringLiteral("Plan.ovmx"))
                    .isNull());

    dialogs.scripts.append([](ModalDialog *shown) {
        auto *dialog = static_cast<FileNameDialog *>(shown);
        EXPECT_EQ(dialog->windowTitle(), localized("folder_dialog_rename_title"));
        EXPECT_EQ(dialog->messageLabel()->text(), localized("folder_name_title"));
        dialog->fileNameEdit()->setText(QStringLiteral("Archive"));
        dialog->okButton()->click();
    });
    EXPECT_EQ(
        FileNameDialog::selectNewFileName(FileNameDialog::RenameFolder, QStringLiteral("Old")),
        QStringLiteral("Archive"));

    // Escape closes it with its closed code, 0.
    dialogs.scripts.append([](ModalDialog *shown) {
        EXPECT_EQ(shown->windowTitle(), localized("action_add_folder"));
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    // Run directly, because selectNewFileName hands back only a name and would hide the code.
    FileNameDialog dialog(FileNameDialog::NewFolder, QStringLiteral("New"));
    EXPECT_EQ(dialog.runModal(), 0);
}
