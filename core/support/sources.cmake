list(APPEND ORVELLA_CORE_SOURCES
    support/AppPaths.cpp
    support/ArchiveBase.cpp
    support/DataUtils.cpp
    support/HostProfile.cpp
    support/NamedColors.cpp
    support/Parallel.cpp
    support/PictureUtils.cpp
    support/PropertyList.cpp
    support/ProtocolUtils.cpp
    support/StringUtils.cpp
    support/UnzipArchive.cpp
    support/UrlUtils.cpp
    support/ValueForms.cpp
    support/XmlElementUtils.cpp
    support/XmlStreamWriter.cpp
    support/ZipArchive.cpp
)
