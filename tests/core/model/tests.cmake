list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/model/AppPathsTest.cpp
    core/model/CustomImageSettingsTest.cpp
    core/model/CustomImageStoreTest.cpp
    core/model/DiagramLinkTest.cpp
    core/model/EditorInterfaceTest.cpp
    core/model/FeedbackCenterTest.cpp
    core/model/MindMapChangeBatchTest.cpp
    core/model/MindMapEditorScrollStateTest.cpp
    core/model/MindMapElementTest.cpp
    core/model/MindMapNodeTest.cpp
    core/model/MindMapSelectionTest.cpp
    core/model/MindMapStructureTest.cpp
    core/model/MindMapTest.cpp
    core/model/NodeCheckBoxTest.cpp
    core/model/NodeReferenceTest.cpp
    core/model/SlidesTest.cpp
)
