list(APPEND ORVELLA_APP_TEST_SOURCES
    app/controls/StyleMenusTest.cpp
)
