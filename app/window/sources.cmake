list(APPEND ORVELLA_APP_SOURCES
    window/GettingStartedMindMapCreator.cpp
    window/HistoryList.cpp
    window/HistoryMenu.cpp
    window/HistoryPoint.cpp
    window/HistoryStack.cpp
    window/RecentHistoryList.cpp
    window/WelcomeMap.cpp
)
