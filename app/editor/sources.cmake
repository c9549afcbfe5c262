list(APPEND ORVELLA_APP_SOURCES
    editor/ActionBarPictures.cpp
    editor/ActionBarPopover.cpp
    editor/ActionBarSegments.cpp
    editor/EditorActionBar.cpp
    editor/EditorActionBarController.cpp
    editor/ElementActionBars.cpp
    editor/ImageActionBarController.cpp
    editor/NodeActionBarController.cpp
    editor/RelationActionBarController.cpp
    editor/TextActionBarController.cpp
)
