#include "app/ScriptedPresenters.h"
#include "platform/foundation/UserDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(PresentersTest, RegisteredPresentersReplaceTheQtOnesForTheirLifetime)
{
    // Kept for the comparison after the inner scope, whose end destroys the scripted presenters
    // and must bring this one back.
    AlertPresenter *standardAlerts = AlertPresenter::presenter();
    {
        ScriptedAlertPresenter alerts;
        alerts.answers.append({1, true});
        ScriptedFilePanelPresenter panels;
        panels.answers.append({QStringLiteral("/tmp/a.ovmx")});
        RecordingMenuPresenter menus;

        AlertRequest request;
        request.messageText = QStringLiteral("<b>not markup</b>");
        request.buttons = {QStringLiteral("Save"), QStringLiteral("Cancel")};
        const AlertAnswer answer = AlertPresenter::presenter()->runAlert(request, nullptr);
        EXPECT_EQ(answer.button, 1);
        EXPECT_TRUE(answer.suppressed);
        // The only queued answer went to the first run. With none left the alert answers -1, and
        // the request is still recorded, hence two of them below.
        EXPECT_EQ(AlertPresenter::presenter()->runAlert(request, nullptr).button, -1);
        ASSERT_EQ(alerts.requests.size(), 2);

        EXPECT_EQ(FilePanelPresenter::presenter()->runPanel({}, nullptr),
                  QStringList {QStringLiteral("/tmp/a.ovmx")});
        // An empty list is what a cancelled panel gives, and also what the scripted one gives once
        // its answers run out.
        EXPECT_TRUE(FilePanelPresenter::presenter()->runPanel({}, nullptr).isEmpty());

        QMenu menu;
        MenuPresenter::presenter()->popUpMenu(&menu, QPoint(3, 4));
        // The recording presenter notes the menu and its position without opening it, so no popup
        // is left to block the test.
        EXPECT_FALSE(menu.isVisible());
        ASSERT_EQ(menus.menus.size(), 1);
        EXPECT_EQ(menus.positions.first(), QPoint(3, 4));
    }
    EXPECT_EQ(AlertPresenter::presenter(), standardAlerts);
}

TEST(PresentersTest, QtAlertShowsEveryTextPlainAndStartsTheCheckBoxAsAsked)
{
    AlertRequest request;
    request.messageText = QStringLiteral("<b>title</b>");
    request.informativeText = QStringLiteral("<img src=\"x.png\">notes");
    request.buttons = {QStringLiteral("Go"), QStringLiteral("Later")};
    request.suppressionText = QStringLiteral("Keep checking");
    request.suppressionChecked = true;

    QList<Qt::TextFormat> formats;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QMessageBox *box = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<QMessageBox *>(widget);
                candidate && candidate->isVisible())
                box = candidate;
        }
        ASSERT_NE(box, nullptr);
        // Labels without text, such as one holding only an icon, are left out, so that exactly the
        // title and the informative text are counted.
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                formats.append(label->textFormat());
        }
        // Read before it is cleared: the first value proves the box starts checked, and the
        // cleared one must come back as suppressed being false.
        checked = box->checkBox() && box->checkBox()->isChecked();
        box->checkBox()->setChecked(false);
        // The button is found by its text because a message box may order its buttons by platform.
        // The answer 1 is the place of "Later" in the request, not in the box.
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("Later"))
                button->click();
        }
    });
    const AlertAnswer answer = AlertPresenter::presenter()->runAlert(request, nullptr);
    EXPECT_EQ(answer.button, 1);
    EXPECT_FALSE(answer.suppressed);
    EXPECT_TRUE(checked);
    EXPECT_EQ(formats, QList<Qt::TextFormat>({Qt::PlainText, Qt::PlainText}));
}

