list(APPEND ORVELLA_CORE_SOURCES
    render/CloudShapes.cpp
    render/StylePresetPreview.cpp
)
