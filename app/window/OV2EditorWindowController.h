#pragma once

#include "app/window/EditorWindowController.h"
#include "platform/foundation/Clock.h"

// The window of the multi-window style: one map file (or untitled map) per window. Links are
// chosen in file panels and resolved against the map's file; a map that has never been saved
// reminds its user to save it.
class OV2EditorWindowController : public EditorWindowController
{
    Q_OBJECT

public:
    // The reminder to save a map that has no file: first after twenty minutes, then every half
    // hour until it is saved or the user asks for no more.
    static constexpr double UnsavedReminderDelay = 1200.0;
    static constexpr double UnsavedReminderRepeat = 1800.0;

    OV2EditorWindowController(EditorWindowDocument *document, QMenu *mainMenu,
                              Clock *clock = nullptr);
    ~OV2EditorWindowController() override;

    void windowDidLoad() override;
    // Maps of this style may be held as tabs of one window.
    bool allowsAutomaticWindowTabbing() const override { return true; }
    void checkUnsavedData();
    bool unsavedReminderArmed() const { return m_unsavedReminderTimer.isActive(); }
    // A topic of this very map is shown after the current selection is remembered; another map
    // opens in its own window; a document opens as a document link does.
    void handleLinkClicked(const QVariantMap &info) override;
    void addFileLink(bool mapLink) override;
    // The message that linking needs the map's own file.
    static void showLinkingRequiresFileNameMessage();

protected:
    void windowWillClose() override;

private:
    ClockTimer m_unsavedReminderTimer;
};
