list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/geometry/CloudShapesTest.cpp
    core/geometry/GeometryUtilsTest.cpp
    core/geometry/GrahamScanTest.cpp
    core/geometry/LayoutModesTest.cpp
    core/geometry/NodeLayoutParamsTest.cpp
    core/geometry/NodeOutlineTest.cpp
    core/geometry/PathShapesTest.cpp
    core/geometry/RelationPathTest.cpp
)
