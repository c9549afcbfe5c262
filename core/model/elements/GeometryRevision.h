#pragma once

#include <QtGlobal>

#include <atomic>

// Grows whenever the place or size of any topic, the course of any line, or the shape of any
// map's tree may have changed, on whatever thread. What a painter works out from them stays good
// for as long as it stays the same.
class GeometryRevision
{
public:
    static quint64 current() { return s_revision.load(std::memory_order_acquire); }
    static void changed() { s_revision.fetch_add(1, std::memory_order_acq_rel); }

private:
    static inline std::atomic<quint64> s_revision {0};
};
