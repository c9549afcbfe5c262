list(APPEND ORVELLA_APP_TEST_SOURCES
    app/shell/AdSchedulerTest.cpp
    app/shell/DocumentControllerTest.cpp
    app/shell/InstanceChannelTest.cpp
    app/shell/MapTabsTest.cpp
    app/shell/MenuActionsTest.cpp
    app/shell/MenuTest.cpp
    app/shell/MultiWindowDocumentTest.cpp
    app/shell/OpenedMapTest.cpp
    app/shell/RecoveryOfferTest.cpp
    app/shell/RetailVersionUpdateCheckerTest.cpp
    app/shell/SingleWindowDocumentTest.cpp
    app/shell/SingleWindowJourneyTest.cpp
    app/shell/StringTableTest.cpp
    app/shell/StartupMeterTest.cpp
    app/shell/VersionInfoUtilsTest.cpp
)
