list(APPEND ORVELLA_PLATFORM_SOURCES
    graphics/BezierPath.cpp
    graphics/EpsPaintDevice.cpp
    graphics/PdfTouchUps.cpp
    graphics/RowFill.cpp
    graphics/WideLines.cpp
)
