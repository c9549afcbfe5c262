// Feeds arbitrary bytes to the iThoughts import: as the map document to read, and as a whole
// archive to convert (odd first byte).
// Built only by the "fuzz" preset (libFuzzer with AddressSanitizer).

#include "app/importexport/IThoughtsConverter.h"
#include "app/importexport/IThoughtsMindMapReader.h"
#include "core/layout/CoreServices.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Error.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// The font database of the system keeps its caches until exit; that is not ours to report.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

// The application made once for the whole run keeps its font engines to the end; leaks of a
// single input are still found between inputs, only the report at exit is left out.
extern "C" const char *__asan_default_options()
{
    return "leak_check_at_exit=0";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    registerCoreServices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size > 0 && (data[0] & 1) != 0) {
        static QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("input.itmz"));
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(bytes.mid(1));
        file.close();
        Error error;
        const QString written = IThoughtsConverter::convertITMZToOvmx(source, &error);
        if (!written.isEmpty())
            QFile::remove(written);
        return 0;
    }
    MindMap map(CustomImageStore::nullImageStore());
    IThoughtsMindMapReader reader(&map, bytes);
    if (map.importWithImporter(&reader, QString()))
        map.dataOfType(1);
    return 0;
}
