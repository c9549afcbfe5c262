/*
 * Checks how a map or an outline is split over pages and printed. The tests calculate page grids,
 * paint a page onto an image, or print to a PDF and read its page size or count back through
 * pdfinfo. For the PDF checks, a preview runner takes the place of the preview dialog: it receives
 * the printer and the paint function, sets the output file and paints. One test keeps the real
 * dialog and closes it from a timer. The runner, the shared printer and the user defaults outlive
 * a test, so a runner is taken out again and the print options are cleared after use.
 */
#include "TestSupport.h"
#include "app/importexport/OutlineRenderingView.h"
#include "app/importexport/PrintOptionsViewController.h"
#include "app/importexport/PrintUtils.h"
#include "app/importexport/TiledMindMapRenderingView.h"
#include "app/kit/ModalPanelController.h"
#include "core/formats/MindMapFormats.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/styles/MindMapStyle.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Gives null when the file cannot be opened or read as a map. The tests stop on that with
// ASSERT_TRUE before they touch the map.
std::unique_ptr<MindMap> readFixtureMap()
{
    QFile file(fixturePath(QStringLiteral("extensions/trip.xml")));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto map = std::make_unique<MindMap>(CustomImageStore::nullImageStore());
    if (!map->readFromData(file.readAll(), QString(), ImportFormatNativeXML))
        return nullptr;
    map->validateElementStates();
    return map;
}

// In points, rounded up to whole numbers. The prints below ask for page format 3, which comes out
// at this size, so a view built with A4 predicts what such a print makes.
const QSizeF A4(596, 842);

// The print options live in the user defaults and would carry over from one run or test to the
// next. Removing the keys makes a new options controller start from its defaults: mode 0, page
// format 3, scale 1.
void forgetPrintOptions()
{
    for (const char *key : {"PrintOptions.PrintMode", "PrintOptions.TileScale",
                            "PrintOptions.PageFormat", "PrintOptions.PageBorder",
                            "PrintOptions.TransparentBackground"})
        UserDefaults::standardUserDefaults().removeObjectForKey(QLatin1String(key));
}

// A file that cannot be opened reads as empty, so a print that deleted the file would also show up
// as a difference from the bytes read earlier.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The size of the first page of a PDF file in points, through poppler's pdfinfo.
QSizeF pdfPageSize(const QString &path)
{
    // On a timeout or unexpected output the result is an invalid size, whose width and height are
    // -1, so a comparison with real paper fails instead of passing unnoticed.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(30000))
        return {};
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
              .match(QString::fromUtf8(info.readAllStandardOutput()));
    return size.hasMatch() ? QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble())
                           : QSizeF();
}

// The map's and the outline's print, each through the preview, on A4.
struct PrintCase
{
    const char *name;
    // A plain function pointer, which is why the lambdas in the table capture nothing and get the
    // map as an argument.
    bool (*print)(MindMap *map);
};

const PrintCase printCases[] = {
    {"map",
     [](MindMap *map) {
         return TiledMindMapRenderingView::printMindMapTiled(map, false, 0, 1.0, 3, 0);
     }},
    {"outline",
     [](MindMap *map) {
         return OutlineRenderingView::printMindMapOutline(map, false, 0x6b, 3);
     }},
};

} // namespace

