list(APPEND ORVELLA_APP_SOURCES
    editor/DragSelector.cpp
    editor/FeedbackModeViewController.cpp
    editor/MindMapViewer.cpp
    editor/ScrollAnimation.cpp
)
