/*
 * Runs the window style in which one window shows one map at a time, each map being a file or
 * lying in an explorer folder. The launch step creates the single editor document, and paths
 * opened later are either handed to it or first converted to a native file beside the source and
 * then handed to it. The ids of the shown map are kept in the user defaults so that the next
 * launch can reopen it. Closing the window and quitting share one shutdown path that commits,
 * flushes pending writes and stores those ids, guarded by a flag so that it runs once.
 */
#include "app/shell/SingleWindowDocController.h"

#include "core/support/SaveJournal.h"

#include "app/editor/MindMapEditor.h"
#include "app/explorer/DirectoryExplorer.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/Presenters.h"
#include "app/shell/KDUndoManager.h"
#include "app/shell/MapViewFactory.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OVAppCreator.h"
#include "app/shell/OrvellaDocument.h"
#include "app/shell/RecoveryOffer.h"
#include "app/shell/SingleWindowEditorDocument.h"
#include "app/storage/DirectoryProvider.h"
#include "app/storage/DocumentServices.h"
#include "app/storage/DocumentsStorage.h"
#include "app/storage/ExternalDocument.h"
#include "app/storage/SafeFileWriter.h"
#include "app/window/NotificationViewController.h"
#include "app/window/RecentHistoryList.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/MindMapStorage.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/DataUtils.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>

// The two reopen keys are a pair: they are written and removed together, and the launch ignores
// one without the other. A native file handed over during the launch is also passed on through
// them.
const QString SingleWindowDocController::ReopenProviderKey
    = QStringLiteral("docctrl.reopen.provider.id");
const QString SingleWindowDocController::ReopenMindMapKey
    = QStringLiteral("docctrl.reopen.mindmap.id");

namespace {

// Held without the dot, because it is compared with QFileInfo::suffix(), which has none; code that
// builds a file name adds the dot itself.
const QString NativeExtension = QStringLiteral("ovmx");
// Seconds a template file may take to read.
constexpr double TemplateReadTimeLimit = 30.0;

// The folder of the open map when its id is a file path, else empty.
QString folderOfStorage(const MindMapStorage *storage)
{
    // Not every provider's id need be a path. An empty result tells the callers that no folder is
    // known, and they then leave the panel's directory alone or empty.
    if (!storage || !QDir::isAbsolutePath(storage->id()))
        return QString();
    return QFileInfo(storage->id()).absolutePath();
}

} // namespace

// Brings up what must exist before any file is handed over: the provider for files, the navigation
// history and the observers. m_documentServices is set only when this controller brought up the
// services itself; mindMapIdForPath() then takes its ids from them, and the destructor resets
// them.
SingleWindowDocController::SingleWindowDocController()
{
    UserDefaults::standardUserDefaults().registerDefaults(
        {{QStringLiteral("autoSaveMindMaps"), true}});
    // Native files opened by path go through the recent documents, whose provider has type 0;
    // tests may bring their own provider.
    if (!MindMapProviders::instance().getProviderByType(MindMapProvider::Files))
        m_documentServices = &DocumentServices::instance();
    const QString historyPath = RecentHistoryList::historyFilePath();
    if (!historyPath.isEmpty())
        RecentHistoryList::instance().loadNavigationHistory(historyPath);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("MainWindowWillCloseNotification"), nullptr,
                       [this](const Notification &) { mainWindowWillClose(); });
    center.addObserver(this, QStringLiteral("AfterChangingMindMapNotification"), nullptr,
                       [this](const Notification &n) { currentMindMapChanged(n.object); });
    // The folder explorer's New makes the map in the folder it shows.
    DirectoryExplorer::setNewDocumentHandler(
        [this](const QString &folder) { newDocumentInFolder(folder); });
}

// The observer, the explorer's handler and the timers all call back into this object, so they are
// cut off before anything else goes. Documents are then removed one by one through
// removeDocument(), which for the editor document runs the whole shutdown. The services are reset
// last, since that shutdown still flushes writes and terminates the providers.
SingleWindowDocController::~SingleWindowDocController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    DirectoryExplorer::setNewDocumentHandler({});
    m_adsTimer.stop();
    m_strayTimer.stop();
    m_strayDocuments.clear();
    while (!documents().isEmpty())
        removeDocument(documents().last().get());
    m_singleton.reset();
    if (m_documentServices)
        DocumentServices::resetInstance();
}

