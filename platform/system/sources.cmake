list(APPEND ORVELLA_PLATFORM_SOURCES
    system/SpellChecker.cpp
)
