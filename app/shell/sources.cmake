list(APPEND ORVELLA_APP_SOURCES
    shell/AdScheduler.cpp
    shell/AppAppearance.cpp
    shell/AppModelDialogs.cpp
    shell/ApplicationMain.cpp
    shell/Document.cpp
    shell/DocumentController.cpp
    shell/DocumentWindow.cpp
    shell/EditorDocument.cpp
    shell/EditorSlidesDocument.cpp
    shell/InstanceChannel.cpp
    shell/KDUndoManager.cpp
    shell/MapDocument.cpp
    shell/MapViewFactory.cpp
    shell/MultiWindowDocController.cpp
    shell/OV2EditorDocument.cpp
    shell/OV2MenuHandler.cpp
    shell/OVAppCreator.cpp
    shell/OVDocumentController.cpp
    shell/OrvellaDocument.cpp
    shell/RecoveryOffer.cpp
    shell/RetailVersionUpdateChecker.cpp
    shell/ShellDocController.cpp
    shell/SingleWindowDocController.cpp
    shell/SingleWindowEditorDocument.cpp
    shell/StartupMeter.cpp
    shell/TerminationSignals.cpp
    shell/VersionInfoUtils.cpp
)
# The version numbers reach only the one file that reads them, so a new version rebuilds little.
set_source_files_properties(shell/VersionInfoUtils.cpp PROPERTIES COMPILE_DEFINITIONS
    "ORVELLA_SHORT_VERSION=\"${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}\";ORVELLA_BUNDLE_VERSION=\"${PROJECT_VERSION}\"")
