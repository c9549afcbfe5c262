#pragma once

#include "core/support/HostProfile.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// What the three extension programs share: a display-less Qt application that leaves no runtime
// folder behind, not even when it is ended by a signal, the extension start-up, and one-line
// failures.
// A fontconfig configuration for where the system's cannot be read: the fonts of the system's
// folders, its cache where it can be read (the new caches go to `cacheFolder`), and the rules of
// `rulesFolder` that fontconfig and the font packages enable by default.
QByteArray fallbackFontConfiguration(const QString &cacheFolder,
                                     const QString &rulesFolder
                                     = QStringLiteral("/usr/share/fontconfig/conf.avail"));

class ExtensionProgram
{
public:
    ExtensionProgram(int &argc, char **argv, const char *name);
    ~ExtensionProgram();

    QStringList arguments() const { return m_arguments; }
    // Creates the application and runs the core's start-up for the program.
    bool start(HostProgram program);
    // Prints "name: reason" on one line and answers the exit status 1.
    int fail(const QString &reason) const;
    // Empty when the input may be read; otherwise why not (a named pipe, a device, a socket
    // or a folder are refused before anything waits on them).
    static QString inputProblem(const QString &path);

private:
    int &m_argc;
    char **m_argv;
    QByteArray m_name;
    QStringList m_arguments;
    // Declared before the application, so that it outlives it.
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QGuiApplication> m_application;
};
