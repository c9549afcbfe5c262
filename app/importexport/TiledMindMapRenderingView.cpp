/*
 * Turns a map or its selection into printed pages. The constructor fixes the page grid and the
 * page orientation from the map's laid-out area, so element states must be validated before a view
 * is made. printMindMapTiled does that, sets up the shared printer and hands a paint callback to
 * the preview runner. Each time the callback runs, printSafely chooses the device, printPages
 * walks the grid and drawPage paints one slice. Scale and centring are worked out again for each
 * page from the same members, which is what makes neighbouring slices meet.
 */
#include "app/importexport/TiledMindMapRenderingView.h"

#include "app/importexport/PrintUtils.h"
#include "app/kit/ModalPanelController.h"
#include "core/model/MindMap.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/styles/MindMapStyle.h"
#include "platform/foundation/Error.h"

#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>
#include <memory>

namespace {

constexpr double Margin = PrintUtils::PageMargin;
// Strokes, arrows and shadows of elements just outside a page still reach it.
constexpr double CullMargin = 100;

// The dialog asks for the pages again for each preview it builds and once more to print, so paint
// may run several times. Capturing it by reference works because exec returns only after the
// dialog has closed.
void showPrintPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint,
                      QWidget *parent)
{
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&paint](QPrinter *target) { paint(*target); });
    preview.exec();
}

TiledMindMapRenderingView::PreviewRunner &runnerInUse()
{
    static TiledMindMapRenderingView::PreviewRunner runner = showPrintPreview;
    return runner;
}

} // namespace

void TiledMindMapRenderingView::setPreviewRunner(PreviewRunner runner)
{
    // An empty function is replaced here, since calling an empty std::function throws.
    runnerInUse() = runner ? std::move(runner) : PreviewRunner(showPrintPreview);
}

const TiledMindMapRenderingView::PreviewRunner &TiledMindMapRenderingView::previewRunner()
{
    return runnerInUse();
}

// An unknown mode becomes fit, and a scale that is zero, negative, NaN or infinite becomes 1. The
// matrix and page size are set in the body because they depend on the selection's area and on
// these corrected values.
TiledMindMapRenderingView::TiledMindMapRenderingView(MindMap *mindMap, bool selectionOnly,
                                                     quint64 printMode, double tileScale,
                                                     const QSizeF &pageSize, quint64 options)
    : m_selection(MindMapPaintSelection::mindMapPaintSelection(mindMap, selectionOnly))
    , m_printMode(printMode <= PrintModeTiledScaled ? printMode : PrintModeFit)
    , m_tileScale(tileScale > 0 && std::isfinite(tileScale) ? tileScale : 1.0)
    , m_options(options)
{
    if (m_printMode == PrintModeFit || m_printMode == PrintModeShrink) {
        m_printMatrix = PrintMatrix(m_selection.visualArea().size());
    } else {
        // Both tiled modes get their grid from the tile scale. Bounds 1000 wide come to 540
        // points, and a tile scale of 2 makes that 1080 points to spread over the columns.
        const QRectF bounds = visualAreaToPrintBounds(m_selection.visualArea());
        m_printMatrix = PrintUtils::calcPrintMatrix(bounds.size() * PrintUtils::MapPrintScale,
                                                    PrintUtils::printableSize(pageSize),
                                                    m_tileScale);
    }
    // The caller's portrait size is turned here once, so drawPage can use it as it is.
    m_pageSize = m_printMatrix.isPortrait() ? pageSize : pageSize.transposed();
}

QPrinter &TiledMindMapRenderingView::sharedPrinter()
{
    // Created on first use, because a QPrinter needs the application object to exist.
    static std::unique_ptr<QPrinter> printer;
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Lines are flattened at the device's resolution: 300 dpi is finer than paper shows,
        // where 1200 made prints four times larger and slower for nothing visible.
        printer->setResolution(PrintResolution);
    }
    return *printer;
}

