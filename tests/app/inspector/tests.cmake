list(APPEND ORVELLA_APP_TEST_SOURCES
    app/inspector/IconPickerTest.cpp
    app/inspector/StockIconViewControllerTest.cpp
)