TEST(PresentersTest, AlertsShowTheEndsOfAnOverlongNameAndCutOverlongTexts)
{
    // The name has 200,015 characters, yet the whole message must stay under 200. The cut falls in
    // the middle, so the folder, the file's ending and the sentence around the name remain
    // readable.
    const QString name = QStringLiteral("/maps/") + QString(200000, QLatin1Char('n'))
        + QStringLiteral("-end.ovmx");
    AlertRequest request;
    request.messageText = QStringLiteral("“%1” could not be opened.").arg(name);
    // One word of 50,000 letters is followed by 22,000 characters of short words. Shortening the
    // long word alone could not bring the text under 5,000, so the text as a whole must be cut
    // too, and it then ends in an ellipsis.
    request.informativeText = QStringLiteral("Short reason. ") + QString(50000, QLatin1Char('w'))
        + QStringLiteral(" and ") + QStringLiteral("many words ").repeated(2000);
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The texts are copied before closing, since the box need not outlive the run.
        shown = {box->text(), box->informativeText()};
        box->close();
    });
    AlertPresenter::presenter()->runAlert(request, nullptr);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_LT(shown.at(0).size(), 200);
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("“/maps/nnn")));
    EXPECT_TRUE(shown.at(0).endsWith(QStringLiteral("nnn-end.ovmx” could not be opened.")));
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("…")));
    EXPECT_LT(shown.at(1).size(), 5000);
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("Short reason. www")));
    EXPECT_TRUE(shown.at(1).endsWith(QStringLiteral("…")));
    // Ordinary texts are shown as they are.
    request.messageText = QStringLiteral("“Trip.ovmx” could not be opened.");
    request.informativeText = QStringLiteral("The file is empty.");
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = {box->text(), box->informativeText()};
        box->close();
    });
    AlertPresenter::presenter()->runAlert(request, nullptr);
    EXPECT_EQ(shown, QStringList({request.messageText, request.informativeText}));
}

TEST(PresentersTest, ATextFieldInAnAlertTakesTheTypingAndReturnAnswersTheDefaultButton)
{
    // The test owns the field and reads it after the alert has ended, so the run must not delete
    // it along with the box.
    QLineEdit field;
    AlertRequest request;
    request.messageText = QStringLiteral("Title");
    request.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    request.accessoryView = &field;
    QWidget *focused = nullptr;
    // Looked at once the alert has settled, after anything it does on showing.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            QMessageBox *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Keys go to whatever holds the focus, not to the field by name, so the text arrives
            // only if the alert gave the field the focus.
            focused = box->focusWidget();
            QTest::keyClicks(focused, QStringLiteral("Plan"));
            QTest::keyClick(focused, Qt::Key_Return);
        });
    });
    const AlertAnswer answer = AlertPresenter::presenter()->runAlert(request, nullptr);
    EXPECT_EQ(focused, &field);
    EXPECT_EQ(field.text(), QStringLiteral("Plan"));
    // No default button was asked for, so Return in the field answers the first one.
    EXPECT_EQ(answer.button, 0);
}

TEST(PresentersTest, ASavePanelGivesTheChosenTypesExtension)
{
    QTemporaryDir folder;
    FilePanelRequest request;
    request.mode = FilePanelRequest::Save;
    request.directory = folder.path();
    request.fileName = QStringLiteral("Trip.pdf");
    request.nameFilters = {QStringLiteral("PDF (*.pdf)"), QStringLiteral("TIFF (*.tiff *.tif)"),
                           QStringLiteral("Text (*.txt)")};
    // The type is an index into nameFilters, and the first pattern of that filter gives the
    // extension: type 1 lists *.tiff before *.tif, so "Trip.pdf" becomes "Trip.tiff". An extension
    // already there is replaced, not added to, so "notes.txt" becomes "notes.tiff". With no type
    // chosen, "plain" takes the first filter and becomes "plain.pdf".
    const struct
    {
        const char *typed; // null: the proposed name stays
        int type; // the type chosen in the panel, -1 for none
        const char *written;
    } cases[] = {
        {"plain", -1, "plain.pdf"},
        {nullptr, 1, "Trip.tiff"},
        {"notes.txt", 1, "notes.tiff"},
        {"plain", 2, "plain.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // These are the object names inside Qt's own file dialog. A native dialog has no such
            // children, so the check below would stop there.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            ASSERT_TRUE(edit && types);
            if (c.typed)
                edit->setText(QString::fromLatin1(c.typed));
            if (c.type >= 0) {
                // As the user picks it from the list.
                types->setCurrentIndex(c.type);
                // Setting the index from code does not emit the signals for a choice made by the
                // user, so both are sent by hand for code that listens to them.
                Q_EMIT types->activated(c.type);
                Q_EMIT types->textActivated(types->currentText());
            }
            // QFileDialog declares accept as protected, but it is public in QDialog. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
        });
        const QStringList chosen = FilePanelPresenter::presenter()->runPanel(request, nullptr);
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(QFileInfo(chosen.first()).fileName(), QString::fromLatin1(c.written));
    }
}

