/*
 * Runs the update check against a local HTTP server and asserts what it parses, shows, opens and
 * stores. The fixture puts a manual clock, a fixed running version, a feedback recorder and the
 * server's address into state that outlives a single test, and takes them out again afterwards.
 * Parser tests hand XML straight to analyzeUpdateData, while the others start a check, let the
 * event loop turn until its callback fires and then read the recorded alerts, feedback items,
 * opened links and server requests. The stored due date is checked throughout, because it shows
 * whether a check counted as done.
 */
#include "app/shell/RetailVersionUpdateChecker.h"

#include "app/RecordingLinkOpener.h"
#include "app/ScriptedPresenters.h"
#include "app/shell/LoopbackHttpServer.h"
#include "app/shell/VersionInfoUtils.h"
#include "core/model/FeedbackCenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// In seconds, the unit of TimeInterval, so the 21-day interval used below is 1,814,400.
constexpr double day = 86400.0;

// Keeps the notifications that the feedback center passes on and ignores progress. The shared
// pointers keep each item alive, so a test can still read its title, message and state after the
// check has ended.
class RecordingFeedback : public FeedbackProgressDelegate
{
public:
    void startProgress(double, const QString &) override { }
    void progress(double, const QString &) override { }
    void endProgress() override { }
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item, double) override
    {
        items.append(item);
    }
    QList<std::shared_ptr<FeedbackItem>> items;
};

// Wraps version elements in the root element the parser asks for. An empty argument gives a
// well-formed file that lists no versions.
QByteArray versionsFile(const QByteArray &versions)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<versions>\n" + versions + "</versions>\n";
}

// Builds one version element with the notes "Change 1" to "Change n", each on its own indented
// line. The expected results carry no indentation, so the parser has to trim every note. With a
// count of 0 the changes element holds only white space.
QByteArray version(const char *major, const char *minor, const char *release, int noteCount)
{
    QByteArray notes;
    for (int note = 1; note <= noteCount; ++note)
        notes += "    Change " + QByteArray::number(note) + "\n";
    // The first literal is made a QByteArray so that each + joins bytes; two plain char pointers
    // cannot be added.
    return QByteArray("<version major=\"") + major + "\" minor=\"" + minor + "\" release=\""
        + release + "\">\n  <changes>\n" + notes + "  </changes>\n</version>\n";
}

// The checker, the feedback center and the version info hold pointers or values set here, so
// whatever SetUp installs must be matched by a reset in TearDown.
class RetailVersionUpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The standard defaults are shared, so values left by an earlier run could otherwise
        // decide whether a check is enabled or due.
        clearKeys();
        RetailVersionUpdateChecker::setClock(&clock);
        // All version comparisons in these tests are against 2.10.3430.
        VersionInfoUtils::setInfoDictionaryForTesting(
            {{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.10")},
             {QStringLiteral("CFBundleVersion"), QStringLiteral("2.10.3430")}});
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
        // If the server cannot listen, set-up ends here and the test body is skipped, but TearDown
        // still runs.
        ASSERT_TRUE(server.listen());
        defaults().setString(server.url(QStringLiteral("/versions.xml")),
                             RetailVersionUpdateChecker::VersionsUrlKey);
    }

    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the delegate and the clock
        // are detached while they still exist.
        FeedbackCenter::feedbackCenter().setDelegate(nullptr);
        VersionInfoUtils::setInfoDictionaryForTesting({});
        RetailVersionUpdateChecker::setClock(nullptr);
        clearKeys();
    }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    // Removing a key differs from storing false: without a stored choice the automatic check
    // counts as enabled, and without a due date it is treated as a first launch.
    static void clearKeys()
    {
        for (const QString &key : {RetailVersionUpdateChecker::AutoCheckUpdatesKey,
                                   RetailVersionUpdateChecker::NextUpdateCheckDueKey,
                                   RetailVersionUpdateChecker::VersionsUrlKey,
                                   RetailVersionUpdateChecker::DownloadPageUrlKey})
            defaults().removeObjectForKey(key);
    }

    // Reads the stored due date back as seconds. A missing value gives an invalid QDateTime and so
    // nullopt, which keeps "never scheduled" apart from any real time.
    static std::optional<TimeInterval> dueDate()
    {
        const QDateTime date = defaults()
                                   .objectForKey(RetailVersionUpdateChecker::NextUpdateCheckDueKey)
                                   .toDateTime();
        if (!date.isValid())
            return std::nullopt;
        return timeIntervalSinceReferenceDate(date);
    }

    // Stores a date object, the form dueDate() reads. QDateTime keeps whole milliseconds, which is
    // why the tests compare due dates with a tolerance of 0.001 instead of exactly.
    void setDueDate(TimeInterval date)
    {
        defaults().setObject(dateWithTimeIntervalSinceReferenceDate(date),
                             RetailVersionUpdateChecker::NextUpdateCheckDueKey);
    }

    // Runs one download to its end; the event loop turns until the check has been handled.
    void runCheck(bool manual)
    {
        bool finished = false;
        RetailVersionUpdateChecker::runUpdateCheck(manual, [&finished] { finished = true; });
        // Returns as soon as the callback has fired and gives up after 30 seconds. ASSERT macros
        // need a function returning void, so this helper cannot hand back a result.
        ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 30000));
    }

    // Calls the parser without any network. The list starts empty, but the flag is the caller's,
    // so a value that the parser never writes stays visible to the test.
    static QStringList analyze(const QByteArray &data, bool *available)
    {
        QStringList lines;
        RetailVersionUpdateChecker::analyzeUpdateData(data, lines, available);
        return lines;
    }

    ManualClock clock;
    RecordingFeedback feedback;
    RecordingLinkOpener browser;
    ScriptedAlertPresenter alerts;
    LoopbackHttpServer server;
};

