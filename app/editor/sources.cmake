list(APPEND ORVELLA_APP_SOURCES
    editor/BaseContactHandler.cpp
    editor/ContactHandler.cpp
    editor/ContactPicker.cpp
    editor/ContactViewController.cpp
    editor/Popover.cpp
    editor/StyledTextDocument.cpp
    editor/TextViewEx.cpp
)
