/*
 * Keeps a page informed of its window's closing: it filters the window's events and calls
 * windowWillClose() once.
 */
#include "app/inspector/InspectorPageViewController.h"

#include <QEvent>
#include <QTimer>

InspectorPageViewController::InspectorPageViewController(QWidget *parent)
    : QWidget(parent)
{ }

void InspectorPageViewController::setupCompletedInWindow(QWidget *window)
{
    // Only one window is watched at a time.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

void InspectorPageViewController::windowWillClose()
{
    m_windowClosed = true;
}

bool InspectorPageViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A close may still be refused (unsaved changes): the window is closing once it is gone.
    if (watched == m_window && event->type() == QEvent::Close) {
        // Looks again after the close event has been handled; a window still visible then has
        // refused to close.
        QTimer::singleShot(0, this, [this] {
            if (m_window && !m_window->isVisible() && !m_windowClosed)
                windowWillClose();
        });
    }
    return QWidget::eventFilter(watched, event);
}
