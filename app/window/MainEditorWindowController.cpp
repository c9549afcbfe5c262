/*
 * Joins the explorer sidebar, link handling and the favourites command to the editor window. A
 * link clicked in the editor arrives as a notification, is expanded by the open map's storage and
 * then opens a map or a document. New links go the other way: a picker returns a path, which the
 * storage makes relative before the map stores it. Commands are looked up in this class's own
 * table first and fall through to the base class.
 */
#include "app/window/MainEditorWindowController.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/MindMapViewer.h"
#include "app/explorer/ExplorerBrowserController.h"
#include "app/explorer/ExplorerViewController.h"
#include "app/kit/ActionNames.h"
#include "app/kit/UIValidator.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

QWidget *MainEditorWindowController::instantiateExplorerViewController()
{
    // Created on the first call and handed out again afterwards, so the window has one explorer at
    // most.
    if (!m_explorer)
        m_explorer = new ExplorerViewController;
    return m_explorer;
}

void MainEditorWindowController::windowDidLoad()
{
    EditorWindowController::windowDidLoad();
    // The explorer hears of the finished setup only if it was created by now, after the base class
    // has done its part.
    if (m_explorer)
        m_explorer->setupCompletedInWindow(this);
    if (MindMapEditor *editor = mindMapEditor()) {
        NotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(MindMapViewHandleLinkClickedNotification), editor,
            [this](const Notification &notification) { handleLinkClicked(notification.userInfo); });
    }
    setWindowTitle(windowTitleForDocumentDisplayName(QString()));
}

QString MainEditorWindowController::windowTitleForDocumentDisplayName(const QString &)
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

void MainEditorWindowController::handleLinkClicked(const QVariantMap &info)
{
    EditorWindowDocument *document = editorDocument();
    MindMapStorage *storage = document ? document->currentStorage() : nullptr;
    if (!storage)
        return;
    const QString link = info.value(QStringLiteral("linkInfo")).toString();
    // Expanded before the switch since both kinds of link use the path; a document link also
    // passes on the link as it was written.
    const QString path = storage->expandCloudLink(link);
    const QString element = info.value(QStringLiteral("linkElement")).toString();
    switch (info.value(QStringLiteral("linkType")).toInt()) {
    case DiagramLink::LinkTypeCloudMap:
        document->openLinkedMap(path, element);
        break;
    case DiagramLink::LinkTypeCloudDocument:
        openDocumentLink(link, path);
        break;
    default:
        break;
    }
}

void MainEditorWindowController::addFileLink(bool mapLink)
{
    EditorWindowDocument *document = editorDocument();
    if (!document)
        return;
    // Comes before the storage and the selection are read, so that both are taken as this call
    // leaves them.
    document->commitModelessEditors();
    MindMapStorage *storage = document->currentStorage();
    if (!storage)
        return;
    MindMap *map = mindMap();
    map->forceSingleSelection();
    MindMapNode *node = map->selectedNode();
    if (!node)
        return;
    std::shared_ptr<MindMapProvider> provider;
    // The storage gives a bare provider pointer while the picker takes a shared one, so the
    // registered owner is found by address. A provider that is not registered opens no picker.
    for (const std::shared_ptr<MindMapProvider> &candidate :
         MindMapProviders::instance().providers()) {
        if (candidate.get() == storage->provider())
            provider = candidate;
    }
    if (!provider)
        return;
    // Weak references, so an open picker keeps neither the topic nor the window alive.
    const std::weak_ptr<MindMapElement> topic = node->shared_from_this();
    const QPointer<MainEditorWindowController> self(this);
    auto answer = [self, topic](const QString &chosen) {
        if (chosen.isEmpty() || !self)
            return;
        EditorWindowDocument *current = self->editorDocument();
        MindMapStorage *open = current ? current->currentStorage() : nullptr;
        const std::shared_ptr<MindMapElement> still = topic.lock();
        // The picker is modeless: the user may have moved on meanwhile.
        if (!open || !still || still.get() != self->mindMap()->selectedNode())
            return;
        // The link goes to whatever topic is selected now, which is why the check above insists on
        // the topic the picker was opened for. The storage is also fetched afresh, not kept from
        // that time.
        self->mindMap()->linkToFileURL(QString(), open->makeCloudLinkRelative(chosen), QString());
    };
    if (mapLink)
        ExplorerBrowserController::selectMindMapHyperLink(provider, QString(), answer);
    else
        ExplorerBrowserController::selectCloudDocLink(provider, QString(), answer);
}

namespace {

bool hasFavoritesPage(MainEditorWindowController &window)
{
    return window.explorer() && window.explorer()->favoritesPage();
}

void openFavorites(MainEditorWindowController &window, QObject *)
{
    // Showing comes first, as the explorer may not exist until then; the pointer is read again
    // afterwards.
    window.showMindMapExplorer();
    if (window.explorer())
        window.explorer()->openFavorites();
}

const MainWindowCommand mainWindowRows[] = {
    {Action::openFavorites, {}, openFavorites, hasFavoritesPage},
};

} // namespace

const CommandTable<MainWindowCommand> &MainEditorWindowController::commands()
{
    // Built once on first use and shared by all windows, so the command functions receive their
    // window as an argument.
    static const CommandTable<MainWindowCommand> table(mainWindowRows);
    return table;
}

bool MainEditorWindowController::respondsToAction(CommandId selector) const
{
    return commands().find(selector) || EditorWindowController::respondsToAction(selector);
}

void MainEditorWindowController::performAction(CommandId selector, QObject *sender)
{
    if (const MainWindowCommand *command = commands().find(selector)) {
        command->perform(*this, sender);
        return;
    }
    // The base class toggles the sidebar first, so the visibility tested below is the new state:
    // showing it moves the focus, hiding it does not.
    EditorWindowController::performAction(selector, sender);
    // The explorer that shows takes the keys.
    if (selector == Action::toggleMindMapExplorer && m_explorer && isExplorerVisible())
        m_explorer->setDefaultFocus();
}

bool MainEditorWindowController::validateUserInterfaceItem(const UIValidator &item,
                                                           QAction *menuItem)
{
    if (const MainWindowCommand *command = commands().find(item.command()))
        return command->validate(*this);
    return EditorWindowController::validateUserInterfaceItem(item, menuItem);
}

void MainEditorWindowController::windowWillClose()
{
    // The explorer is told before the base class closes down, and the notification goes out last,
    // when both have finished.
    if (m_explorer)
        m_explorer->windowWillClose();
    EditorWindowController::windowWillClose();
    // The one-window style ends with its window.
    NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(MainWindowWillCloseNotification), this);
}
