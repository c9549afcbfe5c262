#include "app/shell/ApplicationMain.h"

#include "app/kit/ClipboardPasteboard.h"
#include "app/shell/AppModelDialogs.h"
#include "app/shell/InstanceChannel.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OVAppCreator.h"
#include "app/shell/OVDocumentController.h"
#include "app/shell/SingleWindowDocController.h"
#include "core/render/RenderingStartup.h"
#include "core/support/HostProfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// Prints the time to the first exposed window, then quits.
class StartupMeter : public QObject
{
public:
    explicit StartupMeter(const QElapsedTimer &clock)
        : m_clock(clock)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_done = true;
                std::printf("startup: first window shown after %lld ms\n",
                            static_cast<long long>(m_clock.elapsed()));
                std::fflush(stdout);
                QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_clock;
    bool m_done = false;
};

} // namespace

QString commandLineInformation(const QStringList &arguments)
{
    const QStringList rest = arguments.mid(1);
    if (rest.contains(QLatin1String("--version")) || rest.contains(QLatin1String("-v")))
        return QStringLiteral("orvella " ORVELLA_VERSION "\n");
    if (!rest.contains(QLatin1String("--help")) && !rest.contains(QLatin1String("-h")))
        return QString();
    return QStringLiteral(
        "Usage: orvella [OPTION]... [FILE or orvella: address]...\n"
        "Opens each mind map (.ovmx) or outline (OPML, Freemind, plain text) in a window; a\n"
        "running Orvella is handed the files instead.\n"
        "\n"
        "  -h, --help            show this text and quit\n"
        "  -v, --version         show the version and quit\n"
        "  --measure-startup     print the time until the first window shows, then quit\n");
}

int orvellaMain(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    {
        // Answered before any window system is needed: works on a text console too.
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        const QString information = commandLineInformation(arguments);
        if (!information.isNull()) {
            std::fputs(information.toLocal8Bit().constData(), stdout);
            return 0;
        }
    }
    setHostProgram(HostProgram::Application);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvella"));
    QApplication::setApplicationName(QStringLiteral("Orvella"));
    QApplication::setApplicationVersion(QStringLiteral(ORVELLA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("orvella"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const bool measure = arguments.removeAll(QStringLiteral("--measure-startup")) > 0
        || qEnvironmentVariableIntValue("ORVELLA_MEASURE_STARTUP") == 1;

    InstanceChannel channel;
    if (!measure && channel.sendToRunningInstance(absoluteLaunchArguments(arguments)))
        return 0;
    if (!measure)
        channel.listen();

    initRendering();
    registerClipboardPasteboard();
    AppModelDialogs dialogs;
    ScopedServiceRegistration<ModelDialogs> dialogsRegistration(&dialogs);

    StartupMeter meter(clock);
    if (measure)
        application.installEventFilter(&meter);

    MultiWindowDocController::registerWindowStyle();
    SingleWindowDocController::registerWindowStyle();
    std::unique_ptr<OVDocumentController> controller = OVAppCreator::create();
    controller->applicationWillFinishLaunching();
    controller->openLaunchArguments(arguments);
    controller->applicationDidFinishLaunching();
    QObject::connect(&channel, &InstanceChannel::argumentsReceived, controller.get(),
                     &OVDocumentController::openLaunchArguments);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, controller.get(),
                     [&controller] { controller->applicationWillTerminate(); });
    // Closing the last window quits, as without a global menu bar nothing would be left.
    const int result = application.exec();
    controller->applicationWillTerminate();
    controller.reset();
    return result;
}