TEST(PresentersTest, PanelsStartBesideTheMapOrInTheDocumentsAndExportsWhereTheLastOneWent)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString lastExportKey = QStringLiteral("FilePanel.LastExportFolder");
    // An export folder stored earlier would decide where the first export below starts.
    defaults.removeObjectForKey(lastExportKey);
    QTemporaryDir mapFolder;
    QTemporaryDir exportFolder;
    // Temporary folders may be reached through symbolic links, so both sides of a comparison are
    // resolved to the real path.
    const auto canonical = [](const QString &path) {
        return QFileInfo(path).canonicalFilePath();
    };
    // The folder the panel shows; then it is cancelled, or the given file is chosen.
    const auto startsIn = [&](const FilePanelRequest &request, const QString &choice) {
        QString shown;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Read before a file is selected, because choosing one in another folder moves the
            // dialog there.
            shown = canonical(dialog->directory().absolutePath());
            if (choice.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(choice);
            static_cast<QDialog *>(dialog)->accept();
        });
        FilePanelPresenter::presenter()->runPanel(request, nullptr);
        return shown;
    };
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be named but not exist on disk; the home folder then takes its
    // place.
    const QString fallback = canonical(QFileInfo(documents).isDir() ? documents : QDir::homePath());

    FilePanelRequest save;
    save.mode = FilePanelRequest::Save;
    save.nameFilters = {QStringLiteral("Mind Maps (*.ovmx)")};
    save.fileName = QStringLiteral("Trip.ovmx");
    EXPECT_EQ(startsIn(save, {}), fallback); // a new map
    save.directory = mapFolder.path();
    EXPECT_EQ(startsIn(save, {}), canonical(mapFolder.path()));

    // Both requests use the Save mode, so only the filters and the file name set an export apart
    // from saving the map.
    FilePanelRequest exporting;
    exporting.mode = FilePanelRequest::Save;
    exporting.nameFilters = {QStringLiteral("PDF (*.pdf)")};
    exporting.fileName = QStringLiteral("Trip.pdf");
    EXPECT_EQ(startsIn(exporting, {}), fallback);
    // The cancelled export must not be remembered: if it were, the next one would start in the
    // fallback folder and not beside the map.
    exporting.directory = mapFolder.path();
    EXPECT_EQ(startsIn(exporting, exportFolder.filePath(QStringLiteral("Trip.pdf"))),
              canonical(mapFolder.path()));
    // The request still names the map's folder, but the folder of the last accepted export now
    // comes first.
    EXPECT_EQ(startsIn(exporting, {}), canonical(exportFolder.path()));
    // Saving the map still starts beside it.
    EXPECT_EQ(startsIn(save, {}), canonical(mapFolder.path()));
    defaults.removeObjectForKey(lastExportKey);
}

// Return goes to the button that has the focus, as the user presses it: the default one asked
// for (Cancel, where the first button destroys something), else the first.
TEST(PresentersTest, ReturnAnswersTheButtonMadeTheDefault)
{
    AlertRequest request;
    request.messageText = QStringLiteral("Delete “Plan.ovmx”?");
    request.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
    // -1 asks for no particular default, so index 0, "Delete", is expected; 1 asks for "Cancel".
    for (const qsizetype chosen : {qsizetype(-1), qsizetype(1)}) {
        SCOPED_TRACE(chosen);
        request.defaultButton = chosen;
        QString focused;
        QTimer::singleShot(0, [&] {
            // The second timer runs a turn of the event loop later, once the focus has settled
            // after showing.
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                // Without a focused widget the key goes to the box itself. The recorded name then
                // stays empty and the last comparison fails, even if the right button was
                // answered.
                QWidget *target = box->focusWidget() ? box->focusWidget() : box;
                if (auto *button = qobject_cast<QPushButton *>(target))
                    focused = button->text();
                QTest::keyClick(target, Qt::Key_Return);
            });
        });
        const qsizetype expected = chosen < 0 ? 0 : chosen;
        EXPECT_EQ(AlertPresenter::presenter()->runAlert(request, nullptr).button, expected);
        EXPECT_EQ(focused, request.buttons.at(expected));
    }
}

TEST(PresentersTest, AnAlertShownWithoutWaitingStaysUntilDismissed)
{
    AlertRequest request;
    request.style = AlertRequest::Critical;
    request.messageText = QStringLiteral("<b>“a.vym”</b> could not be opened.");
    AlertPresenter::presenter()->showAlert(request, nullptr);
    // Back at once, and nothing is blocked behind it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The box must delete itself after its button is clicked, so a guarded pointer watches it
    // where a plain one would dangle.
    QPointer<QMessageBox> box;
    int shown = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<QMessageBox *>(widget);
            candidate && candidate->isVisible()) {
            box = candidate;
            ++shown;
        }
    }
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), request.messageText);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // The request names no buttons, yet the alert needs one to be dismissed with.
    ASSERT_EQ(box->buttons().size(), 1);
    box->buttons().first()->click();
    // The deletion may come only after control returns to the event loop, so the test keeps that
    // loop running for a limited time until the pointer turns null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }));
}
