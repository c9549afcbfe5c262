#include "core/formats/MindMapFormats.h"

#include <array>

namespace {

constexpr std::array<const char *, 9> exportExtensions = {
    "ovmx", "pdf", "png", "tiff", "eps", "html", "txt", "opml", "mm",
};

constexpr quint32 exportFormatSetBits = 64;

} // namespace

ExportFormatSet includeExportFormat(ExportFormatSet set, quint32 code)
{
    if (code >= exportFormatSetBits)
        return set;
    return set | (ExportFormatSet(1) << code);
}

bool isExportFormatIncluded(ExportFormatSet set, quint32 code)
{
    return code < exportFormatSetBits && (set & (ExportFormatSet(1) << code)) != 0;
}

QString exportFormatExtension(quint32 code)
{
    if (code >= exportExtensions.size())
        return QString();
    return QString::fromLatin1(exportExtensions[code]);
}

bool extensionToExportFormat(const QString &extension, quint32 *code)
{
    if (extension.isEmpty())
        return false;
    for (quint32 index = 0; index < exportExtensions.size(); ++index) {
        if (extension.compare(QLatin1String(exportExtensions[index]), Qt::CaseInsensitive) == 0) {
            if (code)
                *code = index;
            return true;
        }
    }
    return false;
}

bool isBitmapImageExportFormat(quint32 code)
{
    return code == ExportFormatPNG || code == ExportFormatTIFF;
}

bool formatSupportsSelectionRange(quint32 code)
{
    return code >= ExportFormatPDF && code <= ExportFormatText;
}

qint32 extensionToImportFormat(const QString &extension)
{
    struct Entry
    {
        const char *extension;
        qint32 format;
    };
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
