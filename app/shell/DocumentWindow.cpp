/*
 * Fills a document's window with the shared main menu and answers the three window actions. A
 * close request first asks the document; if it agrees, the controller removes the document on a
 * later turn of the event loop, and the window goes with it.
 */
#include "app/shell/DocumentWindow.h"

#include "app/kit/ActionNames.h"
#include "app/shell/Document.h"
#include "app/shell/DocumentController.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

DocumentWindow::DocumentWindow(Document *document, QMenu *mainMenu)
    : m_document(document)
{
    if (mainMenu) {
        const QList<QAction *> menus = mainMenu->actions();
        for (QAction *menu : menus)
            menuBar()->addAction(menu);
    }
    resize(960, 680);
}

bool DocumentWindow::respondsToAction(CommandId selector) const
{
    return selector == Action::performMiniaturize || selector == Action::performZoom
        || selector == Action::arrangeInFront;
}

void DocumentWindow::performAction(CommandId selector, QObject *sender)
{
    Q_UNUSED(sender);
    if (selector == Action::performMiniaturize)
        showMinimized();
    else if (selector == Action::performZoom)
        isMaximized() ? showNormal() : showMaximized();
    else if (selector == Action::arrangeInFront)
        raise();
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    // Without a document there is nobody to ask: the window closes and no removal is scheduled.
    if (m_document && !m_document->shouldCloseWindow()) {
        event->ignore();
        return;
    }
    event->accept();
    // The document owns this window: it is released after this event, not inside it.
    if (DocumentController *controller = m_document ? m_document->documentController() : nullptr)
        controller->scheduleRemoval(m_document);
}
