/*
 * Opens maps in the application's own windows and pumps the event loop by hand, so that a
 * benchmark can time them without QApplication::exec(). Both waits poll a condition between calls
 * of processEvents() and stop at a time limit. PaintWatch listens to the whole application while
 * it lives, so the QApplication must exist before one is made and must outlive it.
 */
#include "BenchWindows.h"

#include "app/shell/Document.h"
#include "app/shell/OVDocumentController.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QWidget>
#include <QWindow>

#include <algorithm>

bool writeBenchFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // {1, 2, 3, 4} gives index 4 / 2 = 2, so 3; an empty vector has no element 0 to read.
    return values.empty() ? 0 : values[values.size() / 2];
}

void launchForBench(OVDocumentController &controller)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Both answers must be stored before the launch call at the end.
    defaults.setBool(true, OVDocumentController::AppStyleConfirmedKey);
    defaults.setBool(true,
                     QStringLiteral("new-features-v") + QCoreApplication::applicationVersion());
    controller.applicationWillFinishLaunching();
}

QMainWindow *openMapWindow(OVDocumentController &controller, const QString &path,
                           int timeoutMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    controller.openDocumentWithContentsOfURL(path, true, [](Document *, bool, const Error &) {});
    if (controller.documents().isEmpty())
        return nullptr;
    QMainWindow *window = controller.documents().constLast()->window();
    if (!window)
        return nullptr;
    window->show();
    const auto exposed = [window] {
        return window->windowHandle() && window->windowHandle()->isExposed();
    };
    while (!exposed() && clock.elapsed() < timeoutMilliseconds)
        QCoreApplication::processEvents();
    // Asked again because the loop also ends on the time limit.
    return exposed() ? window : nullptr;
}

double millisecondsUntil(const std::function<void()> &start, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

PaintWatch::PaintWatch(QWidget *window)
    : m_window(window)
{
    qApp->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    qApp->removeEventFilter(this);
}

bool PaintWatch::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::Paint && object->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(object);
        // window() is the top-level ancestor, so widgets in a separate dialog do not count for
        // m_window.
        if (!m_window || widget->window() == m_window)
            m_painted.insert(widget);
    }
    // False passes the event on, so the widget still paints.
    return false;
}
