#pragma once

#include <QString>

#include <memory>
#include <mutex>

class QTemporaryDir;

// Folders a command-line program removes when a termination signal (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT) ends it, as its normal end would. Whichever thread takes the signal, its handler only
// wakes one waiting thread, which removes the folders and then ends the program as the signal
// would have. Call install() first thing in main.
class TerminationCleanup
{
public:
    static void install();
    // A new temporary folder from the template, already listed for removal (no signal can come
    // between its making and its listing); null when it cannot be made.
    static std::unique_ptr<QTemporaryDir> temporaryFolder(const QString &templatePath);
    // Removes the listed folders and ends the program with the status at once, whatever its
    // other threads are doing (a deadline's way out); buffered output is not flushed.
    [[noreturn]] static void exitNow(int status);
    // Makes the folder (its parent must exist), already listed for removal; false when it cannot
    // be made, or exists.
    static bool makeFolder(const QString &path);
    // Takes a folder off the list once it has been removed otherwise.
    static void forget(const QString &folder);
    // A folder removed after the listed ones only when it is empty by then: a shared parent of
    // listed folders, made by this program. Listed once, in the order given.
    static void removeWhenEmpty(const QString &folder);
    // While the answer is held a signal's cleanup waits: for start-up work that must not see its
    // folders vanish under it (Qt makes a fall-back runtime folder when the given one is gone).
    // Nothing that lists or forgets folders may run meanwhile.
    [[nodiscard]] static std::unique_lock<std::mutex> holdCleanup();
};
