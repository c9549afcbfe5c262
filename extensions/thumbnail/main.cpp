// orvella-thumbnailer -s SIZE INPUT OUTPUT.png: the freedesktop thumbnailer of mind maps.

#include "ExtensionMain.h"

#include "core/render/ThumbnailProvider.h"

#include <QImageWriter>
#include <QSaveFile>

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
    if (!program.start(HostProgram::Thumbnailer))
        return program.fail(QStringLiteral("cannot start"));

    ThumbnailProvider provider;
    QString reason;
    const QImage image
        = provider.provideThumbnail(arguments.at(2), QSize(size, size), 1.0, &reason);
    if (image.isNull())
        return program.fail(reason.isEmpty() ? QStringLiteral("no thumbnail") : reason);
    QSaveFile file(arguments.at(3));
    if (!file.open(QIODevice::WriteOnly))
        return program.fail(
            QStringLiteral("cannot write %1: %2").arg(arguments.at(3), file.errorString()));
    QImageWriter writer(&file, "png");
    if (!writer.write(image) || !file.commit())
        return program.fail(QStringLiteral("cannot write %1").arg(arguments.at(3)));
    return 0;
}
