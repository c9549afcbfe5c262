/*
 * Counts the pages a scaled map covers and runs a print on a printer that has been set up for it.
 * calcPrintMatrix asks doCalcMatrix for the grid on the upright and the turned page and picks one.
 * setUpPrinter then gives the printer its paper, and printSafely puts the chosen layout back and
 * decides where the drawing goes: preview, printer or memory.
 */
#include "app/importexport/PrintUtils.h"

#include "app/storage/SafeFileWriter.h"
#include "core/model/MindMap.h"
#include "platform/foundation/Error.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>

namespace {

// Whole pages of the length, and one more for a remainder; huge or broken sizes stay bounded.
qint64 pagesAlong(double length, double page)
{
    // Written as a negation so that a NaN page also gives one page, as does a page that its
    // margins reduce to nothing.
    if (!(page > 0) || !std::isfinite(length) || length <= 0)
        return 1;
    const double whole = std::floor(length / page);
    // The bound comes before the cast, since a double too large for qint64 has no defined result.
    if (whole > 1e6)
        return 1000000;
    // A length of 1200 on pages of 500 gives 2 whole pages and a rest of 200, so 3; a length of
    // 1000 gives exactly 2.
    qint64 count = qint64(whole);
    if (length - double(count) * page > 0)
        ++count;
    return count;
}

} // namespace

PrintMatrix PrintUtils::doCalcMatrix(const QSizeF &mapSize, const QSizeF &pageSize,
                                     double tileScale)
{
    const double width = mapSize.width() * tileScale;
    const double height = mapSize.height() * tileScale;
    PrintMatrix matrix(QSizeF(width, height));
    matrix.setColumns(pagesAlong(width, pageSize.width()));
    matrix.setRows(pagesAlong(height, pageSize.height()));
    matrix.setPortrait(pageSize.height() >= pageSize.width());
    return matrix;
}

PrintMatrix PrintUtils::calcPrintMatrix(const QSizeF &mapSize, const QSizeF &pageSize,
                                        double tileScale)
{
    const PrintMatrix given = doCalcMatrix(mapSize, pageSize, tileScale);
    const PrintMatrix turned = doCalcMatrix(mapSize, pageSize.transposed(), tileScale);
    // A 900 x 400 map at scale 1 takes 2 pages on 500 x 700 and 2 on 700 x 500; the tie goes to
    // the turned page because the map is wide.
    if (given.pages() != turned.pages())
        return given.pages() < turned.pages() ? given : turned;
    const bool tallMap = mapSize.height() >= mapSize.width();
    return given.isPortrait() == tallMap ? given : turned;
}

QSizeF PrintUtils::printableSize(const QSizeF &pageSize)
{
    return pageSize - QSizeF(2 * PageMargin, 2 * PageMargin);
}

QString PrintUtils::printJobTitle(MindMap *mindMap)
{
    const QString title = mindMap ? mindMap->singleLineTitle().trimmed() : QString();
    return title.isEmpty() ? QStringLiteral("Orvella Mind Map") : title;
}

void PrintUtils::setUpPrinter(QPrinter &printer, const QSizeF &portraitPage, bool portrait,
                              const QString &jobTitle)
{
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer.setPageSize(
        QPageSize(portraitPage, QPageSize::Point, QString(), QPageSize::ExactMatch));
    // The size above must be the portrait one, because the orientation does the turning.
    printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setDocName(jobTitle);
}

bool PrintUtils::isPreviewing(QPrinter &printer)
{
    // The preview swaps in a paint engine that records pictures; printers and PDF files have
    // engines of their own kinds.
    const QPaintEngine *engine = printer.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

bool PrintUtils::printSafely(QPrinter &printer, const QPageLayout &layout,
                             const std::function<void(QPagedPaintDevice &)> &print, Error *error)
{
    if (layout.isValid())
        printer.setPageLayout(layout);
    if (isPreviewing(printer)) {
        print(printer);
        return true;
    }
    const QString path
        = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (path.isEmpty()) {
        print(printer);
        return true;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block so that it is gone before the buffer is read as a
        // finished PDF.
        QPdfWriter writer(&buffer);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        print(writer);
    }
    return SafeFileWriter::writeData(buffer.data(), path, error);
}
