list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/model/MindMapChangeBatchTest.cpp
    core/model/MindMapElementTest.cpp
    core/model/MindMapNodeTest.cpp
    core/model/MindMapSelectionTest.cpp
    core/model/MindMapTest.cpp
)
