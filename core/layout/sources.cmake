list(APPEND ORVELLA_CORE_SOURCES
    layout/LayoutModes.cpp
    layout/NodeLayoutParams.cpp
    layout/GeometryUtils.cpp
    layout/GrahamScan.cpp
    layout/PathShapes.cpp
    layout/RelationPath.cpp
    layout/SubLayouter.cpp
    layout/NestedNodeLayouter.cpp
    layout/NestedFreeFormLayouter.cpp
    layout/NestedHorizontalLayouter.cpp
    layout/NestedVerticalLayouter.cpp
    layout/ParentRelationPathsBuilder.cpp
    layout/LayoutDump.cpp
    layout/CoreServices.cpp
)
