/*
 * Sends the pages of a map's text outline through the print preview to the shared printer. The
 * printer is set up from the generator's page size first, and its layout is then copied for the
 * paint callback.
 */
#include "app/importexport/OutlineRenderingView.h"

#include "app/importexport/PdfOutlineGenerator.h"
#include "app/importexport/PrintUtils.h"
#include "app/importexport/TiledMindMapRenderingView.h"
#include "core/model/MindMap.h"
#include "platform/foundation/Error.h"

#include <QPrinter>

#include <memory>

bool OutlineRenderingView::printMindMapOutline(MindMap *mindMap, bool selectionOnly,
                                               quint64 options, quint64 pageFormat,
                                               QWidget *parent, Error *error)
{
    if (!mindMap)
        return true;
    mindMap->validateElementStates();
    const auto generator
        = std::make_shared<PdfOutlineGenerator>(mindMap, selectionOnly, options, pageFormat);
    QPrinter &printer = TiledMindMapRenderingView::sharedPrinter();
    PrintUtils::setUpPrinter(printer, generator->pageSize(), true,
                             PrintUtils::printJobTitle(mindMap));
    const QPageLayout layout = printer.pageLayout();
    bool written = true;
    Error failure;
    // The callback holds references to locals of this function, so the runner must not keep it
    // after returning. If it never runs, the result stays true.
    TiledMindMapRenderingView::previewRunner()(
        printer,
        [generator, &layout, &written, &failure](QPrinter &target) {
            // Printing stands before "&& written": each run prints, yet one failure is kept.
            written = PrintUtils::printSafely(
                          target, layout,
                          [&generator](QPagedPaintDevice &device) {
                              generator->paintOutline(device);
                          },
                          &failure)
                && written;
        },
        parent);
    if (!written && error)
        *error = failure;
    return written;
}
