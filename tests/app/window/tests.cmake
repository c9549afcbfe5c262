list(APPEND ORVELLA_APP_TEST_SOURCES
    app/window/EditorPaneTest.cpp
    app/window/EditorWindowControllerTest.cpp
    app/window/ExplorerTest.cpp
    app/window/FileListTest.cpp
    app/window/FileTypeSelectorControllerTest.cpp
    app/window/HistoryListTest.cpp
    app/window/HistoryMenuTest.cpp
    app/window/InspectorViewControllerTest.cpp
    app/window/NavigationHistoryFileTest.cpp
    app/window/NotificationViewControllerTest.cpp
    app/window/OutlinerSearchBarControllerTest.cpp
    app/window/OvToolbarTest.cpp
    app/window/PaletteMenuTest.cpp
    app/window/SlidesViewControllerTest.cpp
    app/window/StyleMenusTest.cpp
    app/window/WelcomeMapTest.cpp
)
