list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/styles/FontDefaultsTest.cpp
    core/styles/HSLTransformerTest.cpp
    core/styles/NamedColorsTest.cpp
)
