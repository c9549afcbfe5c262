#include "core/formats/MindMapFormats.h"

#include <gtest/gtest.h>

TEST(MindMapFormats, ExportExtensionsMatchCodesBothWays)
{
    const char *extensions[] = {"ovmx", "pdf", "png", "tiff", "eps", "html", "txt", "opml", "mm"};
    for (quint32 code = 0; code < std::size(extensions); ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(exportFormatExtension(code), QLatin1String(extensions[code]));
        quint32 found = 99;
        EXPECT_TRUE(extensionToExportFormat(exportFormatExtension(code).toUpper(), &found));
        EXPECT_EQ(found, code);
    }
    EXPECT_TRUE(exportFormatExtension(9).isEmpty());
    EXPECT_TRUE(exportFormatExtension(0xFFFFFFFFu).isEmpty());
}

TEST(MindMapFormats, UnknownExportExtensionIsRejectedWithoutTouchingCode)
{
    for (const char *extension : {"", "jpg", "ovm", "tiff.", ".tiff"}) {
        SCOPED_TRACE(extension);
        quint32 code = 42;
        EXPECT_FALSE(extensionToExportFormat(QString::fromLatin1(extension), &code));
        EXPECT_EQ(code, 42u);
    }
}

TEST(MindMapFormats, ImportFormatComesFromExtension)
{
    const struct
    {
        const char *extension;
        qint32 format;
    } cases[] = {
        {"mm", ImportFormatFreemind},    {"MM", ImportFormatFreemind},
        {"opml", ImportFormatOPML},      {"Opml", ImportFormatOPML},
        {"pdf", ImportFormatPDFOutline}, {"txt", ImportFormatPlainText},
        {"TXT", ImportFormatPlainText},  {"itmz", ImportFormatIThoughts},
        {"ovmx", ImportFormatUnknown},   {"", ImportFormatUnknown},
        {"html", ImportFormatUnknown},   {"text", ImportFormatUnknown},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.extension);
        EXPECT_EQ(extensionToImportFormat(QString::fromLatin1(entry.extension)), entry.format);
    }
}

TEST(MindMapFormats, ExportFormatSetHoldsOneBitPerCode)
{
    ExportFormatSet set = 0;
    set = includeExportFormat(set, ExportFormatPDF);
    set = includeExportFormat(set, ExportFormatFreemind);
    set = includeExportFormat(set, 63);
    EXPECT_EQ(set, (1ull << 1) | (1ull << 8) | (1ull << 63));
    EXPECT_TRUE(isExportFormatIncluded(set, ExportFormatFreemind));
    EXPECT_FALSE(isExportFormatIncluded(set, ExportFormatNative));
    // Codes beyond the set's width are neither added nor reported.
    EXPECT_EQ(includeExportFormat(set, 64), set);
    EXPECT_FALSE(isExportFormatIncluded(~ExportFormatSet(0), 64));
    EXPECT_FALSE(isExportFormatIncluded(~ExportFormatSet(0), 0xFFFFFFFFu));
}

TEST(MindMapFormats, FormatClassification)
{
    for (quint32 code = 0; code <= 10; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(isBitmapImageExportFormat(code), code == 2 || code == 3);
        EXPECT_EQ(formatSupportsSelectionRange(code), code >= 1 && code <= 6);
    }
}
