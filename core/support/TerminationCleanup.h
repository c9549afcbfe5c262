#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// Folders a command-line program removes when a termination signal (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT) ends it, as its normal end would. Whichever thread takes the signal, its handler only
// wakes one waiting thread, which removes the folders and then ends the program as the signal
// would have. Call install() first thing in main.
class TerminationCleanup
{
public:
    static void install();
    // The folder goes when a signal ends the program; forget() it once it is removed otherwise.
    static void removeOnTermination(const QString &folder);
    // A new temporary folder from the template, already listed for removal (no signal can come
    // between its making and its listing); null when it cannot be made.
    static std::unique_ptr<QTemporaryDir> temporaryFolder(const QString &templatePath);
    static void forget(const QString &folder);
};