TEST_F(RetailVersionUpdateCheckerTest, NewerVersionsBecomeHeaderAndBulletLines)
{
    const QString header = localized("app_version") + QStringLiteral(" ");
    const QString bullet = QStringLiteral("\u2022 Change ");
    // Parts are compared as numbers from major to release: 2.9.9999 is older than 2.10.3430
    // because 9 is below 10, whatever the release says. An equal version is not newer. For
    // attributes the leading digits count, so "3x" gives 3, while "abc" and a missing release give
    // 0. Only the first changes element of a version is read.
    const struct
    {
        const char *name;
        QByteArray data;
        bool available;
        QStringList lines;
    } cases[] = {
        {"one newer release",
         versionsFile(version("2", "10", "3431", 2)),
         true,
         {header + "2.10.3431", bullet + "1", bullet + "2"}},
        {"running and older only",
         versionsFile(version("2", "10", "3430", 2) + version("2", "9", "9999", 1)
                      + version("1", "99", "99999", 1)),
         false,
         {}},
        {"newer among older",
         versionsFile(version("1", "0", "0", 1) + version("3", "0", "0", 1)),
         true,
         {header + "3.0.0", bullet + "1"}},
        {"missing and non-numeric attributes count as 0",
         versionsFile("<version major=\"3x\" minor=\"abc\"/><other/>"),
         true,
         {header + "3.0.0"}},
        {"notes in CDATA stay plain text",
         versionsFile("<version major=\"3\"><changes><![CDATA[<b>Bold</b> & more]]></changes>"
                      "<changes>ignored</changes></version>"),
         true,
         {header + "3.0.0", QStringLiteral("\u2022 <b>Bold</b> & more")}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Starts as the opposite of the expected value, so the check fails if the parser leaves
        // the flag unwritten.
        bool available = !testCase.available;
        EXPECT_EQ(analyze(testCase.data, &available), testCase.lines);
        EXPECT_EQ(available, testCase.available);
    }
}

// Twelve lines are the limit. A longer result keeps its first 11 lines and gets the ellipsis text
// as the twelfth.
TEST_F(RetailVersionUpdateCheckerTest, LongAnswersAreCutAfterElevenLines)
{
    bool available = false;
    // 3 x (header, 4 notes, blank) - 1 = 17 lines.
    const QStringList cut
        = analyze(versionsFile(version("2", "11", "0", 4) + version("2", "12", "0", 4)
                               + version("3", "0", "0", 4)),
                  &available);
    ASSERT_EQ(cut.size(), 12);
    EXPECT_EQ(cut.at(10), QStringLiteral("\u2022 Change 4"));
    EXPECT_EQ(cut.last(), localized("update_checker_new_features_ellipsis"));

    // 5 + 1 + 6 = exactly 12 lines: shown whole.
    const QStringList whole
        = analyze(versionsFile(version("2", "11", "0", 4) + version("3", "0", "0", 5)), &available);
    // Here the twelfth line is a real note; cutting at 11 regardless of the total would replace it
    // with the ellipsis.
    ASSERT_EQ(whole.size(), 12);
    EXPECT_EQ(whole.last(), QStringLiteral("\u2022 Change 5"));
}

TEST_F(RetailVersionUpdateCheckerTest, DataThatIsNoVersionsFileLeavesTheOutputAlone)
{
    // The malformed case holds a complete start tag for version 3 before the input breaks off, so
    // nothing may be handed out until the whole document has been read. XML names are
    // case-sensitive, which makes "Versions" a different root.
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"malformed", "<versions><version major=\"3\">"},
        {"root in other case", "<Versions>" + version("3", "0", "0", 1) + "</Versions>"},
        {"other root", "<html><body>Service unavailable</body></html>"},
        {"no root", "<?xml version=\"1.0\"?>"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Both outputs start with values that a parser resetting them on entry would destroy: a
        // list with one line and a flag that is true.
        QStringList lines {QStringLiteral("kept")};
        bool available = true;
        RetailVersionUpdateChecker::analyzeUpdateData(testCase.data, lines, &available);
        EXPECT_EQ(lines, QStringList {QStringLiteral("kept")});
        EXPECT_TRUE(available);
    }
}

