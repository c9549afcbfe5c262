// orvella-thumbnailer -s SIZE INPUT OUTPUT.png: the freedesktop thumbnailer of mind maps.

#include "ExtensionMain.h"

#include "core/render/ThumbnailProvider.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"

#include <QBuffer>
#include <QImageWriter>

// Checks the arguments, renders the input at the requested size and writes the picture as a PNG.
// Each step depends on the one before, and the first that fails ends the run through
// program.fail() with its reason. The output path is touched only by the last step, so a failed
// render leaves an existing file there as it was.
int main(int argc, char **argv)
{
    ExtensionProgram program(argc, argv, "orvella-thumbnailer");
    QStringList arguments = program.arguments();
    if (arguments.size() != 4 || arguments.at(0) != QLatin1String("-s"))
        return program.fail(QStringLiteral("usage: orvella-thumbnailer -s SIZE INPUT OUTPUT.png"));
    bool ok = false;
    const int size = arguments.at(1).toInt(&ok);
    if (!ok || size < 1 || size > 4096)
        return program.fail(QStringLiteral("the size must be a whole number from 1 to 4096"));
    if (const QString problem = ExtensionProgram::inputProblem(arguments.at(2)); !problem.isEmpty())
        return program.fail(problem);
    // Comes after the argument checks, so a wrong call is answered without starting the host.
    if (!program.start(HostProgram::Thumbnailer))
        return program.fail(QStringLiteral("cannot start"));

    ThumbnailProvider provider;
    QString reason;
    const QImage image
        = provider.provideThumbnail(arguments.at(2), QSize(size, size), 1.0, &reason);
    if (image.isNull())
        return program.fail(reason.isEmpty() ? QStringLiteral("no thumbnail") : reason);
    // Encoded in memory first, because writeFileAtomically() needs the complete bytes.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImageWriter writer(&png, "png");
    if (!writer.write(image))
        return program.fail(QStringLiteral("cannot write %1").arg(arguments.at(3)));
    // Written in one step: a full disk leaves no empty or cut thumbnail behind.
    Error error;
    if (!writeFileAtomically(arguments.at(3), png.data(), &error))
        return program.fail(QStringLiteral("cannot write %1: %2")
                                .arg(arguments.at(3), error.localizedFailureReason()));
    return 0;
}
