list(APPEND ORVELLA_APP_TEST_SOURCES
    app/kit/ActionDispatchTest.cpp
    app/kit/ClipboardPasteboardTest.cpp
    app/kit/FileNameDialogTest.cpp
    app/kit/ModalPanelControllerTest.cpp
    app/kit/ModelessPanelControllerTest.cpp
    app/kit/PresentersTest.cpp
    app/kit/WindowUpdateTickTest.cpp
)
