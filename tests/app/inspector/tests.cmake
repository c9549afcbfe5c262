list(APPEND ORVELLA_APP_TEST_SOURCES
    app/inspector/IconPickerTest.cpp
    app/inspector/InspectorViewControllerTest.cpp
    app/inspector/NotePanelTest.cpp
    app/inspector/OutlinerSearchBarControllerTest.cpp
    app/inspector/OutlinerTest.cpp
    app/inspector/PaletteMenuTest.cpp
    app/inspector/SlidesViewControllerTest.cpp
    app/inspector/StockIconViewControllerTest.cpp
    app/inspector/StyleInspectorTest.cpp
    app/inspector/StyleSelectorTest.cpp
)
