list(APPEND ORVELLA_APP_SOURCES
    shell/ClipboardPasteboard.cpp
    shell/Presenters.cpp
    shell/UrlRedirector.cpp
)
