list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/styles/NamedColorsTest.cpp
)
