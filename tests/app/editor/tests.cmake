list(APPEND ORVELLA_APP_TEST_SOURCES
    app/editor/EditorActionBarControllerTest.cpp
    app/editor/ElementActionBarsTest.cpp
)
