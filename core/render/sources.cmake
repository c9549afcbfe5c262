list(APPEND ORVELLA_CORE_SOURCES
    render/CloudShapes.cpp
    render/FontResolution.cpp
    render/LinePaintParams.cpp
    render/MindMapPaintSelection.cpp
    render/MindMapPainter.cpp
    render/MindMapPainterDecorations.cpp
    render/MindMapPainterLabels.cpp
    render/MindMapPainterNodes.cpp
    render/MindMapPainterRelations.cpp
    render/MindMapRenderingView.cpp
    render/PaintPrimitives.cpp
    render/ProgressIconPainter.cpp
    render/RenderingStartup.cpp
    render/StylePresetPreview.cpp
    render/TextLayoutCache.cpp
)
