list(APPEND ORVELLA_CORE_SOURCES
    operations/CustomImageHandler.cpp
    operations/ElementMover.cpp
    operations/MindMapClipboardCommands.cpp
    operations/MindMapCommands.cpp
    operations/MindMapUndoReload.cpp
    operations/NodeCreatorTools.cpp
    operations/NodeCreatorToolsGestures.cpp
)