// The document declares one internal and one external entity and refers to both in the notes. The
// version must still be found, but the internal entity's text must not appear.
TEST_F(RetailVersionUpdateCheckerTest, DocumentTypeDeclarationsAreNotProcessed)
{
    const QByteArray data = "<?xml version=\"1.0\"?>\n"
                            "<!DOCTYPE versions [\n"
                            "  <!ENTITY inner \"EXPANDED\">\n"
                            "  <!ENTITY outer SYSTEM \"file:///etc/hostname\">\n"
                            "]>\n"
                            "<versions><version major=\"3\"><changes>&inner;\n&outer;</changes>"
                            "</version></versions>";
    bool available = false;
    const QStringList lines = analyze(data, &available);
    EXPECT_TRUE(available);
    // One header and one line for each of the two references, which a newline separates into two
    // notes.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("EXPANDED")));
}

TEST_F(RetailVersionUpdateCheckerTest, AutomaticCheckRunsOnlyWhenEnabledAndDue)
{
    // An empty list means a completed download finds nothing newer, so no row leads to an alert.
    server.setResponse(QStringLiteral("/versions.xml"), 200, versionsFile(""));
    const TimeInterval now = clock.currentTimeInterval();
    // A due time equal to now already counts as due. On a first launch only the date is set and
    // nothing is downloaded. The next date is counted from now and not from the missed one: 30
    // days overdue plus 21 would still lie 9 days in the past and trigger a check at once.
    const struct
    {
        const char *name;
        QVariant enabled;
        std::optional<TimeInterval> due;
        bool downloads;
        std::optional<TimeInterval> dueAfterwards;
    } cases[] = {
        {"switched off", false, now - day, false, now - day},
        {"first launch", QVariant(), std::nullopt, false, now + 21 * day},
        {"not yet due", true, now + 1, false, now + 1},
        {"due, enabled by default", QVariant(), now, true, now + 21 * day},
        {"overdue", true, now - 30 * day, true, now + 21 * day},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        server.requests.clear();
        // An empty QVariant stands for a user who never made a choice; the rows expect this to act
        // as enabled.
        defaults().setObject(testCase.enabled, RetailVersionUpdateChecker::AutoCheckUpdatesKey);
        defaults().removeObjectForKey(RetailVersionUpdateChecker::NextUpdateCheckDueKey);
        if (testCase.due)
            setDueDate(*testCase.due);
        bool finished = false;
        // The return value tells whether a download was started. Only then does the test wait for
        // the callback.
        EXPECT_EQ(RetailVersionUpdateChecker::runAutoUpdateCheck([&finished] { finished = true; }),
                  testCase.downloads);
        if (testCase.downloads) {
            ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 30000));
        }
        EXPECT_EQ(server.requests.size(), testCase.downloads ? 1 : 0);
        // Guards the dereference on the next line, which would be undefined on an empty optional.
        ASSERT_TRUE(dueDate().has_value());
        EXPECT_NEAR(*dueDate(), *testCase.dueAfterwards, 0.001);
    }
    // Up to date and automatic: nothing is shown.
    EXPECT_TRUE(alerts.requests.isEmpty());
    EXPECT_TRUE(feedback.items.isEmpty());
}

