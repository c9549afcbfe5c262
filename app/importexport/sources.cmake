list(APPEND ORVELLA_APP_SOURCES
    importexport/PrintMatrix.cpp
    importexport/PrintOptionsViewController.cpp
    importexport/PrintUtils.cpp
    importexport/TiledMindMapRenderingView.cpp
)
