list(APPEND ORVELLA_PLATFORM_SOURCES
    system/CalendarStore.cpp
    system/ContactStore.cpp
    system/EvolutionCalendarStore.cpp
    system/GrammarChecker.cpp
    system/SpellChecker.cpp
    system/VCardReader.cpp
    system/VdirContactStore.cpp
)
