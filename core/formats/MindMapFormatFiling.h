#pragma once

#include "core/model/interfaces/MindMapFiling.h"

// A map's reading by format code or through an importer, its writing and exporting: the readers,
// writers and converters of the formats behind the model's MindMapFiling, as which it is
// registered.
class MindMapFormatFiling final : public MindMapFiling
{
public:
    bool readMindMap(MindMap *mindMap, const QByteArray &data, qint32 fileFormat,
                     Error *error) override;
    bool readOwnedMindMap(MindMap *mindMap, QByteArray &&data, qint32 fileFormat,
                          Error *error) override;
    bool importMindMap(MindMapImporterBase *importer) override;
    QByteArray dataOfType(MindMap *mindMap, qint32 format, Error *error) override;
    QByteArray exportDataOfFormat(MindMap *mindMap, quint32 format,
                                  const MindMapExportOptions &options) override;
    qint32 detectMindMapFormat(const QByteArray &data) override;

    static MindMapFormatFiling &instance();
};
