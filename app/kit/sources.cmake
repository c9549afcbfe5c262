list(APPEND ORVELLA_APP_SOURCES
    kit/ActionDispatch.cpp
    kit/ClipboardPasteboard.cpp
    kit/CommandItems.cpp
    kit/CommandTitles.cpp
    kit/FileNameDialog.cpp
    kit/FileNameFormatter.cpp
    kit/LinkOpeningPolicy.cpp
    kit/MenuDefinition.cpp
    kit/MenuTranslator.cpp
    kit/ModalDialog.cpp
    kit/ModalPanelController.cpp
    kit/ModelessPanelController.cpp
    kit/PanelButtons.cpp
    kit/Presenters.cpp
    kit/StandardMenuBuilder.cpp
    kit/WindowUpdateTick.cpp
)