TEST(PrintUtilsTest, PagesAcrossAndDownInTheOrientationThatNeedsFewer)
{
    // 596 - 482.614 leaves 113.386 points for the two side margins, or about 56.7 on each side.
    // The frame test below looks for its ink at that distance from the page edge.
    const QSizeF printable = PrintUtils::printableSize(A4);
    EXPECT_NEAR(printable.width(), 482.614, 0.001);
    const struct
    {
        QSizeF map;
        double scale;
        qint64 columns;
        qint64 rows;
        bool portrait;
    } cases[] = {
        // 1000 x 500 points grown by 18 and at 0.54: two portrait pages or one landscape.
        {QSizeF(1036, 536) * 0.54, 1, 1, 1, false},
        {QSizeF(300, 300), 1, 1, 1, true}, // a square prints portrait
        {QSizeF(200, 100), 1, 1, 1, false}, // a wide map, on equal counts, landscape
        {QSizeF(2 * printable.height(), 10), 1, 2, 1, false}, // an exact multiple: no extra
        {QSizeF(2 * printable.height() + 0.01, 10), 1, 3, 1, false},
        {QSizeF(400, 400), 3, 3, 2, true}, // 1200 x 1200: 3 x 2 portrait beats 2 x 3
        {QSizeF(0, 0), 1, 1, 1, true},
    };
    for (const auto &c : cases) {
        // The scale is applied inside the calculation. The first map is 559.44 x 289.44: wider
        // than the 482.614 of a portrait page, so two columns, but it fits on one landscape page.
        const PrintMatrix matrix = PrintUtils::calcPrintMatrix(c.map, printable, c.scale);
        EXPECT_EQ(matrix.columns(), c.columns) << c.map.width() << " x " << c.map.height();
        EXPECT_EQ(matrix.rows(), c.rows) << c.map.width() << " x " << c.map.height();
        EXPECT_EQ(matrix.pages(), c.columns * c.rows);
        EXPECT_EQ(matrix.isPortrait(), c.portrait) << c.map.width() << " x " << c.map.height();
    }
    // A column count below one counts as one: -4 columns by 3 rows gives 3 pages, not -12.
    PrintMatrix matrix;
    matrix.setColumns(-4);
    matrix.setRows(3);
    EXPECT_EQ(matrix.pages(), 3);
}

TEST(PrintOptionsTest, ControlsGiveTheScaleAndPageGridThePrintUses)
{
    forgetPrintOptions();
    {
        // Nothing selected: the selection range is off even when its radio is on.
        PrintOptionsViewController options(QSizeF(1000, 500), QSizeF());
        EXPECT_FALSE(options.rangeSelectionRadio()->isEnabled());
        // setChecked works on a disabled radio button, where a click would be ignored. So the
        // radio is on here, and selectionOnly still has to answer false.
        options.rangeSelectionRadio()->setChecked(true);
        EXPECT_FALSE(options.selectionOnly());
        EXPECT_EQ(options.printMode(), 0u);
        EXPECT_EQ(options.pageFormat(), 3u);
        EXPECT_DOUBLE_EQ(options.tileScale(), 1.0);
        EXPECT_FALSE(options.scaleSlider()->isEnabled());
        // The label starts with the left-to-right mark U+200E, followed by the pages, then columns
        // x rows.
        EXPECT_EQ(options.pagesLabel()->text(), QString(QChar(0x200E)) + QStringLiteral("1: 1 x 1"));
        // The slider is disabled in this mode but can still be set from code; its lowest position
        // stands for a scale of 0.1.
        options.scaleSlider()->setValue(0);
        EXPECT_DOUBLE_EQ(options.tileScale(), 0.1);

        // Of the modes clicked here, 3 is the tiled one: it enables the slider and lets the scale
        // decide the page grid.
        options.modeRadio(3)->click();
        options.setTileScale(3.0);
        EXPECT_TRUE(options.scaleSlider()->isEnabled());
        EXPECT_TRUE(options.scaleLabel()->text().contains(QString(QChar(0x200E)) + "300%"));
        // The 1000 x 500 map grows by 18 points on each side to 1036 x 536, then shrinks by 0.54.
        // At scale 3 that is about 1678 x 868 points, which takes 3 x 2 landscape pages against 4
        // x 2 in portrait.
        const PrintMatrix expected = PrintUtils::calcPrintMatrix(
            QSizeF(1036, 536) * 0.54, PrintUtils::printableSize(A4), 3.0);
        EXPECT_EQ(options.preview()->printMatrix(), expected);
        EXPECT_EQ(options.pagesLabel()->text(),
                  QString(QChar(0x200E))
                      + QStringLiteral("%1: %2 x %3")
                            .arg(expected.pages())
                            .arg(expected.columns())
                            .arg(expected.rows()));
        options.modeRadio(1)->click();
        EXPECT_FALSE(options.scaleSlider()->isEnabled());
        EXPECT_EQ(options.preview()->printMatrix().pages(), 1);

        options.pageBorderPopup()->setCurrentIndex(2);
        options.transparentBackgroundCheck()->setChecked(true);
        // Border choice 2 fills the low bits and the transparent background adds 4, which makes 6.
        EXPECT_EQ(options.printOptions(), 6u);
        options.setTileScale(0.5);
        // Stores the settings. The controller built after this block has to come up with mode 1,
        // options 6 and scale 0.5.
        options.commitSettings();
    }
    // An empty map is reckoned as 800 x 500 points.
    PrintOptionsViewController empty(QSizeF(), QSizeF(20, 20));
    EXPECT_TRUE(empty.rangeSelectionRadio()->isEnabled());
    EXPECT_EQ(empty.scaleSlider()->value(), 20); // the stored 0.5
    EXPECT_EQ(empty.printMode(), 1u);
    EXPECT_EQ(empty.printOptions(), 6u);
    empty.modeRadio(2)->click();
    EXPECT_EQ(empty.preview()->printMatrix(),
              PrintUtils::calcPrintMatrix(QSizeF(836, 536) * 0.54,
                                          PrintUtils::printableSize(A4), 0.5));

    // A stored mode that does not exist must not reach the controls; the controller falls back to
    // mode 0.
    UserDefaults::standardUserDefaults().setInteger(7, QStringLiteral("PrintOptions.PrintMode"));
    PrintOptionsViewController unknownMode(QSizeF(100, 100), QSizeF());
    EXPECT_EQ(unknownMode.printMode(), 0u);
    forgetPrintOptions();
}

