/*
 * Hands files to a mail program or shows their folders in the file manager. performWithItems() is
 * the entry: it cleans up the paths and, for e-mail, runs xdg-email if that is found, or else
 * opens an empty message and the folders. Its result covers only what can be known at once; later
 * failures arrive through callbacks that show an alert. Programs are found and run through two
 * replaceable functions shared by the whole process.
 */
#include "app/panels/SharingService.h"

#include "app/kit/LinkOpeningPolicy.h"
#include "app/kit/Presenters.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

const QString SharingService::ComposeEmailIdentifier = QStringLiteral("mail.compose");
const QString SharingService::ShowInFolderIdentifier = QStringLiteral("folder.show");

namespace {

// Empty until a test sets it, and findProgram() then uses the standard search. The reference lets
// the setter assign to the one static object, so a replacement affects every service until it is
// reset.
SharingService::ProgramFinder &programFinder()
{
    static SharingService::ProgramFinder finder;
    return finder;
}

SharingService::ProgramStarter &programStarter()
{
    static SharingService::ProgramStarter starter;
    return starter;
}

QString findProgram(const QString &name)
{
    if (programFinder())
        return programFinder()(name);
    return QStandardPaths::findExecutable(name);
}

// Starts the program without waiting and calls `finished` once, later, with true only for a normal
// exit with code 0.
void runProgram(const QString &program, const QStringList &arguments,
                const std::function<void(bool succeeded)> &finished)
{
    if (programStarter()) {
        programStarter()(program, arguments, finished);
        return;
    }
    // Parented to the application, so that it outlives the window that shared. A mail program
    // it starts may outlive it: its output goes nowhere rather than into a closed pipe.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Both signal handlers hold a copy of `report`, so the flag is shared between the copies;
    // `finished` cannot run twice even if both signals report.
    auto reported = std::make_shared<bool>(false);
    const auto report = [process, finished, reported](bool succeeded) {
        if (*reported)
            return;
        *reported = true;
        // Deleted later rather than here, because this code runs inside a signal of the process
        // itself.
        process->deleteLater();
        finished(succeeded);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [report](int code, QProcess::ExitStatus status) {
                         // The status is checked along with the code, as the exit code means
                         // nothing after a crash.
                         report(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [report](QProcess::ProcessError error) {
                         // A program that fails to start never emits finished, so it is reported
                         // here. After a crash finished still follows, and the handler above
                         // reports it.
                         if (error == QProcess::FailedToStart)
                             report(false);
                     });
    // Started after the connections are made, so that an early failure is not missed.
    process->start();
}

} // namespace

SharingService::SharingService(Kind kind)
    : m_kind(kind)
{ }

QString SharingService::title() const
{
    return localized(m_kind == ComposeEmail ? "share_service_email"
                                            : "share_service_show_in_folder");
}

QString SharingService::serviceDescription() const
{
    return title() + QStringLiteral(" [")
        + (m_kind == ComposeEmail ? ComposeEmailIdentifier : ShowInFolderIdentifier)
        + QLatin1Char(']');
}

QIcon SharingService::image() const
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // With a ratio of 2, the 32 pixel image is painted in 16 by 16 units; the shapes below reach
    // 14.5 and so stay inside.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    // An envelope: a rectangle with two lines from its upper corners that meet at (8, 9) as the
    // flap.
    if (m_kind == ComposeEmail) {
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
        p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
    } else {
        // A folder: a rectangle with a tab on its upper left edge.
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawLine(QPointF(1.5, 4.5), QPointF(1.5, 2.5));
        p.drawLine(QPointF(1.5, 2.5), QPointF(6, 2.5));
        p.drawLine(QPointF(6, 2.5), QPointF(7.5, 4.5));
    }
    // Painting must end before the image is converted; the painter's destructor would run only
    // after the return value is made.
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

namespace {

// Names each folder once, in order of first appearance: /a/x.png, /a/y.txt and /b/z.png give /a
// and /b.
QStringList foldersOf(const QStringList &paths)
{
    QStringList folders;
    for (const QString &path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

} // namespace

// Asks for each folder in turn, even after one was refused. The result is true only if there was a
// folder and all of them were started, so one refusal among two gives false.
bool SharingService::showFolders(const QStringList &paths, const std::function<void()> &notShown)
{
    const QStringList folders = foldersOf(paths);
    bool shown = !folders.isEmpty();
    // Shared by the callbacks of all folders, so several late failures lead to a single call of
    // `notShown`. It lives on the heap because those callbacks can run after this function has
    // returned.
    auto told = std::make_shared<bool>(false);
    for (const QString &folder : folders) {
        // What the opener answers at once is the return value; only a later failure is told.
        auto asking = std::make_shared<bool>(true);
        const bool started = LinkOpener::opener()->openUrlQuietly(
            QUrl::fromLocalFile(folder), [asking, told, notShown](bool opened) {
                if (*asking || opened || *told)
                    return;
                *told = true;
                if (notShown)
                    notShown();
            });
        *asking = false;
        shown = started && shown;
    }
    return shown;
}

namespace {

void runInformationalAlert(const QString &title, const QString &message)
{
    AlertRequest request;
    request.style = AlertRequest::Informational;
    request.messageText = title;
    request.informativeText = message;
    request.buttons = {localized("ok_button_title")};
    AlertPresenter::presenter()->runAlert(request, QApplication::activeWindow());
}

QString folderList(const QStringList &paths)
{
    return QDir::toNativeSeparators(foldersOf(paths).join(QStringLiteral(", ")));
}

} // namespace

// Runs when xdg-email has ended without success, after performWithItems() already returned true,
// so an alert is the only way left to tell the user.
void SharingService::reportFilesNotTaken(const QStringList &paths)
{
    // The alert names the folder, should the file manager not show it either.
    showFolders(paths, {});
    runInformationalAlert(
        localized("share_not_taken_title"),
        formatWithArguments(localized("share_not_taken_message"), {folderList(paths)}));
}

void SharingService::reportFolderNotShown(const QStringList &paths)
{
    runInformationalAlert(
        localized("share_folder_not_shown_title"),
        formatWithArguments(localized("share_folder_not_shown_message"), {folderList(paths)}));
}

// Makes the paths absolute and skips empty ones. With nothing left, showing in a folder fails,
// while e-mail still starts a message without attachments.
bool SharingService::performWithItems(const QStringList &paths, Error *error) const
{
    QStringList files;
    for (const QString &path : paths) {
        if (!path.isEmpty())
            files.append(QFileInfo(path).absoluteFilePath());
    }
    bool done = false;
    if (m_kind == ComposeEmail) {
        const QString program = findProgram(QStringLiteral("xdg-email"));
        if (!program.isEmpty()) {
            // Each file gets its own option: two files give --attach /a/x.png --attach /a/y.txt.
            QStringList arguments;
            // Absolute paths never start with "-", so none is taken for an option.
            for (const QString &file : std::as_const(files))
                arguments << QStringLiteral("--attach") << file;
            // xdg-email tells only by its exit whether a mail program took the message.
            runProgram(program, arguments, [files](bool taken) {
                if (!taken)
                    reportFilesNotTaken(files);
            });
            // True means that the program was launched, not that a message was made; the outcome
            // comes later to the callback.
            return true;
        }
        // Both steps run whatever the other gives, as the user needs the message and the folder to
        // attach the files by hand. Either one is enough for success.
        const bool composed = LinkOpener::opener()->openUrl(QUrl(QStringLiteral("mailto:")));
        const bool shown = showFolders(files, [files] { reportFolderNotShown(files); });
        done = composed || shown;
    } else {
        done = showFolders(files, [files] { reportFolderNotShown(files); });
    }
    // Callers may pass no error object. It is filled only for a failure known at once; late
    // failures show an alert instead.
    if (!done && error)
        *error = OrvellaErrorWithDetails(12, localized("error_share_failed"), title());
    return done;
}

// Makes new objects on each call, so pointers from two calls never match.
QList<std::shared_ptr<SharingService>> SharingService::sharingServices()
{
    return {std::make_shared<SharingService>(ComposeEmail),
            std::make_shared<SharingService>(ShowInFolder)};
}

std::shared_ptr<SharingService> SharingService::composeEmailService()
{
    return std::make_shared<SharingService>(ComposeEmail);
}

void SharingService::setProgramFinderForTesting(ProgramFinder finder)
{
    programFinder() = std::move(finder);
}

void SharingService::setProgramStarterForTesting(ProgramStarter starter)
{
    programStarter() = std::move(starter);
}
