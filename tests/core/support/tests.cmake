list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/support/AppPathsTest.cpp
    core/support/DataUtilsTest.cpp
    core/support/NamedColorsTest.cpp
    core/support/ParallelTest.cpp
    core/support/PictureUtilsTest.cpp
    core/support/PropertyListTest.cpp
    core/support/ProtocolUtilsTest.cpp
    core/support/StringUtilsTest.cpp
    core/support/UnzipArchiveTest.cpp
    core/support/UrlUtilsTest.cpp
    core/support/ValueFormsTest.cpp
    core/support/XmlElementUtilsTest.cpp
    core/support/XmlStreamWriterTest.cpp
    core/support/ZipArchiveTest.cpp
)
