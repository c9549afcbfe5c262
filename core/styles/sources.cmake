list(APPEND ORVELLA_CORE_SOURCES
    styles/FontDefaults.cpp
    styles/HSLTransformer.cpp
    styles/NamedColors.cpp
)