void TiledMindMapRenderingView::setUpPrinter(QPrinter &printer, const QString &jobTitle) const
{
    // m_pageSize is already turned for a landscape grid, so it is turned back: the printer expects
    // portrait paper plus an orientation.
    const QSizeF portrait = m_printMatrix.isPortrait() ? m_pageSize : m_pageSize.transposed();
    PrintUtils::setUpPrinter(printer, portrait, m_printMatrix.isPortrait(), jobTitle);
    // Clears a page range left by an earlier print on the shared printer; zeros mean all pages.
    printer.setFromTo(0, 0);
}

bool TiledMindMapRenderingView::printMindMapTiled(MindMap *mindMap, bool selectionOnly,
                                                  quint64 printMode, double tileScale,
                                                  quint64 pageFormat, quint64 options,
                                                  QWidget *parent, Error *error)
{
    // Having nothing to print does not count as a failure.
    if (!mindMap)
        return true;
    // Laying out first gives the selection its area.
    mindMap->validateElementStates();
    // The callback shares ownership of the view but refers to the layout, result and error by
    // reference, so a runner must make its last call to paint before it returns.
    const auto view = std::make_shared<TiledMindMapRenderingView>(
        mindMap, selectionOnly, printMode, tileScale, pageFormatToSize(pageFormat), options);
    QPrinter &printer = sharedPrinter();
    view->setUpPrinter(printer, PrintUtils::printJobTitle(mindMap));
    const QPageLayout layout = printer.pageLayout();
    bool written = true;
    Error failure;
    runnerInUse()(
        printer,
        [view, &layout, &written, &failure](QPrinter &target) {
            // printSafely stands before the && so that each request is drawn even after a failed
            // one, while a single failure keeps the result false.
            written = PrintUtils::printSafely(
                          target, layout,
                          [&view](QPagedPaintDevice &device) { view->printPages(device); },
                          &failure)
                && written;
        },
        parent);
    if (!written && error)
        *error = failure;
    return written;
}

void TiledMindMapRenderingView::drawPage(QPainter &painter, qint64 page) const
{
    const QRectF bounds = visualAreaToPrintBounds(m_selection.visualArea());
    // Pages run left to right, then down: with 3 columns, page 5 is column 1, row 1, both counted
    // from 0.
    const qint64 column = (page - 1) % m_printMatrix.columns();
    const qint64 row = (page - 1) / m_printMatrix.columns();
    // The painter draws this page only: page coordinates start at its corner.
    const QPointF pageOrigin(double(column) * m_pageSize.width(),
                             double(row) * m_pageSize.height());
    painter.save();
    painter.translate(-pageOrigin);
    // The fill covers the whole paper including the margins. It comes before the check for an
    // empty map, so such a page still gets its background.
    if (!(m_options & OptionTransparentBackground)) {
        MindMapStyle *style = m_selection.mindMap() ? m_selection.mindMap()->style().get()
                                                    : nullptr;
        if (style)
            painter.fillRect(QRectF(pageOrigin, m_pageSize), style->backgroundFillColor());
    }
    const QSizeF printable = PrintUtils::printableSize(m_pageSize);
    // The drawing area is the printable parts joined edge to edge without margins, so the slices
    // meet once the margins are cut off.
    const QSizeF total(double(m_printMatrix.columns()) * printable.width(),
                       double(m_printMatrix.rows()) * printable.height());
    // Zero or NaN bounds would break the divisions below.
    if (!(bounds.width() > 0) || !(bounds.height() > 0)) {
        painter.restore();
        return;
    }
    // The smaller ratio keeps the whole map inside the grid. Shrink also caps it at 0.54, and
    // tiled-scaled caps it at the tile scale times 1.2 * 72 / 160, which is 0.54 too; a tile scale
    // of 2 allows up to 1.08. The other two modes fill the grid.
    double k = std::min(total.width() / bounds.width(), total.height() / bounds.height());
    if (m_printMode == PrintModeTiledScaled)
        k = std::min(k, m_tileScale * 1.2 * 72 / 160);
    else if (m_printMode == PrintModeShrink)
        k = std::min(k, PrintUtils::MapPrintScale);
    // The offsets are in map units. With a total width of 600, k of 0.5 and bounds 1000 wide
    // starting at -100, the offset is 200: the map then spans 100 to 1100 of 1200.
    const double offsetX = (total.width() / k - bounds.width()) * 0.5 - bounds.x();
    const double offsetY = (total.height() / k - bounds.height()) * 0.5 - bounds.y();
    const QRectF printableRect(pageOrigin + QPointF(Margin, Margin), printable);

    // The frame lies just outside the printable rectangle and is measured in points, so it must be
    // drawn before the clip and the scale.
    drawPageBounds(painter, printableRect);
    painter.setClipRect(printableRect);
    painter.scale(k, k);
    // After the scale, distances count in map units, hence the divisions by k. Each column moves
    // the map left by one printable width: 482 points at k 0.5 is 964 units.
    const QPointF shift(offsetX + (pageOrigin.x() + Margin) / k
                            - double(column) * printable.width() / k,
                        offsetY + (pageOrigin.y() + Margin) / k
                            - double(row) * printable.height() / k);
    painter.translate(shift);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Only what can reach this page is painted; the picture is the same.
    const QRectF pageInMap(printableRect.x() / k - shift.x(), printableRect.y() / k - shift.y(),
                           printableRect.width() / k, printableRect.height() / k);
    // pageInMap undoes the scale and shift to find this page's slice of the map. The wider
    // rectangle only lets more elements be painted; the clip still ends the picture at the margin.
    const QRectF cull = pageInMap.adjusted(-CullMargin, -CullMargin, CullMargin, CullMargin);
    quint32 flags = paintFlagHighResImages;
    if (m_options & OptionTransparentBackground)
        flags |= paintFlagWhiteBackground;
    MindMapPainter::paintMindMap(painter, m_selection, flags, cull);
    painter.restore();
}

