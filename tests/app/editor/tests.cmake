list(APPEND ORVELLA_APP_TEST_SOURCES
    app/editor/ContactHandlerTest.cpp
    app/editor/EditorActionBarControllerTest.cpp
    app/editor/ElementActionBarsTest.cpp
    app/editor/InplaceEditingTest.cpp
    app/editor/KeyboardHandlerTest.cpp
    app/editor/LinkOpeningPolicyTest.cpp
    app/editor/MapDropTargetTest.cpp
    app/editor/MindMapEditorCommandsTest.cpp
    app/editor/MindMapSpellCheckerTest.cpp
    app/editor/MindMapViewerDrawingTest.cpp
    app/editor/MindMapViewerRepaintTest.cpp
    app/editor/MindMapViewerTest.cpp
    app/editor/SmallEditorViewsTest.cpp
    app/editor/SpellingPanelTest.cpp
    app/editor/TextViewExTest.cpp
    app/editor/TextViewSpellOptionsTest.cpp
)
