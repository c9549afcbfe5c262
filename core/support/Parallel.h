#pragma once

#include <QtGlobal>

#include <functional>

// How many threads a pass over a big map uses at most: the machine's cores, up to eight. The
// passes wait on memory more than they compute, so threads pay off even on shared cores.
int parallelThreadLimit();
// Sets the limit; 0 goes back to what the machine offers. One thread runs every pass on the
// calling thread, which is what the results of any other limit must equal.
void setParallelThreadLimit(int limit);

// Helper threads that hold a part of some pass, or are about to, in the whole process.
int parallelHelpersRunning();

// Runs work(0) .. work(parts - 1), each part once, and returns when all have ended. The calling
// thread takes parts one after another and helper threads that are free join in, also helpers
// that other passes give back while this one runs (checked after each part the calling thread
// ends); a helper the system has not run yet is never waited for, so on busy cores the pass costs
// at most what the calling thread alone would take plus the parts that helpers had already begun.
// At most maximumThreads threads take part, the calling thread included (0: the limit above).
void runInParallel(qsizetype parts, const std::function<void(qsizetype)> &work,
                   int maximumThreads = 0);

// Calls work(begin, end) for consecutive ranges that together cover [0, count). A count below
// twice minimumPerPiece is one range on the calling thread; larger counts are cut into pieces of
// at least minimumPerPiece items, a few per thread, that runInParallel hands out.
void forRangesInParallel(qsizetype count, qsizetype minimumPerPiece,
                         const std::function<void(qsizetype, qsizetype)> &work,
                         int maximumThreads = 0);
