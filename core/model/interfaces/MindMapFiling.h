#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

#include "platform/foundation/ServiceRegistry.h"

class Error;
class MindMap;
class MindMapExportOptions;
class MindMapImporterBase;

// What the map needs of the formats to read, write and export itself. The map runs its own load
// cycle (MindMap::readFromData) around the reader. The formats register the one implementation
// (registerCoreServices); until one is registered, reads fail and writes give nothing.
class MindMapFiling
{
public:
    virtual ~MindMapFiling() = default;

    // Fills the emptied map from data in a reading format; false for a format without reader.
    virtual bool readMindMap(MindMap *mindMap, const QByteArray &data, qint32 fileFormat,
                             Error *error) = 0;
    // The same with the bytes handed over, which a reader may parse in place of a copy; they are
    // gone once the map is filled.
    virtual bool readOwnedMindMap(MindMap *mindMap, QByteArray &&data, qint32 fileFormat,
                                  Error *error)
    {
        const QByteArray read = std::move(data);
        return readMindMap(mindMap, read, fileFormat, error);
    }
    // Fills the emptied map through the importer; false for a null importer.
    virtual bool importMindMap(MindMapImporterBase *importer) = 0;
    // Writing and exporting by format code.
    virtual QByteArray dataOfType(MindMap *mindMap, qint32 format, Error *error) = 0;
    virtual QByteArray exportDataOfFormat(MindMap *mindMap, quint32 format,
                                          const MindMapExportOptions &options) = 0;
    virtual qint32 detectMindMapFormat(const QByteArray &data) = 0;

    // The registered implementation, or a stand-in that reads nothing and writes nothing.
    static MindMapFiling &filing();
};
