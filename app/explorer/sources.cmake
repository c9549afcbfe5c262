list(APPEND ORVELLA_APP_SOURCES
    explorer/BreadcrumbBar.cpp
    explorer/CloudSetupViewController.cpp
    explorer/CloudTableView.cpp
    explorer/DirectoryExplorer.cpp
    explorer/DirectoryProviderPanel.cpp
    explorer/DocumentsExplorer.cpp
    explorer/ExplorerBrowserController.cpp
    explorer/ExplorerViewController.cpp
    explorer/FavoritesViewController.cpp
    explorer/FileListAdapter.cpp
    explorer/FileListExplorer.cpp
    explorer/FileThumbnailGenerator.cpp
    explorer/MindMapExplorerBase.cpp
    explorer/MindMapSearchField.cpp
    explorer/OV2SearchWindowController.cpp
    explorer/SearchDirectoriesWindowController.cpp
)