// The due date serves as the sign that the check ran: it is absent at first, and a first launch
// stores one.
TEST_F(RetailVersionUpdateCheckerTest, LaunchSchedulesTheAutomaticCheckTwoSecondsLater)
{
    RetailVersionUpdateChecker::scheduleAfterLaunch();
    EXPECT_FALSE(dueDate().has_value());
    // 1.9 seconds is just short of the delay, and the further 0.1 completes the two seconds. No
    // event loop turns here, so the scheduled work has to run from within advance().
    clock.advance(1.9);
    EXPECT_FALSE(dueDate().has_value());
    clock.advance(0.1);
    // First launch: the first check is set 21 days ahead.
    EXPECT_NEAR(dueDate().value(), clock.currentTimeInterval() + 21 * day, 0.001);
}

TEST_F(RetailVersionUpdateCheckerTest, NewerVersionOffersTheDownloadPageOfTheSettings)
{
    const QUrl page(QStringLiteral("https://downloads.example/orvella/"));
    defaults().setString(page.toString(), RetailVersionUpdateChecker::DownloadPageUrlKey);
    // The file names a page of its own; only the one the user set is ever opened.
    server.setResponse(QStringLiteral("/versions.xml"), 200,
                       versionsFile("<download url=\"https://elsewhere.invalid/\"/>"
                                    + version("2", "10", "3431", 2)));
    // An answer is a button index and the state of the check box. Index 0 is the first button of
    // the alert and 1 the second.
    alerts.answers = {{0, false}}; // download page, check box cleared
    // Calling runUpdateCheck directly skips the test for enabled and due, so no due date has to be
    // prepared.
    runCheck(false);

    ASSERT_EQ(alerts.requests.size(), 1);
    const AlertRequest &request = alerts.requests.first();
    EXPECT_EQ(request.style, AlertRequest::Informational);
    EXPECT_EQ(request.messageText, localized("update_checker_newer_version_available"));
    EXPECT_EQ(request.informativeText,
              localized("app_version")
                  + QStringLiteral(" 2.10.3431\n\u2022 Change 1\n\u2022 Change 2"));
    // The order matters, because the scripted answers pick a button by its position in this list.
    EXPECT_EQ(request.buttons,
              QStringList(
                  {localized("update_checker_goto_update_site"), localized("close_button_title")}));
    EXPECT_EQ(request.suppressionText, localized("general_options_check_for_updates"));
    // Nothing is stored for the setting yet, so the box shows the default, which is on.
    EXPECT_TRUE(request.suppressionChecked);

    EXPECT_EQ(browser.opened, QList<QUrl> {page});
    EXPECT_FALSE(defaults().boolForKey(RetailVersionUpdateChecker::AutoCheckUpdatesKey));
    EXPECT_NEAR(dueDate().value(), clock.currentTimeInterval() + 21 * day, 0.001);

    // Closing with the box ticked turns the automatic check back on and opens nothing.
    alerts.answers = {{1, true}};
    runCheck(true);
    ASSERT_EQ(alerts.requests.size(), 2);
    // The box now reflects the cleared state saved by the first answer. A manual check still runs
    // although the automatic one is switched off.
    EXPECT_FALSE(alerts.requests.last().suppressionChecked);
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(defaults().boolForKey(RetailVersionUpdateChecker::AutoCheckUpdatesKey));

    // Without a download page the alert only shows the notes.
    defaults().removeObjectForKey(RetailVersionUpdateChecker::DownloadPageUrlKey);
    // With a single button, index 0 means close, so the answer that opened the page earlier must
    // open nothing now.
    alerts.answers = {{0, true}};
    runCheck(true);
    ASSERT_EQ(alerts.requests.size(), 3);
    EXPECT_EQ(alerts.requests.last().buttons, QStringList {localized("close_button_title")});
    EXPECT_EQ(browser.opened.size(), 1);
}