TEST(TiledPrintTest, PagesFramesAndBackground)
{
    std::unique_ptr<MindMap> map = readFixtureMap();
    ASSERT_TRUE(map);
    const QColor background = map->style()->backgroundFillColor().color();
    const struct
    {
        // Bits 1 and 2 ask for a frame and for corner marks, and the frame wins when both are set.
        // Bit 4 leaves the background unpainted.
        quint64 options;
        bool frame;
        bool corner;
        bool filled;
    } cases[] = {{0, false, false, true}, {1, true, false, true}, {2, false, true, true},
                 {3, true, false, true}, {4, false, false, false}};
    for (const auto &c : cases) {
        const TiledMindMapRenderingView view(map.get(), false, 0, 1, A4, c.options);
        ASSERT_EQ(view.printMatrix().pages(), 1);
        // One pixel per point, so the pixel positions below are page coordinates in points. The
        // transparent fill makes an unpainted background readable as alpha 0.
        QImage page(view.pageSize().toSize(), QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        QPainter painter(&page);
        view.drawPage(painter, 1);
        painter.end();
        // The page corner lies outside the printable area: only the background reaches it.
        EXPECT_EQ(qAlpha(page.pixel(2, 2)) > 0, c.filled) << c.options;
        if (c.filled) {
            EXPECT_EQ(QColor(page.pixel(2, 2)).rgb(), background.rgb()) << c.options;
        }
        // Along the top edge of the printable area, away from the corners: the rectangle only.
        const QRgb plain = c.filled ? background.rgba() : 0;
        // The top edge of the printable area lies about 56.7 points down, so scanning rows 54 to
        // 58 of one column catches the line without depending on its exact pixel.
        const auto inked = [&page, plain](int x) {
            for (int y = 54; y <= 58; ++y) {
                if (page.pixel(x, y) != plain)
                    return true;
            }
            return false;
        };
        EXPECT_EQ(inked(page.width() / 2), c.frame) << c.options;
        // Ten points in from the left edge of the printable area, where both a frame and a corner
        // mark leave ink. The middle of the page, checked before, is reached by the frame alone.
        EXPECT_EQ(inked(57 + 10), c.frame || c.corner) << c.options;
    }
}

TEST(TiledPrintTest, ATiledPrintHasTheGridsPagesInAPdf)
{
    std::unique_ptr<MindMap> map = readFixtureMap();
    ASSERT_TRUE(map);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tiled.pdf"));
    int runs = 0;
    // The lambda refers to local variables of this test, so it must be taken out again before they
    // go out of scope.
    TiledMindMapRenderingView::setPreviewRunner(
        [&](QPrinter &printer, const std::function<void(QPrinter &)> &paint, QWidget *) {
            ++runs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            paint(printer);
        });
    // Built with the same mode, scale and options as the print call below, so its grid and page
    // size are what the PDF has to show.
    const TiledMindMapRenderingView view(map.get(), false, 3, 4.0, A4, 2);
    // With a single page, the page count could match even if the tiling did nothing.
    ASSERT_GT(view.printMatrix().pages(), 1);
    ASSERT_TRUE(TiledMindMapRenderingView::printMindMapTiled(map.get(), false, 3, 4.0, 3, 2));
    EXPECT_EQ(runs, 1);
    TiledMindMapRenderingView::setPreviewRunner(nullptr);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    ASSERT_TRUE(pages.hasMatch()) << text.toStdString();
    EXPECT_EQ(pages.captured(1).toLongLong(), view.printMatrix().pages());
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(text);
    ASSERT_TRUE(size.hasMatch()) << text.toStdString();
    // One point of tolerance absorbs the rounding between A4 and the size written to the PDF.
    EXPECT_NEAR(size.captured(1).toDouble(), view.pageSize().width(), 1);
    EXPECT_NEAR(size.captured(2).toDouble(), view.pageSize().height(), 1);
    // The application's printer keeps the page set-up for the next print.
    EXPECT_TRUE(TiledMindMapRenderingView::sharedPrinter().fullPage());
}

TEST(PrintPreviewTest, APreviewAfterAPrintIntoAFileShowsThePagesAndLeavesTheFileAlone)
{
    std::unique_ptr<MindMap> map = readFixtureMap();
    ASSERT_TRUE(map);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("last print.pdf"));
    QFile last(path);
    ASSERT_TRUE(last.open(QIODevice::WriteOnly));
    last.write("%PDF-1.4 the user's last print");
    last.close();
    const QByteArray before = fileBytes(path);
    // The printer remembers the file of the last print.
    QPrinter &printer = TiledMindMapRenderingView::sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);

    for (const PrintCase &print : printCases) {
        SCOPED_TRACE(print.name);
        // The real preview dialog: looked at, then closed without printing.
        int shownPages = -1;
        QString shownTitle;
        QTimer closer;
        // The print call blocks in the dialog's own event loop, so the dialog can only be reached
        // from a timer. Ticks that come before the dialog is the active modal widget do nothing
        // and wait for the next one.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            closer.stop();
            if (auto *pages = dialog->findChild<QPrintPreviewWidget *>())
                shownPages = pages->pageCount();
            shownTitle = dialog->windowTitle();
            dialog->reject();
        });
        closer.start(10);
        // Closing the preview without printing still counts as success; the call answers true.
        EXPECT_TRUE(print.print(map.get()));
        closer.stop();
        EXPECT_GT(shownPages, 0);
        // The preview names the map it shows.
        EXPECT_TRUE(shownTitle.contains(map->singleLineTitle())) << shownTitle.toStdString();
        EXPECT_FALSE(shownTitle.contains(QStringLiteral("Orvella Mind Map")));
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
                  QStringList(QFileInfo(path).fileName()));
    }
    // The printer is shared, so the file name is cleared to keep later prints out of this test's
    // temporary folder.
    printer.setOutputFileName(QString());
}

TEST(PrintPreviewTest, ThePrintDialogsPaperDoesNotReplaceThePageFormatOfThePrint)
{
    std::unique_ptr<MindMap> map = readFixtureMap();
    ASSERT_TRUE(map);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("printed.pdf"));
    TiledMindMapRenderingView::setPreviewRunner(
        [&path](QPrinter &printer, const std::function<void(QPrinter &)> &paint, QWidget *) {
            // Confirming the print dialog puts its printer's paper on the printer.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::Letter));
            paint(printer);
        });
    for (const PrintCase &print : printCases) {
        SCOPED_TRACE(print.name);
        // Without this, the second print could be judged by the PDF the first one left behind.
        QFile::remove(path);
        ASSERT_TRUE(print.print(map.get()));
        // A4 as chosen, in either orientation.
        const QSizeF size = pdfPageSize(path);
        // Taking the shorter and the longer side makes the check independent of orientation.
        // Letter, at 612 x 792 points, would miss both values by far more than the tolerance.
        EXPECT_NEAR(std::min(size.width(), size.height()), A4.width(), 1);
        EXPECT_NEAR(std::max(size.width(), size.height()), A4.height(), 1);
    }
    TiledMindMapRenderingView::setPreviewRunner(nullptr);
}
