/*
 * Hands addresses, local paths and image names to LinkOpeningPolicy and checks the outcome it
 * reports and whether anything was opened, asked or shown. The fixture takes the desktop's place:
 * the opener records URLs, alerts are answered from a prepared list in which 0 confirms and 1
 * cancels, and a delegate collects feedback messages. Files are really written to a temporary
 * folder, because the policy looks at their content, name and permissions. The last test runs the
 * actual desktop opener against a small launcher script placed first on PATH.
 */
#include "app/kit/LinkOpeningPolicy.h"

#include "app/ScriptedPresenters.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/ServiceFakes.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Localized.h"

#include "app/RecordingLinkOpener.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

struct LinkPolicyFixture : ::testing::Test
{
    LinkPolicyFixture() { FeedbackCenter::feedbackCenter().setDelegate(&feedback); }
    // The feedback center is shared by the whole process, so the delegate is taken out before the
    // member it points to is destroyed.
    ~LinkPolicyFixture() override { FeedbackCenter::feedbackCenter().setDelegate(nullptr); }

    QString makeFile(const QString &name, const QByteArray &content, bool executable = false)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // The permissions are set as a whole rather than added to, so the execute bit depends on
        // the argument alone. A second call with the same name overwrites the file.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        QFile::setPermissions(path, permissions);
        return path;
    }

    QTemporaryDir folder;
    RecordingLinkOpener opener;
    ScriptedAlertPresenter alerts;
    RecordingFeedbackDelegate feedback;
};

} // namespace

TEST_F(LinkPolicyFixture, WebAndMailAddressesOpenWithoutAsking)
{
    // The upper-case HTTPS shows that the scheme is compared without regard to case.
    for (const char *link :
         {"http://example.org/a", "HTTPS://example.org/b?q=1", "mailto:someone@example.org"}) {
        EXPECT_EQ(LinkOpeningPolicy::openLink(QString::fromLatin1(link)), LinkOpeningPolicy::Opened)
            << link;
    }
    EXPECT_EQ(opener.opened.size(), 3);
    EXPECT_TRUE(alerts.requests.isEmpty());

    opener.succeed = false;
    EXPECT_EQ(LinkOpeningPolicy::openLink(QStringLiteral("https://example.org")),
              LinkOpeningPolicy::Failed);
    // The opener still fails at this point, so Invalid instead of Failed shows that these
    // addresses are turned down before the opener is asked.
    for (const char *link : {"", "   ", "no scheme here", "relative/path.txt", "http://exa mple"}) {
        EXPECT_EQ(LinkOpeningPolicy::openLink(QString::fromLatin1(link)),
                  LinkOpeningPolicy::Invalid)
            << link;
    }
}

TEST_F(LinkPolicyFixture, LocalFilesOpenOnlyWhenTheyExistAndCannotRun)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        bool executable;
        bool program;
    };
    // One sign is enough to count as a program. picture.png has only the execute bit, install.sh
    // only its suffix, script only the leading #!, and Setup.EXE is recognised although its suffix
    // is in upper case. The ELF text is split in two because E would otherwise be read as another
    // hex digit of \x7f.
    const Case cases[] = {
        {"notes.txt", "plain", false, false},
        {"paper.pdf", "%PDF-1.4", false, false},
        {"tool",
         "\x7f"
         "ELF",
         true, true},
        {"picture.png", "not really", true, true}, // an execute bit is enough
        {"launcher.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", false, true},
        {"install.sh", "echo hi", false, true},
        {"script", "#!/bin/sh\necho hi\n", false, true},
        {"Setup.EXE", "MZ", false, true},
    };
    for (const Case &c : cases) {
        const QString path = makeFile(QString::fromLatin1(c.name), c.content, c.executable);
        EXPECT_EQ(LinkOpeningPolicy::isProgram(path), c.program) << c.name;
        // Cleared for each file, so that the counts below speak of this one alone.
        opener.opened.clear();
        alerts.requests.clear();
        alerts.answers = {AlertAnswer {1}}; // Cancel, when asked
        const auto outcome = LinkOpeningPolicy::openLink(QUrl::fromLocalFile(path).toString());
        if (c.program) {
            EXPECT_EQ(outcome, LinkOpeningPolicy::Declined) << c.name;
            EXPECT_TRUE(opener.opened.isEmpty()) << c.name;
            ASSERT_EQ(alerts.requests.size(), 1) << c.name;
            // The question has to name the file that is about to run.
            EXPECT_TRUE(alerts.requests.first().messageText.contains(path)) << c.name;
        } else {
            EXPECT_EQ(outcome, LinkOpeningPolicy::Opened) << c.name;
            EXPECT_EQ(opener.opened, QList<QUrl> {QUrl::fromLocalFile(path)}) << c.name;
            EXPECT_TRUE(alerts.requests.isEmpty()) << c.name;
        }
    }

    // A harmless name that links to a program is judged by the program.
    const QString program = folder.filePath(QStringLiteral("tool"));
    // `tool` is still in the folder from the loop above; this adds a symbolic link to it.
    const QString alias = folder.filePath(QStringLiteral("readme.txt"));
    ASSERT_TRUE(QFile::link(program, alias));
    EXPECT_TRUE(LinkOpeningPolicy::isProgram(alias));

    // Confirmed, the program is handed over; a missing file never is.
    opener.opened.clear();
    alerts.answers = {AlertAnswer {0}};
    EXPECT_EQ(LinkOpeningPolicy::openLocalFile(program), LinkOpeningPolicy::Opened);
    EXPECT_EQ(opener.opened.size(), 1);
    opener.opened.clear();
    // An absolute path without a scheme is taken as a local file, so the answer is NotFound, while
    // a relative path has no folder to start from and is Invalid.
    EXPECT_EQ(LinkOpeningPolicy::openLink(folder.filePath(QStringLiteral("gone.txt"))),
              LinkOpeningPolicy::NotFound);
    EXPECT_EQ(LinkOpeningPolicy::openLocalFile(QStringLiteral("relative.txt")),
              LinkOpeningPolicy::Invalid);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(LinkPolicyFixture, OtherSchemesAskFirst)
{
    // Answers are used up in order: the first attempt is cancelled and the second confirmed. Two
    // requests in the end mean that each attempt asked.
    alerts.answers = {AlertAnswer {1}, AlertAnswer {0}};
    const QString link = QStringLiteral("ssh://host.example/");
    EXPECT_EQ(LinkOpeningPolicy::openLink(link), LinkOpeningPolicy::Declined);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(LinkOpeningPolicy::openLink(link), LinkOpeningPolicy::Opened);
    EXPECT_EQ(opener.opened, QList<QUrl> {QUrl(link)});
    ASSERT_EQ(alerts.requests.size(), 2);
    EXPECT_TRUE(alerts.requests.first().messageText.contains(link));
}

