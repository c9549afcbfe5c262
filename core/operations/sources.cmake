list(APPEND ORVELLA_CORE_SOURCES
    operations/CustomImageHandler.cpp
    operations/ElementMover.cpp
    operations/MindMapAddCommands.cpp
    operations/MindMapAdornmentCommands.cpp
    operations/MindMapBranchCommands.cpp
    operations/MindMapClipboardCommands.cpp
    operations/MindMapCommands.cpp
    operations/MindMapDragAndDrop.cpp
    operations/MindMapImageCommands.cpp
    operations/MindMapLoad.cpp
    operations/MindMapSearch.cpp
    operations/MindMapStyleCommands.cpp
    operations/MindMapUndo.cpp
    operations/MindMapUndoReload.cpp
    operations/NodeCreatorTools.cpp
    operations/NodeCreatorToolsGestures.cpp
)
