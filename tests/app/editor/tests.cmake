list(APPEND ORVELLA_APP_TEST_SOURCES
    app/editor/ContactHandlerTest.cpp
    app/editor/TextViewExTest.cpp
)
