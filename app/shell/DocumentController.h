#pragma once

#include "app/kit/ActionDispatch.h"
#include "core/support/CommandTable.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class Document;
class DocumentController;
class Error;
class QMenu;
struct AlertRequest;
struct FilePanelRequest;

// A command of the document controller, validated with the controller alone.
using DocumentControllerCommand = Command<DocumentController, QObject *, DocumentController>;

// Owns the open documents and opens files into them. The application has one, the shared
// controller (the first one made); it is also the last receiver of actions.
class DocumentController : public QObject, public ActionResponder
{
    Q_OBJECT
public:
    DocumentController();
    ~DocumentController() override;

    // The first controller made and not yet destroyed, or null.
    static DocumentController *sharedDocumentController();

    const QList<std::shared_ptr<Document>> &documents() const { return m_documents; }
    // The document of the active window, else the most recently added one, else null.
    Document *currentDocument() const;
    // The open document of the file, or null.
    Document *documentForURL(const QString &path) const;

    virtual void addDocument(const std::shared_ptr<Document> &document);
    virtual void removeDocument(Document *document);
    // Removes the document once control is back in the event loop.
    void scheduleRemoval(Document *document);

    // (document or null, whether it was open already, the error when it failed).
    using OpenCompletion = std::function<void(Document *, bool, const Error &)>;
    // Opens the file, or brings its open document forward; completes before returning.
    virtual void openDocumentWithContentsOfURL(const QString &path, bool display,
                                               const OpenCompletion &completion);
    // A new document read from the file, or null with the error.
    virtual std::shared_ptr<Document> makeDocumentWithContentsOfURL(const QString &path,
                                                                    Error *error);
    // A new untitled map, added and shown.
    virtual Document *openUntitledDocument(bool display);

    // Runs the open panel with the given extensions; the chosen paths.
    virtual QStringList runModalOpenPanel(FilePanelRequest &panel, const QStringList &types);
    // The file extensions the open panel offers by default.
    virtual QStringList defaultOpenTypes() const;

    // Shows the error in an alert (plain text).
    virtual void presentError(const Error &error);
    // Whether error alerts wait for their answer (the default). A later launch's do not: an
    // alert waiting in its own event loop holds the maps of the launches after it behind it.
    bool errorAlertsWait() const { return m_errorAlertsWait; }
    void setErrorAlertsWait(bool wait) { m_errorAlertsWait = wait; }

    // The application's main menu, shared by every window's menu bar; null without one.
    virtual QMenu *mainMenu() const { return nullptr; }

    // New, open and quit.
    static const CommandTable<DocumentControllerCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    CommandPlace commandPlace() const override { return CommandPlace::Application; }
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

    // newDocument: and openDocument:
    virtual void newDocument();
    virtual void openDocument();

    // Asked before the application quits, before any window closes; false keeps it running
    // with every window as it was.
    virtual bool applicationShouldTerminate() { return true; }
    // Quit: ends the run when applicationShouldTerminate() agrees.
    void terminate();

protected:
    // Runs the alert of an error, or shows it without waiting (errorAlertsWait).
    void runErrorAlert(const AlertRequest &alert);

private:
    QList<std::shared_ptr<Document>> m_documents;
    bool m_errorAlertsWait = true;
};