void SingleWindowDocController::registerWindowStyle()
{
    OVAppCreator::setControllerFactory(true, [] {
        return std::unique_ptr<OVDocumentController>(new SingleWindowDocController());
    });
}

// The clock is also remembered, because the editor document may not exist yet:
// verifySingletonDocumentVisible() hands it to the one it creates later.
void SingleWindowDocController::setEditorClock(Clock *clock)
{
    m_clock = clock;
    m_strayTimer.setClock(clock);
    m_adsTimer.setClock(clock);
    if (m_singleton)
        m_singleton->setClock(clock);
}

// Returns the one editor document, creating it on the first call. It is addDocument() that sets
// m_singleton, so the registration must come before the return. `show` counts only on creation: an
// existing document is returned as it is, and a hidden window stays hidden.
SingleWindowEditorDocument *SingleWindowDocController::verifySingletonDocumentVisible(bool show)
{
    if (m_singleton)
        return m_singleton.get();
    auto document = std::make_shared<SingleWindowEditorDocument>();
    if (m_clock)
        document->setClock(m_clock);
    document->setNewMapHandler(&SingleWindowDocController::createNewMindMapWithData);
    addDocument(document);
    document->makeWindowControllers();
    if (QMainWindow *window = document->window()) {
        if (show) {
            window->show();
        } else if (QLayout *layout = window->layout()) {
            // Laid out at its size, so that a map read before it shows is placed in its view.
            window->ensurePolished();
            layout->activate();
        }
    }
    return m_singleton.get();
}

// The editor document must exist before the pending paths are opened, because
// openDocumentWithContentsOfURL() queues a path again as long as m_singleton is null. The map to
// reopen is asked for first and the pending imports follow, so a file handed over at launch comes
// after the map of the last run.
void SingleWindowDocController::postApplicationDidFinishLaunching()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString providerId = defaults.stringForKey(ReopenProviderKey);
    const QString mindMapId = defaults.stringForKey(ReopenMindMapKey);
    const bool reopening = !providerId.isEmpty() && !mindMapId.isEmpty();
    const QStringList pending = std::exchange(m_pendingLaunchOpens, {});
    // The window shows with the map the launch reopens or imports: a big map's read or
    // conversion would otherwise keep an empty window on screen that cannot paint.
    const bool awaitsMap = reopening || !pending.isEmpty();
    SingleWindowEditorDocument *document = verifySingletonDocumentVisible(!awaitsMap);
    m_windowAwaitsLaunch = awaitsMap;
    if (document && reopening)
        document->asyncOpenMindMap(providerId, mindMapId, QVariant());
    for (const QString &path : pending)
        openDocumentWithContentsOfURL(path, true, {});
    showWindowAfterLaunch();
    // Edits an earlier run could not save are offered over the window. Every map of this style
    // is a file: a copy is saved where the user says and opens from there.
    RecoveryOffer::Actions actions;
    actions.saved = [](const QString &path) {
        asyncOpenMindMap(path);
    };
    RecoveryOffer::offerLeftovers(actions, document ? document->window() : nullptr);
}

// Works once per launch: the exchange clears the flag, so whichever comes first, an error or the
// end of the launch step, shows the window and later calls do nothing. Before the launch step has
// set the flag it does nothing either.
void SingleWindowDocController::showWindowAfterLaunch()
{
    if (!std::exchange(m_windowAwaitsLaunch, false) || !m_singleton)
        return;
    if (QMainWindow *window = m_singleton->window(); window && !window->isVisible())
        window->show();
}

void SingleWindowDocController::presentError(const Error &error)
{
    // A map the launch could not read is told about over the window.
    if (!error.isNull())
        showWindowAfterLaunch();
    OVDocumentController::presentError(error);
}

// A false answer from the document's save keeps the application running. Once the shutdown has
// run, or without a document, there is nothing left to ask about.
bool SingleWindowDocController::applicationShouldTerminate()
{
    return m_singletonTerminated || !m_singleton || m_singleton->saveBeforeClosing();
}

