list(APPEND ORVELLA_CORE_SOURCES
    render/FontResolution.cpp
    render/LinePaintParams.cpp
    render/MindMapPaintSelection.cpp
    render/MindMapPainter.cpp
    render/MindMapPainterDecorations.cpp
    render/MindMapPainterLabels.cpp
    render/MindMapPainterNodes.cpp
    render/MindMapPainterRelations.cpp
    render/MindMapPainterThumbnails.cpp
    render/OffscreenRenderer.cpp
    render/PaintPrimitives.cpp
    render/ProgressIconPainter.cpp
    render/RenderingStartup.cpp
    render/StylePreviewCache.cpp
    render/TextLayoutCache.cpp
    render/ThumbnailProvider.cpp
)
