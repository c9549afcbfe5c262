/*
 * Tests the shared feedback center: its capped item list, its nested progress and the banner
 * messages it hands to a delegate. The fixture resets the center around each test and counts the
 * change notifications it posts, so that a test can compare what the list holds with how often it
 * reported a change. Tests that set a local delegate take it out again at the end, because the
 * center is still used by the fixture after that delegate is gone.
 */
#include "core/model/FeedbackCenter.h"

#include "ServiceFakes.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

class FeedbackCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the observer is added, so nothing it might post reaches the
        // count.
        FeedbackCenter::resetFeedbackCenter();
        NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(feedbackCenterChangedNotification), nullptr,
            [this](const Notification &note) {
                ++notifications;
                EXPECT_EQ(note.object, &FeedbackCenter::feedbackCenter());
            });
    }
    void TearDown() override
    {
        // The callback captures the fixture, so it has to be removed before the fixture is
        // destroyed.
        NotificationCenter::defaultCenter().removeObserver(this);
        FeedbackCenter::resetFeedbackCenter();
    }

    int notifications = 0;
};

TEST_F(FeedbackCenterTest, KeepsTheNewestFiftyItems)
{
    FeedbackCenter &center = FeedbackCenter::feedbackCenter();
    for (int i = 0; i < 51; ++i)
        center.addItemWithTitle(QString::number(i), QString(), 0);
    // Titles run from 0 to 50 with the newest in front, so the cap of 50 drops title 0 and leaves
    // 1 at the back. The addition that pushes an item out still posts just once.
    EXPECT_EQ(center.count(), 50);
    EXPECT_EQ(center.items().first()->title(), QStringLiteral("50"));
    EXPECT_EQ(center.items().last()->title(), QStringLiteral("1"));
    EXPECT_EQ(notifications, 51);
}

TEST_F(FeedbackCenterTest, DeletingAndClearingPostOnlyWhenSomethingChanges)
{
    FeedbackCenter &center = FeedbackCenter::feedbackCenter();
    center.clearFeedbackItems();
    EXPECT_EQ(notifications, 0);
    center.addItemWithTitle(QStringLiteral("a"), QString(), 0);
    center.addItemWithTitle(QStringLiteral("b"), QString(), 0);
    notifications = 0;

    // With two items the valid indexes are 0 and 1, so these two lie just outside either end.
    for (qsizetype index : {qsizetype(-1), qsizetype(2)})
        center.deleteAtIndex(index);
    EXPECT_EQ(center.count(), 2);
    EXPECT_EQ(notifications, 0);

    center.deleteAtIndex(0);
    ASSERT_EQ(center.count(), 1);
    EXPECT_EQ(center.items().first()->title(), QStringLiteral("a"));
    center.clearFeedbackItems();
    EXPECT_EQ(center.count(), 0);
    EXPECT_EQ(notifications, 2);
}

TEST_F(FeedbackCenterTest, NestedProgressReportsOnlyTheOuterStartAndTheLastEnd)
{
    FeedbackCenter &center = FeedbackCenter::feedbackCenter();
    RecordingFeedbackDelegate delegate;
    center.setDelegate(&delegate);

    auto outer = center.startProgress(0.25, QStringLiteral("outer"));
    auto inner = center.startProgress(0.5, QStringLiteral("inner"));
    center.changeProgressItem(outer, QStringLiteral("outer2"), 0.75);
    center.changeProgressItem(inner, QStringLiteral("inner2"), 0.5);
    // While the inner item runs, the change to outer2 is held back. Ending the inner item makes
    // the outer one current again, and only then is 0.75 reported.
    center.endProgress(inner);
    center.endProgress(outer);

    EXPECT_EQ(
        delegate.log,
        (QStringList {"start 0.25 outer", "progress 0.5 inner2", "progress 0.75 outer2", "end"}));
    EXPECT_TRUE(center.progressStack().isEmpty());
    center.setDelegate(nullptr);
}

TEST_F(FeedbackCenterTest, BannerMessagesReachOnlyTheDelegate)
{
    FeedbackCenter &center = FeedbackCenter::feedbackCenter();
    // Without a delegate nothing is shown and nothing breaks.
    EXPECT_TRUE(center.showEditorMessage(QStringLiteral("lost"), 1));

    RecordingFeedbackDelegate delegate;
    center.setDelegate(&delegate);
    auto item = center.showEditorMessage(QStringLiteral("details"), 2);
    center.showEditorNotification(QStringLiteral("T"), QStringLiteral("M"), 1, 2.5);

    ASSERT_EQ(delegate.shown.size(), 2);
    EXPECT_EQ(delegate.shown[0], item);
    EXPECT_TRUE(item->title().isEmpty());
    // Empty but not null: an unset title must read as a real empty string.
    EXPECT_FALSE(item->title().isNull());
    EXPECT_EQ(item->message(), QStringLiteral("details"));
    EXPECT_EQ(item->state(), 2u);
    EXPECT_EQ(delegate.durations, (QList<double> {DefaultEditorFeedbackDuration, 2.5}));
    EXPECT_EQ(center.count(), 0);
    EXPECT_EQ(notifications, 0);
    center.setDelegate(nullptr);
}

TEST_F(FeedbackCenterTest, UnsetTextsReadAsEmptyStrings)
{
    const FeedbackItem item(QString(), QStringLiteral("only a message"), 0);
    EXPECT_FALSE(item.title().isNull());
    EXPECT_TRUE(item.title().isEmpty());
    EXPECT_EQ(item.message(), QStringLiteral("only a message"));
    EXPECT_TRUE(item.timeStamp().isValid());
}

} // namespace