// The commit comes first because it only queues the write; terminateSingletonDocument() then
// flushes it. If closing the window has already run the shutdown, the second call returns at once.
void SingleWindowDocController::preApplicationWillTerminate()
{
    commitMainEditor();
    terminateSingletonDocument();
}

// Questions are silenced before the edits are kept, so that nothing done from here on can stop and
// wait for an answer. The edits are kept before the base class goes on with terminating.
void SingleWindowDocController::terminateWithoutQuestions()
{
    // Also an alert or a panel open at this moment answers as dismissed once the loop ends.
    AlertPresenter::setQuestionsSilenced(true);
    if (m_singleton)
        m_singleton->keepEditsWithoutQuestions();
    OVDocumentController::terminateWithoutQuestions();
}

// With a modal dialog open, or after the shutdown, the window must be neither created nor raised,
// so the base class decides. Otherwise the document is made if need be and its window brought
// forward.
void SingleWindowDocController::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (QApplication::activeModalWidget() || m_singletonTerminated) {
        OVDocumentController::applicationShouldHandleReopen(hasVisibleWindows);
        return;
    }
    bringForward(verifySingletonDocumentVisible());
}

void SingleWindowDocController::commitMainEditor()
{
    if (m_singleton)
        m_singleton->commitEditor();
}

void SingleWindowDocController::mainWindowWillClose()
{
    closePreferencesPanel();
    commitMainEditor();
    terminateSingletonDocument();
}

// The notification is observed for every sender, so changes in other documents are filtered out
// here. The ids are stored before the check for an open map: when the map was closed there is no
// storage, and the stored pair must be removed, or the next launch would reopen a map that was
// closed.
void SingleWindowDocController::currentMindMapChanged(const void *object)
{
    if (!m_singleton || object != m_singleton.get())
        return;
    storeReopenIds();
    if (!m_singleton->currentStorage())
        return;
    m_adsTimer.start(1.0, [this] { checkScheduledAds(); });
    const QString path = m_singleton->documentFilePath();
    // Only a path that exists as a regular file goes into the recent documents; a map without a
    // file leaves the list as it was.
    if (QFileInfo(path).isFile())
        MultiWindowDocController::noteNewRecentDocumentURL(path);
}

QStringList SingleWindowDocController::recentDocumentPaths() const
{
    return MultiWindowDocController::existingRecentDocumentURLs();
}

void SingleWindowDocController::clearRecentDocuments()
{
    MultiWindowDocController::clearRecentDocumentURLs();
}

// The order matters. The flag goes up first, so that changes caused by the shutdown itself can no
// longer alter the reopen ids through storeReopenIds(). Pending writes are flushed while the
// providers still run, and the providers are terminated last. The ids are written by
// writeReopenIds() directly, because the guarded call would now do nothing.
void SingleWindowDocController::terminateSingletonDocument()
{
    if (m_singletonTerminated)
        return;
    m_singletonTerminated = true;
    for (const std::shared_ptr<Document> &document : documents()) {
        if (auto *editor = dynamic_cast<SingleWindowEditorDocument *>(document.get()))
            editor->setTerminated();
    }
    // Commits are written on the next turn of the event loop, which may not come: the recent
    // files' and the sidebar folders' maps alike.
    DocumentsStorage::flushPendingWrites();
    ExternalDocument::flushPendingSaves();
    const QString historyPath = RecentHistoryList::historyFilePath();
    if (!historyPath.isEmpty())
        RecentHistoryList::instance().saveNavigationHistory(historyPath);
    writeReopenIds();
    closeStrayDocuments();
    for (const std::shared_ptr<MindMapProvider> &provider :
         MindMapProviders::instance().providers())
        provider->terminate();
}

// For changes during the run. After the shutdown has begun the stored ids are final, so a map that
// closes late cannot remove them.
void SingleWindowDocController::storeReopenIds()
{
    if (!m_singletonTerminated)
        writeReopenIds();
}

// Writes the ids of the open map, or removes both when no map is open. Without the editor document
// it leaves the defaults alone, which keeps a pair written for the launch step.
void SingleWindowDocController::writeReopenIds()
{
    if (!m_singleton)
        return;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (MindMapStorage *storage = m_singleton->currentStorage()) {
        defaults.setString(storage->providerId(), ReopenProviderKey);
        defaults.setString(storage->id(), ReopenMindMapKey);
    } else {
        defaults.removeObjectForKey(ReopenProviderKey);
        defaults.removeObjectForKey(ReopenMindMapKey);
    }
}

