// Printing a large map: a tiled print of a generated 2,000-topic map into PDF at about 1, 12, 48
// and 200 pages (time and bytes per page should stay flat as the page count grows, since each
// page paints only what reaches it), and the outline PDF of 10,000 topics.
//   print_bench [TOPICS] [OUTLINE_TOPICS]
// PRINT_DPI sets the PDF's resolution; PRINT_SAVE=FILE keeps the last tiled PDF.

#include "BenchHome.h"
#include "OffscreenFixtures.h"
#include "app/importexport/PdfOutlineGenerator.h"
#include "app/importexport/PrintUtils.h"
#include "app/importexport/TiledMindMapRenderingView.h"
#include "app/kit/ModalPanelController.h"
#include "core/model/MindMap.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/RenderingStartup.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>

#include <cmath>
#include <cstdio>

namespace {

// The result of one tiled print: the page count is that of the view's own print matrix, and the
// bytes are the size of the finished PDF.
struct PrintRun
{
    qint64 pages = 0;
    double milliseconds = 0;
    qint64 bytes = 0;
};

// Prints the map into a PDF in memory at the given tile scale. The view is built before the clock
// starts.
PrintRun printTiled(MindMap *map, double tileScale)
{
    const QSizeF a4 = pageFormatToSize(3);
    const TiledMindMapRenderingView view(map, false, TiledMindMapRenderingView::PrintModeTiledScaled,
                                         tileScale, a4, TiledMindMapRenderingView::OptionCornerMarks);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QElapsedTimer clock;
    clock.start();
    {
        // The inner block destroys the writer before the buffer is saved or measured, so the bytes
        // are then complete.
        QPdfWriter writer(&buffer);
        // An unset variable or one that is no number reads as 0, and like a negative value it
        // falls back to the view's own resolution.
        writer.setResolution(qEnvironmentVariableIntValue("PRINT_DPI") > 0
                                 ? qEnvironmentVariableIntValue("PRINT_DPI")
                                 : TiledMindMapRenderingView::PrintResolution);
        // ExactMatch keeps the view's size in points as it is; otherwise Qt may take a standard
        // size that lies close to it.
        writer.setPageSize(QPageSize(view.pageSize(), QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        view.printPages(writer);
    }
    if (!qEnvironmentVariableIsEmpty("PRINT_SAVE")) {
        // Opening for writing empties the file, so each run replaces the PDF of the run before.
        QFile out(qEnvironmentVariable("PRINT_SAVE"));
        if (out.open(QIODevice::WriteOnly))
            out.write(buffer.data());
    }
    PrintRun run;
    run.milliseconds = double(clock.nsecsElapsed()) / 1e6;
    run.pages = view.printMatrix().pages();
    run.bytes = buffer.data().size();
    return run;
}

// The tile scale that gives about that many pages for the map.
double scaleForPages(MindMap *map, double pages)
{
    // The same page format as in printTiled, so that the estimate and the print agree on the
    // sheet.
    const QRectF bounds = visualAreaToPrintBounds(
        MindMapPaintSelection::mindMapPaintSelection(map, false).visualArea());
    const QSizeF printable = PrintUtils::printableSize(pageFormatToSize(3));
    const double area = bounds.width() * bounds.height() * PrintUtils::MapPrintScale
        * PrintUtils::MapPrintScale;
    // The map covers area * scale² on paper, and setting that equal to pages * printable area
    // gives the root. With 400,000 printable and a map of 1,600,000, one page needs sqrt(0.25) =
    // 0.5 and four pages need 1.0. Tiles are whole pages, so the real count can differ, and the
    // caller prints the count of the run.
    return std::sqrt(pages * printable.width() * printable.height() / area);
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QApplication application(argc, argv);
    initRendering();
    // Text that is no number reads as 0 and is raised to 10, so a mistyped count runs a tiny map
    // instead of stopping.
    const int topics = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    const int outlineTopics = argc > 2 ? std::max(10, std::atoi(argv[2])) : 10000;

    std::unique_ptr<MindMap> map = spreadMap(topics);
    // Validated here, outside the clock of printTiled, so that bringing the elements up to date is
    // not charged to the first run.
    map->validateElementStates();
    std::printf("tiled print of %d topics (A4, corner marks, PDF at the printer's %d dpi, or "
                "PRINT_DPI):\n",
                topics, TiledMindMapRenderingView::PrintResolution);
    // The four runs share one map and differ in tile scale alone, which makes their figures per
    // page comparable.
    for (const double wanted : {1.0, 12.0, 48.0, 200.0}) {
        const PrintRun run = printTiled(map.get(), scaleForPages(map.get(), wanted));
        std::printf("  %4lld pages: %8.1f ms, %6.2f ms/page, %8lld bytes, %7.0f bytes/page\n",
                    run.pages, run.milliseconds, run.milliseconds / double(run.pages), run.bytes,
                    double(run.bytes) / double(run.pages));
    }

    std::unique_ptr<MindMap> outline = spreadMap(outlineTopics);
    outline->validateElementStates();
    QElapsedTimer clock;
    clock.start();
    // The outline map is generated and validated before the clock starts, so the time is that of
    // making the PDF data.
    const QByteArray pdf = PdfOutlineGenerator::pdfOutlineDataWithMindMap(
        outline.get(), false, PdfOutlineGenerator::DefaultOptions, 3);
    std::printf("outline PDF of %d topics: %.1f ms, %lld bytes\n", outlineTopics,
                double(clock.nsecsElapsed()) / 1e6, qint64(pdf.size()));
    return 0;
}
