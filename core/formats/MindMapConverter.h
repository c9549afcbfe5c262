#pragma once

#include <QByteArray>

class Error;
class MindMap;

// Entry point of the outline converters for the map's format dispatch, the clipboard commands
// and the extensions. Every export starts with the UTF-8 byte-order mark.
class MindMapConverter
{
public:
    static QByteArray exportToOpml(MindMap *mindMap, bool selectionOnly);
    // Always the whole map.
    static QByteArray exportToFreemind(MindMap *mindMap);
    static QByteArray exportToHtmlOutline(MindMap *mindMap, bool selectionOnly);
    // Null, with a reason in the error, when the text would exceed MaximumPlainTextExportLength.
    static QByteArray exportToText(MindMap *mindMap, bool selectionOnly, Error *error = nullptr);

    // Each fills an empty map that is loading; false, with a reason in the error, for bytes that
    // are not a document of the format.
    static bool importFromOpml(MindMap *mindMap, const QByteArray &data, Error *error = nullptr);
    static bool importFromFreemind(MindMap *mindMap, const QByteArray &data,
                                   Error *error = nullptr);
    static bool importFromText(MindMap *mindMap, const QByteArray &data, Error *error = nullptr);

    // Pastes the OPML text of the general pasteboard into the map, by way of a native fragment
    // that replaces the text on the pasteboard. False when the text is not a readable outline.
    static bool pasteOpml(MindMap *mindMap, bool asCentralTheme, Error *error = nullptr);
    // Pastes the pasteboard's indented text as topics below the selected topic.
    static void pasteTextAsList(MindMap *mindMap);

    // The native XML document of a map read from plain text; null when the text cannot be read.
    static QByteArray ovmxDataFromUTF8Data(const QByteArray &data);
};
