list(APPEND ORVELLA_PLATFORM_TEST_SOURCES
    platform/graphics/BezierPathTest.cpp
    platform/graphics/PdfTouchUpsTest.cpp
    platform/graphics/RowFillTest.cpp
    platform/graphics/WideLinesTest.cpp
)
