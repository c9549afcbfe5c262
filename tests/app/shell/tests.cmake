list(APPEND ORVELLA_APP_TEST_SOURCES
    app/shell/PresentersTest.cpp
)
