list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/formats/DataUtilsTest.cpp
    core/formats/ProtocolUtilsTest.cpp
    core/formats/StringUtilsTest.cpp
    core/formats/UrlUtilsTest.cpp
    core/formats/ValueFormsTest.cpp
    core/formats/XmlElementUtilsTest.cpp
)
