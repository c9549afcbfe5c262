list(APPEND ORVELLA_APP_TEST_SOURCES
    app/inspector/StockIconViewControllerTest.cpp
    app/panels/StylePresetsWindowTest.cpp
    app/storage/ExternalFileStorageTest.cpp
    app/storage/ExternalProviderTest.cpp
    app/storage/OV2DocumentStorageTest.cpp
)
