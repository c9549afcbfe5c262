list(APPEND ORVELLA_APP_SOURCES
    window/ApplyPaletteIndexMenu.cpp
    window/ElementStylingMenu.cpp
    window/StyleMenuPictures.cpp
    window/StyleMenus.cpp
    window/ToolbarSegmentMenu.cpp
)
