list(APPEND ORVELLA_APP_SOURCES
    preferences/AdvancedOptionsViewController.cpp
    preferences/GeneralOptionsViewController.cpp
    preferences/GlobalFontsViewController.cpp
    preferences/OV2ImageSettingsViewController.cpp
    preferences/PreferencesPage.cpp
    preferences/PreferencesWindow.cpp
    preferences/SnapOptionsViewController.cpp
)
