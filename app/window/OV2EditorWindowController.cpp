/*
 * Adds to the map window a reminder to save a map that has no file yet, and the following and
 * making of links to files. The reminder is a timer started when the window loads; each run asks
 * or shows a banner, then starts the timer again while the map still has no file. Link clicks
 * arrive as notifications from the window's own editor and lead to a topic in this map, to another
 * map or to a document. Both link paths need the map's own file and do nothing further without it.
 */
#include "app/window/OV2EditorWindowController.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/MindMapViewer.h"
#include "app/kit/Presenters.h"
#include "app/window/MapTabWindow.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcMultiWindow, "orvella.window")

OV2EditorWindowController::OV2EditorWindowController(EditorWindowDocument *document,
                                                     QMenu *mainMenu, Clock *clock)
    : EditorWindowController(document, mainMenu, clock)
    , m_unsavedReminderTimer(clock)
{ }

OV2EditorWindowController::~OV2EditorWindowController()
{
    m_unsavedReminderTimer.stop();
}

void OV2EditorWindowController::windowDidLoad()
{
    EditorWindowController::windowDidLoad();
    EditorWindowDocument *document = editorDocument();
    // A file shown for reading keeps the room for the map.
    if (document && document->isInViewingMode())
        hideInspectorPanel(nullptr);
    // Naming the editor as the sender keeps out clicks made in other map windows, which post the
    // same notification.
    if (MindMapEditor *editor = mindMapEditor()) {
        NotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(MindMapViewHandleLinkClickedNotification), editor,
            [this](const Notification &notification) { handleLinkClicked(notification.userInfo); });
    }
    // A map that has never been saved reminds its user to save it.
    if (document && document->documentFilePath().isEmpty())
        m_unsavedReminderTimer.start(UnsavedReminderDelay, [this] { checkUnsavedData(); });
}

void OV2EditorWindowController::windowWillClose()
{
    EditorWindowController::windowWillClose();
    // A closed window can live on for a while before it is released, and must not ask about saving
    // in that time.
    m_unsavedReminderTimer.stop();
}

void OV2EditorWindowController::checkUnsavedData()
{
    EditorWindowDocument *document = editorDocument();
    // The map may have been saved since the timer was started; returning here ends the reminders.
    if (!document || !document->documentFilePath().isEmpty())
        return;
    if (document->canAutoSave()) {
        // The map that asks is the one in view.
        if (MapTabWindow *tabs = MapTabWindow::holding(this))
            tabs->setCurrentTab(this);
        AlertRequest alert;
        alert.style = AlertRequest::Informational;
        alert.messageText = localized("action_save_document");
        alert.informativeText = localized("message_save_to_avoid_data_loss");
        // The order of the buttons sets the answer's number: 0 saves, 1 dismisses, and Escape
        // counts as 1.
        alert.buttons = {localized("action_save_document"), localized("action_dismiss_no_thanks")};
        alert.escapeButton = 1;
        alert.suppressionText = localized("message_option_dont_show_again");
        const AlertAnswer answer = AlertPresenter::presenter()->runAlert(alert, this);
        if (answer.button == 0)
            document->saveDocument();
        // The request not to be asked again works by leaving the timer unstarted, so it lasts for
        // this window only. A save chosen together with it has already been carried out.
        if (answer.suppressed)
            return;
    } else {
        // Never interrupt an edit: a banner says the same.
        FeedbackCenter::feedbackCenter().showEditorNotification(
            localized("action_save_document"), localized("message_save_to_avoid_data_loss"), 1);
    }
    // The path is read again because a save may have been declined or abandoned; only a map still
    // without a file is asked about again.
    if (document->documentFilePath().isEmpty())
        m_unsavedReminderTimer.start(UnsavedReminderRepeat, [this] { checkUnsavedData(); });
}

void OV2EditorWindowController::showLinkingRequiresFileNameMessage()
{
    FeedbackCenter::feedbackCenter().showEditorMessage(
        localized("message_linking_requires_filename"), 2);
}

void OV2EditorWindowController::handleLinkClicked(const QVariantMap &info)
{
    EditorWindowDocument *document = editorDocument();
    MindMapStorage *storage = document ? document->currentStorage() : nullptr;
    const QString ownFile = document ? document->documentFilePath() : QString();
    if (ownFile.isEmpty() || !storage)
        return;
    const QString link = info.value(QStringLiteral("linkInfo")).toString();
    const QString path = storage->expandCloudLink(link);
    const QString element = info.value(QStringLiteral("linkElement")).toString();
    switch (info.value(QStringLiteral("linkType")).toInt()) {
    case DiagramLink::LinkTypeCloudDocument:
        // Document links are handed over with both the link as stored and its expanded path,
        // before the check for an empty path, which applies to map links alone.
        openDocumentLink(link, path);
        return;
    case DiagramLink::LinkTypeCloudMap:
        break;
    default:
        return;
    }
    if (path.isEmpty())
        return;
    // Both sides are made absolute and cleaned, so "/maps/sub/../a" matches "/maps/a". The
    // comparison is of text; symbolic links are not resolved.
    if (QDir::cleanPath(QFileInfo(path).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(ownFile).absoluteFilePath())) {
        MindMapNode *node = mindMap()->nodeWithGuid(element);
        if (!node)
            return;
        // The state has to be recorded before the view moves to the linked topic, or the place the
        // user came from would be lost.
        document->pushCurrentState();
        showLinkedTopic(mindMap(), node);
        return;
    }
    document->openLinkedMap(path, element);
}

void OV2EditorWindowController::addFileLink(bool mapLink)
{
    EditorWindowDocument *document = editorDocument();
    if (!document)
        return;
    // Open text edits end first, so that their changes are in the map before its topic is picked
    // and its file path read.
    document->commitModelessEditors();
    // A link relative to this map needs the map's own file.
    const QString ownFile = document->documentFilePath();
    if (ownFile.isEmpty()) {
        showLinkingRequiresFileNameMessage();
        return;
    }
    MindMap *map = mindMap();
    map->forceSingleSelection();
    MindMapNode *node = map->selectedNode();
    if (!node)
        return;
    // The topic can be deleted while the file panel is open. A weak pointer does not keep it
    // alive, and tells afterwards whether it still exists.
    const std::weak_ptr<MindMapElement> topic = node->shared_from_this();
    FilePanelRequest request;
    request.mode = FilePanelRequest::OpenFile;
    request.title = localized(mapLink ? "hyperlink_link_mindmap" : "action_link_to_document");
    request.directory = QFileInfo(ownFile).absolutePath();
    if (mapLink)
        request.nameFilters = {localized("save_panel_mindmap_filter")};
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(request, this);
    if (chosen.isEmpty())
        return;
    // Fetched only after the panel has closed, since the storage may have changed in the meantime.
    MindMapStorage *storage = document->currentStorage();
    const std::shared_ptr<MindMapElement> still = topic.lock();
    // The link goes to the map's current selection, so the topic must both exist and still be the
    // selected one; otherwise the chosen file is dropped and only logged.
    if (!storage || !still || still.get() != map->selectedNode()) {
        qCInfo(lcMultiWindow, "%s detected change in source map or node",
               mapLink ? "AddDiagramLink" : "addCloudDocumentLink");
        return;
    }
    const QString path = QFileInfo(chosen.constFirst()).absoluteFilePath();
    // The file is passed in two forms, as an absolute URL and as a path relative to the map's
    // storage.
    map->linkToFileURL(QUrl::fromLocalFile(path).toString(), storage->makeCloudLinkRelative(path),
                       QString());
}
