#include "ExtensionMain.h"

#include "core/render/ThumbnailProvider.h"
#include "core/support/DataUtils.h"
#include "core/support/MemoryReuse.h"
#include "core/support/TerminationCleanup.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// fontconfig's own rules that are alternatives to the ones its configuration enables.
const char *const AlternativeFontRules[] = {
    "05-reset-dirs-sample.conf",
    "09-autohint-if-no-hinting.conf",
    "10-autohint.conf",
    "10-hinting-full.conf",
    "10-hinting-medium.conf",
    "10-hinting-none.conf",
    "10-no-antialias.conf",
    "10-no-sub-pixel.conf",
    "10-sub-pixel-bgr.conf",
    "10-sub-pixel-rgb.conf",
    "10-sub-pixel-vbgr.conf",
    "10-sub-pixel-vrgb.conf",
    "10-unhinted.conf",
    "11-lcdfilter-legacy.conf",
    "11-lcdfilter-light.conf",
    "25-unhint-nonlatin.conf",
    "35-lang-normalize.conf",
    "65-khmer.conf",
    "70-force-bitmaps.conf",
    "70-yes-bitmaps.conf",
    "urw-fallback-specifics.conf",
};

// Rules are applied in the order of their names; those that font packages ship without a
// number are enabled at 61, after the generic families are set up.
QString ruleOrder(const QString &name)
{
    return !name.isEmpty() && name.front().isDigit() ? name : QStringLiteral("61-") + name;
}

} // namespace

QByteArray fallbackFontConfiguration(const QString &cacheFolder, const QString &rulesFolder)
{
    QByteArray config = "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                        "<dir>/usr/share/fonts</dir>\n<dir>/usr/local/share/fonts</dir>\n"
                        // The system's cache, read-only in a sandbox, spares scanning every font.
                        "<cachedir>/var/cache/fontconfig</cachedir>\n<cachedir>"
        + cacheFolder.toHtmlEscaped().toUtf8() + "</cachedir>\n";
    QStringList rules = QDir(rulesFolder).entryList({QStringLiteral("*.conf")}, QDir::Files);
    rules.removeIf([](const QString &name) {
        return std::any_of(
            std::begin(AlternativeFontRules), std::end(AlternativeFontRules),
            [&](const char *alternative) { return name == QLatin1String(alternative); });
    });
    std::sort(rules.begin(), rules.end(),
              [](const QString &a, const QString &b) { return ruleOrder(a) < ruleOrder(b); });
    for (const QString &name : std::as_const(rules))
        config += "<include ignore_missing=\"yes\">"
            + QDir(rulesFolder).filePath(name).toHtmlEscaped().toUtf8() + "</include>\n";
    return config + "</fontconfig>\n";
}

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
    const bool privateRuntime
        = !runtime.isDir() || !runtime.isWritable() || runtime.ownerId() != ::getuid();
    // A sandbox that shows /usr but not /etc (GNOME's thumbnail factory) hides the system's font
    // configuration: without rules fontconfig matches any font for "sans-serif".
    const bool fontRules = qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")
        && !QFileInfo(QStringLiteral("/etc/fonts/fonts.conf")).isReadable();
    if (privateRuntime || fontRules) {
        const QString temporary = QFileInfo(QDir::tempPath()).absoluteFilePath();
        m_runtime = TerminationCleanup::temporaryFolder(
            temporary + QStringLiteral("/orvella-runtime-XXXXXX"));
    }
    if (m_runtime && privateRuntime) {
        // Qt makes the runtime folder again when it is missing, but never its parent: once the
        // parent is gone (a signal's cleanup on another thread), nothing can come back.
        const QString inner = m_runtime->filePath(QStringLiteral("run"));
        if (::mkdir(QFile::encodeName(inner).constData(), 0700) == 0)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(inner));
    }
    if (m_runtime && fontRules) {
        const QString config = m_runtime->filePath(QStringLiteral("fonts.conf"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)
            && file.write(fallbackFontConfiguration(m_runtime->filePath(QStringLiteral("fonts"))))
            && file.flush()) {
            file.close();
            qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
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
