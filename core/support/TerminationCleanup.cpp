#include "core/support/TerminationCleanup.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <time.h>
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

constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The handler's way to the cleaning thread: writing to a pipe is safe in a signal handler.
int g_signalPipe[2] = {-1, -1};

pthread_t g_cleaningThread {};
std::atomic<int> g_terminating {0};
// Whether this thread holds the folder list: it must let it go before it holds still.
thread_local bool t_holdsFolderLock = false;

// The thread that took the signal waits for the end: running on, it could make a removed folder
// again (Qt makes a missing runtime folder when it looks for it). Should the cleaning thread not
// end the program, it ends after five seconds anyway.
[[noreturn]] void holdStill(int number)
{
    const timespec pause {0, 10 * 1000 * 1000};
    for (int tick = 0; tick < 500; ++tick)
        ::nanosleep(&pause, nullptr);
    ::_exit(128 + number);
}

void forwardSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    g_terminating.store(number);
    // Nothing to do on failure: a full pipe already holds a signal for the thread.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    if (pthread_equal(pthread_self(), g_cleaningThread) || t_holdsFolderLock) {
        errno = saved;
        return;
    }
    holdStill(number);
}

// The folder list, held; a signal that came meanwhile holds the thread still once it is let go.
class FolderListLock
{
public:
    FolderListLock()
    {
        folderLock().lock();
        t_holdsFolderLock = true;
    }
    ~FolderListLock()
    {
        t_holdsFolderLock = false;
        folderLock().unlock();
        if (const int number = g_terminating.load())
            holdStill(number);
    }
};

} // namespace

void TerminationCleanup::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
            return;
        std::thread cleaner([] {
            // The signals go to the other threads, whose handler then holds them still.
            sigset_t signals;
            sigemptyset(&signals);
            for (const int number : TerminationSignals)
                sigaddset(&signals, number);
            pthread_sigmask(SIG_BLOCK, &signals, nullptr);
            unsigned char byte = 0;
            ssize_t got = 0;
            do {
                got = ::read(g_signalPipe[0], &byte, 1);
            } while (got < 0 && errno == EINTR);
            if (got != 1)
                return;
            const int number = byte;
            // Held to the end: a folder forgotten meanwhile is being removed by its owner.
            folderLock().lock();
            for (const QString &folder : std::as_const(folders())) {
                if (folder.isEmpty() || !QDir::isAbsolutePath(folder)
                    || folder == QDir::rootPath() || folder == QDir::homePath())
                    continue;
                // The program's other threads run on meanwhile, and Qt makes a missing runtime
                // folder again when it next looks for it: remove until it stays gone.
                for (int attempt = 0; attempt < 50 && QDir(folder).exists(); ++attempt) {
                    QDir(folder).removeRecursively();
                    if (QDir(folder).exists())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            std::signal(number, SIG_DFL);
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, number);
            pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
            std::raise(number);
            std::_Exit(128 + number);
        });
        g_cleaningThread = cleaner.native_handle();
        cleaner.detach();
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

void TerminationCleanup::removeOnTermination(const QString &folder)
{
    const FolderListLock lock;
    folders().append(folder);
}

void TerminationCleanup::forget(const QString &folder)
{
    const FolderListLock lock;
    folders().removeAll(folder);
}

std::unique_ptr<QTemporaryDir> TerminationCleanup::temporaryFolder(const QString &templatePath)
{
    const FolderListLock lock;
    auto folder = std::make_unique<QTemporaryDir>(templatePath);
    if (!folder->isValid())
        return nullptr;
    folders().append(folder->path());
    return folder;
}
