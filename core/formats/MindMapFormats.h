#pragma once

#include <QString>
#include <QtGlobal>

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

// Codes of the formats a map is written to; each code indexes the extension table.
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

// Codes of 64 and above have no bit: the set comes back unchanged and is never said to hold them.
ExportFormatSet includeExportFormat(ExportFormatSet set, quint32 code);
bool isExportFormatIncluded(ExportFormatSet set, quint32 code);

// The file extension without dot; empty for a code outside the table.
QString exportFormatExtension(quint32 code);

// Matches the extension case-insensitively from code 0 upwards; false for an empty or unknown
// extension, which leaves `code` untouched.
bool extensionToExportFormat(const QString &extension, quint32 *code);

bool isBitmapImageExportFormat(quint32 code);

// True for the formats that can export the selection alone.
bool formatSupportsSelectionRange(quint32 code);

// Plain text, PDF outlines and iThoughts archives are known by extension only; the native
// extension answers unknown so that its content decides between XML and zip.
qint32 extensionToImportFormat(const QString &extension);
