list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/formats/MindMapFormatDetectorTest.cpp
    core/formats/MindMapFormatsTest.cpp
    core/formats/MindMapStorageTest.cpp
    core/formats/OpmlFreemindConverterTest.cpp
    core/formats/OutlineConverterTest.cpp
    core/formats/OvmxArchiveReaderTest.cpp
    core/formats/OvmxArchiveWriterTest.cpp
    core/formats/OvmxDataCacheTest.cpp
    core/formats/OvmxDataExtractorTest.cpp
    core/formats/OvmxDocumentRoundTripTest.cpp
    core/formats/OvmxMindMapReaderTest.cpp
    core/formats/OvmxMindMapWriterTest.cpp
    core/formats/OvmxUndoStateDiffTest.cpp
    core/formats/PlainTextConverterTest.cpp
    core/formats/SlidesDocumentTest.cpp
    core/formats/StyleElementsTest.cpp
)
