list(APPEND ORVELLA_APP_SOURCES
    editor/CrossLinkBarContainer.cpp
    editor/EditorTouchBarItems.cpp
    editor/KeyboardHandler.cpp
    editor/NotificationView.cpp
    editor/ProgressIconView.cpp
    editor/ToolbarBackground.cpp
    editor/UIStylingUtils.cpp
)