// Shows that the alert is not run from inside the slot that handles the reply's finished signal,
// but later, once that signal has been delivered to all its slots.
TEST_F(RetailVersionUpdateCheckerTest, TheAlertRunsAfterTheDownloadsSignalHasReturned)
{
    server.setResponse(QStringLiteral("/versions.xml"), 200,
                       versionsFile(version("2", "10", "3431", 1)));
    // A slot connected after the checker's own tells whether the reply's signal has returned.
    bool signalReturned = false;
    QList<bool> returnedAtAlert;
    // The script runs when the alert is presented and notes whether the later slot had been called
    // by then.
    alerts.scripts = {[&](const AlertRequest &) {
        returnedAtAlert.append(signalReturned);
    }};
    bool finished = false;
    RetailVersionUpdateChecker::runUpdateCheck(false, [&finished] { finished = true; });
    // The reply is searched for among all descendants of the application object, so this relies on
    // the checker's network objects living below it. Exactly one must exist, or the slot could be
    // tied to the wrong download.
    const QList<QNetworkReply *> replies
        = QCoreApplication::instance()->findChildren<QNetworkReply *>();
    ASSERT_EQ(replies.size(), 1);
    // Direct slots run in the order they were connected, and the checker connected its own during
    // runUpdateCheck. This has to happen before the event loop turns, as the reply could otherwise
    // finish unobserved. An alert shown within the checker's slot would record false.
    QObject::connect(replies.first(), &QNetworkReply::finished,
                     [&signalReturned] { signalReturned = true; });
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 30000));
    // A single entry also proves that the alert appeared once.
    EXPECT_EQ(returnedAtAlert, QList<bool> {true});
}

// Nothing names an address of its own: without one set, no check ever reaches the network.
TEST_F(RetailVersionUpdateCheckerTest, NoRequestWithoutAVersionsAddress)
{
    defaults().removeObjectForKey(RetailVersionUpdateChecker::VersionsUrlKey);
    server.setResponse(QStringLiteral("/versions.xml"), 200,
                       versionsFile(version("9", "0", "0", 1)));
    EXPECT_TRUE(RetailVersionUpdateChecker::versionsUrl().isEmpty());
    // A day overdue and enabled by default, so the missing address is the only thing that keeps
    // the automatic check from starting.
    setDueDate(clock.currentTimeInterval() - day);
    EXPECT_FALSE(RetailVersionUpdateChecker::runAutoUpdateCheck());
    // The callback must fire even though nothing is downloaded, or this wait would run into its
    // timeout.
    runCheck(true);
    // Lets the event loop turn a little longer, so that a stray request would reach the server
    // before the list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(alerts.requests.isEmpty());
    // The one item comes from the manual check; the automatic one gives up silently.
    ASSERT_EQ(feedback.items.size(), 1);
    EXPECT_EQ(feedback.items.first()->title(), localized("update_checker_no_address_title"));
    EXPECT_EQ(feedback.items.first()->state(), 0u);
    // No download took place, so the check stays due.
    EXPECT_NEAR(dueDate().value(), clock.currentTimeInterval() - day, 0.001);

    // The same server is asked once an address is set.
    defaults().setString(server.url(QStringLiteral("/versions.xml")),
                         RetailVersionUpdateChecker::VersionsUrlKey);
    // Version 9.0.0 is newer than the running one, so this check ends in an alert that needs an
    // answer.
    alerts.answers = {{0, true}};
    runCheck(true);
    EXPECT_EQ(server.requests, QStringList {QStringLiteral("/versions.xml")});
}

