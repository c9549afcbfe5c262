// Feeds arbitrary bytes to the iThoughts import: as the map document to read, and as a whole
// archive to convert (odd first byte).
// Built only by the "fuzz" preset; set-up in AppFuzzSupport.cpp.

#include "app/importexport/IThoughtsConverter.h"
#include "app/importexport/IThoughtsMindMapReader.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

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
