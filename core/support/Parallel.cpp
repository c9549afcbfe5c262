#include "core/support/Parallel.h"

#include <QFont>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

    // True when it took any part.
    bool takeParts()
    {
        bool took = false;
        for (qsizetype part = next++; part < parts; part = next++) {
            (*work)(part);
            took = true;
        }
        return took;
    }

    void join()
    {
        ++inside;
        // Qt keeps font engines per thread (faces, glyphs, shaping tables): a helper waiting for
        // the next pass would hold a copy of every font its parts measured. Dropped while the
        // caller still waits for it, so never while the process exits; a helper that came too
        // late for a part may not be waited for, and leaves Qt alone.
        if (takeParts())
            QFont::cleanup();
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

// Helper threads live as long as the process and wait for work between passes. A helper that
// ended would tear down what Qt keeps per thread (font caches among it) while the process might
// be exiting and tearing down Qt itself.
class HelperPool
{
public:
    static HelperPool &instance()
    {
        // Never destroyed: helpers wait on it until the process ends.
        static HelperPool *const pool = new HelperPool;
        return *pool;
    }

    // Hands job to a waiting helper or to a new one; false when no thread can be had. After the
    // job the helper waits again before it gives back its share of g_helpers, so a pass that
    // reserves it next finds it waiting instead of starting another thread.
    bool run(std::function<void()> job)
    {
        std::unique_lock lock(m_mutex);
        if (!m_waiting.empty()) {
            Helper *helper = m_waiting.back();
            m_waiting.pop_back();
            lock.unlock();
            const std::lock_guard helperLock(helper->mutex);
            helper->job = std::move(job);
            helper->wake.notify_one();
            return true;
        }
        lock.unlock();
        auto helper = std::make_unique<Helper>();
        helper->job = std::move(job);
        try {
            std::thread([this, helper = helper.get()] { serve(*helper); }).detach();
        } catch (const std::system_error &) {
            return false;
        }
        lock.lock();
        m_helpers.push_back(std::move(helper));
        return true;
    }

private:
    struct Helper
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::function<void()> job;
    };

    [[noreturn]] void serve(Helper &helper)
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(helper.mutex);
                helper.wake.wait(lock, [&helper] { return bool(helper.job); });
                job = std::exchange(helper.job, nullptr);
            }
            job();
            job = nullptr;
            {
                const std::lock_guard lock(m_mutex);
                m_waiting.push_back(&helper);
            }
            --g_helpers;
        }
    }

    std::mutex m_mutex;
    std::vector<Helper *> m_waiting;
    std::vector<std::unique_ptr<Helper>> m_helpers;
};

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
            // The pass never waits for a helper that has not begun a part.
            if (!HelperPool::instance().run([pass] { pass->join(); })) {
                g_helpers -= granted - i;
                failed = true;
                break;
            }
            ++helpers;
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
