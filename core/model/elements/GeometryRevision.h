#pragma once

#include <QtGlobal>

#include <atomic>

// Grows whenever the place or size of any topic, the course of any line, or the shape of any
// map's tree may have changed, on whatever thread. What a painter works out from them stays good
// for as long as it stays the same.
class GeometryRevision
{
public:
    static quint64 current()
    {
        if (s_changed.load(std::memory_order_acquire)) {
            s_changed.store(false, std::memory_order_relaxed);
            s_revision.fetch_add(1, std::memory_order_acq_rel);
        }
        return s_revision.load(std::memory_order_acquire);
    }
    // Called for every topic of a layout on the helper threads: only the first change after a
    // look writes, so that the threads do not contend for the flag. Answers the revision that
    // the next look sees the change in, or a newer one.
    static quint64 changed()
    {
        if (!s_changed.load(std::memory_order_relaxed))
            s_changed.store(true, std::memory_order_release);
        return s_revision.load(std::memory_order_acquire) + 1;
    }

private:
    static inline std::atomic<bool> s_changed {false};
    static inline std::atomic<quint64> s_revision {0};
};
