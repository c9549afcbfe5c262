list(APPEND ORVELLA_PLATFORM_TEST_SOURCES
    platform/foundation/ClockTest.cpp
    platform/foundation/ErrorTest.cpp
    platform/foundation/FileDateTest.cpp
    platform/foundation/LocalizedTest.cpp
    platform/foundation/NotificationCenterTest.cpp
    platform/foundation/NumberFormsTest.cpp
    platform/foundation/PasteboardTest.cpp
    platform/foundation/RectRulesTest.cpp
    platform/foundation/TimeIntervalTest.cpp
    platform/foundation/UndoManagerTest.cpp
    platform/foundation/UserDefaultsTest.cpp
)
