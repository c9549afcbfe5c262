list(APPEND ORVELLA_CORE_SOURCES
    styles/NamedColors.cpp
)
