#pragma once

#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <memory>

// The map in a file's data, in any format the application reads (plain outlines are told by
// the path's extension), its pictures put in the store. Null with the reason when it cannot be
// read; `native` tells whether the data was a native container.
inline std::unique_ptr<MindMap> readBenchMapData(QByteArray data, const QString &path,
                                                 const std::shared_ptr<CustomImageStore> &store,
                                                 QString *reason, bool *native = nullptr)
{
    qint32 format = MindMap::detectMindMapFormat(data);
    if (format == ImportFormatUnknown)
        format = extensionToImportFormat(QFileInfo(path).suffix().toLower());
    if (native)
        *native = format == ImportFormatNativeZip;
    if (format == ImportFormatNativeZip) {
        std::unique_ptr<OvmxArchiveReader> archive = OvmxArchiveReader::createWithData(data);
        if (!archive) {
            *reason = QStringLiteral("not a readable map container");
            return nullptr;
        }
        archive->importCustomImages(store.get());
        data = archive->extractMindMapDocument();
        format = ImportFormatNativeXML;
    }
    auto map = std::make_unique<MindMap>(store);
    Error error;
    if (!map->readFromData(data, QString(), format, &error)) {
        *reason = error.localizedDescription().isEmpty() ? QStringLiteral("unreadable map data")
                                                         : error.localizedDescription();
        return nullptr;
    }
    return map;
}
