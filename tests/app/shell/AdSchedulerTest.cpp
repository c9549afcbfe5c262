/*
 * Tests the timed messages of AdScheduler: when one is due, what an answer stores, which comes
 * next, and that checks do not nest. The fixture moves a ManualClock, queues button answers before
 * a check runs, and collects the resulting actions in a registered target, so no test has to wait.
 * Outcomes are read back from the shared UserDefaults. Its keys outlive a test, so they are
 * removed before and after each one.
 */
#include "app/shell/AdScheduler.h"

#include "app/ScriptedPresenters.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

constexpr double day = 86400.0;

class RecordingActionTarget : public AdSchedulerActionTarget
{
public:
    // Registers itself for its own lifetime, so the scheduler reaches this target without being
    // handed it.
    RecordingActionTarget()
        : m_registration(this)
    { }
    void showFAQ(AdScheduler *sender) override
    {
        actions.append(QStringLiteral("showFAQ:"));
        senders.append(sender);
    }
    void showRatingWebPage(AdScheduler *sender) override
    {
        actions.append(QStringLiteral("showRatingWebPage:"));
        senders.append(sender);
    }

    QStringList actions;
    QList<AdScheduler *> senders;

private:
    ScopedServiceRegistration<AdSchedulerActionTarget> m_registration;
};

class AdSchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override { clearKeys(); }
    void TearDown() override { clearKeys(); }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    // "AdScheduler." plus a message id holds the date on which that message was done. A marker
    // left behind would silently suppress the message in a later test.
    static void clearKeys()
    {
        for (const char *key : {"AdScheduler.ScheduledDate", "AdScheduler.LastMessage",
                                "AdScheduler.EDITOR", "AdScheduler.RATE"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
    }

    // A missing key and a value that is no date both give nullopt. Callers that go straight to
    // value() then throw, which fails the test.
    static std::optional<TimeInterval> storedDate(const QString &key)
    {
        const QDateTime date = defaults().objectForKey(key).toDateTime();
        if (!date.isValid())
            return std::nullopt;
        return timeIntervalSinceReferenceDate(date);
    }

    // A check that is due now, as after the first check five days ago.
    void makeDue()
    {
        // The date equals the current time, which already counts as due, so the next check shows a
        // message without moving the clock.
        defaults().setObject(dateWithTimeIntervalSinceReferenceDate(now()), scheduledKey);
    }

    TimeInterval now() const { return clock.currentTimeInterval(); }

    void check() { AdScheduler::checkScheduledAds(&clock); }

    const QString scheduledKey = QStringLiteral("AdScheduler.ScheduledDate");
    const QString lastKey = QStringLiteral("AdScheduler.LastMessage");
    const QString editorKey = QStringLiteral("AdScheduler.EDITOR");
    // Stands still until a test shifts it, so dates written during a check can be compared with
    // now() afterwards.
    ManualClock clock;
    ScriptedAlertPresenter alerts;
    RecordingActionTarget target;
};

TEST_F(AdSchedulerTest, FirstMessageComesFiveDaysAfterTheFirstCheckThenWeekly)
{
    const TimeInterval start = now();
    // The first check has no stored date to compare with: it sets one five days ahead and shows
    // nothing.
    check();
    EXPECT_TRUE(alerts.requests.isEmpty());
    EXPECT_DOUBLE_EQ(storedDate(scheduledKey).value(), start + 5 * day);
    // The schedule outlives the process: read back from the file as on the next launch.
    UserDefaults::resetStandardUserDefaults();
    EXPECT_DOUBLE_EQ(storedDate(scheduledKey).value(), start + 5 * day);

    // One minute short of the date. The check must neither show the message nor push the date
    // further out.
    clock.shiftWallClock(5 * day - 60);
    check();
    EXPECT_TRUE(alerts.requests.isEmpty());
    EXPECT_DOUBLE_EQ(storedDate(scheduledKey).value(), start + 5 * day);

    // Lands exactly on the stored date, which pins the limit as inclusive.
    clock.shiftWallClock(60);
    alerts.answers.append({1, false}); // maybe later
    check();
    ASSERT_EQ(alerts.requests.size(), 1);
    const AlertRequest &request = alerts.requests.first();
    EXPECT_EQ(request.style, AlertRequest::Warning);
    EXPECT_EQ(request.messageText, localized("help_ad_dialog_title"));
    EXPECT_EQ(request.informativeText, localized("help_ad_dialog_message_ios"));
    EXPECT_EQ(request.buttons,
              QStringList({localized("help_ad_dialog_help_button"),
                           localized("action_dismiss_maybe_later"),
                           localized("action_dismiss_no_thanks")}));
    // Counted from the check that showed the message: day 5 plus 7 gives day 12 after the start.
    EXPECT_DOUBLE_EQ(storedDate(scheduledKey).value(), now() + 7 * day);
    EXPECT_EQ(defaults().stringForKey(lastKey), QStringLiteral("EDITOR"));
    // Being shown last and being done are stored apart. "Maybe later" leaves the done date unset.
    EXPECT_FALSE(storedDate(editorKey).has_value());

    // Offered again at the next due check, not before.
    clock.shiftWallClock(6 * day);
    check();
    EXPECT_EQ(alerts.requests.size(), 1);
    clock.shiftWallClock(1 * day);
    check();
    EXPECT_EQ(alerts.requests.size(), 2);
}

TEST_F(AdSchedulerTest, AnswersDecideWhetherTheMessageIsDone)
{
    const struct
    {
        // Index into the alert's buttons: 0 is help, 1 is maybe later, 2 is no thanks.
        qsizetype button;
        bool done;
        QStringList actions;
    } cases[] = {
        {0, true, {QStringLiteral("showFAQ:")}},
        {1, false, {}},
        {2, true, {}},
        {-1, false, {}}, // closed without a button: not decided, so it comes back
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.button);
        // Without this the done date from the case before would keep the alert away.
        clearKeys();
        target.actions.clear();
        makeDue();
        alerts.answers = {{testCase.button, false}};
        check();
        // An answer still queued would mean that no alert was run.
        EXPECT_EQ(alerts.answers.size(), 0);
        EXPECT_EQ(target.actions, testCase.actions);
        EXPECT_EQ(storedDate(editorKey).has_value(), testCase.done);
        if (testCase.done) {
            EXPECT_DOUBLE_EQ(storedDate(editorKey).value(), now());
        }
    }
}

