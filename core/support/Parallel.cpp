#include "core/support/Parallel.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_threadLimit = 0;

} // namespace

int parallelThreadLimit()
{
    if (const int limit = g_threadLimit.load(std::memory_order_relaxed); limit > 0)
        return limit;
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

void setParallelThreadLimit(int limit)
{
    g_threadLimit.store(std::max(limit, 0), std::memory_order_relaxed);
}

void runInParallel(qsizetype parts, const std::function<void(qsizetype)> &work)
{
    if (parts <= 0)
        return;
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(parts - 1));
    for (qsizetype part = 1; part < parts; ++part)
        threads.emplace_back(work, part);
    work(0);
    for (std::thread &thread : threads)
        thread.join();
}

void forRangesInParallel(qsizetype count, qsizetype minimumPerThread,
                         const std::function<void(qsizetype, qsizetype)> &work)
{
    if (count <= 0)
        return;
    const qsizetype parts = std::clamp<qsizetype>(count / std::max<qsizetype>(minimumPerThread, 1),
                                                  1, parallelThreadLimit());
    runInParallel(parts,
                  [&](qsizetype part) { work(count * part / parts, count * (part + 1) / parts); });
}