// The first editor document to arrive becomes the singleton; it is set before the base class
// registers it. Other kinds of document are only held in m_strayDocuments, which keeps them alive
// until the timer closes them.
void SingleWindowDocController::addDocument(const std::shared_ptr<Document> &document)
{
    if (!document)
        return;
    if (auto editor = std::dynamic_pointer_cast<SingleWindowEditorDocument>(document)) {
        if (!m_singleton)
            m_singleton = editor;
        OVDocumentController::addDocument(document);
        return;
    }
    // Other documents have no place in this style: they are closed shortly, never registered.
    m_strayDocuments.append(document);
    m_strayTimer.start(StrayDocumentDelay, [this] { closeStrayDocuments(); });
}

void SingleWindowDocController::removeDocument(Document *document)
{
    // m_singleton must still be set while the shutdown runs, since the commit and the reopen ids
    // are taken from it. It is dropped afterwards, and the base class takes the document off its
    // list last.
    if (m_singleton && document == m_singleton.get()) {
        // Closing the one window ends the editor run: what it showed must reopen next time.
        mainWindowWillClose();
        m_singleton.reset();
    }
    OVDocumentController::removeDocument(document);
}

// The list is emptied before the first close, so a call that arrives while documents are closing
// finds nothing to close twice. Changes and undo steps are cleared first, so that an editor
// document has no unsaved change left when it closes.
void SingleWindowDocController::closeStrayDocuments()
{
    m_strayTimer.stop();
    const QList<std::shared_ptr<Document>> strays = std::exchange(m_strayDocuments, {});
    for (const std::shared_ptr<Document> &document : strays) {
        if (auto *editor = dynamic_cast<EditorDocument *>(document.get())) {
            editor->updateChangeCount(ChangeCleared);
            editor->undoManager()->removeAllActions();
        }
        document->close();
    }
}

// This style has no untitled documents: a new map gets its file through newDocument() before it is
// shown. Callers must expect null.
Document *SingleWindowDocController::openUntitledDocument(bool display)
{
    Q_UNUSED(display);
    return nullptr;
}

void SingleWindowDocController::openDocumentWithContentsOfURL(const QString &path, bool display,
                                                              const OpenCompletion &completion)
{
    // What a save cut off by a crash left beside this folder's maps goes now.
    SaveJournal::removeLeftovers(QFileInfo(path).absolutePath());
    Q_UNUSED(display);
    const QFileInfo info(path);
    // The completion is optional; the launch step passes none. Where the work is handed on or done
    // elsewhere, it gets no document and the cancelled error, as after an import, which presents
    // its own errors and opens its own result.
    const auto finish = [&](Document *document, bool wasOpen, const Error &error) {
        if (completion)
            completion(document, wasOpen, error);
    };
    if (!m_singleton) {
        // Handed over while launching: the launch step opens it.
        MindMapProvider *provider
            = MindMapProviders::instance().getProviderByType(MindMapProvider::Files);
        // A native file replaces the reopen pair, so the launch step shows it instead of the map
        // of the last run. A file of another type cannot be reopened by id; it needs a conversion,
        // and its path waits in m_pendingLaunchOpens.
        if (info.suffix() == NativeExtension && provider) {
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            defaults.setString(provider->id(), ReopenProviderKey);
            defaults.setString(mindMapIdForPath(info.absoluteFilePath()), ReopenMindMapKey);
        } else if (info.suffix() != NativeExtension) {
            m_pendingLaunchOpens.append(info.absoluteFilePath());
        }
        finish(nullptr, false, userCancelledError());
        return;
    }
    const QString typeName = OrvellaDocument::typeForContentsOfURL(path);
    if (typeName.isNull()) {
        // A named pipe or a device has no type: say what it is instead.
        const QString reason = regularFileProblem(path).isEmpty()
            ? info.fileName()
            : localized("error_not_a_regular_file");
        finish(nullptr, false,
               OrvellaErrorWithDetails(1, localized("error_cannot_open_document"), reason));
        return;
    }
    if (info.suffix() == QLatin1String("ov2store")
        || OrvellaDocument::typeConformsTo(typeName,
                                           QStringLiteral("com.brindlecraft.orvella.ov2store"))) {
        importLocalStore(path);
        finish(nullptr, false, userCancelledError());
        return;
    }
    const qint32 format = MultiWindowDocController::detectFormat(path, typeName);
    if (Error refusal; !MultiWindowDocController::mayHoldFormat(path, format, &refusal)) {
        finish(nullptr, false, refusal);
        return;
    }
    // Formats 3 to 7 are converted to a new native file, while 1 and 2 open in place. A file of
    // format 4 thus goes to importDocument() and stays as it is; one of format 2 is handed to the
    // editor itself, which is why the completion gets the singleton as already open. Other numbers
    // end in the unsupported file error.
    if (format >= 3 && format <= 7) {
        importDocument(path, format);
        finish(nullptr, false, userCancelledError());
        return;
    }
    if (format == 1 || format == 2) {
        asyncOpenMindMap(info.absoluteFilePath());
        finish(m_singleton.get(), true, Error());
        return;
    }
    finish(nullptr, false, MultiWindowDocController::unsupportedFileError(path));
}

