list(APPEND ORVELLA_APP_SOURCES
    importexport/CalendarExportOptions.cpp
    importexport/CalendarExportOptionsViewController.cpp
    importexport/CalendarExporter.cpp
    importexport/HTMLExporter.cpp
    importexport/HtmlWriter.cpp
    importexport/IcsCalendarExporter.cpp
    importexport/OutlineRenderingView.cpp
    importexport/PdfConverter.cpp
    importexport/PdfOutlinedViewController.cpp
    importexport/PdfOutlineGenerator.cpp
    importexport/PdfPreviewManager.cpp
    importexport/PdfPreviewWindowController.cpp
    importexport/PrintMatrix.cpp
    importexport/PrintOptionsViewController.cpp
    importexport/PrintUtils.cpp
    importexport/TiledMindMapRenderingView.cpp
)
