list(APPEND ORVELLA_PLATFORM_TEST_SOURCES
    platform/system/VdirContactStoreTest.cpp
)
