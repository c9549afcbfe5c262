list(APPEND ORVELLA_APP_SOURCES
    importexport/OutlineRenderingView.cpp
    importexport/PdfOutlineGenerator.cpp
    importexport/PrintMatrix.cpp
    importexport/PrintOptionsViewController.cpp
    importexport/PrintUtils.cpp
    importexport/TiledMindMapRenderingView.cpp
)
