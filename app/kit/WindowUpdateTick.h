#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Stands for the platform's "window did update": input and focus changes in a window, and the
// map changes its owner reports through schedule, coalesce into one zero-delay tick, on which
// toolbar segments, the inspector and the style sections refresh themselves.
class WindowUpdateTick : public QObject
{
    Q_OBJECT

public:
    // The tick of the widget's window, made on first use; it lives as long as the window. A map
    // window held as a tab of another window keeps a tick of its own.
    static WindowUpdateTick *forWindow(QWidget *window);
    // Asks for a tick of the widget's window when something there follows the ticks.
    static void scheduleForWindow(QWidget *widget);

    // Asks for a tick; any number of requests before it runs give one tick.
    void schedule();
    bool isPending() const { return m_timer.isActive(); }
    // Runs a tick at once, pending or not.
    void tick();
    quint64 tickCount() const { return m_tickCount; }

Q_SIGNALS:
    void windowDidUpdate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowUpdateTick(QWidget *window);
    ~WindowUpdateTick() override;
    bool isInWindow(const QWidget *widget) const;

    QPointer<QWidget> m_window;
    const QWidget *m_owner;
    QTimer m_timer;
    quint64 m_tickCount = 0;
};
