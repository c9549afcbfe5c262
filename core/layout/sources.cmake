list(APPEND ORVELLA_CORE_SOURCES
    layout/AutoFocusser.cpp
    layout/CoreServices.cpp
    layout/FreeFormRearrangeHitTester.cpp
    layout/LayoutDump.cpp
    layout/NestedFreeFormLayouter.cpp
    layout/NestedHorizontalLayouter.cpp
    layout/NestedNodeLayouter.cpp
    layout/NestedVerticalLayouter.cpp
    layout/ParentRelationPathsBuilder.cpp
    layout/RearrangeMarkerHitTester.cpp
    layout/StrictHorizontalRearrangeHitTester.cpp
    layout/StrictVerticalRearrangeHitTester.cpp
    layout/SubLayouter.cpp
)
