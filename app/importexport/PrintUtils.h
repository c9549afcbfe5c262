#pragma once

#include "app/importexport/PrintMatrix.h"

#include <QPageLayout>
#include <QString>

#include <functional>

class Error;
class MindMap;
class QPagedPaintDevice;
class QPrinter;

// How many pages across and down a tiled print needs.
class PrintUtils
{
public:
    // Map points to page points.
    static constexpr double MapPrintScale = 0.54;
    // 20 mm on every side of a page.
    static constexpr double PageMargin = 56.69291338582678;

    // The grid for the orientation that needs fewer pages; on a tie, the orientation that
    // matches the map's shape. pageSize is the printable size in portrait.
    static PrintMatrix calcPrintMatrix(const QSizeF &mapSize, const QSizeF &pageSize,
                                       double tileScale);
    // The grid for the page as given.
    static PrintMatrix doCalcMatrix(const QSizeF &mapSize, const QSizeF &pageSize,
                                    double tileScale);
    // The page minus its margins.
    static QSizeF printableSize(const QSizeF &pageSize);

    // The application's printer for a print: the whole page (no margins), the exact page size in
    // portrait and the orientation, the job's title (which the print preview shows too).
    static void setUpPrinter(QPrinter &printer, const QSizeF &portraitPage, bool portrait,
                             const QString &jobTitle);
    // A print of the map is named after the map.
    static QString printJobTitle(MindMap *mindMap);

    // Whether the printer is drawing the pages of a print preview, not printing them.
    static bool isPreviewing(QPrinter &printer);

    // Draws the pages on the printer with the print's own page layout: the print dialog puts
    // the paper of the printer it offers in place of the one chosen for the print.
    // A preview draws on the printer only, whatever file the printer last printed into. A print
    // into a PDF file goes into memory first and then writes the file in one checked step: the
    // printer's own file says nothing when the disk is full and leaves an empty or cut file in
    // place of the previous one.
    static bool printSafely(QPrinter &printer, const QPageLayout &layout,
                            const std::function<void(QPagedPaintDevice &)> &print, Error *error);
};
