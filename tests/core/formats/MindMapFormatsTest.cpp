/*
 * Checks the table of export formats and the lookups built on it: code to description, extension
 * to code, the lists for the export panel and the share options, and the bit set of chosen
 * formats. A local table fixes the formats that exist today, while loops over the real table apply
 * general rules to added ones as well. Import formats are looked up by extension only.
 */
#include "core/formats/MindMapFormats.h"

#include "platform/foundation/Localized.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Today's formats by code; a format added later comes after them and leaves them as they are.
const struct
{
    // The position of a row is its format code, "ovmx" being 0, "pdf" 1 and "mm" 8, so rows must
    // not be moved or removed.
    const char *extension;
    const char *titleKey;
    bool bitmap;
    bool selectionRange;
    // Whether the format has a share box; "tiff" is the one row without.
    bool shared;
} knownFormats[] = {
    {"ovmx", "share_dialog_ovmx", false, false, true},
    {"pdf", "share_dialog_pdf", false, true, true},
    {"png", "share_dialog_png", true, true, true},
    {"tiff", "share_dialog_tiff", true, true, false},
    {"eps", "share_dialog_eps", false, true, true},
    {"html", "share_dialog_html", false, true, true},
    {"txt", "share_dialog_txt", false, true, true},
    {"opml", "share_dialog_opml", false, false, true},
    {"mm", "share_dialog_freemind", false, false, true},
};

QStringList extensionsOf(const QList<const ExportFormatDescription *> &formats)
{
    QStringList extensions;
    for (const ExportFormatDescription *format : formats)
        extensions.append(QString::fromLatin1(format->extension));
    return extensions;
}

// The list with the extensions of formats added after today's left out.
QStringList withoutAddedFormats(const QStringList &extensions)
{
    QStringList known;
    for (const auto &format : knownFormats)
        known.append(QString::fromLatin1(format.extension));
    // Order and duplicates come from the given list, not from knownFormats, so a comparison with
    // the result still checks the order of a panel.
    QStringList kept;
    for (const QString &extension : extensions) {
        if (known.contains(extension))
            kept.append(extension);
    }
    return kept;
}

} // namespace

TEST(MindMapFormats, ExportFormatsKeepTheirCodesExtensionsTitlesAndAbilities)
{
    // A longer table is fine, since formats may be added, but a shorter one ends the test before
    // the loop asks for codes it does not have.
    ASSERT_GE(exportFormatTable().size(), std::size(knownFormats));
    for (quint32 code = 0; code < std::size(knownFormats); ++code) {
        SCOPED_TRACE(code);
        const auto &expected = knownFormats[code];
        const ExportFormatDescription *format = exportFormatDescription(code);
        // Has to be an assertion that ends the test, because the checks below dereference the
        // pointer.
        ASSERT_TRUE(format);
        EXPECT_EQ(format->code, code);
        EXPECT_STREQ(format->titleKey, expected.titleKey);
        EXPECT_EQ(isBitmapImageExportFormat(code), expected.bitmap);
        EXPECT_EQ(formatSupportsSelectionRange(code), expected.selectionRange);
        // Only the presence of a share box is compared here; the order of the boxes is checked
        // through shareableExportFormats() in the next test.
        EXPECT_EQ(format->shareBoxOrder != ExportFormatDescription::NoShareBox, expected.shared);
        EXPECT_EQ(exportFormatExtension(code), QLatin1String(expected.extension));
    }
    EXPECT_EQ(exportFormatDescription(ExportFormatPNG)->bitmapRendering, MapRenderingFormat::PNG);
    EXPECT_EQ(exportFormatDescription(ExportFormatTIFF)->bitmapRendering, MapRenderingFormat::TIFF);
}

TEST(MindMapFormats, ThePanelsListTodaysFormatsInTheirOrder)
{
    // The panel order is not the code order: "eps" has code 4 but stands before "tiff" with code
    // 3. The share options differ again and put "ovmx" after "txt".
    EXPECT_EQ(withoutAddedFormats(extensionsOf(exportPanelFormats())),
              QStringList({"ovmx", "pdf", "png", "eps", "tiff", "html", "txt", "opml", "mm"}));
    EXPECT_EQ(withoutAddedFormats(extensionsOf(shareableExportFormats())),
              QStringList({"pdf", "png", "eps", "html", "txt", "ovmx", "opml", "mm"}));
}

