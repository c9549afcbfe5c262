list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/formats/DataUtilsTest.cpp
    core/formats/MindMapFormatDetectorTest.cpp
    core/formats/MindMapFormatsTest.cpp
    core/formats/MindMapStorageTest.cpp
    core/formats/OvmxArchiveReaderTest.cpp
    core/formats/OvmxArchiveWriterTest.cpp
    core/formats/StyleElementsTest.cpp
    core/formats/ProtocolUtilsTest.cpp
    core/formats/SlidesDocumentTest.cpp
    core/formats/StringUtilsTest.cpp
    core/formats/UnzipArchiveTest.cpp
    core/formats/UrlUtilsTest.cpp
    core/formats/ValueFormsTest.cpp
    core/formats/XmlElementUtilsTest.cpp
    core/formats/ZipArchiveTest.cpp
)
