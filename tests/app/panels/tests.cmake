list(APPEND ORVELLA_APP_TEST_SOURCES
    app/panels/ColorSchemeViewControllerTest.cpp
    app/panels/CustomStyleEditorTest.cpp
    app/panels/GeneralStyleOptionsControllerTest.cpp
    app/panels/LayoutModePanelControllerTest.cpp
    app/panels/MailOptionsViewControllerTest.cpp
    app/panels/MapStyleControllerTest.cpp
    app/panels/NodeGroupWindowControllerTest.cpp
    app/panels/OV2ImageLinkPanelControllerTest.cpp
    app/panels/PatternsWindowTest.cpp
    app/panels/SetupPanelsTest.cpp
    app/panels/StyleFramesTest.cpp
    app/panels/StylePresetsWindowTest.cpp
    app/panels/TemplatesWindowControllerTest.cpp
    app/panels/WebLinkPanelControllerTest.cpp
)
