list(APPEND ORVELLA_APP_SOURCES
    shell/Presenters.cpp
)