// The id is whatever the recent documents assign to the path, so it need not be the path itself.
// With a provider that was there before this controller, the absolute path serves as the id.
QString SingleWindowDocController::mindMapIdForPath(const QString &path) const
{
    // The recent documents list every file opened by path.
    if (m_documentServices)
        return m_documentServices->openURL(path);
    return QFileInfo(path).absoluteFilePath();
}

// Null when the shared controller is of another class or does not exist; the static functions that
// use it have to check.
SingleWindowDocController *SingleWindowDocController::sharedSingleWindowController()
{
    return qobject_cast<SingleWindowDocController *>(sharedDocumentController());
}

// Opens a path in the one editor. It returns without a message when there is no controller of this
// style, no editor document, an empty path or no provider for files.
void SingleWindowDocController::asyncOpenMindMap(const QString &path, const QVariant &info)
{
    NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("CancelExplorerSearchFilter"));
    SingleWindowDocController *controller = sharedSingleWindowController();
    if (!controller || !controller->m_singleton || path.isEmpty())
        return;
    // A map inside one of the explorer's folders opens as that folder's map, so that the
    // sidebar shows it where it lies.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    DirectoryProvider *folder = DirectoryProvider::directoryProviderForPath(absolute);
    // The slash keeps a sibling folder from matching: with the root /maps, the path /maps/a.ovmx
    // belongs to it, but /maps2/a.ovmx does not.
    if (folder && absolute.startsWith(QDir::cleanPath(folder->rootURL()) + QLatin1Char('/'))) {
        controller->m_singleton->asyncOpenMindMap(folder->id(), absolute, info);
        return;
    }
    MindMapProvider *provider
        = MindMapProviders::instance().getProviderByType(MindMapProvider::Files);
    if (!provider)
        return;
    controller->m_singleton->asyncOpenMindMap(provider->id(), controller->mindMapIdForPath(path),
                                              info);
}

// Converts a foreign file in steps: read the source, let importWithOwnWriter() take it if it can,
// else read it into a map, pack that as a native archive, write it beside the source and open the
// result. Every failure ends the import before the target is written or opened, and the source
// file is only read.
void SingleWindowDocController::importDocument(const QString &path, qint32 format)
{
    // What could not be read is said in words, as the other window style says it.
    const auto fail = [this, &path](const Error &cause) {
        const Error error = MultiWindowDocController::cannotOpenError(path, cause);
        if (!error.isNull() && error.code() != 3072)
            presentError(error);
    };
    const QByteArray source = ExternalDocument::readSourceData(path);
    if (source.isEmpty()) {
        fail(Error());
        return;
    }
    if (importWithOwnWriter(path, format, source))
        return;
    // Only formats 3, 4 and 6 can go through the general reader below. A file of format 5 or 7
    // that importWithOwnWriter() did not take ends here with the unsupported type error.
    if (format != 3 && format != 4 && format != 6) {
        fail(OrvellaErrorWithDetails(1, localized("error_type_not_supported"), QString()));
        return;
    }
    QByteArray document;
    {
        // The map and its image store live only in this block; just the serialized bytes go on to
        // the archive. Without a local image store the map gets the null store.
        std::shared_ptr<CustomImageStore> store = CustomImageStore::localImageStore();
        MindMap map(store ? store : CustomImageStore::nullImageStore());
        Error error;
        if (!map.readFromData(source, QString(), format, &error)) {
            fail(error);
            return;
        }
        document = map.dataOfType(1);
    }
    std::unique_ptr<OvmxArchiveWriter> writer
        = document.isEmpty() ? nullptr : OvmxArchiveWriter::createWithTempFile();
    QByteArray archive;
    if (writer) {
        writer->addMindMapDocumentData(document);
        archive = writer->getArchiveData();
    }
    if (archive.isEmpty()) {
        fail(Error());
        return;
    }
    const QFileInfo info(path);
    // completeBaseName() drops only the last suffix, so a source plan.v2.txt asks for plan.v2.ovmx
    // in the same folder.
    const QString target = uniqueFileName(
        info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + NativeExtension));
    // Written in one step: a failed import leaves no half-written file beside the source.
    Error error;
    if (!SafeFileWriter::writeData(archive, target, &error)) {
        presentError(error);
        return;
    }
    asyncOpenMindMap(target);
}

