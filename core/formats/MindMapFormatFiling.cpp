// The formats' side of the map's load and export cycle: the reader or importer that fills the map
// inside its load cycle, and the writers and exporters by format code.

#include "core/formats/MindMapFormatFiling.h"

#include "core/formats/MindMapConverter.h"
#include "core/formats/MindMapFormatDetector.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/MindMapImporterBase.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapExportOptions.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

namespace {

// Only dataOfType reports this, for codes it has no case for; exportDataOfFormat answers an
// unknown code with empty data and no Error.
Error unsupportedFormatError()
{
    return OrvellaErrorWithDetails(1, localized("export_failed_error"),
                                   localized("share_handler_unsupported_format_error"));
}

// Readers by reading format code; codes without one are unpacked by the storage (zip
// containers) or come through importer objects.
using MindMapReaderFunction = bool (*)(MindMap *, const QByteArray &, Error *);

// Codes for zip containers, iThoughts archives and PDF outlines fall to the null default, as does
// the unknown code.
MindMapReaderFunction readerForFormat(qint32 fileFormat)
{
    switch (fileFormat) {
    case ImportFormatNativeXML:
        return &OvmxMindMapReader::readMindMap;
    case ImportFormatOPML:
        return &MindMapConverter::importFromOpml;
    case ImportFormatFreemind:
        return &MindMapConverter::importFromFreemind;
    case ImportFormatPlainText:
        return &MindMapConverter::importFromText;
    default:
        return nullptr;
    }
}

} // namespace

MindMapFormatFiling &MindMapFormatFiling::instance()
{
    // Built on the first call, once even if several threads arrive together.
    static MindMapFormatFiling filing;
    return filing;
}

bool MindMapFormatFiling::readMindMap(MindMap *mindMap, const QByteArray &data, qint32 fileFormat,
                                      Error *error)
{
    const MindMapReaderFunction reader = readerForFormat(fileFormat);
    // A code without a reader gives false and leaves `error` untouched, so a failure does not
    // imply that an Error was set.
    return reader && reader(mindMap, data, error);
}

bool MindMapFormatFiling::readOwnedMindMap(MindMap *mindMap, QByteArray &&data, qint32 fileFormat,
                                           Error *error)
{
    // Native XML alone goes to a reader that takes over the bytes; the other codes take the base
    // class's path.
    if (fileFormat == ImportFormatNativeXML)
        return OvmxMindMapReader::readOwnedMindMap(mindMap, std::move(data), error);
    return MindMapFiling::readOwnedMindMap(mindMap, std::move(data), fileFormat, error);
}

bool MindMapFormatFiling::importMindMap(MindMapImporterBase *importer)
{
    // A null importer counts as a failed import.
    return importer && importer->importMindMap();
}

QByteArray MindMapFormatFiling::dataOfType(MindMap *mindMap, qint32 format, Error *error)
{
    // The codes here are import codes, unlike those of exportDataOfFormat: OPML is 3 here and 7
    // there, where 3 means TIFF.
    switch (format) {
    case ImportFormatNativeXML:
        return OvmxMindMapWriter::writeMindMap(mindMap, error);
    case ImportFormatOPML:
        return MindMapConverter::exportToOpml(mindMap, false);
    case ImportFormatFreemind:
        return MindMapConverter::exportToFreemind(mindMap);
    default:
        setError(error, unsupportedFormatError());
        return {};
    }
}

QByteArray MindMapFormatFiling::exportDataOfFormat(MindMap *mindMap, quint32 format,
                                                   const MindMapExportOptions &options)
{
    // Codes 0 to 8 have a row. Code 9 gives empty data, the same answer as a failed exporter, so a
    // caller cannot tell the two apart.
    const ExportFormatDescription *description = exportFormatDescription(format);
    return description ? description->exporter(mindMap, options) : QByteArray();
}

qint32 MindMapFormatFiling::detectMindMapFormat(const QByteArray &data)
{
    if (data.isNull())
        return ImportFormatUnknown;
    // A fresh detector for each call keeps its remembered format out of the shared instance.
    MindMapFormatDetector detector;
    return detector.detectMindMapFormat(data);
}
