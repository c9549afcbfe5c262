/*
 * Checks the controls added to the export panel: the format and density pop-ups, the choice
 * between whole map and selection, the size label, and the choices remembered between uses. An
 * accessory is built from the size of the map and the size of the selection, an empty one meaning
 * that nothing is selected. Tests then pick entries as a user would and read the controls, the
 * attached file dialog or the stored defaults. A last test covers the image size pop-ups on their
 * own.
 */
#include "app/window/FileTypeSelectorController.h"

#include "app/panels/ImageSizePopupButtons.h"
#include "core/formats/MindMapFormats.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class FileTypeSelectorControllerTest : public ::testing::Test
{
protected:
    // The accessory starts from the stored choices, so they are cleared before a test to get the
    // built-in defaults and after it to leave nothing behind.
    void SetUp() override { forget(); }
    void TearDown() override { forget(); }

    static void forget()
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const QString &key : {FileTypeSelectorController::FormatDefaultsKey,
                                   FileTypeSelectorController::QualityDefaultsKey,
                                   FileTypeSelectorController::TransparentDefaultsKey})
            defaults.removeObjectForKey(key);
    }

    // The pop-up's items stand in the order of fileExtensions(), so the extension's index there is
    // also the item's index. The handler is called directly, because QComboBox sends its
    // activated() signal for a user's choice but not for setCurrentIndex().
    static void choose(FileTypeSelectorController &accessory, const QString &extension)
    {
        accessory.typePopup()->setCurrentIndex(
            int(FileTypeSelectorController::fileExtensions().indexOf(extension)));
        accessory.fileTypeFilterChanged();
    }

    // Looks the density up by the tag stored with the item, not by its position. The tag must be
    // one of those offered, since findData() returns -1 for others and would clear the selection.
    static void chooseDensity(FileTypeSelectorController &accessory, int tag)
    {
        accessory.qualityPopup()->setCurrentIndex(accessory.qualityPopup()->findData(tag));
        accessory.imageFormatChanged();
    }
};

} // namespace

TEST_F(FileTypeSelectorControllerTest, ThePanelsTypeAndNameFollowEveryFormatChange)
{
    FileTypeSelectorController accessory(QSizeF(400, 300), QSizeF());
    EXPECT_TRUE(accessory.selectedExtension().isNull());
    QFileDialog panel;
    // Only Qt's own dialog has child widgets to inspect. A native one would have no name field to
    // find below.
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.selectFile(QStringLiteral("Trip.pdf"));
    accessory.setSavePanel(&panel);
    EXPECT_EQ(accessory.selectedExtension(), QStringLiteral("pdf"));
    EXPECT_EQ(panel.defaultSuffix(), QStringLiteral("pdf"));

    auto *field = panel.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    // Every format once, each item titled as the format of its extension.
    EXPECT_EQ(FileTypeSelectorController::fileExtensions().size(),
              qsizetype(exportFormatTable().size()));
    EXPECT_EQ(accessory.typePopup()->count(), FileTypeSelectorController::fileExtensions().size());
    for (const QString &extension : FileTypeSelectorController::fileExtensions()) {
        SCOPED_TRACE(extension.toStdString());
        // No format is expected to have this code, so a conversion that reports success without
        // writing a code does not pass as format 0.
        quint32 code = 99;
        ASSERT_TRUE(extensionToExportFormat(extension, &code));
        choose(accessory, extension);
        EXPECT_EQ(accessory.typePopup()->currentText(),
                  localized(exportFormatDescription(code)->titleKey));
        EXPECT_EQ(accessory.selectedExtension(), extension);
        EXPECT_EQ(panel.defaultSuffix(), extension);
        EXPECT_EQ(panel.nameFilters().size(), 1);
        EXPECT_TRUE(panel.nameFilters().constFirst().endsWith(QStringLiteral("(*.") + extension
                                                              + QLatin1Char(')')));
        // The suffix is replaced, not appended: "Trip.pdf" becomes "Trip.png" and never
        // "Trip.pdf.png".
        EXPECT_EQ(field->text(), QStringLiteral("Trip.") + extension);
    }
    // Formats are matched by extension: EPS sits before TIFF in the pop-up, not in the codes.
    quint32 code = 0;
    // Index 3 is EPS with code 4 and index 4 is TIFF with code 3, so using the pop-up's index as
    // the code would export the wrong one of the two.
    ASSERT_TRUE(extensionToExportFormat(FileTypeSelectorController::fileExtensions().at(3), &code));
    EXPECT_EQ(code, 4u);
    ASSERT_TRUE(extensionToExportFormat(FileTypeSelectorController::fileExtensions().at(4), &code));
    EXPECT_EQ(code, 3u);
    // The dialog was declared after the accessory and is destroyed before it, so it is detached
    // here while both exist.
    accessory.setSavePanel(nullptr);
    EXPECT_TRUE(accessory.selectedExtension().isNull());
}

