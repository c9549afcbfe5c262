#include "core/model/interfaces/MindMapRenderingView.h"

namespace {

MindMapRenderingView *g_renderer = nullptr;

} // namespace

QByteArray MindMapRenderingView::pdfDataWithMindMap(MindMap *mindMap, bool selectionOnly,
                                                    bool highResImages)
{
    return g_renderer && mindMap ? g_renderer->renderPdf(mindMap, selectionOnly, highResImages)
                                 : QByteArray();
}

QByteArray MindMapRenderingView::epsDataWithMindMap(MindMap *mindMap, bool selectionOnly)
{
    return g_renderer && mindMap ? g_renderer->renderEps(mindMap, selectionOnly) : QByteArray();
}

QByteArray MindMapRenderingView::tiffDataWithMindMap(MindMap *mindMap,
                                                     const MindMapExportOptions &options)
{
    return g_renderer && mindMap ? g_renderer->renderTiff(mindMap, options) : QByteArray();
}

QByteArray MindMapRenderingView::bitmapDataWithMindMap(MindMap *mindMap, int representation,
                                                       const MindMapExportOptions &options)
{
    return g_renderer && mindMap ? g_renderer->renderBitmap(mindMap, representation, options)
                                 : QByteArray();
}

void MindMapRenderingView::registerRenderer(MindMapRenderingView *renderer)
{
    g_renderer = renderer;
}

MindMapRenderingView *MindMapRenderingView::registeredRenderer()
{
    return g_renderer;
}
