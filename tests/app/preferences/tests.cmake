list(APPEND ORVELLA_APP_TEST_SOURCES
    app/preferences/PreferencesPagesTest.cpp
)
