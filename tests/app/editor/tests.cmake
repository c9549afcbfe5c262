list(APPEND ORVELLA_APP_TEST_SOURCES
    app/editor/KeyboardHandlerTest.cpp
    app/editor/SmallEditorViewsTest.cpp
)
