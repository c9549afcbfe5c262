list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/render/CloudShapesTest.cpp
)
