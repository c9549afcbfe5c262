list(APPEND ORVELLA_CORE_SOURCES
    support/AppPaths.cpp
    support/DataUtils.cpp
    support/NamedColors.cpp
    support/PictureUtils.cpp
    support/PropertyList.cpp
    support/ProtocolUtils.cpp
    support/StringUtils.cpp
    support/UrlUtils.cpp
    support/ValueForms.cpp
    support/XmlElementUtils.cpp
)
