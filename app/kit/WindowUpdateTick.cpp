#include "app/kit/WindowUpdateTick.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

WindowUpdateTick::WindowUpdateTick(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &WindowUpdateTick::tick);
    qApp->installEventFilter(this);
}

WindowUpdateTick *WindowUpdateTick::forWindow(QWidget *window)
{
    if (!window)
        return nullptr;
    window = window->window();
    if (auto *existing
        = window->findChild<WindowUpdateTick *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowUpdateTick(window);
}

void WindowUpdateTick::scheduleForWindow(QWidget *widget)
{
    QWidget *window = widget ? widget->window() : nullptr;
    if (!window)
        return;
    if (auto *tick = window->findChild<WindowUpdateTick *>(QString(), Qt::FindDirectChildrenOnly))
        tick->schedule();
}

void WindowUpdateTick::schedule()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void WindowUpdateTick::tick()
{
    m_timer.stop();
    ++m_tickCount;
    Q_EMIT windowDidUpdate();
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
        if (!m_timer.isActive() && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window)
            schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