TEST_F(LinkPolicyFixture, TheImageStoreOpensOnlyHashNamedPictures)
{
    CustomImageStore store(folder.path());
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    const QString path = store.customImageFilePath(hash);
    ASSERT_FALSE(path.isEmpty());
    // Written under the name the store itself gives for the hash, so the lookup finds it in the
    // same folder.
    makeFile(QFileInfo(path).fileName(), "png");

    EXPECT_EQ(LinkOpeningPolicy::showImageFromAssets(store, hash), LinkOpeningPolicy::Opened);
    EXPECT_EQ(opener.opened, QList<QUrl> {QUrl::fromLocalFile(path)});
    opener.opened.clear();

    // A valid name is exactly 40 lower-case hex digits. The list breaks this by case, by path
    // characters, by length (39 and 41) and by a final g. The last name keeps the rule but has no
    // file, and all get the same answer.
    const QString refused[] = {
        hash.toUpper(),
        QStringLiteral("../../../../bin/sh"),
        hash.left(39),
        hash + QLatin1Char('0'),
        QStringLiteral("0123456789abcdef0123456789abcdef0123456g"),
        QStringLiteral("fedcba9876543210fedcba9876543210fedcba98"), // well formed, missing
    };
    for (const QString &name : refused) {
        feedback.shown.clear();
        EXPECT_EQ(LinkOpeningPolicy::showImageFromAssets(store, name), LinkOpeningPolicy::NotFound)
            << name.toStdString();
        ASSERT_EQ(feedback.shown.size(), 1);
        EXPECT_EQ(feedback.shown.first()->title(), localized("file_not_found"));
        EXPECT_EQ(feedback.shown.first()->state(), 2u);
    }
    EXPECT_TRUE(opener.opened.isEmpty());
}

// The desktop opener goes through xdg-open; a stand-in on PATH records its arguments and exits
// with the code the case asks for. A launcher that finds no handler (exit 3) must be reported.
TEST_F(LinkPolicyFixture, TheDesktopOpenerReportsALauncherThatFindsNoHandler)
{
    const QByteArray savedPath = qgetenv("PATH");
    // The folder comes first, so its xdg-open is found before an installed one; the rest of the
    // path stays usable.
    qputenv("PATH", QFile::encodeName(folder.path()) + ':' + savedPath);
    // Restores PATH also when a failed ASSERT leaves the test early.
    const auto restorePath = qScopeGuard([&savedPath] { qputenv("PATH", savedPath); });
    struct Case
    {
        int exitCode;
        const char *address;
        bool reported;
    };
    for (const Case &c : {Case {0, "https://example.org/a b?q=1", false},
                          Case {3, "mailto:someone@example.org", true}}) {
        // The script writes its arguments to the file `args`, one per line, and then exits with
        // the code of the case.
        makeFile(QStringLiteral("xdg-open"),
                 QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"") + QFile::encodeName(folder.path())
                     + "/args\"\nexit " + QByteArray::number(c.exitCode) + "\n",
                 true);
        feedback.shown.clear();
        DesktopLinkOpener desktop;
        QSignalSpy finished(&desktop, &DesktopLinkOpener::finished);
        const QUrl url(QString::fromUtf8(c.address));
        // True says only that the launcher was started, since it also holds for the case that ends
        // with exit code 3. The result arrives later with the finished signal.
        EXPECT_TRUE(desktop.openUrl(url)) << c.address;
        ASSERT_TRUE(finished.wait(10000)) << c.address;
        EXPECT_EQ(finished.first().at(1).toBool(), !c.reported) << c.address;
        QFile args(folder.filePath(QStringLiteral("args")));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        // A single line means a single argument, and it is the encoded form: the space in "a b"
        // arrives as %20.
        EXPECT_EQ(args.readAll(), url.toEncoded() + '\n') << c.address;
        ASSERT_EQ(feedback.shown.size(), c.reported ? 1 : 0) << c.address;
        if (c.reported) {
            EXPECT_EQ(feedback.shown.first()->title(), localized("cannot_open_linked_document"));
            EXPECT_TRUE(feedback.shown.first()->message().contains(url.toDisplayString()));
        }
    }
}
