list(APPEND ORVELLA_APP_TEST_SOURCES
    app/editor/LinkOpeningPolicyTest.cpp
    app/editor/MindMapSpellCheckerTest.cpp
    app/editor/SpellingPanelTest.cpp
    app/editor/TextViewSpellOptionsTest.cpp
)
