/*
 * Drives forRangesInParallel, which hands out index ranges, and runInParallel, which runs numbered
 * parts, and judges them from outside by atomic counters, recorded thread ids and
 * parallelHelpersRunning(). The thread limit and the helper threads outlive a single pass, so each
 * test sets the limit it needs first and the fixture resets it. Tests that need threads to meet
 * hold parts in spin loops on atomics, and whoever blocks a part must release it before joining.
 * The last two tests also put a deadline on their waits, so a missing helper shows as a failure
 * instead of a hang.
 */
#include "core/support/Parallel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class ParallelTest : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too, since that only leaves the test body, so a limit set by one
    // test does not reach the next.
    void TearDown() override { setParallelThreadLimit(0); }
};

} // namespace

TEST_F(ParallelTest, RangesCoverEveryItemOnceAndSmallPassesStayOnTheCallingThread)
{
    struct Case
    {
        qsizetype count;
        qsizetype minimum;
        int threads;
        bool callerOnly;
    };
    // With a minimum of 16, 31 items cannot give two ranges of 16 and stay with the caller, while
    // 32 can be split. One thread keeps even 1000 items on the caller, and a minimum of 0 counts
    // as 1 in the check below.
    const Case cases[] = {
        {0, 16, 4, true},     {1, 16, 4, true},    {31, 16, 4, true},        {32, 16, 4, false},
        {1000, 16, 4, false}, {1000, 16, 1, true}, {100000, 1024, 8, false}, {5, 0, 4, false},
    };
    for (const Case &c : cases) {
        setParallelThreadLimit(c.threads);
        // Sized once at construction because atomics can be neither copied nor moved; every
        // counter starts at zero.
        std::vector<std::atomic<int>> seen(std::size_t(c.count));
        std::mutex mutex;
        QList<std::pair<qsizetype, qsizetype>> ranges;
        bool otherThread = false;
        const std::thread::id caller = std::this_thread::get_id();
        forRangesInParallel(c.count, c.minimum, [&](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i)
                ++seen[std::size_t(i)];
            // The counters are atomic, but the list and the flag are plain data shared by all
            // threads of the pass.
            const std::lock_guard lock(mutex);
            ranges.append({begin, end});
            otherThread = otherThread || std::this_thread::get_id() != caller;
        });
        for (qsizetype i = 0; i < c.count; ++i)
            ASSERT_EQ(seen[std::size_t(i)], 1) << c.count << " item " << i;
        // A case that may be split is not required to show a second thread, because the caller can
        // finish the work before a helper arrives; only the size of its ranges is fixed.
        if (c.callerOnly) {
            EXPECT_FALSE(otherThread) << c.count;
            EXPECT_LE(ranges.size(), 1) << c.count;
        } else {
            for (const auto &[begin, end] : ranges)
                EXPECT_GE(end - begin, std::max<qsizetype>(c.minimum, 1)) << c.count;
        }
    }
}

TEST_F(ParallelTest, NestedPassesFinish)
{
    setParallelThreadLimit(4);
    std::atomic<qsizetype> total = 0;
    runInParallel(16,
                  [&](qsizetype) { runInParallel(16, [&](qsizetype inner) { total += inner; }); });
    // Each of the 16 outer parts adds 0 + 1 + ... + 15 = 120, which makes 1920. An inner pass that
    // waited for helpers busy in outer parts could hang here.
    EXPECT_EQ(total, 16 * (15 * 16 / 2));
}

TEST_F(ParallelTest, PartsStuckInAnotherPassNeverHoldAPassBack)
{
    // Another thread's pass sits in its parts, holding whatever helpers it got; a pass started
    // now still runs every part once and returns without waiting for them.
    setParallelThreadLimit(8);
    std::atomic<bool> release = false;
    std::atomic<int> blocked = 0;
    std::thread other([&] {
        runInParallel(8, [&](qsizetype) {
            ++blocked;
            while (!release)
                std::this_thread::yield();
        });
    });
    // One blocked part is enough to know that the other pass is under way; how many helpers it got
    // is left open.
    while (blocked < 1)
        std::this_thread::yield();

    std::vector<std::atomic<int>> ran(64);
    runInParallel(64, [&](qsizetype part) { ++ran[std::size_t(part)]; });
    // Only this thread sets the flag, so arriving here with it still false shows that the pass
    // returned while the other one was stuck.
    EXPECT_FALSE(release);
    for (const std::atomic<int> &count : ran)
        EXPECT_EQ(count, 1);
    // Must come before the join, which otherwise waits forever for parts that spin on this flag.
    release = true;
    other.join();
}

