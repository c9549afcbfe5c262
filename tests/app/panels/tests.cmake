list(APPEND ORVELLA_APP_TEST_SOURCES
    app/panels/StylePresetsWindowTest.cpp
)
