list(APPEND ORVELLA_APP_SOURCES
    editor/LinkOpeningPolicy.cpp
    editor/MindMapSpellChecker.cpp
    editor/SpellingHighlighter.cpp
    editor/SpellingPanel.cpp
    editor/TextViewSpellOptions.cpp
)
