#include "ExtensionMain.h"

#include "core/render/ThumbnailProvider.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

ExtensionProgram::ExtensionProgram(int &argc, char **argv, const char *name)
    : m_argc(argc)
    , m_argv(argv)
    , m_name(name)
{
    for (int i = 1; i < argc; ++i)
        m_arguments.append(QString::fromLocal8Bit(argv[i]));
}

ExtensionProgram::~ExtensionProgram() = default;

bool ExtensionProgram::start(HostProgram program)
{
    // No display: the offscreen platform paints into images and PDFs alike.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a usable XDG_RUNTIME_DIR Qt makes one in the temporary folder, which a sandboxed
    // thumbnailer shares with its output: point it at a folder that exists and is ours.
    const QFileInfo runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (!runtime.isDir() || !runtime.isWritable() || runtime.ownerId() != ::getuid())
        qunsetenv("XDG_RUNTIME_DIR");
    m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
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
