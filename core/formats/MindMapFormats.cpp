/*
 * Describes the export formats in one constant table, whose rows point to small functions that
 * adapt the writer, converter and renderer to a common signature. Lookups by code, ordered lists,
 * extension matching and the yes/no questions all read that table, while sets of formats are plain
 * bit masks over the same codes. Checks at compile time keep each code equal to its row's index,
 * which the lookup by subscript depends on. Import formats are handled apart from the table: one
 * function goes from extension to code, another judges from a file's first bytes whether it can be
 * of a format. Nothing here changes at run time, so calls need no order.
 */
#include "core/formats/MindMapFormats.h"

#include "core/formats/MindMapConverter.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMapExportOptions.h"
#include "core/support/DataUtils.h"

#include <algorithm>

namespace {

// The exporters of the rows below.
QByteArray exportNative(MindMap *map, const MindMapExportOptions &)
{
    // The options are dropped, in line with the row, which leaves selectionRange false.
    return OvmxMindMapWriter::writeMindMap(map);
}

QByteArray exportPdf(MindMap *map, const MindMapExportOptions &options)
{
    // The options arrive const, so the image setting is raised on a copy; the selection and the
    // other settings carry over to the renderer.
    MindMapExportOptions pdfOptions = options;
    pdfOptions.setHighResolutionImages(true);
    return MindMapRenderingView::pdfDataWithMindMap(map, pdfOptions);
}

QByteArray exportPng(MindMap *map, const MindMapExportOptions &options)
{
    // Must name the same form as bitmapRendering in the PNG row.
    return MindMapRenderingView::bitmapDataWithMindMap(map, MapRenderingFormat::PNG, options);
}

QByteArray exportHtmlOutline(MindMap *map, const MindMapExportOptions &options)
{
    // Of the options, only the selection flag reaches the converter.
    return MindMapConverter::exportToHtmlOutline(map, options.selectionOnly());
}

QByteArray exportText(MindMap *map, const MindMapExportOptions &options)
{
    return MindMapConverter::exportToText(map, options.selectionOnly());
}

// OPML always covers the whole map.
QByteArray exportOpml(MindMap *map, const MindMapExportOptions &)
{
    return MindMapConverter::exportToOpml(map, false);
}

QByteArray exportFreemind(MindMap *map, const MindMapExportOptions &)
{
    return MindMapConverter::exportToFreemind(map);
}

// The export formats, in code order. The pop-up lists them by popupOrder, the share options by
// shareBoxOrder; the keys leave room between them, so that a new format goes anywhere in either
// list without touching the other rows.
constexpr ExportFormatDescription exportFormats[] = {
    {.code = ExportFormatNative,
     .extension = "ovmx",
     .titleKey = "share_dialog_ovmx",
     .popupOrder = 10,
     .shareBoxOrder = 60,
     .exporter = &exportNative},
    {.code = ExportFormatPDF,
     .extension = "pdf",
     .titleKey = "share_dialog_pdf",
     .selectionRange = true,
     .popupOrder = 20,
     .shareBoxOrder = 10,
     .exporter = &exportPdf},
    {.code = ExportFormatPNG,
     .extension = "png",
     .titleKey = "share_dialog_png",
     .bitmapRendering = MapRenderingFormat::PNG,
     .selectionRange = true,
     .popupOrder = 30,
     .shareBoxOrder = 20,
     .exporter = &exportPng},
    {.code = ExportFormatTIFF,
     .extension = "tiff",
     .alternateExtension = "tif",
     .titleKey = "share_dialog_tiff",
     .bitmapRendering = MapRenderingFormat::TIFF,
     .selectionRange = true,
     .popupOrder = 50,
     .exporter = &MindMapRenderingView::tiffDataWithMindMap},
    {.code = ExportFormatEPS,
     .extension = "eps",
     .titleKey = "share_dialog_eps",
     .selectionRange = true,
     .popupOrder = 40,
     .shareBoxOrder = 30,
     .exporter = &MindMapRenderingView::epsDataWithMindMap},
    {.code = ExportFormatHTMLOutline,
     .extension = "html",
     .titleKey = "share_dialog_html",
     .selectionRange = true,
     .popupOrder = 60,
     .shareBoxOrder = 40,
     .exporter = &exportHtmlOutline},
    {.code = ExportFormatText,
     .extension = "txt",
     .titleKey = "share_dialog_txt",
     .selectionRange = true,
     .popupOrder = 70,
     .shareBoxOrder = 50,
     .exporter = &exportText},
    {.code = ExportFormatOPML,
     .extension = "opml",
     .titleKey = "share_dialog_opml",
     .popupOrder = 80,
     .shareBoxOrder = 70,
     .exporter = &exportOpml},
    {.code = ExportFormatFreemind,
     .extension = "mm",
     .titleKey = "share_dialog_freemind",
     .popupOrder = 90,
     .shareBoxOrder = 80,
     .exporter = &exportFreemind},
};

// Width in bits of ExportFormatSet. Shifting a 64-bit value by 64 or more is undefined, so both
// set functions compare the code with this first.
constexpr quint32 exportFormatSetBits = 64;

// Takes only a to z and 0 to 9: "tiff" passes, while ".png", "PNG", an empty string and null do
// not.
constexpr bool isLowerCaseExtension(const char *extension)
{
    if (!extension || !*extension)
        return false;
    for (; *extension; ++extension) {
        const char c = *extension;
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

constexpr bool sameText(const char *a, const char *b)
{
    // Null matches nothing, not even another null; otherwise any two rows without an alternate
    // extension would clash in extensionsAreOwn.
    if (!a || !b)
        return false;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // The loop ends at the first difference or at the end of `a`, so equality here means that both
    // texts ended. "tif" against "tiff" compares the terminator with 'f' and gives false.
    return *a == *b;
}

// The checks of the table, each with its own message when a row breaks it.
constexpr bool codesAreIndexes(std::span<const ExportFormatDescription> formats)
{
    // exportFormatDescription uses the code as a subscript, so a row out of place would hand out
    // another format's description.
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (formats[i].code != i)
            return false;
    }
    // With codes as indexes, 64 rows end at code 63, the last bit of a set.
    return formats.size() <= exportFormatSetBits;
}

constexpr bool rowsAreComplete(std::span<const ExportFormatDescription> formats)
{
    for (const ExportFormatDescription &format : formats) {
        // A share position of 0 passes because it is NoShareBox. A pop-up position of 0 is
        // refused, since formatsSortedBy would silently leave that row out.
        if (!isLowerCaseExtension(format.extension)
            || (format.alternateExtension && !isLowerCaseExtension(format.alternateExtension))
            || !format.titleKey || !*format.titleKey || format.popupOrder <= 0
            || format.shareBoxOrder < 0)
            return false;
    }
    return true;
}

constexpr bool extensionsAreOwn(std::span<const ExportFormatDescription> formats)
{
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // Visits each pair of rows once and compares main and alternate extensions crosswise, so a
        // new row with "tif" would clash with TIFF's alternate.
        for (std::size_t j = 0; j < i; ++j) {
            for (const char *mine : {formats[i].extension, formats[i].alternateExtension}) {
                for (const char *theirs : {formats[j].extension, formats[j].alternateExtension}) {
                    if (sameText(mine, theirs))
                        return false;
                }
            }
        }
    }
    return true;
}

constexpr bool positionsAreOwn(std::span<const ExportFormatDescription> formats)
{
    for (std::size_t i = 0; i < formats.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            // Equal keys would leave the order of two formats to std::sort, which is not stable.
            // Only NoShareBox may repeat among the share positions.
            if (formats[i].popupOrder == formats[j].popupOrder
                || (formats[i].shareBoxOrder != ExportFormatDescription::NoShareBox
                    && formats[i].shareBoxOrder == formats[j].shareBoxOrder))
                return false;
        }
    }
    return true;
}