TEST_F(FileTypeSelectorControllerTest, SelectionRangeAndBitmapControlsDependOnTheFormat)
{
    FileTypeSelectorController nothingSelected(QSizeF(400, 300), QSizeF());
    FileTypeSelectorController withSelection(QSizeF(400, 300), QSizeF(100, 50));
    const QStringList ranged
        = {QStringLiteral("pdf"),  QStringLiteral("png"),  QStringLiteral("eps"),
           QStringLiteral("tiff"), QStringLiteral("html"), QStringLiteral("txt")};
    const QStringList bitmaps = {QStringLiteral("png"), QStringLiteral("tiff")};
    // Today's formats as listed; a format added later as its row says.
    const auto has
        = [](const QString &extension, const QStringList &today, bool (*ability)(quint32)) {
              quint32 code = 0;
              EXPECT_TRUE(extensionToExportFormat(extension, &code));
              // Codes up to ExportFormatFreemind are held against the fixed lists above, which
              // catches an accidental change. Higher codes have no list entry and are asked
              // through the format's own function.
              return code <= ExportFormatFreemind ? today.contains(extension) : ability(code);
          };
    for (const QString &extension : FileTypeSelectorController::fileExtensions()) {
        SCOPED_TRACE(extension.toStdString());
        const bool rangeFormat = has(extension, ranged, &formatSupportsSelectionRange);
        choose(nothingSelected, extension);
        EXPECT_FALSE(nothingSelected.rangeSelectionRadio()->isEnabled());
        // The user picked the selection under a format that allows it, then this format.
        choose(withSelection, QStringLiteral("pdf"));
        withSelection.rangeSelectionRadio()->setChecked(true);
        // A format without ranges must not just disable the selection radio but also move the
        // choice to the whole map; otherwise selectionOnly() would stay true for a format that
        // cannot do it.
        choose(withSelection, extension);
        EXPECT_EQ(withSelection.rangeSelectionRadio()->isEnabled(), rangeFormat);
        EXPECT_EQ(withSelection.selectionOnly(), rangeFormat);
        EXPECT_EQ(withSelection.rangeMindMapRadio()->isChecked(), !rangeFormat);
        const bool bitmap = has(extension, bitmaps, &isBitmapImageExportFormat);
        // The accessory is never shown in this test, so isVisible() would be false for each
        // control. isHidden() tells whether a control was hidden explicitly.
        EXPECT_EQ(withSelection.sizeLabel()->isHidden(), !bitmap);
        EXPECT_EQ(withSelection.transparentCheck()->isHidden(), !bitmap);
        EXPECT_EQ(withSelection.qualityPopup()->isHidden(), !bitmap);
        EXPECT_EQ(withSelection.qualityLabel()->isHidden(), !bitmap);
    }
}

