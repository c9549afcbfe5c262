#include "core/render/RenderingStartup.h"

#include "core/render/CloudShapes.h"

#include <mutex>

void initRendering()
{
    static std::once_flag once;
    std::call_once(once, [] { initCloudShapePoints(); });
}
