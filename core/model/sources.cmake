list(APPEND ORVELLA_CORE_SOURCES
    model/CompositeElement.cpp
    model/ContainedElement.cpp
    model/DocumentInformation.cpp
    model/MindMap.cpp
    model/MindMapElement.cpp
    model/MindMapNode.cpp
    model/MindMapSelection.cpp
)
