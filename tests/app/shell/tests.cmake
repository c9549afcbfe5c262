list(APPEND ORVELLA_APP_TEST_SOURCES
    app/shell/ClipboardPasteboardTest.cpp
    app/shell/PresentersTest.cpp
    app/shell/UrlRedirectorTest.cpp
)
