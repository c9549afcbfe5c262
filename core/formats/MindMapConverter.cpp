/*
 * Routes each outline format to its exporter or importer and carries outlines from the pasteboard
 * into a map. Exports and imports build a short-lived converter around the caller's map, run it
 * once and pass its result or error on. Pasting OPML takes a detour instead: the text is read into
 * a scratch map, copied from there as a native fragment and pasted into the real map, so the
 * ordinary paste code does the insertion.
 */
#include "core/formats/MindMapConverter.h"

#include "core/formats/FreemindMindMapExporter.h"
#include "core/formats/FreemindMindMapImporter.h"
#include "core/formats/HtmlOutlineExporter.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/OpmlMindMapExporter.h"
#include "core/formats/OpmlMindMapImporter.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/PlainTextExporter.h"
#include "core/formats/PlainTextImporter.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"

QByteArray MindMapConverter::exportToOpml(MindMap *mindMap, bool selectionOnly)
{
    OpmlMindMapExporter exporter(mindMap);
    return prefixUTF8BOM(exporter.getMindMapAsData(selectionOnly));
}

QByteArray MindMapConverter::exportToFreemind(MindMap *mindMap)
{
    // No byte-order mark: the programs this format is written for call a file that starts with
    // one the work of an unknown program and warn about it.
    FreemindMindMapExporter exporter(mindMap);
    return exporter.getMindMapAsData(false);
}

QByteArray MindMapConverter::exportToHtmlOutline(MindMap *mindMap, bool selectionOnly)
{
    HtmlOutlineExporter exporter(mindMap);
    return prefixUTF8BOM(exporter.getMindMapAsData(selectionOnly));
}

QByteArray MindMapConverter::exportToText(MindMap *mindMap, bool selectionOnly, Error *error)
{
    PlainTextExporter exporter;
    const QByteArray text = exporter.exportMindMap(mindMap, selectionOnly);
    // Overflow is known only once the exporter has run. Its text is then dropped, and the caller
    // gets a null array with the reason in the error.
    if (exporter.overflowed()) {
        setError(error,
                 OrvellaErrorWithDetails(1, localized("export_failed_error"),
                                         localized("export_text_too_large_error")));
        return {};
    }
    return prefixUTF8BOM(text);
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
    // The text passes through a temporary map, read in one format and written in another, so no
    // open document is involved. It gets the null image store instead of a document's own.
    MindMap map(CustomImageStore::nullImageStore());
    if (!map.readFromData(data, QString(), ImportFormatPlainText))
        return {};
    return map.dataOfType(ImportFormatNativeXML);
}

bool MindMapConverter::pasteOpml(MindMap *mindMap, bool asCentralTheme, Error *error)
{
    if (!mindMap)
        return false;
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    if (pasteboard.availableTypeFromArray({PasteboardTypeString}).isNull())
        return false;
    const QByteArray data = pasteboard.dataForType(PasteboardTypeString);
    if (data.isNull())
        return false;
    {
        // Reading into a scratch map first means that an unreadable outline, or one without a
        // central theme, returns before the pasteboard or the target map has changed. The
        // enclosing block destroys the scratch map before anything is pasted.
        MindMap outline(CustomImageStore::nullImageStore());
        if (!outline.readFromData(data, QString(), ImportFormatOPML, error)
            || !outline.mainCentralTheme())
            return false;
        const QList<std::shared_ptr<MindMapNode>> themes = outline.centralThemes();
        if (asCentralTheme) {
            const NodeLayoutParams params = NodeLayoutParams::getCentralThemeLayoutParams();
            for (const auto &theme : themes) {
                // The themes get their central layout here, while they are still in the scratch
                // map, so that the copied fragment already carries it.
                theme->setDefaultLayoutMode(0);
                if (params.isAutoLayout())
                    theme->setLayout(params);
            }
        }
        // Toggling selects a theme only if it starts out unselected, so any selection left by
        // loading is cleared first. The copy then takes all central themes.
        outline.setSelectedElement(nullptr);
        for (const auto &theme : themes)
            outline.toggleSelection(theme.get(), false);
        outline.copy();
    }
    // The paste below relies on the native fragment. If the copy did not put one on the
    // pasteboard, the method stops here with the target map unchanged.
    if (pasteboard.availableTypeFromArray({QString::fromLatin1(MindMapPasteboardType)}).isNull())
        return false;
    if (asCentralTheme) {
        mindMap->pasteAsCentralTheme();
        return true;
    }
    // The target and the topic count must be taken before pasting, since a paste can change both
    // the selection and the list.
    MindMapNode *target = mindMap->selectedNode();
    // New topics are recognised by position, which relies on the paste appending them to the list.
    // With 5 topics before and 8 after, the loop visits indexes 5, 6 and 7.
    const qsizetype firstNew = mindMap->nodes().size();
    mindMap->paste();
    const QList<std::shared_ptr<MindMapNode>> nodes = mindMap->nodes();
    for (qsizetype i = firstNew; i < nodes.size(); ++i) {
        MindMapNode *node = nodes.at(i).get();
        // A pasted outline follows the layout of the topic it was pasted under.
        if (target && node->parent() == target
            && NodeLayoutParams::createWithNode(*node).isAutoLayout())
            node->setDefaultLayoutMode(0);
    }
    return true;
}

void MindMapConverter::pasteTextAsList(MindMap *mindMap)
{
    if (!mindMap)
        return;
    PlainTextImporter importer(mindMap);
    importer.pasteTextAsList();
}
