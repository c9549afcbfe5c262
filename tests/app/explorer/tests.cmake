list(APPEND ORVELLA_APP_TEST_SOURCES
    app/explorer/DirectoryProviderPanelTest.cpp
    app/explorer/ExplorerTest.cpp
    app/explorer/FavoritesViewControllerTest.cpp
    app/explorer/FileListTest.cpp
)
