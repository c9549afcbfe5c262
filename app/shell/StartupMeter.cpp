#include "app/shell/StartupMeter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <charconv>
#include <ctime>
#include <unistd.h>

StartupMeter::StartupMeter(MapViewTest isMapView, Report report)
    : m_isMapView(std::move(isMapView))
    , m_report(std::move(report))
{ }

void StartupMeter::install()
{
    QCoreApplication::instance()->installEventFilter(this);
}

double StartupMeter::millisecondsSinceProcessStart()
{
    // Field 22 of the process's stat line is its start in clock ticks after boot; the command
    // name before it is in parentheses and may itself hold spaces or parentheses.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // The fields after the name start with the third one.
    constexpr qsizetype startTimeIndex = 22 - 3;
    if (fields.size() <= startTimeIndex)
        return -1;
    const QByteArray &field = fields.at(startTimeIndex);
    unsigned long long ticks = 0;
    const auto [end, failure]
        = std::from_chars(field.constData(), field.constData() + field.size(), ticks);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now {};
    if (failure != std::errc() || end != field.constData() + field.size() || ticksPerSecond <= 0
        || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const double started = double(ticks) / double(ticksPerSecond);
    const double elapsed = double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started;
    return elapsed < 0 ? -1 : elapsed * 1000.0;
}

bool StartupMeter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType()) {
        const auto *widget = static_cast<const QWidget *>(watched);
        if (m_isMapView(widget) || (m_anyWindow && widget->isWindow())) {
            m_painted = true;
            // The paint runs once this filter returns and the window is flushed to the screen in
            // the same pass; the figure is taken when the event loop comes back after it.
            QTimer::singleShot(0, this, [this] { finish(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void StartupMeter::finish()
{
    if (m_done)
        return;
    m_done = true;
    QCoreApplication::instance()->removeEventFilter(this);
    m_report(millisecondsSinceProcessStart());
}
