list(APPEND ORVELLA_APP_TEST_SOURCES
    app/editor/MindMapViewerTest.cpp
)
