/*
 * Decides whether a link or file opens at once, after a warning, or not at all. openLink tells
 * absolute paths from URLs; openUrl passes local files to openLocalFile, opens web and mail
 * addresses directly and asks about other schemes, while openLocalFile asks before opening a
 * program. What gets through goes to LinkOpener::opener(), by default the desktop opener, which
 * runs xdg-open or, without it, uses QDesktopServices. With xdg-open, Opened says only that a
 * launch was begun; its result comes later through signals.
 */
#include "app/kit/LinkOpeningPolicy.h"

#include "app/kit/Presenters.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/ServiceRegistry.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace {

// Suffixes of files that the desktop would run or install rather than show.
const QSet<QString> &programSuffixes()
{
    static const QSet<QString> suffixes = {
        QStringLiteral("desktop"), QStringLiteral("sh"),       QStringLiteral("bash"),
        QStringLiteral("zsh"),     QStringLiteral("csh"),      QStringLiteral("ksh"),
        QStringLiteral("fish"),    QStringLiteral("command"),  QStringLiteral("py"),
        QStringLiteral("pyw"),     QStringLiteral("pl"),       QStringLiteral("rb"),
        QStringLiteral("php"),     QStringLiteral("lua"),      QStringLiteral("tcl"),
        QStringLiteral("js"),      QStringLiteral("jar"),      QStringLiteral("run"),
        QStringLiteral("bin"),     QStringLiteral("appimage"), QStringLiteral("exe"),
        QStringLiteral("msi"),     QStringLiteral("bat"),      QStringLiteral("cmd"),
        QStringLiteral("com"),     QStringLiteral("ps1"),      QStringLiteral("vbs"),
        QStringLiteral("deb"),     QStringLiteral("rpm"),      QStringLiteral("flatpakref"),
    };
    return suffixes;
}

const QStringList &programMimeTypes()
{
    static const QStringList types = {
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-ms-dos-executable"),
    };
    return types;
}

void notify(const QString &titleKey, const QString &message)
{
    FeedbackCenter::feedbackCenter().showEditorNotification(localized(titleKey), message, 2);
}

// A launcher that runs the browser in the foreground exits only when the browser does; only an
// early failure is about the link.
constexpr qint64 LauncherFailureWindowMs = 20000;

} // namespace

bool DesktopLinkOpener::openUrl(const QUrl &url)
{
    return launch(url, false, {});
}

bool DesktopLinkOpener::openUrlQuietly(const QUrl &url,
                                       const std::function<void(bool opened)> &done)
{
    return launch(url, true, done);
}

