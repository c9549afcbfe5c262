#pragma once

#include "app/window/EditorWindowController.h"

#include <QPointer>

class ExplorerViewController;

// The window of the one-window style: the editor window with the explorer sidebar.
class MainEditorWindowController : public EditorWindowController
{
    Q_OBJECT

public:
    using EditorWindowController::EditorWindowController;

    QWidget *instantiateExplorerViewController() override;
    void windowDidLoad() override;
    ExplorerViewController *explorer() const { return m_explorer; }

    bool respondsToAction(const QString &selector) const override;
    void performAction(const QString &selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

protected:
    void windowWillClose() override;

private:
    ExplorerViewController *m_explorer = nullptr;
};
