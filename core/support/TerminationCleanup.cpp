#include "core/support/TerminationCleanup.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <thread>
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

sigset_t terminationSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaddset(&signals, number);
    return signals;
}

} // namespace

void TerminationCleanup::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const sigset_t signals = terminationSignals();
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        std::thread([signals] {
            int number = 0;
            if (sigwait(&signals, &number) != 0)
                return;
            // Held to the end: a folder forgotten meanwhile is being removed by its owner.
            folderLock().lock();
            for (const QString &folder : std::as_const(folders())) {
                if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && folder != QDir::rootPath()
                    && folder != QDir::homePath())
                    QDir(folder).removeRecursively();
            }
            std::signal(number, SIG_DFL);
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, number);
            pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
            std::raise(number);
            std::_Exit(128 + number);
        }).detach();
    });
}

void TerminationCleanup::removeOnTermination(const QString &folder)
{
    const std::lock_guard<std::mutex> lock(folderLock());
    folders().append(folder);
}

void TerminationCleanup::forget(const QString &folder)
{
    const std::lock_guard<std::mutex> lock(folderLock());
    folders().removeAll(folder);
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
