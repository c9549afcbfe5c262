#include "app/window/MainEditorWindowController.h"

#include "app/kit/ActionNames.h"
#include "app/kit/UIValidator.h"
#include "app/window/ExplorerViewController.h"

QWidget *MainEditorWindowController::instantiateExplorerViewController()
{
    if (!m_explorer)
        m_explorer = new ExplorerViewController;
    return m_explorer;
}

void MainEditorWindowController::windowDidLoad()
{
    EditorWindowController::windowDidLoad();
    if (m_explorer)
        m_explorer->setupCompletedInWindow(this);
}

bool MainEditorWindowController::respondsToAction(const QString &selector) const
{
    return selector == Action::openFavorites || EditorWindowController::respondsToAction(selector);
}

void MainEditorWindowController::performAction(const QString &selector, QObject *sender)
{
    if (selector == Action::openFavorites) {
        showMindMapExplorer();
        if (m_explorer)
            m_explorer->openFavorites();
        return;
    }
    EditorWindowController::performAction(selector, sender);
    if (selector == Action::toggleMindMapExplorer && m_explorer && isExplorerVisible())
        m_explorer->setDefaultFocus();
}

bool MainEditorWindowController::validateUserInterfaceItem(const UIValidator &item,
                                                           QAction *menuItem)
{
    if (item.action() == Action::openFavorites)
        return m_explorer && m_explorer->favoritesPage();
    return EditorWindowController::validateUserInterfaceItem(item, menuItem);
}

void MainEditorWindowController::windowWillClose()
{
    if (m_explorer)
        m_explorer->windowWillClose();
    EditorWindowController::windowWillClose();
}
