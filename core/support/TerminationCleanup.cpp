#include "core/support/TerminationCleanup.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

std::mutex &folderLock()
{
    static std::mutex lock;
    return lock;
}

QStringList &folders()
{
    static QStringList list;
    return list;
}

QStringList &emptyFolders()
{
    static QStringList list;
    return list;
}

bool isRemovable(const QString &folder)
{
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && folder != QDir::rootPath()
        && folder != QDir::homePath();
}

constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The handler's way to the cleaning thread: writing to a pipe is safe in a signal handler.
int g_signalPipe[2] = {-1, -1};

void forwardSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing to do on failure: a full pipe already holds a signal for the thread.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// Removes every listed folder; the lock stays held to the end of the program, so that a folder
// forgotten meanwhile is one being removed by its owner.
void removeListedFolders()
{
    folderLock().lock();
    for (const QString &folder : std::as_const(folders())) {
        if (!isRemovable(folder))
            continue;
        // The program's other threads run on meanwhile and may still write into the folder:
        // remove until it stays gone.
        for (int attempt = 0; attempt < 50 && QDir(folder).exists(); ++attempt) {
            QDir(folder).removeRecursively();
            if (QDir(folder).exists())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // rmdir removes neither a link nor a folder that still holds something.
    for (const QString &folder : std::as_const(emptyFolders())) {
        if (isRemovable(folder))
            QDir().rmdir(folder);
    }
}

} // namespace

void TerminationCleanup::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
            return;
        std::thread([] {
            unsigned char byte = 0;
            ssize_t got = 0;
            do {
                got = ::read(g_signalPipe[0], &byte, 1);
            } while (got < 0 && errno == EINTR);
            if (got != 1)
                return;
            const int number = byte;
            removeListedFolders();
            std::signal(number, SIG_DFL);
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, number);
            pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
            std::raise(number);
            std::_Exit(128 + number);
        }).detach();
        // A handler rather than blocked signals: libraries may unblock signals in the threads
        // they make, and a signal taken by such a thread would end the program uncleaned.
        struct sigaction action
        {
        };
        action.sa_handler = forwardSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int number : TerminationSignals)
            sigaction(number, &action, nullptr);
    });
}

void TerminationCleanup::exitNow(int status)
{
    removeListedFolders();
    std::_Exit(status);
}

bool TerminationCleanup::makeFolder(const QString &path)
{
    const std::lock_guard<std::mutex> lock(folderLock());
    if (!QDir().mkdir(path))
        return false;
    folders().append(path);
    return true;
}

void TerminationCleanup::removeWhenEmpty(const QString &folder)
{
    const std::lock_guard<std::mutex> lock(folderLock());
    if (!emptyFolders().contains(folder))
        emptyFolders().append(folder);
}

void TerminationCleanup::forget(const QString &folder)
{
    const std::lock_guard<std::mutex> lock(folderLock());
    folders().removeAll(folder);
}

std::unique_lock<std::mutex> TerminationCleanup::holdCleanup()
{
    return std::unique_lock<std::mutex>(folderLock());
}

std::unique_ptr<QTemporaryDir> TerminationCleanup::temporaryFolder(const QString &templatePath)
{
    const std::lock_guard<std::mutex> lock(folderLock());
    auto folder = std::make_unique<QTemporaryDir>(templatePath);
    if (!folder->isValid())
        return nullptr;
    folders().append(folder->path());
    return folder;
}
