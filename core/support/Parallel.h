#pragma once

#include <QtGlobal>

#include <functional>

// How many threads a pass over a big map uses at most: more rarely pays, since each pass is
// limited by memory access and the machine is shared with the interface.
int parallelThreadLimit();

// Runs work(0) .. work(parts - 1), part 0 on the calling thread and each other part on a thread
// of its own, and returns when all have ended.
void runInParallel(qsizetype parts, const std::function<void(qsizetype)> &work);
