list(APPEND ORVELLA_APP_SOURCES
    importexport/CalendarExportOptions.cpp
    importexport/CalendarExportOptionsViewController.cpp
    importexport/CalendarExporter.cpp
    importexport/HTMLExporter.cpp
    importexport/HtmlWriter.cpp
    importexport/IcsCalendarExporter.cpp
    importexport/OutlineRenderingView.cpp
    importexport/PdfOutlineGenerator.cpp
    importexport/PrintMatrix.cpp
    importexport/PrintOptionsViewController.cpp
    importexport/PrintUtils.cpp
    importexport/TiledMindMapRenderingView.cpp
)
