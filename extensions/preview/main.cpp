// orvella-preview INPUT OUTPUT.pdf: a PDF preview of a native mind map.

#include "ExtensionMain.h"

#include "core/render/ThumbnailProvider.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"

int main(int argc, char **argv)
{
    // Lives until main returns. Its destructor removes the private runtime folder that start may
    // have made, so failures leave by return; calling exit would skip it.
    ExtensionProgram program(argc, argv, "orvella-preview");
    const QStringList arguments = program.arguments();
    if (arguments.size() != 2)
        return program.fail(QStringLiteral("usage: orvella-preview INPUT OUTPUT.pdf"));
    // Checked before start, so a refused input costs neither an application nor a temporary
    // folder.
    if (const QString problem = ExtensionProgram::inputProblem(arguments.at(0)); !problem.isEmpty())
        return program.fail(problem);
    if (!program.start(HostProgram::Previewer))
        return program.fail(QStringLiteral("cannot start"));

    PreviewProvider provider;
    QByteArray pdf;
    QSizeF pageSize;
    Error error;
    if (!provider.providePreview(arguments.at(0), &pdf, &pageSize, &error)) {
        const QString problem = error.localizedDescription();
        // The path is added only if the message lacks it: "damaged" becomes "damaged: /tmp/a",
        // while "cannot open /tmp/a" stays as it is.
        return program.fail(problem.contains(arguments.at(0))
                                ? problem
                                : problem + QStringLiteral(": ") + arguments.at(0));
    }
    // Written in one step: a full disk leaves no empty or cut preview behind.
    Error writeError;
    if (!writeFileAtomically(arguments.at(1), pdf, &writeError))
        return program.fail(QStringLiteral("cannot write %1: %2")
                                .arg(arguments.at(1), writeError.localizedFailureReason()));
    // Reached only once the PDF is written; each failure above returns 1 through fail.
    return 0;
}
