#include "core/formats/MindMapConverter.h"

#include "core/formats/DataUtils.h"
#include "core/formats/FreemindMindMapExporter.h"
#include "core/formats/FreemindMindMapImporter.h"
#include "core/formats/HtmlOutlineExporter.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/OpmlMindMapExporter.h"
#include "core/formats/OpmlMindMapImporter.h"
#include "core/formats/PlainTextExporter.h"
#include "core/formats/PlainTextImporter.h"
#include "core/model/CustomImageStore.h"
#include "core/model/MindMap.h"

QByteArray MindMapConverter::exportToOpml(MindMap *mindMap, bool selectionOnly)
{
    OpmlMindMapExporter exporter(mindMap);
    return prefixUTF8BOM(exporter.getMindMapAsData(selectionOnly));
}

QByteArray MindMapConverter::exportToFreemind(MindMap *mindMap)
{
    FreemindMindMapExporter exporter(mindMap);
    return prefixUTF8BOM(exporter.getMindMapAsData(false));
}

QByteArray MindMapConverter::exportToHtmlOutline(MindMap *mindMap, bool selectionOnly)
{
    HtmlOutlineExporter exporter(mindMap);
    return prefixUTF8BOM(exporter.getMindMapAsData(selectionOnly));
}

QByteArray MindMapConverter::exportToText(MindMap *mindMap, bool selectionOnly)
{
    PlainTextExporter exporter;
    return prefixUTF8BOM(exporter.exportMindMap(mindMap, selectionOnly));
}

bool MindMapConverter::importFromOpml(MindMap *mindMap, const QByteArray &data, Error *error)
{
    OpmlMindMapImporter importer(mindMap);
    return importer.importMindMapFromData(data, error);
}

bool MindMapConverter::importFromFreemind(MindMap *mindMap, const QByteArray &data, Error *error)
{
    FreemindMindMapImporter importer(mindMap);
    return importer.importMindMapFromData(data, error);
}

bool MindMapConverter::importFromText(MindMap *mindMap, const QByteArray &data, Error *error)
{
    PlainTextImporter importer(mindMap);
    return importer.importMindMapFromData(data, error);
}

QByteArray MindMapConverter::ovmxDataFromUTF8Data(const QByteArray &data)
{
    MindMap map(CustomImageStore::nullImageStore());
    if (!map.readFromData(data, QString(), ImportFormatPlainText))
        return {};
    return map.dataOfType(ImportFormatNativeXML);
}
