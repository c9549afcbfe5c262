list(APPEND ORVELLA_APP_SOURCES
    panels/StylePresetsWindow.cpp
)
