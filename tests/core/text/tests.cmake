list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/text/FontDefaultsTest.cpp
    core/text/FontStylesTest.cpp
    core/text/MarkdownSpanParserTest.cpp
    core/text/RichTextSpanParserTest.cpp
    core/text/RtfReaderTest.cpp
    core/text/StyledTextTest.cpp
    core/text/TextMeasureBatchTest.cpp
    core/text/TextMeasureCacheTest.cpp
    core/text/TextRendererTest.cpp
    core/text/WordWrapStateTest.cpp
)
