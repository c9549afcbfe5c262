/*
 * Checks the sharing options view and the service that passes the exported files on. The view
 * tests work through its controls and through the user defaults: commitState stores the choices,
 * and restoreState in a second view has to bring them back. The service tests start by replacing
 * the program finder and starter, then let real scripts run as processes, whose exit code arrives
 * only after performWithItems has returned. What the user would notice is read from recorders for
 * opened links, alerts and notifications. The defaults and the hooks are shared by the whole
 * process, so the fixture resets them around each test.
 */
#include "app/panels/MailOptionsViewController.h"

#include "app/RecordingLinkOpener.h"
#include "app/ScriptedPresenters.h"
#include "app/panels/SharingService.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/ServiceFakes.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Removes the stored choices before a test, because a view restored from an earlier test's
// defaults would not start with its own. The program hooks are cleared afterwards: they are
// static, and the lambdas installed here capture locals of the test by reference, so a hook left
// behind would refer to variables that are gone.
class MailOptionsViewControllerTest : public ::testing::Test
{
protected:
    MailOptionsViewControllerTest()
    {
        for (const QString &key : {MailOptionsViewController::FormatsDefaultsKey,
                                   MailOptionsViewController::QualityDefaultsKey,
                                   MailOptionsViewController::TransparentDefaultsKey})
            UserDefaults::standardUserDefaults().removeObjectForKey(key);
    }
    ~MailOptionsViewControllerTest() override
    {
        SharingService::setProgramFinderForTesting(nullptr);
        SharingService::setProgramStarterForTesting(nullptr);
    }
};

} // namespace

TEST_F(MailOptionsViewControllerTest, StartsWithPdfAndKeepsTheChoices)
{
    // A selection size of 0 x 0 means that nothing is selected; the second view below gets 100 x
    // 50 and so can offer the selection range.
    MailOptionsViewController view(QSizeF(800, 600), QSizeF(0, 0));
    QPushButton ok;
    view.setOkButton(&ok);
    view.restoreState();
    // The set holds one bit per format, at the position of the format's code: 2 is 1 << 1, PDF
    // alone.
    EXPECT_EQ(view.exportFormats(), ExportFormatSet(2));
    EXPECT_EQ(view.selectedImageQuality(), 2);
    EXPECT_FALSE(view.transparentBackground());
    EXPECT_TRUE(ok.isEnabled());
    // The PNG controls show only with PNG; no selection keeps the selection radio off.
    EXPECT_TRUE(view.qualityPopup()->isHidden());
    EXPECT_FALSE(view.rangeSelectionRadio()->isEnabled());
    EXPECT_EQ(MailOptionsViewController::sharingServiceIdentifier(*view.selectedService()),
              SharingService::ComposeEmailIdentifier);

    view.checkBoxForFormat(ExportFormatPNG)->click();
    view.checkBoxForFormat(ExportFormatOPML)->click();
    // The popup index is not the stored quality: index 2 comes back below as quality 4 with a
    // scale factor of 2.0, whereas the untouched popup gave quality 2.
    view.qualityPopup()->setCurrentIndex(2);
    view.transparentCheck()->click();
    EXPECT_FALSE(view.qualityPopup()->isHidden());
    EXPECT_FALSE(view.rangeSelectionRadio()->isEnabled());
    view.commitState();

    MailOptionsViewController again(QSizeF(800, 600), QSizeF(100, 50));
    again.restoreState();
    // PDF was already ticked and the two clicks added PNG and OPML, which makes 2 + 4 + 128 = 134.
    EXPECT_EQ(again.exportFormats(), ExportFormatSet((1 << 1) | (1 << 2) | (1 << 7)));
    EXPECT_EQ(again.selectedImageQuality(), 4);
    EXPECT_DOUBLE_EQ(again.imageScaleFactor(), 2.0);
    EXPECT_TRUE(again.transparentBackground());
    EXPECT_TRUE(again.rangeSelectionRadio()->isEnabled());

    // Unchecking every format disables OK.
    QPushButton okAgain;
    again.setOkButton(&okAgain);
    again.setExportFormats(0);
    EXPECT_FALSE(okAgain.isEnabled());
    // Only OPML (no selection range) turns the whole-map radio back on.
    again.setExportFormats(ExportFormatSet(1) << ExportFormatOPML);
    EXPECT_FALSE(again.rangeSelectionRadio()->isEnabled());
    EXPECT_TRUE(again.rangeMindMapRadio()->isChecked());
}

