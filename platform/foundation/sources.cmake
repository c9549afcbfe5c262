list(APPEND ORVELLA_PLATFORM_SOURCES
    foundation/Clock.cpp
    foundation/Error.cpp
    foundation/FileDate.cpp
    foundation/Localized.cpp
    foundation/NotificationCenter.cpp
    foundation/NumberForms.cpp
    foundation/Pasteboard.cpp
    foundation/RectRules.cpp
    foundation/TimeInterval.cpp
    foundation/UndoManager.cpp
    foundation/UserDefaults.cpp
)
