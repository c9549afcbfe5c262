list(APPEND ORVELLA_APP_SOURCES
    window/ApplyPaletteIndexMenu.cpp
    window/ElementStylingMenu.cpp
    window/FileTypeSelectorController.cpp
    window/GettingStartedMindMapCreator.cpp
    window/HistoryList.cpp
    window/HistoryMenu.cpp
    window/HistoryPoint.cpp
    window/HistoryStack.cpp
    window/ImageSizePopupButtons.cpp
    window/NotificationViewController.cpp
    window/RecentHistoryList.cpp
    window/StyleMenuPictures.cpp
    window/StyleMenus.cpp
    window/ToolbarSegmentMenu.cpp
    window/WelcomeMap.cpp
)