// What every format needs, an added one too: an exporter, a title from the string table and a
// place in the pop-up; a format with a share box also has one in the share options.
TEST(MindMapFormats, EveryFormatHasATitleAndItsPlaces)
{
    const QList<const ExportFormatDescription *> popup = exportPanelFormats();
    const QList<const ExportFormatDescription *> shared = shareableExportFormats();
    // Together with the contains() check in the loop, the equal size means that the panel lists
    // each format exactly once.
    EXPECT_EQ(popup.size(), qsizetype(exportFormatTable().size()));
    for (const ExportFormatDescription &format : exportFormatTable()) {
        SCOPED_TRACE(format.extension);
        // A result equal to the key is taken as a missing text.
        EXPECT_NE(localized(format.titleKey).toStdString(), format.titleKey)
            << "no text in the string table";
        EXPECT_TRUE(format.exporter);
        EXPECT_TRUE(popup.contains(&format));
        EXPECT_EQ(shared.contains(&format),
                  format.shareBoxOrder != ExportFormatDescription::NoShareBox);
        // The share options store the chosen formats as bits of one number.
        EXPECT_LT(format.code, 64u);
    }
}

TEST(MindMapFormats, ExportExtensionsMatchCodesBothWays)
{
    for (const ExportFormatDescription &format : exportFormatTable()) {
        SCOPED_TRACE(format.code);
        // No format has the code 99, as codes stay below 64, so a lookup that reports success
        // without writing the code fails the next check.
        quint32 found = 99;
        // Looking up the extension in capitals shows at the same time that case does not matter.
        EXPECT_TRUE(extensionToExportFormat(exportFormatExtension(format.code).toUpper(), &found));
        EXPECT_EQ(found, format.code);
    }
    // The size of the table is the first code past its end; the largest quint32 catches a bounds
    // check that overflows.
    EXPECT_TRUE(exportFormatExtension(quint32(exportFormatTable().size())).isEmpty());
    EXPECT_TRUE(exportFormatExtension(0xFFFFFFFFu).isEmpty());
    EXPECT_EQ(exportFormatDescription(quint32(exportFormatTable().size())), nullptr);
}

TEST(MindMapFormats, UnknownExportExtensionIsRejectedWithoutTouchingCode)
{
    // "tif" is refused here although fileExtensionToExportFormat() takes it: this lookup knows
    // only the main extension, without a dot before or after it.
    for (const char *extension : {"", "jpg", "ovm", "tiff.", ".tiff", "tif"}) {
        SCOPED_TRACE(extension);
        quint32 code = 42;
        EXPECT_FALSE(extensionToExportFormat(QString::fromLatin1(extension), &code));
        EXPECT_EQ(code, 42u);
    }
}

TEST(MindMapFormats, AChosenFilesExtensionMayBeAnAlternateOne)
{
    const struct
    {
        const char *extension;
        bool known;
        // In the rows of unknown extensions this is the start value 42, which the lookup must
        // leave alone.
        quint32 code;
    } cases[] = {
        {"tif", true, ExportFormatTIFF},
        {"TIF", true, ExportFormatTIFF},
        {"tiff", true, ExportFormatTIFF},
        {"Mm", true, ExportFormatFreemind},
        {"", false, 42},
        {"jpg", false, 42},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.extension);
        quint32 code = 42;
        EXPECT_EQ(fileExtensionToExportFormat(QString::fromLatin1(entry.extension), &code),
                  entry.known);
        EXPECT_EQ(code, entry.code);
    }
}

TEST(MindMapFormats, ImportFormatComesFromExtension)
{
    // There is no output parameter here as in the export lookups; the return value itself is
    // ImportFormatUnknown when nothing matches. "ovmx" and "html" can be exported and still have
    // no import format by extension.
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
    // PDF has code 1, Freemind code 8, and 63 is the highest bit, so the lower part of the set is
    // 2 + 256 = 258.
    EXPECT_EQ(set, (1ull << 1) | (1ull << 8) | (1ull << 63));
    EXPECT_TRUE(isExportFormatIncluded(set, ExportFormatFreemind));
    EXPECT_FALSE(isExportFormatIncluded(set, ExportFormatNative));
    // Codes beyond the set's width are neither added nor reported.
    EXPECT_EQ(includeExportFormat(set, 64), set);
    // All bits are set, so a shift by 64 that wrapped round to bit 0 would answer true. In C++ a
    // shift by the full width is undefined, so the code has to be checked before shifting.
    EXPECT_FALSE(isExportFormatIncluded(~ExportFormatSet(0), 64));
    EXPECT_FALSE(isExportFormatIncluded(~ExportFormatSet(0), 0xFFFFFFFFu));
}

TEST(MindMapFormats, CodesOutsideTheTableHaveNoAbilities)
{
    // The code 63 still fits into an ExportFormatSet, which must not be mistaken for being in the
    // table.
    for (const quint32 code : {quint32(exportFormatTable().size()), 63u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(isBitmapImageExportFormat(code));
        EXPECT_FALSE(formatSupportsSelectionRange(code));
    }
}
