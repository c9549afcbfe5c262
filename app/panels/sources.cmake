list(APPEND ORVELLA_APP_SOURCES
    panels/GroupBorderPanel.cpp
    panels/ImageLinkPanel.cpp
    panels/LayoutModePanel.cpp
    panels/StylePresetsWindow.cpp
    panels/WebLinkPanel.cpp
)
