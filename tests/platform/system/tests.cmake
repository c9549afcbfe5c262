list(APPEND ORVELLA_PLATFORM_TEST_SOURCES
    platform/system/SpellCheckerTest.cpp
    platform/system/VdirContactStoreTest.cpp
)
