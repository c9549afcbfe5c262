list(APPEND ORVELLA_APP_TEST_SOURCES
    app/window/PaletteMenuTest.cpp
    app/window/StyleMenusTest.cpp
)