static_assert(codesAreIndexes(exportFormats),
              "export formats: each row's code is its index in the table, below 64");
static_assert(rowsAreComplete(exportFormats),
              "export formats: each row needs a lower-case extension, a title key and a positive "
              "pop-up position");
static_assert(extensionsAreOwn(exportFormats),
              "export formats: an extension belongs to one format");
static_assert(positionsAreOwn(exportFormats),
              "export formats: a pop-up or share box position belongs to one format");

// Serves both lists by taking the member to sort by. The pointers lead into the constant table, so
// they stay valid and nobody frees them.
QList<const ExportFormatDescription *> formatsSortedBy(int ExportFormatDescription::*key)
{
    QList<const ExportFormatDescription *> formats;
    for (const ExportFormatDescription &format : exportFormats) {
        // A key of 0 leaves the row out. TIFF sets no shareBoxOrder, so the share list runs PDF
        // (10), PNG (20), EPS (30) and on without it, while the pop-up shows TIFF at 50.
        if (format.*key > 0)
            formats.append(&format);
    }
    std::sort(formats.begin(), formats.end(),
              [key](const ExportFormatDescription *a, const ExportFormatDescription *b) {
                  return a->*key < b->*key;
              });
    return formats;
}

} // namespace

std::span<const ExportFormatDescription> exportFormatTable()
{
    return exportFormats;
}

const ExportFormatDescription *exportFormatDescription(quint32 code)
{
    // The code is unsigned, so the upper bound is enough: a negative number converted to it
    // becomes huge and gives null.
    return code < std::size(exportFormats) ? &exportFormats[code] : nullptr;
}

QList<const ExportFormatDescription *> exportPanelFormats()
{
    return formatsSortedBy(&ExportFormatDescription::popupOrder);
}

