// Lays a map file out and prints the layout dump (positions, measured sizes, connection points,
// flows and line geometry of every topic): layout_dump FILE
// Native documents (zipped or plain XML), OPML and Freemind files are read.

#include "core/formats/MindMapFormatDetector.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/layout/CoreServices.h"
#include "core/layout/LayoutDump.h"
#include "core/model/MindMap.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Maps are outside input; a larger file is refused before it is read.
constexpr qint64 MaxFileSize = 512ll * 1024 * 1024;

int fail(const QString &message)
{
    std::fprintf(stderr, "layout_dump: %s\n", message.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerCoreServices();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: layout_dump FILE\n");
        return 2;
    }
    const QString path = arguments.at(1);
    // Only regular files, capped in size and reading time: a named pipe would wait for ever.
    QString reason;
    QByteArray data = readRegularFile(path, MaxFileSize, 30.0, &reason);
    if (data.isNull())
        return fail(reason);

    MindMapFormatDetector detector;
    qint32 format = detector.detectMindMapFormat(data);
    if (format == ImportFormatNativeZip) {
        const std::unique_ptr<OvmxArchiveReader> archive = OvmxArchiveReader::createWithData(data);
        Error error;
        data = archive->extractMindMapDocument(&error);
        if (data.isNull())
            return fail(QStringLiteral("%1 holds no readable map").arg(path));
        format = ImportFormatNativeXML;
    }
    if (format == ImportFormatUnknown)
        return fail(QStringLiteral("%1 is not a map file").arg(path));

    MindMap map;
    Error error;
    if (!map.readFromData(data, QString(), format, &error))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, error.localizedDescription()));
    // Reading lays the map out once; a second run settles free-form boxes around nested roots.
    map.validateElementStates();
    MindMapLayoutEngine::layoutEngine().layoutMindMap(&map);
    const QByteArray dump = layoutDump(&map);
    std::fwrite(dump.constData(), 1, size_t(dump.size()), stdout);
    return 0;
}
