list(APPEND ORVELLA_APP_TEST_SOURCES
    app/importexport/OutlineTest.cpp
    app/importexport/PrintTest.cpp
)
