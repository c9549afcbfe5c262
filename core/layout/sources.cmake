list(APPEND ORVELLA_CORE_SOURCES
    layout/LayoutModes.cpp
    layout/NodeLayoutParams.cpp
    layout/GeometryUtils.cpp
    layout/GrahamScan.cpp
    layout/PathShapes.cpp
    layout/RelationPath.cpp
)
