#include "app/shell/DocumentController.h"

#include "core/support/SaveJournal.h"

#include "app/editor/actionbars/CheckboxMenuHandler.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/Presenters.h"
#include "app/shell/Document.h"
#include "app/shell/DocumentWindow.h"
#include "app/shell/EditorDocument.h"
#include "app/shell/MapDocument.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

// Selectors that only this file names; those that several files name are in
// app/kit/ActionNames.h.
namespace Action {
constexpr QLatin1String openDocument("openDocument:");
} // namespace Action

namespace {

DocumentController *sharedController = nullptr;

} // namespace

DocumentController::DocumentController()
{
    if (!sharedController)
        sharedController = this;
    // The checkbox menu acts on the map of the current document of whichever controller is shared.
    CheckboxMenuHandler::setMindMapSource([]() -> MindMap * {
        Document *document = sharedController ? sharedController->currentDocument() : nullptr;
        return document ? document->mindMap() : nullptr;
    });
}

DocumentController::~DocumentController()
{
    if (sharedController == this)
        sharedController = nullptr;
    if (ActionDispatch::applicationResponder() == this)
        ActionDispatch::setApplicationResponder(nullptr);
    // Windows go before their documents' maps.
    const QList<std::shared_ptr<Document>> documents = std::move(m_documents);
    for (const std::shared_ptr<Document> &document : documents)
        document->setDocumentController(nullptr);
}

DocumentController *DocumentController::sharedDocumentController()
{
    return sharedController;
}

Document *DocumentController::currentDocument() const
{
    if (QWidget *window = QApplication::activeWindow()) {
        for (const std::shared_ptr<Document> &document : m_documents) {
            // A window holding maps as tabs stands for the map in view.
            const QWidget *own = document->window();
            if (own && own->window() == window && (own == window || own->isVisible()))
                return document.get();
        }
    }
    return m_documents.isEmpty() ? nullptr : m_documents.last().get();
}

Document *DocumentController::documentForURL(const QString &path) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const std::shared_ptr<Document> &document : m_documents) {
        if (!document->fileURL().isEmpty() && document->fileURL() == absolute)
            return document.get();
    }
    return nullptr;
}

void DocumentController::addDocument(const std::shared_ptr<Document> &document)
{
    if (!document || m_documents.contains(document))
        return;
    document->setDocumentController(this);
    m_documents.append(document);
}

void DocumentController::removeDocument(Document *document)
{
    for (qsizetype i = 0; i < m_documents.size(); ++i) {
        if (m_documents.at(i).get() == document) {
            const std::shared_ptr<Document> removed = m_documents.takeAt(i);
            removed->setDocumentController(nullptr);
            return;
        }
    }
}

void DocumentController::scheduleRemoval(Document *document)
{
    QTimer::singleShot(0, this, [this, document] { removeDocument(document); });
}

void DocumentController::openDocumentWithContentsOfURL(const QString &path, bool display,
                                                       const OpenCompletion &completion)
{
    // What a save cut off by a crash left beside this folder's maps goes now.
    SaveJournal::removeLeftovers(QFileInfo(path).absolutePath());
    if (Document *open = documentForURL(path)) {
        if (display)
            open->showWindows();
        if (completion)
            completion(open, true, Error());
        return;
    }
    Error error;
    const std::shared_ptr<Document> document = makeDocumentWithContentsOfURL(path, &error);
    if (!document) {
        if (completion)
            completion(nullptr, false, error);
        return;
    }
    addDocument(document);
    if (display)
        document->showWindows();
    if (completion)
        completion(document.get(), false, Error());
}

std::shared_ptr<Document> DocumentController::makeDocumentWithContentsOfURL(const QString &path,
                                                                            Error *error)
{
    auto document = std::make_shared<MapDocument>();
    document->setDocumentController(this);
    if (!document->readFromURL(path, error))
        return nullptr;
    return document;
}

Document *DocumentController::openUntitledDocument(bool display)
{
    auto document = std::make_shared<MapDocument>();
    document->makeUntitledMap();
    addDocument(document);
    if (display)
        document->showWindows();
    return document.get();
}

QStringList DocumentController::defaultOpenTypes() const
{
    return {QStringLiteral("ovmx"), QStringLiteral("opml"), QStringLiteral("mm"),
            QStringLiteral("txt")};
}

