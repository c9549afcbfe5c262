#pragma once

#include "platform/foundation/TimeInterval.h"

#include <QHash>
#include <QtGlobal>

#include <functional>
#include <map>

// Time for everything that waits: long presses, auto-scrolling, autosave, schedules. Objects take
// a Clock* (the system clock by default) so that tests can advance a ManualClock instead of
// sleeping. Callbacks run on the thread that scheduled them (the main thread in the application).
class Clock
{
public:
    using TimerId = quint64;

    virtual ~Clock() = default;

    // Seconds on a monotonic scale; only differences mean anything.
    virtual double now() const = 0;
    // The wall clock, for schedules that are stored (days between update checks, say).
    virtual TimeInterval currentTimeInterval() const = 0;
    // Calls the callback once, `delay` seconds from now. Ids are never 0 and never reused.
    virtual TimerId schedule(double delay, std::function<void()> callback) = 0;
    // Unknown or already fired ids are ignored.
    virtual void cancel(TimerId id) = 0;

    // The real clock, driven by the Qt event loop.
    static Clock *systemClock();
};

// A clock that moves only when told: advance() fires every callback that falls due, in due
// order (ties in scheduling order), each with now() set to its due time.
class ManualClock : public Clock
{
public:
    explicit ManualClock(double start = 0.0, TimeInterval wallStart = 800000000.0);

    double now() const override { return m_now; }
    TimeInterval currentTimeInterval() const override { return m_wallStart + m_now - m_start; }
    TimerId schedule(double delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    void advance(double seconds);
    // Moves the wall clock only (a clock change, or days passing between two launches).
    void shiftWallClock(double seconds) { m_wallStart += seconds; }
    qsizetype pendingCount() const { return qsizetype(m_due.size()); }

private:
    double m_start;
    double m_now;
    TimeInterval m_wallStart;
    TimerId m_nextId = 1;
    // (due time, id) keeps due order with ties in scheduling order.
    std::map<std::pair<double, TimerId>, std::function<void()>> m_due;
    QHash<TimerId, double> m_dueTimeById;
};

// One pending callback owned by an object: restarting replaces it, destruction cancels it, so a
// callback never reaches a destroyed owner.
class ClockTimer
{
public:
    explicit ClockTimer(Clock *clock = nullptr);
    ~ClockTimer();
    ClockTimer(const ClockTimer &) = delete;
    ClockTimer &operator=(const ClockTimer &) = delete;

    Clock *clock() const { return m_clock; }
    void setClock(Clock *clock);

    void start(double delay, std::function<void()> callback);
    // Fires every `interval` seconds until stopped.
    void startRepeating(double interval, std::function<void()> callback);
    void stop();
    bool isActive() const { return m_id != 0; }

private:
    void scheduleNext();

    Clock *m_clock;
    Clock::TimerId m_id = 0;
    double m_interval = 0.0;
    bool m_repeating = false;
    std::function<void()> m_callback;
};
