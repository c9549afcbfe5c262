#pragma once

#include "app/kit/ActionDispatch.h"
#include "core/support/CommandTable.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

class DocumentController;
class Error;
class MindMap;
class Document;

// A command every document answers (closing its window).
using DocumentCommand = Command<Document, QObject *, Document>;

// A document of the application: a file (or none while untitled) shown in one window. The
// document controller owns its documents; a document owns its window.
class Document : public ActionResponder
{
public:
    Document();
    ~Document() override;
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // The file's absolute path; empty while untitled.
    QString fileURL() const { return m_fileURL; }
    void setFileURL(const QString &path) { m_fileURL = path; }
    // The window title: the display name when set, else the file's name.
    QString displayName() const;
    void setDisplayName(const QString &name) { m_displayName = name; }

    virtual bool readFromURL(const QString &path, Error *error) = 0;
    // The map shown, if any.
    virtual MindMap *mindMap() const { return nullptr; }

    // Creates the window on first use.
    virtual void makeWindowControllers() { }
    QMainWindow *window() const { return m_window; }
    void showWindows();
    // Closes the window; the controller then drops the document.
    void close();
    // Asked before the window closes; false keeps it open (the user cancelled, or saving
    // failed).
    virtual bool shouldCloseWindow() { return true; }

    DocumentController *documentController() const { return m_controller; }
    void setDocumentController(DocumentController *controller) { m_controller = controller; }

    static const CommandTable<DocumentCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    CommandPlace commandPlace() const override { return CommandPlace::Document; }
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

protected:
    // Takes the window; it is deleted with the document.
    void setWindow(QMainWindow *window);

private:
    QString m_fileURL;
    QString m_displayName;
    QPointer<QMainWindow> m_window;
    DocumentController *m_controller = nullptr;
};
