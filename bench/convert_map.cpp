// Imports any file the application reads (native, OPML, Freemind, text, iThoughts, PDF outline)
// and writes it as a native map, so that imports can be tried without the window.

#include "BenchMapReader.h"
#include "app/importexport/IThoughtsConverter.h"
#include "app/importexport/PdfConverter.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/RenderingStartup.h"
#include "core/support/DataUtils.h"
#include "core/support/TerminationCleanup.h"
#include "platform/foundation/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Turns one input file into a native map archive on the command line. The suffix picks the route:
// an iThoughts archive goes through its own converter on a temporary copy, while other input is
// read into memory and then handled as a PDF outline or opened as a map. The last two routes end
// in the same packing step, which builds the archive from a document and, for an opened map, its
// pictures. Exit status is 0 on success, 1 with a message on stderr when a step fails, and 2 for a
// wrong argument count.
constexpr qint64 MaximumInputSize = qint64(512) * 1024 * 1024;
constexpr double InputTimeLimit = 30.0;

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

QString errorText(const Error &error)
{
    QString text = error.localizedDescription();
    // The reason is added only when it differs from the description, so the same sentence is not
    // printed twice.
    if (!error.localizedFailureReason().isEmpty() && error.localizedFailureReason() != text)
        text += QStringLiteral(": ") + error.localizedFailureReason();
    // With both texts empty, domain and code stand in: domain "X" with code 3 gives "X error 3".
    if (text.isEmpty())
        text = error.domain() + QStringLiteral(" error ") + QString::number(error.code());
    return text;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    // QSaveFile writes to a temporary file that replaces the target only on commit, so a failed or
    // short write leaves an existing output as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// The native container of the document and the store's pictures, replacing the output.
bool writeNative(const QString &output, const QByteArray &document, CustomImageStore *store)
{
    if (document.isEmpty())
        return false;
    std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
    writer->addMindMapDocumentData(document);
    // The PDF route passes a null store, as it has only a document to pack.
    if (store)
        writer->addCustomImages(store->imageHashes(), store);
    const QByteArray archive = writer->getArchiveData();
    return !archive.isEmpty() && writeFile(output, archive);
}

} // namespace

int main(int argc, char **argv)
{
    TerminationCleanup::install();
    // Lets the tool run without a display; a platform the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    initRendering();
    // Read after the application object exists, because Qt removes its own options, such as
    // -platform, from the list; the count below sees only the paths.
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: convert_map IN OUT.ovmx\n");
        return 2;
    }
    const QString input = arguments.at(0);
    const QString output = arguments.at(1);
    // Declared before the store and the map, so it is destroyed after them: the folder must
    // outlast whatever uses it.
    const std::unique_ptr<QTemporaryDir> work
        = TerminationCleanup::temporaryFolder(QDir::tempPath() + QStringLiteral("/orvella-XXXXXX"));
    if (!work)
        return fail(QStringLiteral("cannot make a temporary folder"));

    const QString suffix = QFileInfo(input).suffix().toLower();
    // The iThoughts converter writes beside its source: it works on a copy in the temporary
    // folder.
    if (extensionToImportFormat(suffix) == ImportFormatIThoughts) {
        const QString copy = QDir(work->path()).filePath(QFileInfo(input).fileName());
        if (!QFile::copy(input, copy))
            return fail(QStringLiteral("cannot read ") + input);
        Error error;
        const QString written = IThoughtsConverter::convertITMZToOvmx(copy, &error);
        if (written.isEmpty())
            return fail(QStringLiteral("cannot convert ") + input + QStringLiteral(": ")
                        + errorText(error));
        QFile result(written);
        if (!result.open(QIODevice::ReadOnly) || !writeFile(output, result.readAll()))
            return fail(QStringLiteral("cannot write ") + output);
        return 0;
    }

    QString reason;
    QByteArray data = readRegularFile(input, MaximumInputSize, InputTimeLimit, &reason);
    // Null means the read failed, while an empty file is not null and goes on to the steps below.
    if (data.isNull())
        return fail(reason);
    // The leading bytes count as well as the suffix: a PDF named notes.txt also takes this route.
    if (extensionToImportFormat(suffix) == ImportFormatPDFOutline || data.startsWith("%PDF-")) {
        const QByteArray document
            = PdfConverter::ovmxDataFromPdf(data, QFileInfo(input).fileName(), true);
        if (document.isEmpty())
            return fail(QStringLiteral("cannot read the PDF ") + input);
        return writeNative(output, document, nullptr)
            ? 0
            : fail(QStringLiteral("cannot write ") + output);
    }

    // The reader and the packing step must share this store, as the archive takes its pictures
    // from it.
    auto store = std::make_shared<CustomImageStore>(work->path());
    std::unique_ptr<MindMap> map = readBenchMapData(data, input, store, &reason);
    if (!map)
        return fail(QStringLiteral("cannot open ") + input + QStringLiteral(": ") + reason);
    if (!writeNative(output, map->dataOfType(ImportFormatNativeXML), store.get()))
        return fail(QStringLiteral("cannot write ") + output);
    return 0;
}
