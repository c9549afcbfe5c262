#include "ExtensionMain.h"

#include "core/render/ThumbnailProvider.h"
#include "core/support/DataUtils.h"
#include "core/support/MemoryReuse.h"
#include "core/support/TerminationCleanup.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

ExtensionProgram::ExtensionProgram(int &argc, char **argv, const char *name)
    : m_argc(argc)
    , m_argv(argv)
    , m_name(name)
{
    for (int i = 1; i < argc; ++i)
        m_arguments.append(QString::fromLocal8Bit(argv[i]));
    // Before any other thread exists, so that all of them inherit the blocked signals.
    TerminationCleanup::install();
    keepFreedMemoryForReuse();
}

ExtensionProgram::~ExtensionProgram()
{
    m_application.reset();
    if (m_runtime) {
        // Removed before it is forgotten: a signal meanwhile only removes it once more.
        const QString path = m_runtime->path();
        m_runtime.reset();
        TerminationCleanup::forget(path);
    }
}

QString ExtensionProgram::inputProblem(const QString &path)
{
    return regularFileProblem(path);
}

bool ExtensionProgram::start(HostProgram program)
{
    // No display: the offscreen platform paints into images and PDFs alike.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a usable XDG_RUNTIME_DIR Qt makes one in the temporary folder, which a sandboxed
    // thumbnailer shares with its output: give it a private one that goes when the program ends.
    const QFileInfo runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (!runtime.isDir() || !runtime.isWritable() || runtime.ownerId() != ::getuid()) {
        const QString temporary = QFileInfo(QDir::tempPath()).absoluteFilePath();
        m_runtime = TerminationCleanup::temporaryFolder(
            temporary + QStringLiteral("/orvella-runtime-XXXXXX"));
        // Qt makes the runtime folder again when it is missing, but never its parent: once the
        // parent is gone (a signal's cleanup on another thread), nothing can come back.
        const QString inner = m_runtime ? m_runtime->filePath(QStringLiteral("run")) : QString();
        if (m_runtime && ::mkdir(QFile::encodeName(inner).constData(), 0700) == 0) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(inner));
            // A sandbox that mounts only /usr has no fontconfig set-up: point it at the fonts.
            if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")
                && !QFileInfo::exists(QStringLiteral("/etc/fonts/fonts.conf"))) {
                const QString config = m_runtime->filePath(QStringLiteral("fonts.conf"));
                QFile file(config);
                if (file.open(QIODevice::WriteOnly)) {
                    file.write("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                               "<dir>/usr/share/fonts</dir>\n<cachedir>"
                               + m_runtime->path().toHtmlEscaped().toUtf8()
                               + "/fontconfig</cachedir>\n</fontconfig>\n");
                    file.close();
                    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
                }
            }
        }
    }
    {
        // The application looks up its runtime folder while it is made; a signal meanwhile
        // would leave it making a fall-back folder in the temporary folder after the cleanup.
        const std::unique_lock<std::mutex> hold = TerminationCleanup::holdCleanup();
        m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    QGuiApplication::setOrganizationName(QStringLiteral("Orvella"));
    QGuiApplication::setApplicationName(QString::fromLatin1(m_name));
    const char *cacheFolder = program == HostProgram::Thumbnailer ? "orvella-thumbnailer"
        : program == HostProgram::Previewer                       ? "orvella-preview"
                                                                  : "";
    setupExtensionProcess(program, QString::fromLatin1(cacheFolder));
    return true;
}

int ExtensionProgram::fail(const QString &reason) const
{
    QString line = reason;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n", m_name.constData(), qPrintable(line));
    return 1;
}
