#include "core/support/Parallel.h"

#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

int parallelThreadLimit()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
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
