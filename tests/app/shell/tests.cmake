list(APPEND ORVELLA_APP_TEST_SOURCES
    app/shell/ActionDispatchTest.cpp
    app/shell/AdSchedulerTest.cpp
    app/shell/ClipboardPasteboardTest.cpp
    app/shell/DocumentControllerTest.cpp
    app/shell/InstanceChannelTest.cpp
    app/shell/MenuTest.cpp
    app/shell/MultiWindowDocumentTest.cpp
    app/shell/PresentersTest.cpp
    app/shell/RetailVersionUpdateCheckerTest.cpp
    app/shell/SingleWindowDocumentTest.cpp
    app/shell/SingleWindowJourneyTest.cpp
    app/shell/UrlRedirectorTest.cpp
    app/shell/VersionInfoUtilsTest.cpp
)
