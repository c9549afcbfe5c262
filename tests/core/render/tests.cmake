list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/render/CloudShapesTest.cpp
    core/render/StylePresetPreviewTest.cpp
)