QList<const ExportFormatDescription *> shareableExportFormats()
{
    return formatsSortedBy(&ExportFormatDescription::shareBoxOrder);
}

ExportFormatSet includeExportFormat(ExportFormatSet set, quint32 code)
{
    if (code >= exportFormatSetBits)
        return set;
    // The 1 is widened to 64 bits before the shift, as a plain int could not reach the higher
    // codes. Adding code 3 to an empty set gives 8, and then code 1 gives 10. The code is not
    // checked against the table, so 9 to 63 set a bit without having a row.
    return set | (ExportFormatSet(1) << code);
}

bool isExportFormatIncluded(ExportFormatSet set, quint32 code)
{
    // The range test has to come first, because it guards the shift.
    return code < exportFormatSetBits && (set & (ExportFormatSet(1) << code)) != 0;
}

QString exportFormatExtension(quint32 code)
{
    const ExportFormatDescription *format = exportFormatDescription(code);
    return format ? QString::fromLatin1(format->extension) : QString();
}

bool extensionToExportFormat(const QString &extension, quint32 *code)
{
    if (extension.isEmpty())
        return false;
    // Alternate extensions are left out here: "TIFF" gives code 3, but "tif" is not found.
    for (const ExportFormatDescription &format : exportFormats) {
        if (extension.compare(QLatin1String(format.extension), Qt::CaseInsensitive) == 0) {
            // `code` may be null when the caller only wants to know whether the extension is
            // known.
            if (code)
                *code = format.code;
            return true;
        }
    }
    return false;
}

bool fileExtensionToExportFormat(const QString &extension, quint32 *code)
{
    // Main extensions of all rows are tried before any alternate one. "tif" fails here and is
    // found as TIFF in the loop below.
    if (extensionToExportFormat(extension, code))
        return true;
    if (extension.isEmpty())
        return false;
    for (const ExportFormatDescription &format : exportFormats) {
        if (format.alternateExtension
            && extension.compare(QLatin1String(format.alternateExtension), Qt::CaseInsensitive)
                == 0) {
            if (code)
                *code = format.code;
            return true;
        }
    }
    return false;
}

bool isBitmapImageExportFormat(quint32 code)
{
    const ExportFormatDescription *format = exportFormatDescription(code);
    // False for formats such as PDF and EPS, whose rows name no bitmap form, and for codes outside
    // the table.
    return format && format->bitmapRendering.has_value();
}

bool formatSupportsSelectionRange(quint32 code)
{
    const ExportFormatDescription *format = exportFormatDescription(code);
    return format && format->selectionRange;
}

qint32 extensionToImportFormat(const QString &extension)
{
    struct Entry
    {
        const char *extension;
        qint32 format;
    };
    // Kept apart from the export table because codes and meanings differ: "pdf" is read as an
    // outline with code 7, but written with code 1. Extensions come without the dot, so ".mm"
    // would be unknown.
    static constexpr Entry table[] = {
        {"mm", ImportFormatFreemind},    {"opml", ImportFormatOPML},
        {"pdf", ImportFormatPDFOutline}, {"txt", ImportFormatPlainText},
        {"itmz", ImportFormatIThoughts},
    };
    for (const Entry &entry : table) {
        if (extension.compare(QLatin1String(entry.extension), Qt::CaseInsensitive) == 0)
            return entry.format;
    }
    return ImportFormatUnknown;
}

namespace {

// XML begins with '<' after an optional byte-order mark and white space; UTF-16 and UTF-32
// interleave zeros.
bool mayBeXml(const QByteArray &head)
{
    // Either UTF-16 mark is accepted without looking at what follows it.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return true;
    qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // Zeros are skipped like white space, so big-endian UTF-16 without a mark, starting 00 3C,
    // still reaches its '<' at index 1.
    while (at < head.size()
           && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n'
               || head[at] == '\0'))
        ++at;
    // A head made up entirely of blanks proves nothing, because the first '<' may lie beyond it;
    // it passes and the reader decides.
    return at == head.size() || head[at] == '<';
}

} // namespace

bool headMayHoldFormat(const QByteArray &head, qint32 format)
{
    // An empty file is left to the reader, which says what it says about it.
    if (head.isEmpty())
        return true;
    switch (format) {
    case ImportFormatNativeXML:
    case ImportFormatNativeZip:
        // Both native codes accept both forms, so passing here does not say which of the two the
        // file is; detectMindMapFormat settles that.
        return hasPKZIPSignature(head) || mayBeXml(head);
    case ImportFormatOPML:
    case ImportFormatFreemind:
        return mayBeXml(head);
    case ImportFormatIThoughts:
        return hasPKZIPSignature(head);
    case ImportFormatPDFOutline:
        // Readers accept the header anywhere in the first kilobyte.
        return head.left(1024).contains("%PDF-");
    // Plain text and codes without a test of their own pass, leaving the decision to whoever reads
    // the file.
    default:
        return true;
    }
}
