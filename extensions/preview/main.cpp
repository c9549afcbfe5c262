// orvella-preview INPUT OUTPUT.pdf: a PDF preview of a native mind map.

#include "ExtensionMain.h"

#include "core/render/ThumbnailProvider.h"
#include "platform/foundation/Error.h"

#include <QSaveFile>

int main(int argc, char **argv)
{
    ExtensionProgram program(argc, argv, "orvella-preview");
    const QStringList arguments = program.arguments();
    if (arguments.size() != 2)
        return program.fail(QStringLiteral("usage: orvella-preview INPUT OUTPUT.pdf"));
    if (!program.start(HostProgram::Previewer))
        return program.fail(QStringLiteral("cannot start"));

    PreviewProvider provider;
    QByteArray pdf;
    QSizeF pageSize;
    Error error;
    if (!provider.providePreview(arguments.at(0), &pdf, &pageSize, &error))
        return program.fail(error.localizedDescription() + QStringLiteral(": ") + arguments.at(0));
    QSaveFile file(arguments.at(1));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return program.fail(QStringLiteral("cannot write %1").arg(arguments.at(1)));
    return 0;
}
