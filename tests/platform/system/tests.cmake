list(APPEND ORVELLA_PLATFORM_TEST_SOURCES
    platform/system/CalendarStoreTest.cpp
    platform/system/GrammarCheckerTest.cpp
    platform/system/SpellCheckerTest.cpp
    platform/system/VdirContactStoreTest.cpp
)
