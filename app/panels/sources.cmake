list(APPEND ORVELLA_APP_SOURCES
    panels/DirectoryProviderPanel.cpp
    panels/GroupBorderPanel.cpp
    panels/ImageLinkPanel.cpp
    panels/LayoutModePanel.cpp
    panels/MailOptionsViewController.cpp
    panels/SharingService.cpp
    panels/StylePresetsWindow.cpp
    panels/WebLinkPanel.cpp
)
