list(APPEND ORVELLA_CORE_SOURCES
    formats/DataUtils.cpp
    formats/ProtocolUtils.cpp
    formats/StringUtils.cpp
    formats/UrlUtils.cpp
    formats/ValueForms.cpp
    formats/XmlElementUtils.cpp
)
