list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/render/BandedImageWriterTest.cpp
    core/render/BandedLinesTest.cpp
    core/render/BranchBoxesTest.cpp
    core/render/ClippedRepaintTest.cpp
    core/render/ExtensionProvidersTest.cpp
    core/render/HullPainterTest.cpp
    core/render/LevelOfDetailTest.cpp
    core/render/LineCoverageTest.cpp
    core/render/MindMapPaintSelectionTest.cpp
    core/render/MindMapPainterTest.cpp
    core/render/OffscreenRendererTest.cpp
    core/render/OverlayPainterTest.cpp
    core/render/ProgressIconPainterTest.cpp
    core/render/StylePreviewCacheTest.cpp
    core/render/TextPictureCacheTest.cpp
)