TEST_F(FileTypeSelectorControllerTest, ShowsTheImageSizeAndWarnsInRedWhenTheBitmapIsTooLarge)
{
    FileTypeSelectorController accessory(QSizeF(30000, 20000), QSizeF(100, 50));
    choose(accessory, QStringLiteral("png"));
    const QStringList densities
        = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6")};
    for (int i = 0; i < accessory.qualityPopup()->count(); ++i)
        EXPECT_EQ(QString::number(accessory.qualityPopup()->itemData(i).toInt()), densities.at(i));
    const QString tooLarge = localized("share_dialog_image_too_large");

    chooseDensity(accessory, 2); // 30,000 × 20,000 × 4 bytes: 2.4 × 10⁹, allowed
    // The scale factor is half the tag: 2 gives 1.0, 4 gives 2.0 and 6 gives 3.0.
    EXPECT_EQ(accessory.imageScaleFactor(), 1.0);
    EXPECT_FALSE(accessory.sizeLabel()->text().contains(tooLarge));
    EXPECT_TRUE(accessory.sizeLabel()->text().contains(QChar(0x200E) + QStringLiteral("30000")));
    // At this density the image has 60,000 × 40,000 × 4 = 9.6 × 10⁹ bytes, four times the size
    // that was allowed.
    chooseDensity(accessory, 4); // twice as wide and high: too large
    EXPECT_EQ(accessory.imageScaleFactor(), 2.0);
    EXPECT_TRUE(accessory.sizeLabel()->text().contains(tooLarge));
    EXPECT_TRUE(accessory.sizeLabel()->text().contains(QStringLiteral("60000")));
    EXPECT_EQ(accessory.sizeLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    // The selection alone is small enough.
    accessory.rangeSelectionRadio()->setChecked(true);
    EXPECT_FALSE(accessory.sizeLabel()->text().contains(tooLarge));
    // The selection of 100 × 50 is scaled by 2.0 as well, so the label shows a width of 200. No
    // handler is called here: checking the radio must update the label by itself.
    EXPECT_TRUE(accessory.sizeLabel()->text().contains(QStringLiteral("200")));
}

TEST_F(FileTypeSelectorControllerTest, RemembersTheLastChoicesAndFallsBackToPdf)
{
    {
        // The block ends this accessory's life before the next is built, so the second can learn
        // the choices only from the defaults.
        FileTypeSelectorController accessory(QSizeF(400, 300), QSizeF());
        EXPECT_EQ(accessory.typePopup()->currentIndex(), 1); // PDF
        EXPECT_EQ(accessory.selectedImageQuality(), 2);
        choose(accessory, QStringLiteral("tiff"));
        chooseDensity(accessory, 6);
        accessory.transparentCheck()->setChecked(true);
        // This call stores the choices, as a finished export would.
        accessory.commitSelectedExportFormat(QStringLiteral("tiff"));
    }
    {
        FileTypeSelectorController accessory(QSizeF(400, 300), QSizeF());
        EXPECT_EQ(accessory.typePopup()->currentIndex(), 4);
        EXPECT_EQ(accessory.selectedImageQuality(), 6);
        EXPECT_EQ(accessory.imageScaleFactor(), 3.0);
        EXPECT_TRUE(accessory.transparentBackground());
        EXPECT_TRUE(accessory.rangeMindMapRadio()->isChecked());
    }
    // No export format has this extension, so the stored name is ignored and the pop-up falls back
    // to index 1, PDF.
    UserDefaults::standardUserDefaults().setString(QStringLiteral("docx"),
                                                   FileTypeSelectorController::FormatDefaultsKey);
    FileTypeSelectorController accessory(QSizeF(400, 300), QSizeF());
    EXPECT_EQ(accessory.typePopup()->currentIndex(), 1);
}

TEST(ImageSizePopupButtonsTest, FillsSizesAndSelectsTheFirstLargeEnough)
{
    QComboBox thumbnails;
    ImageSizePopupButtons::applyThumbnailImageSizes(&thumbnails);
    QList<qint64> sizes;
    for (int i = 0; i < thumbnails.count(); ++i)
        sizes.append(thumbnails.itemData(i).toLongLong());
    EXPECT_EQ(sizes, (QList<qint64> {160, 240, 320, 480, 640}));
    EXPECT_TRUE(thumbnails.itemText(3).contains(QStringLiteral("480")));
    EXPECT_FALSE(thumbnails.itemText(3).contains(QStringLiteral("1600")));
    EXPECT_TRUE(thumbnails.itemText(4).contains(QStringLiteral("640")));
    // The first size that is at least as large as the wanted one is selected: 480 is too small for
    // 500, so 640 is taken.
    ImageSizePopupButtons::setImageSize(500, &thumbnails);
    EXPECT_EQ(ImageSizePopupButtons::getImageSizeFromPopup(&thumbnails), 640);
    // No entry is large enough, and the choice falls back to the first one, 160, not to the
    // largest. The same value is reported when nothing is selected.
    ImageSizePopupButtons::setImageSize(1000000, &thumbnails);
    EXPECT_EQ(ImageSizePopupButtons::getImageSizeFromPopup(&thumbnails), 160);
    thumbnails.setCurrentIndex(-1);
    EXPECT_EQ(ImageSizePopupButtons::getImageSizeFromPopup(&thumbnails), 160);

    QComboBox uploads;
    // The old entry must be cleared before filling, which the count of five below confirms.
    uploads.addItem(QStringLiteral("left over"));
    ImageSizePopupButtons::applyUploadImageSizes(&uploads);
    ASSERT_EQ(uploads.count(), 5);
    EXPECT_EQ(uploads.itemData(4).toLongLong(), 16777215);
    // No upload size lies between 961 and 1279, so 961 is rounded up to 1280.
    ImageSizePopupButtons::setImageSize(961, &uploads);
    EXPECT_EQ(ImageSizePopupButtons::getImageSizeFromPopup(&uploads), 1280);
}
