/*
 * Moves a manual clock by hand, so timing is checked without real waiting. Callbacks run inside
 * advance(), which sets now() to each due time before it settles on the end of the step.
 * ClockTimer runs on the same clock and leaves nothing pending once destroyed.
 */
#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ManualClockTest, FiresInDueOrderWithNowAtEachDueTime)
{
    ManualClock clock;
    QList<std::pair<int, double>> fired;
    clock.schedule(2.0, [&] { fired.append({2, clock.now()}); });
    clock.schedule(1.0, [&] {
        fired.append({1, clock.now()});
        // Scheduled while advancing and due within the same advance.
        clock.schedule(0.5, [&] { fired.append({3, clock.now()}); });
    });
    const Clock::TimerId cancelled = clock.schedule(1.2, [&] { fired.append({9, 0}); });
    clock.cancel(cancelled);
    clock.cancel(cancelled); // twice is harmless

    // The callback due at 1.0 schedules one for 1.0 + 0.5 = 1.5, still within this step, so it
    // runs before the one due at 2.0.
    clock.advance(1.9);
    EXPECT_EQ(fired, (QList<std::pair<int, double>> {{1, 1.0}, {3, 1.5}}));
    EXPECT_DOUBLE_EQ(clock.now(), 1.9);
    clock.advance(0.1);
    EXPECT_EQ(fired.size(), 3);
    EXPECT_EQ(fired.last().first, 2);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualClockTest, WallClockFollowsAndCanJump)
{
    ManualClock clock(0.0, 1000.0);
    clock.advance(5.0);
    EXPECT_DOUBLE_EQ(clock.currentTimeInterval(), 1005.0);
    // Only wall time jumps: 1005 + 86400 = 87405, while now() stays at 5.
    clock.shiftWallClock(86400.0);
    EXPECT_DOUBLE_EQ(clock.currentTimeInterval(), 87405.0);
    EXPECT_DOUBLE_EQ(clock.now(), 5.0);
}

TEST(ClockTimerTest, RepeatsRestartsAndCancelsOnDestruction)
{
    ManualClock clock;
    int ticks = 0;
    {
        ClockTimer timer(&clock);
        timer.startRepeating(0.02, [&] {
            if (++ticks == 3)
                timer.stop();
        });
        // One second has room for about 50 ticks, so stop() called from within the callback must
        // end the repetition at the third.
        clock.advance(1.0);
        EXPECT_EQ(ticks, 3);
        EXPECT_FALSE(timer.isActive());

        timer.start(0.8, [&] { ticks += 100; });
        clock.advance(0.5);
        // The start at 1.0 was due at 1.8; this one, made at 1.5, is due at 2.3, so at 2.0 neither
        // has run.
        timer.start(0.8, [&] { ticks += 10; }); // restarting replaces the pending one
        clock.advance(0.5);
        EXPECT_EQ(ticks, 3);
        EXPECT_TRUE(timer.isActive());
    }
    // The destroyed timer's callback never runs.
    clock.advance(10.0);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(clock.pendingCount(), 0);
}
