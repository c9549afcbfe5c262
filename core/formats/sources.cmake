list(APPEND ORVELLA_CORE_SOURCES
    formats/ArchiveBase.cpp
    formats/DataUtils.cpp
    formats/MindMapFormatDetector.cpp
    formats/MindMapFormats.cpp
    formats/OvmxArchiveReader.cpp
    formats/OvmxArchiveWriter.cpp
    formats/OvmxMindMapReader.cpp
    formats/OvmxMindMapWriter.cpp
    formats/ProtocolUtils.cpp
    formats/SlidesFiler.cpp
    formats/StringUtils.cpp
    formats/UnzipArchive.cpp
    formats/UrlUtils.cpp
    formats/ValueForms.cpp
    formats/XmlElementUtils.cpp
    formats/ZipArchive.cpp
)
