list(APPEND ORVELLA_APP_TEST_SOURCES
    app/window/AppearanceSwitchTest.cpp
    app/window/EditorPaneTest.cpp
    app/window/EditorWindowControllerTest.cpp
    app/window/FileTypeSelectorControllerTest.cpp
    app/window/HistoryListTest.cpp
    app/window/HistoryMenuTest.cpp
    app/window/NavigationHistoryFileTest.cpp
    app/window/NotificationViewControllerTest.cpp
    app/window/OvToolbarTest.cpp
    app/window/WelcomeMapTest.cpp
    app/window/WindowPlacementTest.cpp
)
