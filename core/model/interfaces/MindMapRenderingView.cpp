/*
 * Routes the static export calls through one private function, which looks up the registered
 * renderer and passes it the map, the form and the options.
 */
#include "core/model/interfaces/MindMapRenderingView.h"

QByteArray MindMapRenderingView::render(MindMap *mindMap, MapRenderingFormat format,
                                        const MindMapExportOptions &options)
{
    // Looked up on each call, so a renderer registered later is used from the next export on.
    MindMapRenderingView *renderer = ServiceRegistry<MindMapRenderingView>::registered();
    // A null map is answered here with a null array, so renderMindMap() may rely on a map being
    // there.
    return renderer && mindMap ? renderer->renderMindMap(mindMap, format, options) : QByteArray();
}

QByteArray MindMapRenderingView::pdfDataWithMindMap(MindMap *mindMap,
                                                    const MindMapExportOptions &options)
{
    return render(mindMap, MapRenderingFormat::PDF, options);
}

QByteArray MindMapRenderingView::epsDataWithMindMap(MindMap *mindMap,
                                                    const MindMapExportOptions &options)
{
    return render(mindMap, MapRenderingFormat::EPS, options);
}

QByteArray MindMapRenderingView::tiffDataWithMindMap(MindMap *mindMap,
                                                     const MindMapExportOptions &options)
{
    return render(mindMap, MapRenderingFormat::TIFF, options);
}

QByteArray MindMapRenderingView::bitmapDataWithMindMap(MindMap *mindMap, MapRenderingFormat format,
                                                       const MindMapExportOptions &options)
{
    return render(mindMap, format, options);
}

// Without a renderer this does nothing. The pointer is passed on without a null check, unlike in
// render().
void MindMapRenderingView::forgetMindMap(const MindMap *mindMap)
{
    if (MindMapRenderingView *renderer = ServiceRegistry<MindMapRenderingView>::registered())
        renderer->mindMapWillGo(mindMap);
}