// Every format with a share box shows it under its title and is stored and restored as its
// bit; a format without one answers no box and is never chosen.
TEST_F(MailOptionsViewControllerTest, EveryShareableFormatHasItsBoxAndItsBit)
{
    MailOptionsViewController view(QSizeF(800, 600), QSizeF(100, 50));
    const QList<const ExportFormatDescription *> shareable = shareableExportFormats();
    // Collects the bits of the formats that have a box. The last check of this test compares it
    // with what is left of a set in which all bits are on.
    ExportFormatSet all = 0;
    for (const ExportFormatDescription &format : exportFormatTable()) {
        SCOPED_TRACE(format.extension);
        QCheckBox *box = view.checkBoxForFormat(format.code);
        if (!shareable.contains(&format)) {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), localized(format.titleKey));
        all = includeExportFormat(all, format.code);
    }
    // The boxes come in the order of the formats that have one.
    const QList<QCheckBox *> boxes
        = view.findChildren<QCheckBox *>(QString(), Qt::FindDirectChildrenOnly);
    // The view may have further check boxes among its direct children, such as the one for
    // transparency, so the list can be longer than the formats. Just the leading entries are
    // compared.
    ASSERT_GE(boxes.size(), shareable.size());
    for (qsizetype i = 0; i < shareable.size(); ++i)
        EXPECT_EQ(boxes.at(i), view.checkBoxForFormat(shareable.at(i)->code)) << i;

    for (const ExportFormatDescription *format : shareable) {
        SCOPED_TRACE(format->extension);
        // One format at a time is stored, restored and committed again, so a bit that lands on the
        // wrong box or gets lost on the way back cannot be masked by another format.
        const ExportFormatSet one = includeExportFormat(0, format->code);
        UserDefaults::standardUserDefaults().setInteger(
            qint64(one), MailOptionsViewController::FormatsDefaultsKey);
        MailOptionsViewController restored(QSizeF(800, 600), QSizeF(100, 50));
        restored.restoreState();
        EXPECT_EQ(restored.exportFormats(), one);
        EXPECT_TRUE(restored.checkBoxForFormat(format->code)->isChecked());
        restored.commitState();
        EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(
                      MailOptionsViewController::FormatsDefaultsKey),
                  qint64(one));
    }
    // A stored bit without a box (TIFF's) is dropped; the others are kept.
    view.setExportFormats(~ExportFormatSet(0));
    EXPECT_EQ(view.exportFormats(), all);
}

TEST_F(MailOptionsViewControllerTest, OkIsOffForABitmapOverTheLimit)
{
    // 40,000 x 20,000 points: 3.2e9 bytes at 1x fits, 7.2e9 at 1.5x does not.
    MailOptionsViewController view(QSizeF(40000, 20000), QSizeF(100, 100));
    QPushButton ok;
    view.setOkButton(&ok);
    view.restoreState();
    view.checkBoxForFormat(ExportFormatPNG)->click();
    EXPECT_TRUE(ok.isEnabled());
    // Index 1 is 1.5x, which scales both sides: 60,000 x 30,000 pixels at four bytes each are the
    // 7.2e9 bytes that go over the limit.
    view.qualityPopup()->setCurrentIndex(1);
    view.imageFormatChanged();
    EXPECT_FALSE(ok.isEnabled());
    // The line break shows that the label has gained a second line beside the size, so the user
    // gets more than a disabled button.
    EXPECT_TRUE(view.sizeLabel()->text().contains(QLatin1Char('\n')));

    // The selection is small enough; a format without the picture is fine too.
    view.rangeSelectionRadio()->click();
    EXPECT_TRUE(ok.isEnabled());
    view.rangeMindMapRadio()->click();
    EXPECT_FALSE(ok.isEnabled());
    // This click unticks PNG and leaves PDF, so OK comes back although the whole map, still the
    // chosen range, is as large as before.
    view.checkBoxForFormat(ExportFormatPNG)->click();
    EXPECT_TRUE(ok.isEnabled());
}