void TiledMindMapRenderingView::drawPageBounds(QPainter &painter, const QRectF &rect) const
{
    // Half a point outwards keeps the 0.5 point pen off the map, its inner edge 0.25 points away.
    const QRectF r = rect.adjusted(-0.5, -0.5, 0.5, 0.5);
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    QPainterPath path;
    // The full rectangle wins when both option bits are set.
    if (m_options & OptionPageRectangle) {
        path.addRect(r);
    } else if (m_options & OptionCornerMarks) {
        constexpr double mark = 18;
        const auto corner = [&path](QPointF a, QPointF b, QPointF c) {
            path.moveTo(a);
            path.lineTo(b);
            path.lineTo(c);
        };
        // Each mark is one stroke through its corner: for a rectangle at 0, 0 it runs from (0, 18)
        // to (0, 0) to (18, 0).
        corner({x, y + mark}, {x, y}, {x + mark, y});
        corner({x + w, y + mark}, {x + w, y}, {x + w - mark, y});
        corner({x, y + h - mark}, {x, y + h}, {x + mark, y + h});
        corner({x + w, y + h - mark}, {x + w, y + h}, {x + w - mark, y + h});
    } else {
        return;
    }
    painter.save();
    painter.setPen(QPen(QColor(Qt::lightGray), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

bool TiledMindMapRenderingView::printPages(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The painter works in points, whatever the device's resolution.
    const double pointScale = device.logicalDpiX() / 72.0;
    for (qint64 page = 1; page <= m_printMatrix.pages(); ++page) {
        // Beginning the painter already opens the first page, so a new one is asked for only from
        // the second on.
        if (page > 1 && !device.newPage())
            break;
        // Saved and restored around each page, or the point scale would multiply from page to
        // page. At 300 dpi it is 300 / 72, about 4.17 device units to a point.
        painter.save();
        painter.scale(pointScale, pointScale);
        drawPage(painter, page);
        painter.restore();
    }
    painter.end();
    return true;
}
