list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/layout/PathShapesTest.cpp
    core/layout/RelationPathTest.cpp
    core/layout/GeometryUtilsTest.cpp
    core/layout/GrahamScanTest.cpp
    core/layout/LayoutModesTest.cpp
    core/layout/NodeLayoutParamsTest.cpp
    core/layout/NestedNodeLayouterTest.cpp
    core/layout/NestedHorizontalLayouterTest.cpp
    core/layout/NestedVerticalLayouterTest.cpp
    core/layout/NestedFreeFormLayouterTest.cpp
    core/layout/ParentRelationPathsBuilderTest.cpp
    core/layout/LayoutGoldenTest.cpp
)
