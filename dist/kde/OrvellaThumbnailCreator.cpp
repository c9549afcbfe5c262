/*
 * Makes a thumbnail by running an external program on a local file and loading the PNG it writes.
 * create finds the program, passes it the size and a path in a temporary folder, and waits with a
 * time limit. The folder goes with its contents when create returns, so the image is loaded before
 * that.
 */
#include "OrvellaThumbnailCreator.h"

#include <KPluginFactory>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

K_PLUGIN_CLASS_WITH_JSON(OrvellaThumbnailCreator, "orvellathumbnail.json")

namespace {

// A map that the program cannot draw in this time gets no thumbnail rather than a stuck worker.
constexpr int ThumbnailTimeLimitMs = 30000;

QString thumbnailer()
{
    const QString installed = QStringLiteral(ORVELLA_THUMBNAILER);
    // The configured path wins over a search of PATH, which yields an empty string when nothing is
    // found; create then fails.
    if (QFileInfo(installed).isExecutable())
        return installed;
    return QStandardPaths::findExecutable(QStringLiteral("orvella-thumbnailer"));
}

} // namespace

OrvellaThumbnailCreator::OrvellaThumbnailCreator(QObject *parent, const QVariantList &arguments)
    : KIO::ThumbnailCreator(parent, arguments)
{ }

KIO::ThumbnailResult OrvellaThumbnailCreator::create(const KIO::ThumbnailRequest &request)
{
    const QString program = thumbnailer();
    const QString input = request.url().toLocalFile();
    QTemporaryDir folder;
    if (program.isEmpty() || input.isEmpty() || !folder.isValid())
        return KIO::ThumbnailResult::fail();
    // The longer side decides: 256 x 128 asks for 256, 2000 x 500 for 1024.
    const int size = std::clamp(
        std::max(request.targetSize().width(), request.targetSize().height()), 16, 1024);
    const QString output = folder.filePath(QStringLiteral("thumbnail.png"));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {QStringLiteral("-s"), QString::number(size), input, output});
    // Also false when the program could not be started. After a timeout the second wait lets the
    // killed process end before its output folder is removed.
    if (!process.waitForFinished(ThumbnailTimeLimitMs)) {
        process.kill();
        process.waitForFinished();
        return KIO::ThumbnailResult::fail();
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return KIO::ThumbnailResult::fail();
    const QImage image(output, "png");
    return image.isNull() ? KIO::ThumbnailResult::fail() : KIO::ThumbnailResult::pass(image);
}

#include "OrvellaThumbnailCreator.moc"
