list(APPEND ORVELLA_APP_SOURCES
    panels/LayoutModePanel.cpp
    panels/StylePresetsWindow.cpp
)