QStringList DocumentController::runModalOpenPanel(FilePanelRequest &panel, const QStringList &types)
{
    QStringList patterns;
    for (const QString &type : types) {
        // Type identifiers (with a dot) have no file pattern of their own.
        if (!type.contains(QLatin1Char('.')))
            patterns.append(QStringLiteral("*.") + type);
    }
    // A panel for something other than maps names its files itself.
    if (panel.nameFilters.isEmpty())
        panel.nameFilters = {localizedFormat(QStringLiteral("open_panel_documents_filter"),
                                             {patterns.join(QLatin1Char(' '))})};
    QWidget *parent = QApplication::activeWindow();
    return FilePanelPresenter::presenter()->runPanel(panel, parent);
}

void DocumentController::presentError(const Error &error)
{
    // A cancelled operation (the user said no, or the work went elsewhere) is no error to show.
    if (error.isNull()
        || (error.domain() == QLatin1String("NSCocoaErrorDomain") && error.code() == 3072))
        return;
    AlertRequest alert;
    alert.style = AlertRequest::Critical;
    alert.messageText = error.localizedDescription();
    // An error made without a reason repeats its description there: shown once.
    if (error.localizedFailureReason() != alert.messageText)
        alert.informativeText = error.localizedFailureReason();
    runErrorAlert(alert);
}

void DocumentController::runErrorAlert(const AlertRequest &alert)
{
    if (m_errorAlertsWait) {
        AlertPresenter::presenter()->runAlert(alert, QApplication::activeWindow());
        return;
    }
    // Over a dialog that waits (the start panel), as its own: else it could not be dismissed
    // before the dialog ends.
    QWidget *modal = QApplication::activeModalWidget();
    AlertPresenter::presenter()->showAlert(alert, modal ? modal : QApplication::activeWindow());
}

namespace {

bool always(DocumentController &)
{
    return true;
}

void terminate(DocumentController &controller, QObject *)
{
    controller.terminate();
}

const DocumentControllerCommand documentControllerRows[] = {
    {Action::newDocument,
     &DocumentController::newDocument,
     {},
     always,
     {.key = "action_new_mindmap", .shortcut = "Ctrl+N", .shortKey = "mindmap_mindmap"}},
    {Action::openDocument,
     &DocumentController::openDocument,
     {},
     always,
     {.key = "action_open", .shortcut = "Ctrl+O", .ellipsis = true}},
    {Action::terminate, {}, terminate, always, {.key = "menu_quit_orvella", .shortcut = "Ctrl+Q"}},
};

} // namespace

const CommandTable<DocumentControllerCommand> &DocumentController::commands()
{
    static const CommandTable<DocumentControllerCommand> table(documentControllerRows);
    return table;
}

namespace {

// The main menu is built before the controller starts: the titles are there from the start.
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<DocumentControllerCommand>, DocumentController::commands>);

} // namespace

bool DocumentController::respondsToAction(CommandId selector) const
{
    return commands().find(selector) != nullptr;
}

void DocumentController::performAction(CommandId selector, QObject *sender)
{
    if (const DocumentControllerCommand *command = commands().find(selector))
        command->perform(*this, sender);
}

bool DocumentController::validateUserInterfaceItem(const UIValidator &item, QAction *menuItem)
{
    Q_UNUSED(menuItem);
    if (const DocumentControllerCommand *command = commands().find(item.command()))
        return command->validate(*this);
    // What the window styles answer and do not validate themselves.
    return respondsToAction(item.command());
}

void DocumentController::terminate()
{
    if (applicationShouldTerminate())
        QApplication::quit();
}

void DocumentController::newDocument()
{
    openUntitledDocument(true);
}

void DocumentController::openDocument()
{
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::OpenFiles;
    panel.title = localized("action_open");
    // Beside the map in front, where its neighbours are.
    if (auto *editor = dynamic_cast<EditorDocument *>(currentDocument()))
        panel.directory = editor->mapFolder();
    const QStringList paths = runModalOpenPanel(panel, defaultOpenTypes());
    for (const QString &path : paths) {
        openDocumentWithContentsOfURL(path, true, [this](Document *, bool, const Error &error) {
            if (!error.isNull())
                presentError(error);
        });
    }
}
