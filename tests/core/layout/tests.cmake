list(APPEND ORVELLA_CORE_TEST_SOURCES
    core/layout/AutoFocusserTest.cpp
    core/layout/ChangedTopicsLayouterTest.cpp
    core/layout/LayoutGoldenTest.cpp
    core/layout/MapHullBuilderTest.cpp
    core/layout/MovedTopicsRouterTest.cpp
    core/layout/NestedFreeFormLayouterTest.cpp
    core/layout/NestedHorizontalLayouterTest.cpp
    core/layout/NestedListLayouterTest.cpp
    core/layout/NestedMatrixLayouterTest.cpp
    core/layout/NestedNodeLayouterTest.cpp
    core/layout/NestedRadialLayouterTest.cpp
    core/layout/NestedVerticalLayouterTest.cpp
    core/layout/NodeLayouterTest.cpp
    core/layout/ParentRelationPathsBuilderTest.cpp
    core/layout/RearrangeMarkerHitTesterTest.cpp
)
