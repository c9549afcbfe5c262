list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/render/MindMapPaintSelectionTest.cpp
    core/render/MindMapPainterTest.cpp
    core/render/ProgressIconPainterTest.cpp
)
list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/render/ExtensionProvidersTest.cpp
    core/render/OffscreenRendererTest.cpp
    core/render/StylePreviewCacheTest.cpp
)
