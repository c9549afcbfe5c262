#pragma once

#include <atomic>

// Lets a long paint on this thread (a big picture's export) stop early once the flag is set: the
// painters look at it between elements and the line batches between strips. What was painted is
// then unfinished and must be thrown away.
class PaintCancellation
{
public:
    // Sets the flag for paints on this thread until the scope ends; null sets none.
    explicit PaintCancellation(const std::atomic<bool> *flag);
    ~PaintCancellation();
    PaintCancellation(const PaintCancellation &) = delete;
    PaintCancellation &operator=(const PaintCancellation &) = delete;

    // The flag of this thread's paint, or null; helper threads are handed it by the caller.
    static const std::atomic<bool> *flag();
    static bool requested(const std::atomic<bool> *flag)
    {
        return flag && flag->load(std::memory_order_relaxed);
    }
    static bool requested() { return requested(flag()); }

private:
    const std::atomic<bool> *m_previous;
};