TEST_F(RetailVersionUpdateCheckerTest, OnlyAManualCheckSaysTheVersionIsCurrent)
{
    // A body that cannot be parsed is treated like a file without newer versions: a manual check
    // reports that the version is current, and an automatic one would stay silent.
    const struct
    {
        const char *name;
        QByteArray body;
        bool manual;
        bool notified;
    } cases[] = {
        {"manual, same version", versionsFile(version("2", "10", "3430", 1)), true, true},
        {"automatic, same version", versionsFile(version("2", "10", "3430", 1)), false, false},
        {"manual, malformed file", "<versions><version", true, true},
        {"manual, empty body", QByteArray(), true, true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        feedback.items.clear();
        // Removed in each round, so the date found at the end was set by this check and not by the
        // one before.
        defaults().removeObjectForKey(RetailVersionUpdateChecker::NextUpdateCheckDueKey);
        server.setResponse(QStringLiteral("/versions.xml"), 200, testCase.body);
        runCheck(testCase.manual);
        EXPECT_TRUE(alerts.requests.isEmpty());
        // Has to stop the test on a mismatch, since first() must not be called on an empty list.
        ASSERT_EQ(feedback.items.size(), testCase.notified ? 1 : 0);
        if (testCase.notified) {
            EXPECT_EQ(feedback.items.first()->title(),
                      localized("update_checker_no_newer_version_available"));
            EXPECT_EQ(feedback.items.first()->message(),
                      localized("update_checker_current_version_is_up_to_date"));
            EXPECT_EQ(feedback.items.first()->state(), 0u);
        }
        // A download that arrived counts, whatever it held.
        EXPECT_NEAR(dueDate().value(), clock.currentTimeInterval() + 21 * day, 0.001);
    }
}

// Unlike the notice that the version is current, a failure is reported for automatic checks too.
// The due date stays in the past, so the next automatic check tries again without waiting 21 days.
TEST_F(RetailVersionUpdateCheckerTest, FailedDownloadsShowTheErrorBannerAndKeepTheDueDate)
{
    const QByteArray newer = versionsFile(version("9", "0", "0", 1));
    server.setResponse(QStringLiteral("/newer.xml"), 200, newer);
    // The 500 row carries a valid file announcing 9.0.0, so the status has to be judged before the
    // body; otherwise an alert would appear. The redirects lead away from HTTP and must end as
    // errors. Extra headers are raw text, each closed by its own CRLF.
    const struct
    {
        const char *name;
        int status;
        QByteArray body;
        QByteArray headers;
    } cases[] = {
        {"redirect to another scheme", 302, QByteArray(),
         "Location: ftp://127.0.0.1/versions.xml\r\n"},
        {"redirect to a local file", 301, QByteArray(), "Location: file:///etc/hostname\r\n"},
        {"server error page", 500, newer, QByteArray()},
        {"not found", 404, "<html>gone</html>", QByteArray()},
    };
    const TimeInterval due = clock.currentTimeInterval() - day;
    for (const auto &testCase : cases) {
        for (const bool manual : {false, true}) {
            SCOPED_TRACE(std::string(testCase.name) + (manual ? ", manual" : ", automatic"));
            feedback.items.clear();
            server.requests.clear();
            setDueDate(due);
            server.setResponse(QStringLiteral("/versions.xml"), testCase.status, testCase.body,
                               testCase.headers);
            runCheck(manual);
            // Exactly one request: a failed download is not repeated within the same check.
            EXPECT_EQ(server.requests, QStringList {QStringLiteral("/versions.xml")});
            EXPECT_TRUE(alerts.requests.isEmpty());
            ASSERT_EQ(feedback.items.size(), 1);
            EXPECT_EQ(feedback.items.first()->title(), localized("update_checker_error_title"));
            EXPECT_FALSE(feedback.items.first()->message().isEmpty());
            // Failures carry state 2, while the notices about a current version or a missing
            // address carry 0.
            EXPECT_EQ(feedback.items.first()->state(), 2u);
            EXPECT_NEAR(dueDate().value(), due, 0.001);
        }
    }
}

TEST_F(RetailVersionUpdateCheckerTest, TheVersionsAddressMustBeSecureOrLoopback)
{
    // Plain http is accepted for a loopback host only, and the whole host name counts:
    // 127.0.0.1.example.com merely begins like a loopback address and is refused. Loopback does
    // not make ftp acceptable, and https without a host fails as well.
    const struct
    {
        const char *url;
        bool accepted;
    } cases[] = {
        {"https://updates.example.com/versions.xml", true},
        {"http://127.0.0.1:8080/versions.xml", true},
        {"http://localhost/versions.xml", true},
        {"http://[::1]/versions.xml", true},
        {"http://updates.example.com/versions.xml", false},
        {"http://127.0.0.1.example.com/versions.xml", false},
        {"ftp://127.0.0.1/versions.xml", false},
        {"file:///etc/hostname", false},
        {"https:///versions.xml", false},
        {"not an address", false},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(RetailVersionUpdateChecker::isAcceptableVersionsUrl(
                      QUrl(QString::fromLatin1(testCase.url))),
                  testCase.accepted)
            << testCase.url;
    }
    // Refused before any connection is made.
    defaults().setString(QStringLiteral("file:///etc/hostname"),
                         RetailVersionUpdateChecker::VersionsUrlKey);
    // The same rule applies when a check runs, not only when the function is asked directly. The
    // callback still fires, so the wait ends.
    runCheck(true);
    ASSERT_EQ(feedback.items.size(), 1);
    EXPECT_EQ(feedback.items.first()->state(), 2u);
    EXPECT_EQ(feedback.items.first()->message(), localized("update_checker_insecure_address"));
    // SetUp cleared the key and a refused address sets no date, so there is still none.
    EXPECT_FALSE(dueDate().has_value());
}

} // namespace
