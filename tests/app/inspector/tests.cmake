list(APPEND ORVELLA_APP_TEST_SOURCES
    app/inspector/StockIconViewControllerTest.cpp
)
