list(APPEND ORVELLA_APP_SOURCES
    shell/AdScheduler.cpp
    shell/ClipboardPasteboard.cpp
    shell/Presenters.cpp
    shell/RetailVersionUpdateChecker.cpp
    shell/UrlRedirector.cpp
    shell/VersionInfoUtils.cpp
)
# The version numbers reach only the one file that reads them, so a new version rebuilds little.
set_source_files_properties(shell/VersionInfoUtils.cpp PROPERTIES COMPILE_DEFINITIONS
    "ORVELLA_SHORT_VERSION=\"${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}\";ORVELLA_BUNDLE_VERSION=\"${PROJECT_VERSION}\"")
