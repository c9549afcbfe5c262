list(APPEND ORVELLA_APP_SOURCES
    panels/AdvancedOptionsViewController.cpp
    panels/DirectoryProviderPanel.cpp
    panels/GeneralOptionsViewController.cpp
    panels/GlobalFontsViewController.cpp
    panels/GroupBorderPanel.cpp
    panels/ImageLinkPanel.cpp
    panels/LayoutModePanelController.cpp
    panels/LayoutModePictures.cpp
    panels/MailOptionsViewController.cpp
    panels/OutlineOptionsViewController.cpp
    panels/OV2ImageSettingsViewController.cpp
    panels/PreferencesPage.cpp
    panels/SnapOptionsViewController.cpp
    panels/SharingService.cpp
    panels/StylePresetsWindow.cpp
    panels/WebLinkPanel.cpp
)
