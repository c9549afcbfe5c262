list(APPEND ORVELLA_APP_TEST_SOURCES
    app/window/HistoryListTest.cpp
    app/window/HistoryMenuTest.cpp
    app/window/NavigationHistoryFileTest.cpp
    app/window/PaletteMenuTest.cpp
    app/window/StyleMenusTest.cpp
    app/window/WelcomeMapTest.cpp
)
