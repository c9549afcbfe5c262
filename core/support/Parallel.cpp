#include "core/support/Parallel.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::atomic<int> g_threadLimit = 0;

// Pieces per thread of a range pass: enough that a helper descheduled in the middle of one holds
// back little, few enough that handing them out stays cheap.
constexpr qsizetype PiecesPerThread = 4;

// One pass shared with the helpers. A helper counts itself in before it claims a part, so once
// every part is claimed the caller waits only for helpers that hold one.
struct Pass
{
    const std::function<void(qsizetype)> *work = nullptr;
    qsizetype parts = 0;
    std::atomic<qsizetype> next = 0;
    std::atomic<int> inside = 0;
    std::mutex mutex;
    std::condition_variable left;

    void takeParts()
    {
        for (qsizetype part = next++; part < parts; part = next++)
            (*work)(part);
    }

    void join()
    {
        ++inside;
        takeParts();
        if (--inside == 0) {
            const std::lock_guard lock(mutex);
            left.notify_all();
        }
    }

    void waitForHelpers()
    {
        if (inside.load() == 0)
            return;
        std::unique_lock lock(mutex);
        left.wait(lock, [this] { return inside.load() == 0; });
    }
};

// Helper threads running in the whole process. Passes that start while others hold the helpers
// (nested passes, or passes of several threads) get fewer or none, so the cores are never
// oversubscribed by this module.
std::atomic<int> g_helpers = 0;

// Up to `wanted` helpers, fewer when others are running.
int reserveHelpers(int wanted, int maximum)
{
    int running = g_helpers.load();
    for (;;) {
        const int granted = std::min(wanted, maximum - running);
        if (granted <= 0)
            return 0;
        if (g_helpers.compare_exchange_weak(running, running + granted))
            return granted;
    }
}

} // namespace

int parallelThreadLimit()
{
    if (const int limit = g_threadLimit.load(std::memory_order_relaxed); limit > 0)
        return limit;
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

int parallelHelpersRunning()
{
    return g_helpers.load();
}

void setParallelThreadLimit(int limit)
{
    g_threadLimit.store(std::max(limit, 0), std::memory_order_relaxed);
}

void runInParallel(qsizetype parts, const std::function<void(qsizetype)> &work, int maximumThreads)
{
    if (parts <= 0)
        return;
    const int limit = parallelThreadLimit();
    const int threads = maximumThreads > 0 ? std::min(maximumThreads, limit) : limit;
    const int wanted = int(std::min<qsizetype>(parts, threads) - 1);
    if (wanted <= 0) {
        for (qsizetype part = 0; part < parts; ++part)
            work(part);
        return;
    }
    const auto pass = std::make_shared<Pass>();
    pass->work = &work;
    pass->parts = parts;
    int helpers = 0;
    bool failed = false;
    const auto recruit = [&] {
        const int granted = reserveHelpers(wanted - helpers, limit - 1);
        for (int i = 0; i < granted; ++i) {
            try {
                // Detached: the pass never waits for a helper that has not begun a part.
                std::thread([pass] {
                    pass->join();
                    --g_helpers;
                }).detach();
                ++helpers;
            } catch (const std::system_error &) {
                g_helpers -= granted - i;
                failed = true;
                break;
            }
        }
    };
    recruit();
    // Helpers that other passes give back while this one runs join it: a pass that began while
    // all were busy does not stay on the calling thread alone to its end.
    for (qsizetype part = pass->next++; part < parts; part = pass->next++) {
        work(part);
        if (helpers < wanted && !failed && pass->next.load() < parts)
            recruit();
    }
    pass->waitForHelpers();
}

void forRangesInParallel(qsizetype count, qsizetype minimumPerPiece,
                         const std::function<void(qsizetype, qsizetype)> &work, int maximumThreads)
{
    if (count <= 0)
        return;
    const qsizetype minimum = std::max<qsizetype>(minimumPerPiece, 1);
    const qsizetype threads = maximumThreads > 0 ? std::min(maximumThreads, parallelThreadLimit())
                                                 : parallelThreadLimit();
    if (count < 2 * minimum || threads < 2) {
        work(0, count);
        return;
    }
    const qsizetype pieces = std::clamp<qsizetype>(count / minimum, 2, threads * PiecesPerThread);
    runInParallel(
        pieces,
        [&](qsizetype piece) { work(count * piece / pieces, count * (piece + 1) / pieces); },
        int(threads));
}