TEST_F(MailOptionsViewControllerTest, SharingServicesStartTheMailerOrShowTheFolder)
{
    // The opener is not passed to the service; it receives the links opened while it exists, and
    // its succeed flag decides whether opening works.
    RecordingLinkOpener opener;
    QStringList started;
    SharingService::setProgramStarterForTesting(
        [&](const QString &program, const QStringList &args,
            const std::function<void(bool)> &finished) {
            started = QStringList(program) + args;
            // Reports success before returning, so the outcome is settled inside performWithItems
            // and the checks need no event loop.
            finished(true);
        });
    // The names hold a space, a # and a leading dash. They have to arrive as whole arguments with
    // their full path, so that none is split, cut off as a link fragment or read as an option.
    const QStringList files
        = {QStringLiteral("/tmp/share/Map #1.pdf"), QStringLiteral("/tmp/share/-dash.png")};

    SharingService::setProgramFinderForTesting(
        [](const QString &name) { return QStringLiteral("/usr/bin/") + name; });
    EXPECT_TRUE(SharingService(SharingService::ComposeEmail).performWithItems(files));
    EXPECT_EQ(started,
              QStringList({QStringLiteral("/usr/bin/xdg-email"), QStringLiteral("--attach"),
                           files[0], QStringLiteral("--attach"), files[1]}));
    EXPECT_TRUE(opener.opened.isEmpty());

    // Without the program: an empty message and the folder with the files.
    started.clear();
    SharingService::setProgramFinderForTesting([](const QString &) { return QString(); });
    EXPECT_TRUE(SharingService(SharingService::ComposeEmail).performWithItems(files));
    EXPECT_TRUE(started.isEmpty());
    // Both files lie in the same folder, which is opened once and not once per file. The message
    // goes first and carries no attachment.
    EXPECT_EQ(opener.opened,
              QList<QUrl>({QUrl(QStringLiteral("mailto:")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/share"))}));

    opener.opened.clear();
    EXPECT_TRUE(SharingService(SharingService::ShowInFolder).performWithItems(files));
    EXPECT_EQ(opener.opened, QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/tmp/share"))}));
    // With an opener that fails, ShowInFolder has nothing else to try, so the call itself answers
    // false and fills in the error.
    opener.succeed = false;
    Error error;
    EXPECT_FALSE(SharingService(SharingService::ShowInFolder).performWithItems(files, &error));
    EXPECT_FALSE(error.isNull());
}

TEST_F(MailOptionsViewControllerTest, FilesNoMailProgramTookAreShownAndTheUserIsToldWhere)
{
    // A stand-in for xdg-email that exits as the real one does: 0 when a mail program took the
    // message, 3 when it found none.
    QTemporaryDir bin;
    const QString shared = bin.filePath(QStringLiteral("share.AbC123"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const QStringList files = {shared + QStringLiteral("/Map.pdf")};
    for (const int exitCode : {3, 0}) {
        SCOPED_TRACE(exitCode);
        // The exit code is part of the file name, so the search for the process below can tell
        // this round's program from the other one.
        const QString program = bin.filePath(QStringLiteral("xdg-email-%1").arg(exitCode));
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(exitCode).toUtf8());
        // Closed before it is run: Linux refuses to execute a file that is still open for writing,
        // and buffered text might not have reached the disk.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Only the finder is replaced. The starter stays the real one, so an actual process runs
        // and its exit code is what decides the outcome.
        SharingService::setProgramFinderForTesting(
            [&program](const QString &) { return program; });
        RecordingLinkOpener opener;
        ScriptedAlertPresenter alerts;
        // True for both exit codes: the answer says that the program was started. That no mail
        // program took the files becomes known on exit and is then told by an alert.
        EXPECT_TRUE(SharingService(SharingService::ComposeEmail).performWithItems(files));
        // The service is done once its program has exited and been let go.
        QPointer<QProcess> running;
        // The launcher is a direct child of the application object. The QPointer turns null when
        // the process object is deleted, which ends the wait; if it is already gone, the wait ends
        // at once.
        for (QProcess *process : QCoreApplication::instance()->findChildren<QProcess *>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (process->program() == program)
                running = process;
        }
        EXPECT_TRUE(QTest::qWaitFor([&running] { return !running; }, 60000));
        if (exitCode == 0) {
            EXPECT_TRUE(alerts.requests.isEmpty());
            EXPECT_TRUE(opener.opened.isEmpty());
        } else {
            ASSERT_EQ(alerts.requests.size(), 1);
            EXPECT_TRUE(alerts.requests.first().informativeText.contains(shared));
            EXPECT_EQ(opener.opened, QList<QUrl>({QUrl::fromLocalFile(shared)}));
        }
    }
}

// With no file manager and no mail program (stand-ins for xdg-open and xdg-email that exit 3, as
// the real ones do when they find nothing), each way of sharing ends in one alert naming the
// folder, never in a notification about a linked document.
TEST_F(MailOptionsViewControllerTest, NoFileManagerGivesOnlyTheAlertThatNamesTheFolder)
{
    QTemporaryDir bin;
    for (const char *name : {"xdg-open", "xdg-email"}) {
        QFile script(bin.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 3\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + savedPath);
    // A guard and not a plain call at the end, because a failing ASSERT returns from the test
    // early and the changed PATH would then reach later tests.
    const auto restorePath = qScopeGuard([&savedPath] { qputenv("PATH", savedPath); });
    RecordingFeedbackDelegate feedback;
    FeedbackCenter::feedbackCenter().setDelegate(&feedback);
    // The delegate is a local object. This guard is declared after it and so runs first, which
    // keeps the shared center from pointing to a destroyed recorder.
    const auto restoreFeedback
        = qScopeGuard([] { FeedbackCenter::feedbackCenter().setDelegate(nullptr); });
    const QString shared = bin.filePath(QStringLiteral("share.XyZ789"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const QStringList files = {shared + QStringLiteral("/Map.pdf")};

    const struct
    {
        SharingService::Kind kind;
        const char *title;
    } cases[] = {{SharingService::ComposeEmail, "share_not_taken_title"},
                 {SharingService::ShowInFolder, "share_folder_not_shown_title"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        ScriptedAlertPresenter alerts;
        // The recorder of notifications serves both cases, so it is emptied here; the alert
        // presenter is new in each round.
        feedback.shown.clear();
        EXPECT_TRUE(SharingService(c.kind).performWithItems(files));
        ASSERT_TRUE(QTest::qWaitFor([&alerts] { return !alerts.requests.isEmpty(); }, 60000));
        // Every launcher has exited and been let go.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return QCoreApplication::instance()
                    ->findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)
                    .isEmpty();
            },
            60000));
        // Gives events still waiting in the queue a chance to run, so that a second alert or a
        // late notification would be there before the counting starts.
        QCoreApplication::processEvents();
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_EQ(alerts.requests.first().messageText, localized(c.title));
        EXPECT_TRUE(alerts.requests.first().informativeText.contains(shared));
        EXPECT_TRUE(feedback.shown.isEmpty());
    }
}
