list(APPEND ORVELLA_CORE_SOURCES
    layout/CoreServices.cpp
    layout/LayoutDump.cpp
    layout/NestedFreeFormLayouter.cpp
    layout/NestedHorizontalLayouter.cpp
    layout/NestedNodeLayouter.cpp
    layout/NestedVerticalLayouter.cpp
    layout/ParentRelationPathsBuilder.cpp
    layout/SubLayouter.cpp
)
