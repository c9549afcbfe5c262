#include "app/shell/ApplicationMain.h"

#include "app/editor/MindMapViewer.h"
#include "app/explorer/CloudSetupViewController.h"
#include "app/explorer/DirectoryExplorer.h"
#include "app/explorer/DirectoryProviderPanel.h"
#include "app/explorer/ExplorerBrowserController.h"
#include "app/explorer/ExplorerViewController.h"
#include "app/explorer/FavoritesViewController.h"
#include "app/kit/ClipboardPasteboard.h"
#include "app/panels/OV2SetupWindowController.h"
#include "app/panels/TemplatesWindowController.h"
#include "app/preferences/GlobalFontsViewController.h"
#include "app/shell/AppModelDialogs.h"
#include "app/shell/InstanceChannel.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OVAppCreator.h"
#include "app/shell/OVDocumentController.h"
#include "app/shell/SingleWindowDocController.h"
#include "app/shell/StartupMeter.h"
#include "app/shell/TerminationSignals.h"
#include "app/storage/TemplateInfo.h"
#include "app/storage/TemplatesManager.h"
#include "app/storage/library/OV2V1Converter.h"
#include "core/model/MindMap.h"
#include "core/model/TopicRelease.h"
#include "core/render/RenderingStartup.h"
#include "core/support/AppPaths.h"
#include "core/support/HostProfile.h"
#include "core/support/MemoryReuse.h"
#include "core/support/SaveJournal.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int TemplatesInstallDelayMs = 1000;

bool isShownMapView(const QWidget *widget)
{
    const auto *viewer = qobject_cast<const MindMapViewer *>(widget);
    return viewer && viewer->mindMap() && !viewer->mindMap()->nodes().isEmpty();
}

void printStartup(double milliseconds)
{
    if (milliseconds < 0)
        std::printf("startup: the process's start time is not known\n");
    else
        std::printf("startup: map painted %.0f ms after the process started\n", milliseconds);
    std::fflush(stdout);
    QCoreApplication::quit();
}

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
        "  --measure-startup     print the milliseconds from the start of the process (as the\n"
        "                        system records it) to the end of the first paint of the map,\n"
        "                        then quit\n");
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        icon.addFile(QStringLiteral(":/icons/%1x%1/orvella.png").arg(size), QSize(size, size));
    return icon;
}

int orvellaMain(int argc, char **argv)
{
    keepFreedMemoryForReuse();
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
    QApplication::setWindowIcon(applicationIcon());

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const bool measure = arguments.removeAll(QStringLiteral("--measure-startup")) > 0
        || qEnvironmentVariableIntValue("ORVELLA_MEASURE_STARTUP") == 1;

    // The running instance refuses such names without a word; the launch says why on its own.
    for (const QString &argument : std::as_const(arguments)) {
        if (isOverlongLaunchArgument(argument))
            std::fprintf(stderr, "orvella: a name of %lld characters is too long to be a file\n",
                         qlonglong(argument.size()));
    }

    InstanceChannel channel;
    if (!measure) {
        switch (channel.handOverOrBecomeInstance(absoluteLaunchArguments(arguments))) {
        case InstanceChannel::LaunchRole::HandedOver:
            return 0;
        case InstanceChannel::LaunchRole::TooLong:
            std::fprintf(stderr,
                         "orvella: too many files to hand to the running Orvella at "
                         "once\n");
            return 1;
        case InstanceChannel::LaunchRole::Instance:
        case InstanceChannel::LaunchRole::Alone:
            break;
        }
    }

    initRendering();
    // Saves in progress are recorded, so that what a crash leaves beside a map can go later.
    if (const QString support = AppPaths::instance().appSupportDirectory(); !support.isEmpty())
        SaveJournal::setFolder(support + QStringLiteral("/Saving"));
    registerClipboardPasteboard();
    AppModelDialogs dialogs;
    ScopedServiceRegistration<ModelDialogs> dialogsRegistration(&dialogs);

    StartupMeter meter(isShownMapView, printStartup);
    if (measure)
        meter.install();

    MultiWindowDocController::registerWindowStyle();
    SingleWindowDocController::registerWindowStyle();
    // The sidebar's favourites page, and the dialog its set-up page adds folders with.
    ExplorerViewController::setFavoritesPageFactory(
        [](QWidget *parent) -> QWidget * { return new FavoritesViewController(false, parent); });
    CloudSetupViewController::setFolderChooser(&DirectoryProviderPanel::execute);
    // The sidebar's Move to Folder picks the target in the picker window.
    DirectoryExplorer::setMoveTargetPicker([](const std::shared_ptr<DirectoryProvider> &provider,
                                              std::function<void(const QString &)> answer) {
        ExplorerBrowserController::selectMoveToCloudTarget(provider, std::move(answer));
    });
    // The first multi-window start offers to move the old library into ordinary files.
    OV2V1Converter::setSetupRunner(&OV2SetupWindowController::runOV2Setup);
    MultiWindowDocController::setV1ConversionHook(&OV2V1Converter::runV1Conversion);
    // New starts from a template picked in the templates window.
    OVDocumentController::setTemplatePicker([] {
        OVDocumentController::TemplateChoice choice;
        if (const std::shared_ptr<TemplateInfo> picked
            = TemplatesWindowController::pickMindMapTemplate()) {
            choice.chosen = true;
            choice.fileName = picked->fileName();
            choice.title = picked->title();
        }
        return choice;
    });
    std::unique_ptr<OVDocumentController> controller = OVAppCreator::create();
    // A logout or a closed terminal ends the run as Quit does, without a question.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested,
                     controller.get(), [&controller] { controller->terminateWithoutQuestions(); });
    // Closing a big map returns at once; its topics go between events.
    setReleaseTopicsInSlices(true);
    // Before launching: later launches may hand over maps while the start panel or a set-up
    // window waits, and they must open rather than be dropped.
    QObject::connect(&channel, &InstanceChannel::argumentsReceived, controller.get(),
                     &OVDocumentController::openLaunchArguments);
    controller->applicationWillFinishLaunching();
    GlobalFontsViewController::applyToolTipFontSize();
    controller->openLaunchArguments(arguments);
    controller->applicationDidFinishLaunching();
    // A launch that shows nothing (the start panel closed, a new map or an opening cancelled)
    // ends: no window would be left to quit from. Closing the last window later quits too.
    if (!measure && !OVDocumentController::hasVisibleWindows())
        QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
    // The templates folder is installed soon after the first maps are shown (a New before that
    // installs it itself): at the first launch it writes every template to disk.
    QTimer::singleShot(TemplatesInstallDelayMs, controller.get(),
                       [] { TemplatesManager::instance(); });
    // Nothing to open: the start panel or an empty window is what the user sees first.
    if (measure && controller->documents().isEmpty())
        meter.acceptAnyWindow();
    QObject::connect(&application, &QCoreApplication::aboutToQuit, controller.get(),
                     [&controller] { controller->applicationWillTerminate(); });
    // Closing the last window quits, as without a global menu bar nothing would be left.
    const int result = controller->terminationRequested() ? 0 : application.exec();
    controller->applicationWillTerminate();
    // Everything to keep is saved and the settings are written. The documents still close
    // (their working folders and recovery files go), but their topics are left to the end of the
    // process, which hands the memory back at once.
    setProcessEnding(true);
    controller.reset();
    return result;
}
