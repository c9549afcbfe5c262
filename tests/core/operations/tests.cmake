list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/operations/CustomImageHandlerTest.cpp
    core/operations/ElementMoverTest.cpp
    core/operations/MeasuredSizesTest.cpp
    core/operations/MindMapAddCommandsTest.cpp
    core/operations/MindMapAdornmentCommandsTest.cpp
    core/operations/MindMapBranchCommandsTest.cpp
    core/operations/MindMapClipboardCommandsTest.cpp
    core/operations/MindMapCommandsTest.cpp
    core/operations/MindMapDragAndDropTest.cpp
    core/operations/MindMapImageCommandsTest.cpp
    core/operations/MindMapLoadTest.cpp
    core/operations/MindMapSearchTest.cpp
    core/operations/MindMapStyleCommandsTest.cpp
    core/operations/NodeCreatorToolsGesturesTest.cpp
    core/operations/NodeCreatorToolsTest.cpp
)
