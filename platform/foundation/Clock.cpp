/*
 * Runs callbacks after a delay, either in real time or in time moved by hand. The system clock
 * gives each callback its own single-shot QTimer, while ManualClock keeps them in an ordered map
 * and runs them inside advance(). ClockTimer works on either and holds at most one pending id;
 * repeating is a chain of single schedules. Throughout, an entry is forgotten before its callback
 * runs, so the callback can freely schedule or cancel.
 */
#include "platform/foundation/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>

namespace {

class SystemClock : public Clock
{
public:
    SystemClock() { m_elapsed.start(); }

    double now() const override { return double(m_elapsed.nsecsElapsed()) / 1e9; }
    TimeInterval currentTimeInterval() const override
    {
        return currentTimeIntervalSinceReferenceDate();
    }

    TimerId schedule(double delay, std::function<void()> callback) override
    {
        const TimerId id = m_nextId++;
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        m_timers.insert(id, timer);
        QObject::connect(timer, &QTimer::timeout, timer,
                         [this, id, callback = std::move(callback)] {
                             // Taken out first: the callback may schedule or cancel.
                             if (QTimer *fired = m_timers.take(id)) {
                                 // Deleted later, not here: the timer is still emitting timeout
                                 // and its connection owns the running lambda.
                                 fired->deleteLater();
                                 callback();
                             }
                         });
        // Rounded up so that a fraction of a millisecond is not cut off: 0.0004 s becomes 1 ms,
        // not 0. The cap below keeps the conversion to int in range.
        const double milliseconds = std::ceil(std::max(0.0, delay) * 1000.0);
        timer->start(int(std::min(milliseconds, 2147483647.0)));
        return id;
    }

    void cancel(TimerId id) override
    {
        if (QTimer *timer = m_timers.take(id)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    QElapsedTimer m_elapsed;
    TimerId m_nextId = 1;
    QHash<TimerId, QTimer *> m_timers;
};

} // namespace

Clock *Clock::systemClock()
{
    static SystemClock *clock = new SystemClock; // lives as long as the process
    return clock;
}

ManualClock::ManualClock(double start, TimeInterval wallStart)
    : m_start(start)
    , m_now(start)
    , m_wallStart(wallStart)
{ }

Clock::TimerId ManualClock::schedule(double delay, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    const double due = m_now + std::max(0.0, delay);
    m_due.emplace(std::make_pair(due, id), std::move(callback));
    // The map is ordered by due time, so cancel() needs this index to rebuild the key from an id.
    // Both containers must change together.
    m_dueTimeById.insert(id, due);
    return id;
}

void ManualClock::cancel(TimerId id)
{
    const auto it = m_dueTimeById.constFind(id);
    if (it == m_dueTimeById.constEnd())
        return;
    m_due.erase(std::make_pair(it.value(), id));
    m_dueTimeById.erase(it);
}

void ManualClock::advance(double seconds)
{
    const double target = m_now + std::max(0.0, seconds);
    // Looks up the earliest entry afresh each round, as callbacks may add or cancel some. From 0,
    // advance(5) with a callback due at 2 that schedules another 1 s ahead runs that one too, at
    // 3.
    while (!m_due.empty() && m_due.begin()->first.first <= target) {
        auto node = m_due.extract(m_due.begin());
        m_dueTimeById.remove(node.key().second);
        m_now = node.key().first;
        node.mapped()();
    }
    m_now = target;
}

ClockTimer::ClockTimer(Clock *clock)
    : m_clock(clock ? clock : Clock::systemClock())
{ }

ClockTimer::~ClockTimer()
{
    stop();
}

void ClockTimer::setClock(Clock *clock)
{
    // The pending id belongs to the old clock, so it is cancelled before the pointer changes.
    stop();
    m_clock = clock ? clock : Clock::systemClock();
}

void ClockTimer::start(double delay, std::function<void()> callback)
{
    stop();
    m_repeating = false;
    m_interval = delay;
    m_callback = std::move(callback);
    scheduleNext();
}

void ClockTimer::startRepeating(double interval, std::function<void()> callback)
{
    stop();
    m_repeating = true;
    m_interval = interval;
    m_callback = std::move(callback);
    scheduleNext();
}

void ClockTimer::stop()
{
    if (m_id != 0)
        m_clock->cancel(m_id);
    m_id = 0;
}

void ClockTimer::scheduleNext()
{
    m_id = m_clock->schedule(m_interval, [this] {
        m_id = 0;
        // A copy: the callback may restart or stop this timer.
        const std::function<void()> callback = m_callback;
        // Scheduled before the callback runs, so that a stop() inside it cancels the next round.
        if (m_repeating)
            scheduleNext();
        callback();
    });
}
