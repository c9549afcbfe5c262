list(APPEND ORVELLA_APP_TEST_SOURCES
    app/importexport/PrintTest.cpp
)
