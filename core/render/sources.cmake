list(APPEND ORVELLA_CORE_SOURCES
    render/CloudShapes.cpp
    render/MindMapRenderingView.cpp
    render/StylePresetPreview.cpp
)
