#pragma once

#include "app/importexport/PrintMatrix.h"
#include "core/render/MindMapPaintSelection.h"

#include <QRectF>

#include <functional>

class Error;
class MindMap;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

// Prints a map, or its selected part, onto one page or onto a grid of pages that together make
// a poster. Each page draws its own slice of the centred, scaled map inside a 20 mm margin.
class TiledMindMapRenderingView
{
public:
    // Print modes.
    static constexpr quint64 PrintModeFit = 0;
    static constexpr quint64 PrintModeShrink = 1;
    static constexpr quint64 PrintModeTiledFit = 2;
    static constexpr quint64 PrintModeTiledScaled = 3;
    // Option bits.
    static constexpr quint64 OptionPageRectangle = 1;
    static constexpr quint64 OptionCornerMarks = 2;
    static constexpr quint64 OptionTransparentBackground = 4;
    // Dots per inch of the application's printer.
    static constexpr int PrintResolution = 300;

    // Shows the printer's pages before they are printed; paint draws every page on the
    // printer it is given. Tests put one in that prints straight into a file; null puts the
    // print preview dialog back.
    using PreviewRunner
        = std::function<void(QPrinter &printer, const std::function<void(QPrinter &)> &paint,
                             QWidget *parent)>;
    static void setPreviewRunner(PreviewRunner runner);
    static const PreviewRunner &previewRunner();

    // pageSize is the format's portrait size in points.
    TiledMindMapRenderingView(MindMap *mindMap, bool selectionOnly, quint64 printMode,
                              double tileScale, const QSizeF &pageSize, quint64 options);

    // Sets up the application's printer for the map and shows the pages in the preview. The
    // printer keeps these settings for later prints.
    // False, with the error, when a printed PDF file could not be written.
    static bool printMindMapTiled(MindMap *mindMap, bool selectionOnly, quint64 printMode,
                                  double tileScale, quint64 pageFormat, quint64 options,
                                  QWidget *parent = nullptr, Error *error = nullptr);
    // The printer every print shares.
    static QPrinter &sharedPrinter();
    // Applies the view's page size and orientation to a printer: full page, no margins.
    void setUpPrinter(QPrinter &printer, const QString &jobTitle) const;

    const PrintMatrix &printMatrix() const { return m_printMatrix; }
    // The page size in points, landscape when the matrix is.
    QSizeF pageSize() const { return m_pageSize; }

    // Draws page n (from 1) on a painter in page points.
    void drawPage(QPainter &painter, qint64 page) const;
    // Every page, each on a new page of the device; false when the device cannot be painted.
    bool printPages(QPagedPaintDevice &device) const;

private:
    void drawPageBounds(QPainter &painter, const QRectF &rect) const;

    MindMapPaintSelection m_selection;
    quint64 m_printMode;
    double m_tileScale;
    QSizeF m_pageSize;
    quint64 m_options;
    PrintMatrix m_printMatrix;
};