// A title that cleans to nothing falls back to the localized name for a new map; otherwise the
// proposal would be the bare suffix ".ovmx".
QString SingleWindowDocController::newMapFileName(const QString &title)
{
    // A file name, not a path: a "/" in the title must not propose a subfolder.
    const auto clean = [](const QString &text) {
        return stringWithSaneFileNameLength(
                   stringByRemovingInvalidFileNameCharsAllowSpaces(text, true))
            .trimmed();
    };
    QString name = clean(title);
    if (name.isEmpty())
        name = clean(localized("action_new_mindmap"));
    return name + QLatin1Char('.') + NativeExtension;
}

// Asks where the new map goes, writes `data` there and opens it in the editor. It is static
// because it also serves as the editor document's new map handler, so controller, editor and open
// map may each be missing. An empty `folder` proposes the open map's folder. Cancelling the panel
// leaves everything as it was.
void SingleWindowDocController::createNewMindMapWithData(const QByteArray &data,
                                                         const QString &folder,
                                                         const QString &title)
{
    SingleWindowDocController *controller = sharedSingleWindowController();
    SingleWindowEditorDocument *editor = controller ? controller->singletonDocument() : nullptr;
    MindMapStorage *storage = editor ? editor->currentStorage() : nullptr;
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::Save;
    panel.title = localized("action_new_mindmap");
    panel.directory = folder.isEmpty() ? folderOfStorage(storage) : folder;
    panel.fileName = newMapFileName(title);
    panel.nameFilters = {localized("save_panel_mindmap_filter")};
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(
        panel, editor ? editor->window() : QApplication::activeWindow());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    QString path = QFileInfo(chosen.first()).absoluteFilePath();
    // Another suffix is kept and the native one added: "trip.txt" becomes "trip.txt.ovmx". Without
    // it, opening by path would not take the file for a native one by its name.
    if (QFileInfo(path).suffix() != NativeExtension)
        path += QLatin1Char('.') + NativeExtension;
    // The new map takes the open one's place: an edit that cannot be written stops it before
    // any file is made.
    if (editor && !editor->saveBeforeClosing(SingleWindowEditorDocument::Leaving::Switch))
        return;
    // Replacing the open map's own file: it is committed and closed first, so that its later
    // commit cannot overwrite the new map.
    if (editor && storage && storage->id() == path) {
        editor->closeDocument();
        // A map that could not be written stays open, its file untouched.
        if (editor->currentStorage())
            return;
        // Its commit waits for the event loop: it lands now, before the new map.
        DocumentsStorage::flushPendingWrites();
    }
    Error error;
    if (!SafeFileWriter::writeData(data, path, &error)) {
        if (DocumentController *shared = sharedDocumentController())
            shared->presentError(error);
        return;
    }
    // The editor is told of the path before the open begins, so that it already expects the new
    // map when the open reaches it.
    if (editor)
        editor->expectNewMapAt(path);
    asyncOpenMindMap(path);
}

void SingleWindowDocController::newDocument()
{
    newDocumentInFolder(QString());
}

