list(APPEND ORVELLA_APP_SOURCES
    editor/CrossLinkBarContainer.cpp
    editor/EditorTouchBarItems.cpp
    editor/KeyboardHandler.cpp
    editor/LinkOpeningPolicy.cpp
    editor/MindMapSpellChecker.cpp
    editor/NotificationView.cpp
    editor/ProgressIconView.cpp
    editor/SpellingHighlighter.cpp
    editor/SpellingPanel.cpp
    editor/TextViewSpellOptions.cpp
    editor/ToolbarBackground.cpp
    editor/UIStylingUtils.cpp
)
