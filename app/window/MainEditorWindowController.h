#pragma once

#include "app/window/EditorWindowController.h"

#include <QPointer>

class ExplorerViewController;
class MainEditorWindowController;

// A command of the one-window style's window beside the editor window's.
using MainWindowCommand
    = Command<MainEditorWindowController, QObject *, MainEditorWindowController>;

// Posted with the window as object when the one-window style's window closes.
inline constexpr char MainWindowWillCloseNotification[] = "MainWindowWillCloseNotification";

// The window of the one-window style: the editor window with the explorer sidebar. Links are
// chosen in the explorer's picker and resolved against the open map's storage.
class MainEditorWindowController : public EditorWindowController
{
    Q_OBJECT

public:
    using EditorWindowController::EditorWindowController;

    QWidget *instantiateExplorerViewController() override;
    void windowDidLoad() override;
    ExplorerViewController *explorer() const { return m_explorer; }

    // Always the application's name, whatever map is open.
    static QString windowTitleForDocumentDisplayName(const QString &displayName);
    // A map link opens its map (at its topic) in this window; a document link opens as in the
    // other window style.
    void handleLinkClicked(const QVariantMap &info) override;
    // Links the selected topic to a map or document picked in the picker window over the open
    // map's folder.
    void addFileLink(bool mapLink) override;

    // Favourites: the explorer's page.
    static const CommandTable<MainWindowCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

protected:
    void windowWillClose() override;

private:
    ExplorerViewController *m_explorer = nullptr;
};
