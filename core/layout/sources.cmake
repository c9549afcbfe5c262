list(APPEND ORVELLA_CORE_SOURCES
    layout/CoreServices.cpp
    layout/LayoutDump.cpp
    layout/MapHullBuilder.cpp
    layout/NestedFreeFormLayouter.cpp
    layout/NestedHorizontalLayouter.cpp
    layout/NestedLinearLayouter.cpp
    layout/NestedListLayouter.cpp
    layout/NestedMatrixLayouter.cpp
    layout/NestedNodeLayouter.cpp
    layout/NestedRadialLayouter.cpp
    layout/NestedTopDownLayouter.cpp
    layout/NestedVerticalLayouter.cpp
    layout/NodeLayouter.cpp
    layout/ParentRelationPathsBuilder.cpp
    layout/SubLayouter.cpp
)
