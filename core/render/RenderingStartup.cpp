#include "core/render/RenderingStartup.h"

#include "core/geometry/CloudShapes.h"
#include "core/layout/CoreServices.h"
#include "core/model/icons/StockIcons.h"
#include "core/render/OffscreenRenderer.h"

#include <mutex>

void initRendering()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerCoreServices();
        initCloudShapePoints();
        // Topics find their stock icon pictures by name once both registries are filled.
        FlatStockIcons::flatStockIcons();
        NamedDiagramIcons::namedDiagramIcons();
    });
    // Exports and copies as pictures render through it; a test's own renderer stays.
    if (!ServiceRegistry<MindMapRenderingView>::registered())
        ServiceRegistry<MindMapRenderingView>::registerService(&OffscreenRenderer::instance());
}