// Three outcomes of the template choice: nothing chosen ends quietly, a choice without a file name
// makes an empty map with a fresh id, and a template file is read within its size and time limits.
// A template that yields no data is reported before the save panel appears, so no file is made for
// it.
void SingleWindowDocController::newDocumentInFolder(const QString &folder)
{
    const TemplateChoice choice = pickTemplate();
    if (!choice.chosen)
        return;
    if (choice.fileName.isEmpty()) {
        const QString title = localized("action_new_mindmap");
        createNewMindMapWithData(OvmxMindMapWriter::getEmptyMindMapData(createGUIDString(), title),
                                 folder, title);
        return;
    }
    QString reason;
    const QByteArray data = readRegularFile(choice.fileName, MaximumMindMapDocumentSize,
                                            TemplateReadTimeLimit, &reason);
    if (data.isEmpty()) {
        if (DocumentController *shared = sharedDocumentController())
            shared->presentError(
                OrvellaErrorWithDetails(0, localized("error_damaged_document"), reason));
        return;
    }
    createNewMindMapWithData(data, folder, choice.title);
}

// The panel starts in the open map's folder. When none is known, the directory the caller has set
// stays.
QStringList SingleWindowDocController::runModalOpenPanel(FilePanelRequest &panel,
                                                         const QStringList &types)
{
    const QString folder = folderOfStorage(m_singleton ? m_singleton->currentStorage() : nullptr);
    if (!folder.isEmpty())
        panel.directory = folder;
    return OVDocumentController::runModalOpenPanel(panel, types);
}

void SingleWindowDocController::showEditorNotification(const std::shared_ptr<FeedbackItem> &item,
                                                       double duration)
{
    QMainWindow *window = m_singleton ? m_singleton->window() : nullptr;
    if (!item || !window)
        return;
    NotificationViewController::forWindow(window, m_clock)
        ->showEditorNotification(item, mapViewOfWindow(window), duration);
}

struct SingleWindowCommands
{
    // Saving all is committing the one map: there must be a map open.
    static bool mapOpen(SingleWindowDocController &c)
    {
        return c.isRunning() && c.m_singleton && c.m_singleton->currentStorage();
    }
    static void saveAll(SingleWindowDocController &c, QObject *) { c.commitMainEditor(); }

    static const SingleWindowCommand rows[];
};

// A row added here is enough for a new command: respondsToAction(), performAction(),
// validateUserInterfaceItem() and the title registration all read this table. It must stay above
// titlesRegistered, since objects at namespace level in one source file are initialized from top
// to bottom.
const SingleWindowCommand SingleWindowCommands::rows[] = {
    {Action::saveAllDocuments,
     {},
     SingleWindowCommands::saveAll,
     SingleWindowCommands::mapOpen,
     {.key = "action_save_all_documents", .shortcut = "Ctrl+Alt+S"}},
};

// Built on the first call rather than at a fixed point of the start-up, so the title lookup may
// ask for the table before any controller exists.
const CommandTable<SingleWindowCommand> &SingleWindowDocController::commands()
{
    static const CommandTable<SingleWindowCommand> table(SingleWindowCommands::rows);
    return table;
}

namespace {

// The main menu is built before the controller starts: the titles are there from the start.
[[maybe_unused]] const bool titlesRegistered
    = CommandTitles::registerTable(CommandTitles::lookupIn<CommandTable<SingleWindowCommand>,
                                                           SingleWindowDocController::commands>);

} // namespace

bool SingleWindowDocController::respondsToAction(CommandId selector) const
{
    return commands().find(selector) || OVDocumentController::respondsToAction(selector);
}

void SingleWindowDocController::performAction(CommandId selector, QObject *sender)
{
    if (const SingleWindowCommand *command = commands().find(selector))
        command->perform(*this, sender);
    else
        OVDocumentController::performAction(selector, sender);
}

// A command found in the table is decided by its row alone. While no map is open, saving all is
// therefore off, and the base class is not asked for a second opinion.
bool SingleWindowDocController::validateUserInterfaceItem(const UIValidator &item,
                                                          QAction *menuItem)
{
    if (const SingleWindowCommand *command = commands().find(item.command()))
        return command->validate(*this);
    return OVDocumentController::validateUserInterfaceItem(item, menuItem);
}
