list(APPEND ORVELLA_CORE_SOURCES
    geometry/CloudShapes.cpp
    geometry/GeometryUtils.cpp
    geometry/GrahamScan.cpp
    geometry/LayoutModes.cpp
    geometry/NodeLayoutParams.cpp
    geometry/NodeOutline.cpp
    geometry/PathShapes.cpp
    geometry/RelationPath.cpp
    geometry/SnapEngineOptions.cpp
)
