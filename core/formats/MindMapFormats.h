#pragma once

#include "core/model/interfaces/MindMapRenderingView.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>

class MindMap;
class MindMapExportOptions;

// Codes of the formats a map is read from; the detector and the map's reading by format use them.
enum MindMapImportFormat : qint32 {
    ImportFormatUnknown = 0,
    ImportFormatNativeXML = 1,
    ImportFormatNativeZip = 2, // only the detector answers it
    ImportFormatOPML = 3,
    ImportFormatFreemind = 4,
    ImportFormatIThoughts = 5,
    ImportFormatPlainText = 6,
    ImportFormatPDFOutline = 7,
};

// Names of the codes of the formats a map is written to. The table of export formats declares the
// formats themselves; a new one needs a name here only where code refers to it by name.
enum MindMapExportFormat : quint32 {
    ExportFormatNative = 0,
    ExportFormatPDF = 1,
    ExportFormatPNG = 2,
    ExportFormatTIFF = 3,
    ExportFormatEPS = 4,
    ExportFormatHTMLOutline = 5,
    ExportFormatText = 6,
    ExportFormatOPML = 7,
    ExportFormatFreemind = 8,
};

// A set of export formats: bit n stands for the format with code n.
using ExportFormatSet = quint64;

// One export format, declared once in the table of export formats: the export panel's pop-up,
// the share options' boxes and the filing all read it, so a new format is one row there plus
// its exporter. The table's checks at compile time refuse a row without an extension or a title,
// a code out of place, and an extension or position taken twice.
struct ExportFormatDescription
{
    // The bytes of the map, or of its selection where the format allows one; empty on failure.
    using Exporter = QByteArray (*)(MindMap *mindMap, const MindMapExportOptions &options);

    // No box in the share options: the format is not offered for sharing.
    static constexpr int NoShareBox = 0;

    // Also the row's index in the table and the format's bit in an ExportFormatSet.
    quint32 code;
    // Without the dot, lower case, this format's alone.
    const char *extension;
    // Another extension a chosen file name of this format may end in (TIFF's "tif"); null for
    // none. It is read as the format's but never offered or remembered.
    const char *alternateExtension = nullptr;
    // The format's name in the export panel's pop-up and beside its share box.
    const char *titleKey;
    // For pictures: the renderer's form, and the panels show density and background controls.
    std::optional<MapRenderingFormat> bitmapRendering = std::nullopt;
    // Whether the format can hold the selection alone (the panels' selection radio).
    bool selectionRange = false;
    // Sort key of the format in the export panel's pop-up; positive.
    int popupOrder;
    // Sort key of the format's box in the share options (the box sets bit `code` of the stored
    // formats); NoShareBox for a format that is not shared.
    int shareBoxOrder = NoShareBox;
    Exporter exporter;
};

// Every export format, in code order.
std::span<const ExportFormatDescription> exportFormatTable();
// The row of a code; null for a code outside the table.
const ExportFormatDescription *exportFormatDescription(quint32 code);
// The formats of the export panel's pop-up, in its order.
QList<const ExportFormatDescription *> exportPanelFormats();
// The formats that have a box in the share options, in the boxes' order.
QList<const ExportFormatDescription *> shareableExportFormats();

// Codes of 64 and above have no bit: the set comes back unchanged and is never said to hold them.
ExportFormatSet includeExportFormat(ExportFormatSet set, quint32 code);
bool isExportFormatIncluded(ExportFormatSet set, quint32 code);

// The file extension without dot; empty for a code outside the table.
QString exportFormatExtension(quint32 code);

// Matches the extension case-insensitively from code 0 upwards; false for an empty or unknown
// extension, which leaves `code` untouched.
bool extensionToExportFormat(const QString &extension, quint32 *code);
// The same for a chosen file's extension, which may also be a format's alternate extension.
bool fileExtensionToExportFormat(const QString &extension, quint32 *code);

bool isBitmapImageExportFormat(quint32 code);

// True for the formats that can export the selection alone.
bool formatSupportsSelectionRange(quint32 code);

// Plain text, PDF outlines and iThoughts archives are known by extension only; the native
// extension answers unknown so that its content decides between XML and zip.
qint32 extensionToImportFormat(const QString &extension);

// How many of a file's first bytes headMayHoldFormat needs.
inline constexpr qsizetype FormatHeadLength = 4096;
// False when a file beginning with these bytes (its first FormatHeadLength bytes, or all of a
// shorter one) cannot be of the import format at all: not a zip container or XML where one of
// them must be, no PDF header. Such a file is refused without being read. Plain text takes any
// bytes.
bool headMayHoldFormat(const QByteArray &head, qint32 format);
