/*
 * Ties a document to its single window and answers the commands that close it. ActionDispatch
 * holds the link from window to document, which is set when a window is taken and cut before that
 * window is deleted. The respond, perform and validate methods all look commands up in one shared
 * table.
 */
#include "app/shell/Document.h"

#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/window/MapTabWindow.h"

#include <QFileInfo>
#include <QMainWindow>

Document::Document() = default;

Document::~Document()
{
    // The pointer is guarded, so a window already deleted elsewhere is not deleted twice.
    if (m_window) {
        ActionDispatch::setWindowDocument(m_window, nullptr);
        delete m_window.data();
    }
}

QString Document::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    // Only the last suffix is dropped: "plan.v2.ovmx" gives "plan.v2".
    if (!m_fileURL.isEmpty())
        return QFileInfo(m_fileURL).completeBaseName();
    return QString();
}

// The old window is deleted before the new one is stored, so the argument must be a different
// window, or null to hold none.
void Document::setWindow(QMainWindow *window)
{
    if (m_window) {
        ActionDispatch::setWindowDocument(m_window, nullptr);
        delete m_window.data();
    }
    m_window = window;
    if (window)
        ActionDispatch::setWindowDocument(window, this);
}

void Document::showWindows()
{
    makeWindowControllers();
    // Still null when a subclass creates no window, as the base makeWindowControllers does
    // nothing.
    if (!m_window)
        return;
    // A window held as a tab comes forward in the window holding it.
    MapTabWindow::bringForward(m_window);
}

void Document::close()
{
    // The window may refuse to close; the document itself is not deleted here.
    if (m_window)
        m_window->close();
}

namespace {

bool always(Document &)
{
    return true;
}

// The Window menu places closing again, as closing the window.
const CommandTitle closeWindowTitle[] = {
    {.key = "action_close_window", .shortcut = "Ctrl+Shift+W"},
};

// Both commands run the same close; only the first carries titles and shortcuts.
const DocumentCommand documentRows[] = {
    {Action::performClose,
     &Document::close,
     {},
     always,
     {.key = "close_button_title", .shortcut = "Ctrl+W"},
     {},
     closeWindowTitle},
    {Action::closeDocument, &Document::close, {}, always},
};

} // namespace

const CommandTable<DocumentCommand> &Document::commands()
{
    static const CommandTable<DocumentCommand> table(documentRows);
    return table;
}

namespace {

// The main menu is built before any document: the titles are there from the start.
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<DocumentCommand>, Document::commands>);

} // namespace

bool Document::respondsToAction(CommandId selector) const
{
    return commands().find(selector) != nullptr;
}

void Document::performAction(CommandId selector, QObject *sender)
{
    if (const DocumentCommand *command = commands().find(selector))
        command->perform(*this, sender);
}

bool Document::validateUserInterfaceItem(const UIValidator &item, QAction *menuItem)
{
    Q_UNUSED(menuItem);
    const DocumentCommand *command = commands().find(item.command());
    // A command missing from the table validates as true.
    return !command || command->validate(*this);
}
