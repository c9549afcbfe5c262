/*
 * Gathers input, focus and activation events of a window into one update signal per turn of the
 * event loop. Each tick watches the whole application through an event filter, keeps the events of
 * its own window and starts a single-shot timer. A shared table maps widgets to their ticks, so
 * that any widget inside can find the tick to schedule.
 */
#include "app/kit/WindowUpdateTick.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QWidget>

namespace {

// The widgets that have a tick: windows, and map windows held as tabs of another window, which
// keep the tick they had as windows of their own.
QHash<const QWidget *, WindowUpdateTick *> &tickOwners()
{
    static QHash<const QWidget *, WindowUpdateTick *> owners;
    return owners;
}

// Climbs the parents but stops at the first window, so a dialog does not get the tick of the
// window it belongs to.
WindowUpdateTick *nearestTick(const QWidget *widget)
{
    const QHash<const QWidget *, WindowUpdateTick *> &owners = tickOwners();
    for (; widget; widget = widget->parentWidget()) {
        if (WindowUpdateTick *tick = owners.value(widget))
            return tick;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

WindowUpdateTick::WindowUpdateTick(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_owner(window)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &WindowUpdateTick::tick);
    qApp->installEventFilter(this);
    tickOwners().insert(m_owner, this);
}

WindowUpdateTick::~WindowUpdateTick()
{
    // The plain pointer serves only as a key here; m_window may already be null while the window
    // is being destroyed.
    tickOwners().remove(m_owner);
}

WindowUpdateTick *WindowUpdateTick::forWindow(QWidget *window)
{
    if (!window)
        return nullptr;
    if (WindowUpdateTick *existing = nearestTick(window))
        return existing;
    return new WindowUpdateTick(window->window());
}

void WindowUpdateTick::scheduleForWindow(QWidget *widget)
{
    if (WindowUpdateTick *tick = nearestTick(widget))
        tick->schedule();
}

void WindowUpdateTick::schedule()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void WindowUpdateTick::tick()
{
    // Stopped first, so a direct call uses up a pending tick, while a request made by a receiver
    // of the signal starts a new one.
    m_timer.stop();
    ++m_tickCount;
    Q_EMIT windowDidUpdate();
}

bool WindowUpdateTick::isInWindow(const QWidget *widget) const
{
    QWidget *top = m_window->window();
    if (widget->window() != top)
        return false;
    // A tab's tick also follows the activation of the window holding it.
    return m_window == top || widget == top || m_window->isAncestorOf(widget);
}

bool WindowUpdateTick::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // The cheap timer test comes first, as this sees the events of the whole application. The
        // event has not been handled yet; the delay lets the receivers see its effect.
        if (!m_timer.isActive() && watched->isWidgetType() && m_window
            && isInWindow(static_cast<QWidget *>(watched)))
            schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
