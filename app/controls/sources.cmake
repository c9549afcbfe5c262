list(APPEND ORVELLA_APP_SOURCES
    controls/ColorWell.cpp
    controls/FontSelectorView.cpp
    controls/StyleInspectorSubViewController.cpp
    controls/StyleMenuPictures.cpp
    controls/StyleMenus.cpp
    controls/ToolbarPictures.cpp
    controls/ToolbarSegmentMenu.cpp
    controls/WindowFrameAutosave.cpp
)
