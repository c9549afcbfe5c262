#pragma once

#include <QtGlobal>

#include <functional>

// How many threads a pass over a big map uses at most: the machine's cores, up to eight. The
// passes wait on memory more than they compute, so threads pay off even on shared cores.
int parallelThreadLimit();
// Sets the limit; 0 goes back to what the machine offers. One thread runs every pass on the
// calling thread, which is what the results of any other limit must equal.
void setParallelThreadLimit(int limit);

// Runs work(0) .. work(parts - 1), part 0 on the calling thread and each other part on a thread
// of its own, and returns when all have ended.
void runInParallel(qsizetype parts, const std::function<void(qsizetype)> &work);

// Calls work(begin, end) for consecutive ranges that together cover [0, count), in parallel when
// every thread gets at least minimumPerThread items.
void forRangesInParallel(qsizetype count, qsizetype minimumPerThread,
                         const std::function<void(qsizetype, qsizetype)> &work);
