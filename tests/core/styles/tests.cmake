list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/styles/CustomStyleSheetTest.cpp
    core/styles/ElementStyleTest.cpp
    core/styles/HSLTransformerTest.cpp
    core/styles/KDColorSchemeTest.cpp
    core/styles/LeveledElementStyleTest.cpp
    core/styles/MindMapStyleTest.cpp
    core/styles/NodeGroupStyleTest.cpp
    core/styles/NodeStyleTest.cpp
    core/styles/PatternInfoTest.cpp
    core/styles/PatternManagerTest.cpp
    core/styles/RelationStyleTest.cpp
    core/styles/StyleManagerTest.cpp
    core/styles/StylePresetPreviewTest.cpp
    core/styles/StylePresetsTest.cpp
    core/styles/StyleSheetTest.cpp
    core/styles/TextStyleTest.cpp
)