TEST_F(AdSchedulerTest, DoneMessagesAreSkippedButTheScheduleMovesOn)
{
    makeDue();
    defaults().setObject(dateWithTimeIntervalSinceReferenceDate(now() - day), editorKey);
    // RATE is not done either, yet no alert appears: this check does not fall back to it.
    check();
    EXPECT_TRUE(alerts.requests.isEmpty());
    EXPECT_DOUBLE_EQ(storedDate(scheduledKey).value(), now() + 7 * day);

    AdScheduler scheduler(&clock);
    scheduler.resetAds();
    EXPECT_FALSE(defaults().objectForKey(editorKey).isValid());
}

TEST_F(AdSchedulerTest, RotationStartsAfterTheLastMessage)
{
    const struct
    {
        // EDITOR leads on to RATE, and RATE wraps round to EDITOR. An unknown id starts at the
        // front of the list, while no id at all acts like EDITOR. In the last case RATE is done,
        // so the search passes over it and comes back to EDITOR, although that was shown last.
        QString lastMessage; // empty: never set
        QStringList done;
        QString expectedTitle;
        QString expectedAction;
    } cases[] = {
        {QStringLiteral("EDITOR"),
         {},
         localized("rate_dialog_title"),
         QStringLiteral("showRatingWebPage:")},
        {QStringLiteral("RATE"), {}, localized("help_ad_dialog_title"), QStringLiteral("showFAQ:")},
        {QStringLiteral("BOGUS"),
         {},
         localized("help_ad_dialog_title"),
         QStringLiteral("showFAQ:")},
        {QString(), {}, localized("rate_dialog_title"), QStringLiteral("showRatingWebPage:")},
        {QStringLiteral("EDITOR"),
         {QStringLiteral("RATE")},
         localized("help_ad_dialog_title"),
         QStringLiteral("showFAQ:")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.lastMessage.toStdString());
        clearKeys();
        alerts.requests.clear();
        target.actions.clear();
        target.senders.clear();
        makeDue();
        if (!testCase.lastMessage.isNull())
            defaults().setString(testCase.lastMessage, lastKey);
        // The reference date itself is a valid date, so it marks a message as done just as a
        // recent one does.
        for (const QString &id : testCase.done)
            defaults().setObject(dateWithTimeIntervalSinceReferenceDate(0),
                                 QStringLiteral("AdScheduler.") + id);

        AdScheduler scheduler(&clock);
        // Both ids are set here because the rotation needs more than one message to choose from.
        scheduler.setMessages({QStringLiteral("EDITOR"), QStringLiteral("RATE")});
        alerts.answers = {{0, false}};
        scheduler.displayScheduledMessage();
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_EQ(alerts.requests.first().messageText, testCase.expectedTitle);
        EXPECT_EQ(target.actions, QStringList {testCase.expectedAction});
        EXPECT_EQ(target.senders, QList<AdScheduler *> {&scheduler});
    }
}

// An alert that runs a check of its own while it is open, as a document opened behind it would.
class ReenteringAlertPresenter : public ScriptedAlertPresenter
{
public:
    explicit ReenteringAlertPresenter(Clock *clock)
        : m_clock(clock)
    { }
    // The nested check runs while the outer one is still waiting for its answer. If it got
    // through, its alert would be counted as a further request.
    AlertAnswer runAlert(const AlertRequest &request, QWidget *parent) override
    {
        AdScheduler::checkScheduledAds(m_clock);
        return ScriptedAlertPresenter::runAlert(request, parent);
    }

private:
    Clock *m_clock;
};

TEST_F(AdSchedulerTest, ACheckInsideARunningCheckDoesNothing)
{
    ReenteringAlertPresenter reentering(&clock);
    // The second answer is meant for the check a week later. One request after the first check
    // shows that the nested one was turned away.
    reentering.answers = {{1, false}, {1, false}};
    makeDue();
    check();
    EXPECT_EQ(reentering.requests.size(), 1);
    // The guard is cleared afterwards.
    clock.shiftWallClock(7 * day);
    check();
    EXPECT_EQ(reentering.requests.size(), 2);
}

} // namespace
