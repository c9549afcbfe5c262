list(APPEND ORVELLA_APP_TEST_SOURCES
    app/importexport/CalendarExporterTest.cpp
    app/importexport/DesktopCalendarStoreTest.cpp
    app/importexport/ExportCommandTest.cpp
    app/importexport/HTMLExporterTest.cpp
    app/importexport/IThoughtsConverterTest.cpp
    app/importexport/IcsCalendarExporterTest.cpp
    app/importexport/OutlineTest.cpp
    app/importexport/PdfConverterTest.cpp
    app/importexport/PdfPreviewTest.cpp
    app/importexport/PrintTest.cpp
)
