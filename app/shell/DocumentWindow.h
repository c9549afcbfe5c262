#pragma once

#include "app/kit/ActionDispatch.h"

#include <QMainWindow>

class Document;
class QMenu;

// The window of one document: the application's main menu in its menu bar and the document's
// view as central widget. Closing it hands the document back to its controller.
class DocumentWindow : public QMainWindow, public ActionResponder
{
    Q_OBJECT
public:
    // The main menu's items are shared by every window's menu bar; not owned.
    DocumentWindow(Document *document, QMenu *mainMenu);

    bool respondsToAction(CommandId selector) const override;
    void performAction(CommandId selector, QObject *sender) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Document *m_document;
};
