list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/styles/FontDefaultsTest.cpp
    core/styles/HSLTransformerTest.cpp
    core/styles/NamedColorsTest.cpp
    core/styles/MarkdownSpanParserTest.cpp
    core/styles/RichTextSpanParserTest.cpp
    core/styles/StyledTextTest.cpp
    core/styles/TextRendererTest.cpp
    core/styles/WordWrapStateTest.cpp
    core/styles/ElementStyleTest.cpp
    core/styles/FontStylesTest.cpp
    core/styles/NodeStyleTest.cpp
    core/styles/LeveledElementStyleTest.cpp
    core/styles/RelationStyleTest.cpp
    core/styles/TextStyleTest.cpp
    core/styles/NodeGroupStyleTest.cpp
    core/styles/MindMapStyleTest.cpp
)
