list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/operations/CommandUndoTest.cpp
    core/operations/CustomImageHandlerTest.cpp
    core/operations/ElementMoverTest.cpp
    core/operations/KeptAreaAndPendingTest.cpp
    core/operations/MapComparison.cpp
    core/operations/MeasuredSizesTest.cpp
    core/operations/MindMapClipboardCommandsTest.cpp
    core/operations/MindMapCommandsTest.cpp
    core/operations/NodeCreatorToolsGesturesTest.cpp
    core/operations/NodeCreatorToolsTest.cpp
    core/operations/UndoHistoryTest.cpp
)