// Once xdg-open is found, this returns true before the outcome is known, and the outcome reaches
// done later. Without it, done is called before the return.
bool DesktopLinkOpener::launch(const QUrl &url, bool quiet,
                               const std::function<void(bool opened)> &done)
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) {
        const bool opened = QDesktopServices::openUrl(url);
        if (done)
            done(opened);
        return opened;
    }
    // Parented to the application, so it outlives the window that asked. Its output goes nowhere:
    // a browser it starts may outlive it and must not write into a closed pipe.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(launcher);
    // The arguments reach the launcher without a shell, so spaces and quotes in a path need no
    // escaping.
    process->setArguments(
        {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto clock = std::make_shared<QElapsedTimer>();
    auto reported = std::make_shared<bool>(false);
    // Captures by value, because launch has returned by the time the process ends. The clock and
    // the flag are shared pointers, so both connections, each with its own copy of the lambda, see
    // the same ones.
    const auto report = [this, process, url, clock, quiet, done, reported](bool opened) {
        if (*reported)
            return;
        *reported = true;
        if (!opened && !quiet && clock->elapsed() < LauncherFailureWindowMs)
            notify(QStringLiteral("cannot_open_linked_document"),
                   formatWithArguments(localized("link_open_no_handler"),
                                       {url.toDisplayString(QUrl::PreferLocalFile)}));
        process->deleteLater();
        // A launcher that fails after 5 seconds gives done(false) and, unless quiet, a
        // notification. One that fails after 25 seconds gives done(true) and no notification,
        // though finished still carries false.
        if (done)
            done(opened || clock->elapsed() >= LauncherFailureWindowMs);
        Q_EMIT finished(url, opened);
    };
    QObject::connect(process, &QProcess::finished, this,
                     [report](int code, QProcess::ExitStatus status) {
                         report(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, this,
                     [report](QProcess::ProcessError error) {
                         // A process that never started sends no finished signal, so it is
                         // reported here. A crash does send one, with CrashExit, and is left to
                         // the handler above.
                         if (error == QProcess::FailedToStart)
                             report(false);
                     });
    // The clock must run before the process does, since a failure to start may be reported from
    // within start(), and report reads the elapsed time.
    clock->start();
    process->start();
    return true;
}

// For openers without a quiet mode of their own: an ordinary opening whose result goes to done
// before the return.
bool LinkOpener::openUrlQuietly(const QUrl &url, const std::function<void(bool opened)> &done)
{
    const bool opened = openUrl(url);
    if (done)
        done(opened);
    return opened;
}

LinkOpener *LinkOpener::opener()
{
    // Looked up on each call, so an opener registered later takes over from the desktop one.
    if (LinkOpener *registered = ServiceRegistry<LinkOpener>::registered())
        return registered;
    static DesktopLinkOpener desktop;
    return &desktop;
}

// The schemes that open without a question. Case is ignored, so "HTTPS" counts as well.
bool LinkOpeningPolicy::isSafeScheme(const QString &scheme)
{
    const QString lower = scheme.toLower();
    return lower == QLatin1String("http") || lower == QLatin1String("https")
        || lower == QLatin1String("mailto");
}

// Accepts exactly 40 lower-case hexadecimal digits. A name that passes therefore holds no slash or
// dot and can't lead to another folder when a path is made from it.
bool LinkOpeningPolicy::isImageHashName(const QString &hash)
{
    if (hash.size() != 40)
        return false;
    for (QChar c : hash) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

// One sign is enough: the suffix, an execute permission, a "#!" at the start, or the MIME type.
// The tests that read the file's content come last.
bool LinkOpeningPolicy::isProgram(const QString &path)
{
    const QFileInfo info(path);
    // A link is judged by what it points to, and so is its own name.
    const QFileInfo target(info.isSymLink() ? info.canonicalFilePath() : path);
    // Both names count: "notes.txt" linking to "setup.sh" is a program by its target, and
    // "setup.sh" linking to "notes.txt" by its own name.
    for (const QFileInfo &candidate : {info, target}) {
        if (programSuffixes().contains(candidate.suffix().toLower()))
            return true;
    }
    // Folders carry execute permission so that they can be entered, and the next test would take
    // them for programs. The suffix test has already run, so a folder named "tools.run" still
    // counts as one.
    if (target.isDir())
        return false;
    const QFile::Permissions execute
        = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    if (target.permissions() & execute)
        return true;
    // Finds scripts that have neither a listed suffix nor an execute permission. A file that can't
    // be opened goes on to the MIME test.
    QFile file(target.filePath());
    if (file.open(QIODevice::ReadOnly) && file.peek(2) == "#!")
        return true;
    // inherits also matches types derived from a listed one, so the list needs only the base
    // types.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(target);
    for (const QString &program : programMimeTypes())
        if (type.inherits(program))
            return true;
    return false;
}

LinkOpeningPolicy::Outcome LinkOpeningPolicy::confirmAndOpen(const QUrl &url, const QString &name,
                                                             bool program, QWidget *parent)
{
    AlertRequest request;
    request.style = AlertRequest::Warning;
    request.messageText = formatWithArguments(
        localized(program ? "link_open_program_confirm" : "link_open_scheme_confirm"), {name});
    request.informativeText
        = localized(program ? "link_open_program_warning" : "link_open_scheme_warning");
    request.buttons = {localized("link_open_anyway"), localized("cancel_button_title")};
    // Button 0 is the one that opens anyway; every other answer declines.
    if (AlertPresenter::presenter()->runAlert(request, parent).button != 0)
        return Declined;
    return LinkOpener::opener()->openUrl(url) ? Opened : Failed;
}

LinkOpeningPolicy::Outcome LinkOpeningPolicy::openLocalFile(const QString &path, QWidget *parent)
{
    if (path.isEmpty())
        return Invalid;
    const QFileInfo info(path);
    // A relative path would depend on the process's working directory, so it is refused.
    if (!info.isAbsolute())
        return Invalid;
    // exists() follows symbolic links, so a link whose target is gone is reported as not found.
    if (!info.exists())
        return NotFound;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (isProgram(path))
        return confirmAndOpen(url, info.absoluteFilePath(), true, parent);
    return LinkOpener::opener()->openUrl(url) ? Opened : Failed;
}

LinkOpeningPolicy::Outcome LinkOpeningPolicy::openUrl(const QUrl &url, QWidget *parent)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return Invalid;
    // Has to come before the scheme test: "file" is not among the schemes opened directly, and a
    // local file would get the scheme warning instead of the program check.
    if (url.isLocalFile())
        return openLocalFile(url.toLocalFile(), parent);
    if (isSafeScheme(url.scheme()))
        return LinkOpener::opener()->openUrl(url) ? Opened : Failed;
    return confirmAndOpen(url, url.toDisplayString(), false, parent);
}

LinkOpeningPolicy::Outcome LinkOpeningPolicy::openLink(const QString &link, QWidget *parent)
{
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return Invalid;
    // Paths are taken out before URL parsing, because a path such as "/home/my notes.txt" has no
    // scheme and would be rejected below.
    if (trimmed.startsWith(QLatin1Char('/')))
        return openLocalFile(trimmed, parent);
    // Strict parsing refuses malformed text instead of repairing it into an address the user did
    // not write.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return Invalid;
    return openUrl(url, parent);
}

LinkOpeningPolicy::Outcome LinkOpeningPolicy::showImageFromAssets(const CustomImageStore &store,
                                                                  const QString &hash,
                                                                  QWidget *parent)
{
    // The store is asked for a path only once the hash has the right form; otherwise the path
    // stays empty and the message shows the hash itself.
    const QString path = isImageHashName(hash) ? store.customImageFilePath(hash) : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        notify(QStringLiteral("file_not_found"), path.isEmpty() ? hash : path);
        return NotFound;
    }
    // The image takes the same route as any local file, program check included. Only a failure is
    // notified here, since a declined warning was the user's own choice.
    const Outcome outcome = openLocalFile(path, parent);
    if (outcome == Failed)
        notify(QStringLiteral("cannot_open_linked_document"), path);
    return outcome;
}