TEST_F(ParallelTest, APassAskedForFewerThreadsUsesNoMore)
{
    setParallelThreadLimit(8);
    // The limit of 8 would allow more threads, so the bound checked below can only come from the
    // last argument.
    for (const int maximum : {1, 2, 3}) {
        std::mutex mutex;
        std::vector<std::thread::id> threads;
        std::vector<std::atomic<int>> seen(4000);
        forRangesInParallel(
            4000, 16,
            [&](qsizetype begin, qsizetype end) {
                for (qsizetype i = begin; i < end; ++i)
                    ++seen[std::size_t(i)];
                // Long enough for every thread given to take a piece.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                // Taken after the sleep, so that pieces on different threads sleep side by side
                // and the lock does not serialise them.
                const std::lock_guard lock(mutex);
                if (std::find(threads.begin(), threads.end(), std::this_thread::get_id())
                    == threads.end())
                    threads.push_back(std::this_thread::get_id());
            },
            maximum);
        EXPECT_LE(int(threads.size()), maximum);
        for (const std::atomic<int> &count : seen)
            ASSERT_EQ(count, 1);
    }
}

TEST_F(ParallelTest, APassBegunWhileAllHelpersAreBusyTakesThemOnceTheyAreFree)
{
    setParallelThreadLimit(4);
    // Every spin in this test gives up at this moment, and the checks that follow it then fail.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto helpersFree = [&] {
        while (parallelHelpersRunning() > 0 && std::chrono::steady_clock::now() < guard)
            std::this_thread::yield();
        return parallelHelpersRunning() == 0;
    };
    // Helpers of earlier passes leave a moment after their passes end.
    ASSERT_TRUE(helpersFree());
    std::atomic<bool> release = false;
    std::atomic<int> blocked = 0;
    std::thread other([&] {
        runInParallel(4, [&](qsizetype) {
            ++blocked;
            while (!release)
                std::this_thread::yield();
        });
    });
    // The other pass's three helpers and its own thread sit in its parts.
    while (blocked < 4 && std::chrono::steady_clock::now() < guard)
        std::this_thread::yield();
    // The test returns at FAIL, and destroying a thread that is still joinable ends the process,
    // so the other pass is released and joined first.
    if (blocked < 4) {
        release = true;
        other.join();
        FAIL() << "the other pass did not get its helpers";
    }

    std::atomic<bool> lastBegun = false;
    bool helped = false;
    // All helpers are busy when this pass begins. Part 0 frees them, and part 1 then waits for
    // part 2 to begin elsewhere. Were the caller alone, it would sit in part 1 until the deadline
    // and leave helped false.
    runInParallel(3, [&](qsizetype part) {
        if (part == 0) {
            release = true;
            other.join();
            helpersFree();
        } else if (part == 1) {
            // Only another thread can begin the last part while this one waits here.
            while (!lastBegun && std::chrono::steady_clock::now() < guard)
                std::this_thread::yield();
            // A plain bool is enough: one part writes it, and it is read after the pass has
            // returned.
            helped = lastBegun;
        } else {
            lastBegun = true;
        }
    });
    EXPECT_TRUE(helped);
}

// A helper that ended would tear down its per-thread state (Qt's font caches among it) at any
// moment, also while the process exits; helpers of one pass wait and serve the next instead.
TEST_F(ParallelTest, HelpersOutliveTheirPassAndServeTheNext)
{
    setParallelThreadLimit(4);
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Kernel thread ids are used instead of std::thread::id because they are compared with the
    // names under /proc/self/task.
    const pid_t caller = gettid();
    const auto helpersOfAPass = [&] {
        while (parallelHelpersRunning() > 0 && std::chrono::steady_clock::now() < guard)
            std::this_thread::yield();
        std::mutex mutex;
        std::set<pid_t> helpers;
        std::atomic<int> begun = 0;
        // Every part waits until all four have begun, so four threads take part.
        runInParallel(4, [&](qsizetype) {
            if (gettid() != caller) {
                const std::lock_guard lock(mutex);
                helpers.insert(gettid());
            }
            ++begun;
            while (begun < 4 && std::chrono::steady_clock::now() < guard)
                std::this_thread::yield();
        });
        // Waits for the helpers to leave this pass, so that the next round finds them idle.
        while (parallelHelpersRunning() > 0 && std::chrono::steady_clock::now() < guard)
            std::this_thread::yield();
        return helpers;
    };
    // Linux lists each thread of the process as a directory here, named by its kernel id.
    const auto threadsOfTheProcess = [] {
        std::set<pid_t> threads;
        for (const QString &name :
             QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            threads.insert(pid_t(name.toInt()));
        return threads;
    };

    const std::set<pid_t> first = helpersOfAPass();
    ASSERT_EQ(first.size(), 3u);
    // Gives a helper that ends with its pass time to vanish from the list before the list is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::set<pid_t> alive = threadsOfTheProcess();
    for (const pid_t helper : first)
        EXPECT_TRUE(alive.contains(helper)) << helper;
    // The list was taken before these rounds, so a helper started later would have an id missing
    // from it.
    for (int round = 0; round < 5; ++round) {
        for (const pid_t helper : helpersOfAPass())
            EXPECT_TRUE(alive.contains(helper)) << "a new thread in round " << round;
    }
}
