/*
 * Keeps one map at a time in one window and moves that window between maps while guarding unsaved
 * edits. Opening, closing and going back end in switchTo(), which saves the map being left, notes
 * it in the histories, detaches its storage and attaches the next. A save goes through
 * commitEditor() to the storage, whose write to the file happens later and may come back as
 * mapWriteFailed(). The change count ties these paths together: it decides whether there is
 * anything to commit, when an autosave falls due and whether a recovery or crash copy is out of
 * date. The last part is the command table that connects menu items to these methods.
 */
#include "app/shell/SingleWindowEditorDocument.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/MindMapViewer.h"
#include "app/explorer/ExplorerBrowserController.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandItems.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/Presenters.h"
#include "app/shell/DocumentController.h"
#include "app/shell/KDUndoManager.h"
#include "app/shell/MapViewFactory.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/SingleWindowDocController.h"
#include "app/storage/DocumentsStorage.h"
#include "app/storage/ExternalDocument.h"
#include "app/storage/ExternalFileStorage.h"
#include "app/storage/ExternalProvider.h"
#include "app/storage/RecoveryFiles.h"
#include "app/storage/SafeFileWriter.h"
#include "app/window/EditorViewController.h"
#include "app/window/HistoryPoint.h"
#include "app/window/HistoryStack.h"
#include "app/window/MainEditorWindowController.h"
#include "app/window/NotificationViewController.h"
#include "app/window/RecentHistoryList.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/OvmxDataCache.h"
#include "core/formats/SelectionParcel.h"
#include "core/model/DocumentInformation.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/slides/MapSlides.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTimer>

namespace {

const QString AutoSaveKey = QStringLiteral("autoSaveMindMaps");

} // namespace

SingleWindowEditorDocument::SingleWindowEditorDocument()
    : m_backwardStack(std::make_unique<HistoryStack>())
{
    // The stored value is tested for existence first, so a user who never touched the setting gets
    // autosaving on, and only a stored false turns it off.
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    m_autoSaveMindMaps
        = defaults.objectForKey(AutoSaveKey).isValid() ? defaults.boolForKey(AutoSaveKey) : true;
}

SingleWindowEditorDocument::~SingleWindowEditorDocument()
{
    // The token is shared with the crash copy's callback, which may still be queued in the event
    // loop after this object is gone. With its document set to null the callback returns without
    // touching anything.
    if (m_pendingCrashCopy)
        m_pendingCrashCopy->document = nullptr;
    dropCrashCopyCache();
    NotificationCenter::defaultCenter().removeObserver(this);
    m_autoSaveTimer.stop();
    startEditingTimer().stop();
    // The view goes before the storage hands the map back.
    setWindow(nullptr);
    detachFromStorage();
}

void SingleWindowEditorDocument::setClock(Clock *clock)
{
    m_autoSaveTimer.setClock(clock);
    startEditingTimer().setClock(clock);
}

bool SingleWindowEditorDocument::readFromURL(const QString &path, Error *error)
{
    Q_UNUSED(path);
    Q_UNUSED(error);
    // Maps come through storages only.
    return false;
}

// Copying or exporting has a side effect: edits are committed and the pending file write is
// carried out before the bytes are read back. An empty result means that no map is open or that
// the commit was refused; only the second case fills in the error.
QByteArray SingleWindowEditorDocument::dataOfType(const QString &typeName, Error *error)
{
    Q_UNUSED(typeName);
    MindMapStorage *storage = currentStorage();
    if (!storage)
        return QByteArray();
    // The storage answers the bytes of its file: the map's edits and the write of the last
    // commit go there first, or a copy or export would miss them.
    if (!commitEditor(error))
        return QByteArray();
    DocumentsStorage::flushPendingWrites();
    return storage->getMindMapExportData();
}

void SingleWindowEditorDocument::openStorage(MindMapProvider *provider, const QString &mindMapId,
                                             const QVariant &info)
{
    switchTo(provider, mindMapId, info.typeId() == QMetaType::QString ? info.toString() : QString(),
             nullptr, false);
}

// Despite the name the switch is finished, or refused by the user, when this returns. A string in
// info is the guid of the element to select. Asking for the map already shown does nothing without
// a guid; with one it goes on, so that the element gets selected.
void SingleWindowEditorDocument::asyncOpenMindMap(const QString &providerId,
                                                  const QString &mindMapId, const QVariant &info)
{
    const QString guid = info.typeId() == QMetaType::QString ? info.toString() : QString();
    if (providerId.isEmpty() || mindMapId.isEmpty())
        return;
    MindMapProvider *provider = MindMapProviders::instance().getProviderById(providerId);
    if (!provider)
        return;
    MindMapStorage *storage = currentStorage();
    if (storage && storage->isEqual(provider, mindMapId) && guid.isEmpty())
        return;
    switchTo(provider, mindMapId, guid, nullptr, false);
}

// The result is false only when the user keeps the current map in the window. Empty ids and an
// unknown provider count as true, so that navigateBackward() drops such a point instead of putting
// it back on the stack, where it would block the way to older ones.
bool SingleWindowEditorDocument::openPoint(const QString &providerId, const QString &mindMapId,
                                           const std::shared_ptr<SelectionParcel> &parcel,
                                           bool goingBack)
{
    if (providerId.isEmpty() || mindMapId.isEmpty())
        return true;
    MindMapProvider *provider = MindMapProviders::instance().getProviderById(providerId);
    if (!provider)
        return true;
    return switchTo(provider, mindMapId, QString(), parcel, goingBack);
}

// A switch to no map: the open one is saved, or the user is asked about it, then noted in the
// histories, and the window stays open and empty.
void SingleWindowEditorDocument::closeDocument()
{
    switchTo(nullptr, QString(), QString(), nullptr, false);
}

// Null provider or empty id means leaving the window empty. The result is false only when the user
// holds on to the current map; a next map that cannot be read is shown as an error and still gives
// true, because by then the old map is gone.
bool SingleWindowEditorDocument::switchTo(MindMapProvider *provider, const QString &mindMapId,
                                          const QString &guid,
                                          const std::shared_ptr<SelectionParcel> &parcel,
                                          bool goingBack)
{
    MindMapStorage *storage = currentStorage();
    if (!storage && (!provider || mindMapId.isEmpty()))
        return true;
    Error attachError;
    if (storage && storage->isEqual(provider, mindMapId)) {
        // The map stays, so only the selection may move. The old position goes on the back stack
        // just when another element is asked for: with guid "AB" requested and "ab" selected
        // nothing is pushed, as the comparison ignores case.
        MindMapElement *selected = mindMap()->selectedElement();
        // An element without identity cannot be the one asked for; asking would give it one
        // and mark the map changed.
        const QString selectedGuid = selected && selected->hasGuid() ? selected->guid() : QString();
        if (!guid.isEmpty() && guid.compare(selectedGuid, Qt::CaseInsensitive) != 0)
            m_backwardStack->push(captureCurrentState());
    } else {
        commitModelessEditors();
        if (storage) {
            // An edit that cannot be written keeps its map in the window until the user says
            // where it goes or that it goes.
            if (!saveBeforeClosing(Leaving::Switch))
                return false;
            // The state has to be captured before the detach, which clears both the map and the
            // storage it is read from. Going back does not push the map being left, otherwise two
            // presses of Back would swing between the same two maps; the recent list gets it
            // either way.
            std::shared_ptr<HistoryPoint> state = captureCurrentState();
            detachFromStorage();
            if (state) {
                if (!goingBack)
                    m_backwardStack->push(state);
                RecentHistoryList::instance().addPoint(state);
            }
        }
        // Stays null when closing, or when the provider has no storage for the id. The window is
        // then empty, and the notification below is still posted, since the former map is gone.
        std::shared_ptr<MindMapStorage> next
            = provider && !mindMapId.isEmpty() ? provider->createStorage(mindMapId) : nullptr;
        if (next) {
            // The recent list holds maps that were left, so the one about to be shown is taken out
            // of it. It comes back through addPoint() when the window leaves it.
            const HistoryPoint open(next->providerId(), next->id());
            RecentHistoryList::instance().removeFromHistory(&open);
            attachToStorage(next, &attachError);
        }
        NotificationCenter::defaultCenter().postNotificationName(
            QStringLiteral("AfterChangingMindMapNotification"), this);
    }
    // A guid wins over a parcel. If no element has that guid, the selection is left as it is and
    // nothing is scrolled.
    if (!guid.isEmpty()) {
        if (mindMap()->selectElementWithGuid(guid))
            if (MindMapNodeEditor *editor = mindMap()->nodeEditor())
                editor->scrollElementToCenter(mindMap()->selectedElement());
    } else if (parcel) {
        restoreSelectionState(parcel);
    }
    presentError(attachError);
    return true;
}

// Binds a storage and reads its map. A null storage leaves the window empty and counts as success.
// The storage is current before it is opened, because loadDocumentFromStorage() reads from
// currentStorage(). When reading fails, everything is detached again, so a half-loaded map never
// stays in the window.
bool SingleWindowEditorDocument::attachToStorage(const std::shared_ptr<MindMapStorage> &storage,
                                                 Error *error)
{
    detachFromStorage();
    setCurrentStorage(storage);
    if (!storage)
        return true;
    storage->setDelegate(this);
    storage->open();
    if (!loadDocumentFromStorage(error)) {
        detachFromStorage();
        return false;
    }
    // Commits reach the file within minutes, so the file is no way back; the file as read is.
    // A new map has nothing to go back to.
    const DocumentInformation *information = mindMap()->documentInformation();
    if (!information || !information->isNewMap())
        m_openedData = storage->getMindMapExportData();
    // m_newMapPath is cleared only after this call, so newMapIsUnsaved() can still recognise a
    // freshly made map while it is being set up, and no longer afterwards.
    newMapSetUp();
    m_newMapPath.clear();
    // Ticks run only while a map is attached; detachFromStorage() stops the timer.
    if (!m_autoSaveTimer.isActive())
        m_autoSaveTimer.startRepeating(AutoSaveTickInterval, [this] { autoSaveTimerTick(); });
    return true;
}

bool SingleWindowEditorDocument::loadDocumentFromStorage(Error *error)
{
    // The base version is called on purpose: the override would also work on the autosave due
    // time, which is reset explicitly here. The undo actions go before the read, as they belong to
    // the content that is about to be replaced.
    EditorDocument::updateChangeCount(ChangeCleared);
    m_nextAutoSaveTime.reset();
    undoManager()->removeAllActions();
    MindMapStorage *storage = currentStorage();
    if (!storage) {
        detachFromStorage();
        return true;
    }
    // m_reloadPreservesState is true only within reloadFromStorage(); opening and reverting read
    // with it false. The URL and title are refreshed even if the read failed, and the caller
    // decides whether to detach or to show the error.
    const bool result = readMindMapFromStorage(storage, m_reloadPreservesState, error);
    hideOutsideChangeBanner();
    setFileURL(storage->mindMapFileUrl());
    updateWindowTitle();
    return result;
}

// Empties the window without saving: edits still unsaved at this point are dropped and the change
// count is cleared. Callers that want to keep them must commit first, as switchTo() and
// dropStorage() do. It may also be called with no storage attached.
void SingleWindowEditorDocument::detachFromStorage()
{
    startEditingTimer().stop();
    hideOutsideChangeBanner();
    m_outsideChangeCopyCount = -1;
    m_openedData.clear();
    m_changedSinceOpened = false;
    slides()->beginLoading();
    mindMap()->clearAndDisableDiagram();
    slides()->endLoading();
    m_autoSaveTimer.stop();
    mindMap()->setImageStore(CustomImageStore::nullImageStore());
    // The local pointer keeps the storage alive after it stops being the current one. Its delegate
    // is cleared before close() and dispose(), so nothing they report can reach a document that
    // has already let go of it.
    if (const std::shared_ptr<MindMapStorage> storage = currentStorageShared()) {
        setCurrentStorage(nullptr);
        storage->setDelegate(nullptr);
        storage->close();
        storage->dispose();
    }
    if (m_terminated)
        return;
    setFileURL(QString());
    EditorDocument::updateChangeCount(ChangeCleared);
    m_nextAutoSaveTime.reset();
    updateWindowTitle();
}

// The variant for callers without their own error handling: a failure is shown here and answered
// with false. After setTerminated() it reports success without touching the storage.
bool SingleWindowEditorDocument::commitEditor()
{
    if (m_terminated)
        return true;
    Error error;
    if (commitEditor(&error))
        return true;
    presentError(error);
    return false;
}

// True means that the storage took the edits or that there was nothing left to write, not that the
// file is on disk; writeMapNow() is the way to learn that. On false the change count stays, so the
// edits still count as unsaved and a later save tries again.
bool SingleWindowEditorDocument::commitEditor(Error *error)
{
    MindMapStorage *storage = currentStorage();
    if (!storage)
        return true;
    commitModelessEditors();
    if (!isDocumentEdited())
        return true;
    bool settled = false;
    // settled tells two kinds of success apart. If the user saved a copy elsewhere or took the
    // other program's version, the window already shows the file as it is on disk, and a commit
    // would overwrite it, so the method stops here.
    if (!mayReplaceFile(error, &settled))
        return false;
    if (settled)
        return true;
    bool committed = false;
    withMapAsEdited([&] { committed = storage->commitMindMap(mindMap(), slides(), error); });
    if (!committed)
        return false;
    // A new write is under way: the banner of the last failed one goes, and the copy kept for
    // it (a new failure shows again and keeps a new copy).
    hideSaveFailure();
    hideOutsideChangeBanner();
    m_outsideChangeCopyCount = -1;
    m_recoveryCopy.reset();
    m_changedSinceOpened = canRevertToOpened();
    setFileURL(storage->mindMapFileUrl());
    // Goes through the override, so the autosave due time is cleared together with the count. The
    // title is refreshed afterwards, because its mark of unsaved changes reads that count.
    updateChangeCount(ChangeCleared);
    updateWindowTitle();
    return true;
}

void SingleWindowEditorDocument::saveDocument()
{
    Error error;
    // Tells a save someone asked for from the timer's. saveMineElsewhere() reads it to decide
    // whether the window should move on to the copy, so it must be down again before any other
    // path commits.
    m_explicitSave = !m_autoSaving;
    const bool committed = commitEditor(&error);
    m_explicitSave = false;
    if (!committed)
        presentError(error);
}

bool SingleWindowEditorDocument::shouldCloseWindow()
{
    if (!saveBeforeClosing())
        return false;
    // Once the user's answer is in, the count is cleared so that the closing that follows finds no
    // edits and does not raise the question a second time.
    EditorDocument::updateChangeCount(ChangeCleared);
    return true;
}

// Decides whether a commit may overwrite a file that another program has changed since it was last
// read or written. True with settled untouched means go ahead; true with settled set means the
// matter is closed without a write; false carries the cancel error and leaves the edits in the
// window. An autosave gets false without a question.
bool SingleWindowEditorDocument::mayReplaceFile(Error *error, bool *settled)
{
    // Both kinds of storage of this style note the file's date when they read or write it.
    const MindMapStorage *storage = currentStorage();
    bool changed = false;
    if (const auto *file = dynamic_cast<const DocumentsStorage *>(storage))
        changed = file->changedOnDisk();
    else if (const auto *file = dynamic_cast<const ExternalFileStorage *>(storage))
        changed = file->changedOnDisk();
    if (m_terminated || !changed)
        return true;
    if (!m_autoSaving) {
        // The edits must survive a crash or a logout while the question waits.
        Error packError;
        // The packing error is ignored: the question has to be asked even when no copy could be
        // made.
        keepRecoveryCopy(&packError);
        switch (askToReplaceChangedFile(documentFilePath(), false, true)) {
        case ReplaceAnswer::SaveAnyway:
            return true;
        case ReplaceAnswer::SaveElsewhere:
            if (saveMineElsewhere()) {
                *settled = true;
                return true;
            }
            break;
        case ReplaceAnswer::UseTheirs:
            takeTheirVersion();
            *settled = true;
            return true;
        case ReplaceAnswer::Cancel:
        case ReplaceAnswer::DontSave:
            break;
        }
    }
    setError(error, userCancelledError());
    return false;
}

// Puts the user's version into another file and gives the window the version on disk. For
// "Plan.ovmx" the panel proposes "Plan Copy.ovmx", and a chosen "Mine" becomes "Mine.ovmx". False
// means that nothing was settled, because of a packing or write error, a dismissed panel or the
// original path being picked; mayReplaceFile() then reports a cancel.
bool SingleWindowEditorDocument::saveMineElsewhere()
{
    const QString file = documentFilePath();
    Error error;
    // Packed before the panel opens, so a map that cannot be packed fails before the user has
    // picked a name, and the bytes written are those of the moment the question was answered.
    const QByteArray data = mapContainer(&error);
    if (data.isEmpty()) {
        presentError(error);
        return false;
    }
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::Save;
    panel.title = localized("save_elsewhere_panel_title");
    panel.directory = QFileInfo(file).absolutePath();
    panel.fileName = QFileInfo(file).completeBaseName() + QStringLiteral(" Copy.ovmx");
    panel.nameFilters = {localized("save_panel_mindmap_filter")};
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(panel, window());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    QString path = QFileInfo(chosen.first()).absoluteFilePath();
    if (QFileInfo(path).suffix() != QLatin1String("ovmx"))
        path += QStringLiteral(".ovmx");
    // The other program's file is not elsewhere: nothing is written, the question stands.
    if (path == QFileInfo(file).absoluteFilePath())
        return false;
    if (!SafeFileWriter::writeData(data, path, &error)) {
        presentError(error);
        return false;
    }
    // The edits are in the copy: the window goes back to the file as the other program left it.
    takeTheirVersion();
    // Opening the copy is put off to the event loop because commitEditor() is still running
    // further up the call chain, and a switch from here would commit and detach the same map
    // underneath it. The window is the timer's context, so the call lapses if the window is
    // destroyed first.
    MultiWindowDocController::noteNewRecentDocumentURL(path);
    // After a Save the user goes on with their own version, now in its new place.
    if (m_explicitSave)
        QTimer::singleShot(0, window(),
                           [path] { SingleWindowDocController::asyncOpenMindMap(path); });
    return true;
}

// The edits in the window are lost here; saveMineElsewhere() calls it only after they are safely
// written. Setting the copy count to -1 makes the next outside change that meets edits keep a
// fresh copy.
void SingleWindowEditorDocument::takeTheirVersion()
{
    MindMapStorage *storage = currentStorage();
    if (!storage)
        return;
    reloadFromStorage(storage);
    m_recoveryCopy.reset();
    m_outsideChangeCopyCount = -1;
}

// Called when a commit that had been accepted could not be written after all. The error is stored
// for writeMapNow(), which clears it before its commit and reports it if the document is still
// edited after the flush.
void SingleWindowEditorDocument::mapWriteFailed(const Error &error)
{
    EditorDocument::mapWriteFailed(error);
    m_writeFailure = error;
    // Kept at once, before anyone is told: the next launch offers it should this run end
    // before the map is saved.
    Error packError;
    keepRecoveryCopy(&packError);
    // It stays until the map is saved or the user dismisses it: unsaved work must not be
    // reported only for a moment.
    const QString reason = error.localizedFailureReason().isEmpty()
        ? error.localizedDescription()
        : error.localizedFailureReason();
    showKeptBanner(m_saveFailureBanner,
                   std::make_shared<FeedbackItem>(localized("gdrive_file_save_error"), reason, 2));
}

void SingleWindowEditorDocument::hideSaveFailure()
{
    hideKeptBanner(m_saveFailureBanner);
}

// Answers whether the map may leave the window. A completed write lets it go and releases the
// recovery copy. A cancel in the question about a changed file keeps it, without another alert.
// Any other failure is left to resolveUnwritableMap(), where leaving only chooses the wording and
// what happens to a copy saved elsewhere.
bool SingleWindowEditorDocument::saveBeforeClosing(Leaving leaving)
{
    if (m_terminated || !currentStorage())
        return true;
    Error error;
    if (writeMapNow(&error)) {
        m_recoveryCopy.reset();
        return true;
    }
    // The user kept another program's version of the file and stays.
    if (isUserCancelled(error))
        return false;
    return resolveUnwritableMap(error, leaving);
}

// Saves and waits for the outcome. commitEditor() clears the change count as soon as the storage
// accepts the edits, so a document that is edited again after the flush is taken as a failed
// write. Both queues are flushed because the map may belong to either kind of storage.
bool SingleWindowEditorDocument::writeMapNow(Error *error)
{
    m_writeFailure = Error();
    if (!commitEditor(error))
        return false;
    // Writes wait for the event loop otherwise; their outcome decides.
    DocumentsStorage::flushPendingWrites();
    ExternalDocument::flushPendingSaves();
    if (!isDocumentEdited())
        return true;
    setError(error, m_writeFailure);
    return false;
}

// For an end at which nobody can be asked. While m_autoSaving is set, mayReplaceFile() refuses
// instead of asking. If the edits do not reach the file, they are packed into a recovery copy that
// is left for the next run.
void SingleWindowEditorDocument::keepEditsWithoutQuestions()
{
    if (m_terminated || !currentStorage())
        return;
    // Another program's newer file is not replaced, as an autosave would not replace it.
    m_autoSaving = true;
    Error error;
    const bool saved = writeMapNow(&error);
    m_autoSaving = false;
    if (saved) {
        m_recoveryCopy.reset();
        return;
    }
    keepRecoveryCopy(&error);
    if (m_recoveryCopy)
        m_recoveryCopy->leaveForNextRun();
    // The end that follows must not try the write again, nor ask about it.
    EditorDocument::updateChangeCount(ChangeCleared);
    m_nextAutoSaveTime.reset();
}

// Replaces the recovery copy with the map as it is now and returns the packed bytes. If packing
// fails, the previous copy stays. The bytes can be there while m_recoveryCopy is null, because
// creating the file failed; callers that need to know must test the member.
QByteArray SingleWindowEditorDocument::keepRecoveryCopy(Error *error)
{
    // Read before packing and stored with the copy, so a change counted in the meantime makes the
    // copy look out of date and autoSaveTimerTick() renews it.
    const int count = changeCount();
    const QByteArray data = mapContainer(error);
    if (!data.isEmpty()) {
        m_recoveryCopy = RecoveryFile::create(
            data, RecoveryFiles::recoveryDisplayName(documentFilePath()), QStringLiteral("ovmx"));
        m_copiedChangeCount = count;
    }
    return data;
}

// Sets up a separate cache in the folder and brings the storage's own pictures into it, so that
// the container packed there does not depend on the storage's files. With no storage, or without
// an image store on either side, the cache is returned without them.
std::unique_ptr<OvmxDataCache> SingleWindowEditorDocument::cacheWithPictures(
    const QString &folder) const
{
    auto cache = std::make_unique<OvmxDataCache>(folder);
    const std::shared_ptr<CustomImageStore> images
        = currentStorage() ? currentStorage()->imageStore() : nullptr;
    if (images && cache->imageStore())
        images->recoverImagesToDirectory(cache->imageStore()->imagesDirectory());
    return cache;
}

// Packs the whole map, pictures included, through a temporary folder, leaving the map's file and
// storage alone. That is why it still works when the file cannot be written. An empty result means
// failure, and the folder is removed in either case.
QByteArray SingleWindowEditorDocument::mapContainer(Error *error)
{
    const QString directory = ExternalProvider::createCacheDirectory();
    if (directory.isNull()) {
        setError(error, SafeFileWriter::cannotWriteError(QString(), QString()));
        return {};
    }
    const std::unique_ptr<OvmxDataCache> cache = cacheWithPictures(directory);
    QByteArray data;
    withMapAsEdited([&] {
        if (cache->commitMindMap(mindMap(), slides(), error))
            data = cache->getOvmxData(error);
    });
    QDir(directory).removeRecursively();
    return data;
}

// Asks until the map is written elsewhere, given up or kept. The result is true when it may leave
// the window. The map is packed once, before the first alert, and each round writes those same
// bytes; only the reason shown changes, to the latest failure.
bool SingleWindowEditorDocument::resolveUnwritableMap(const Error &failure, Leaving leaving)
{
    const bool quitting = leaving == Leaving::Quit;
    const QString file = documentFilePath();
    Error packError;
    // The edits must survive a crash while the user decides.
    const QByteArray data = keepRecoveryCopy(&packError);
    Error reason = failure;
    for (;;) {
        AlertRequest alert;
        alert.style = AlertRequest::Critical;
        alert.messageText = localizedFormat(QStringLiteral("quit_map_not_saved_message"),
                                            {QFileInfo(file).fileName()});
        const QString cause = reason.localizedFailureReason().isEmpty()
            ? reason.localizedDescription()
            : reason.localizedFailureReason();
        // The text depends on two things: whether the user is quitting or switching, and whether a
        // recovery copy exists. The "kept" texts are used only when m_recoveryCopy is really
        // there.
        alert.informativeText = (cause.isEmpty() ? QString() : cause + QStringLiteral("\n\n"))
            + localized(quitting ? (m_recoveryCopy ? "quit_map_not_saved_kept"
                                                   : "quit_map_not_saved_open")
                                 : (m_recoveryCopy ? "switch_map_not_saved_kept"
                                                   : "switch_map_not_saved_open"));
        alert.buttons
            = {localized("action_save_elsewhere"), localized("cancel_button_title"),
               localized(quitting ? "action_quit_lose_changes" : "action_discard_changes")};
        alert.escapeButton = 1;
        const qsizetype button = AlertPresenter::presenter()->runAlert(alert, window()).button;
        // Buttons count from 0 in the order listed above: 0 saves elsewhere, 1 cancels and is also
        // the Escape button, 2 gives the edits up. Giving up releases the recovery copy too, so
        // the next launch has nothing of them to offer.
        if (button == 2) {
            EditorDocument::updateChangeCount(ChangeCleared);
            m_nextAutoSaveTime.reset();
            m_recoveryCopy.reset();
            hideSaveFailure();
            return true;
        }
        // Any answer other than saving elsewhere keeps the map. The edits and the recovery copy
        // both stay.
        if (button != 0)
            return false;
        FilePanelRequest panel;
        panel.mode = FilePanelRequest::Save;
        panel.title = localized("save_elsewhere_panel_title");
        panel.directory = QDir::homePath();
        panel.fileName = QFileInfo(file).fileName();
        panel.nameFilters = {localized("save_panel_mindmap_filter")};
        const QStringList chosen = FilePanelPresenter::presenter()->runPanel(panel, window());
        // Dismissing the panel goes back to the alert; it does not count as cancelling the quit or
        // the switch.
        if (chosen.isEmpty() || chosen.first().isEmpty())
            continue;
        QString path = QFileInfo(chosen.first()).absoluteFilePath();
        if (QFileInfo(path).suffix() != QLatin1String("ovmx"))
            path += QStringLiteral(".ovmx");
        // If packing failed there are no bytes to write, and an empty file would look like a saved
        // map. The packing error becomes the reason in the next alert.
        if (data.isEmpty()) {
            reason = packError;
            continue;
        }
        if (!SafeFileWriter::writeData(data, path, &reason))
            continue;
        // The edits are on disk now, so the state is cleared before the copy is opened. Opening it
        // leaves this map by way of saveBeforeClosing(), and a count still set there would start
        // the same failing save again.
        EditorDocument::updateChangeCount(ChangeCleared);
        m_nextAutoSaveTime.reset();
        m_recoveryCopy.reset();
        hideSaveFailure();
        // On a quit the copy is the map from now on: it shows, and the next launch reopens it.
        // On a switch the other map shows; the copy is under the recent maps.
        if (quitting)
            SingleWindowDocController::asyncOpenMindMap(path);
        else
            MultiWindowDocController::noteNewRecentDocumentURL(path);
        return true;
    }
}

// One-way. From here on commitEditor() without an argument, saveBeforeClosing() and
// keepEditsWithoutQuestions() return at once, and the title stays as it is. The last commit
// therefore has to come before this call.
void SingleWindowEditorDocument::setTerminated()
{
    m_terminated = true;
}

// Takes the back stack first and falls back on the recent list once the stack is empty. After
// opening A, B and C the stack holds A and B: the first Back shows B, the second A, and neither
// pushes the map it leaves. A step from the recent list counts as an ordinary open, so it can be
// undone with Back.
void SingleWindowEditorDocument::navigateBackward()
{
    m_backwardStack->validate(false);
    if (const std::shared_ptr<HistoryPoint> point = m_backwardStack->pop()) {
        // A map that stays keeps the way back.
        if (!openPoint(point->provider(), point->mindMap(), point->selectionParcel(), true))
            m_backwardStack->push(point);
        return;
    }
    RecentHistoryList &recent = RecentHistoryList::instance();
    recent.validate(false);
    if (recent.count() > 0) {
        // A copy of the pointer, not a reference into the list: switchTo() removes this map from
        // the recent list while the point's ids and parcel are still in use.
        const std::shared_ptr<HistoryPoint> point = recent.items().first();
        openPoint(point->provider(), point->mindMap(), point->selectionParcel(), false);
    }
}

// With no edits the window simply takes the new file. With edits, or with a topic still being
// typed, the reload is withheld because it would wipe them.
void SingleWindowEditorDocument::externallyChanged(MindMapStorage *storage)
{
    Q_UNUSED(storage);
    MindMapStorage *current = currentStorage();
    if (!current)
        return;
    // Text being typed into a topic counts as an edit.
    const auto *editor = qobject_cast<const MindMapEditor *>(mindMapViewer());
    if (isDocumentEdited() || (editor && editor->isInplaceEditing())) {
        // The edits stay, in the window and in a recovery copy, and the next save asks which
        // version is kept. The copy follows the edits each time the change is noticed again.
        if (m_outsideChangeCopyCount != changeCount() || !m_recoveryCopy) {
            Error error;
            keepRecoveryCopy(&error);
            // The count is noted even if the copy failed. The test for a missing m_recoveryCopy
            // above makes the next notice try again in that case.
            m_outsideChangeCopyCount = changeCount();
        }
        showOutsideChangeBanner(documentFilePath());
        return;
    }
    reloadFromStorage(current);
}

// Reads the file again into the same storage. The flag is lowered right after the load, so later
// opens and reverts do not inherit it. After a successful reload the content may differ from what
// was opened, so reverting to that becomes available where its bytes were kept.
void SingleWindowEditorDocument::reloadFromStorage(MindMapStorage *storage)
{
    storage->reopen();
    m_reloadPreservesState = true;
    Error error;
    const bool loaded = loadDocumentFromStorage(&error);
    m_reloadPreservesState = false;
    if (!loaded)
        presentError(error);
    else
        m_changedSinceOpened = canRevertToOpened();
}

// Ignores a storage that is not the current one, so a late notice about a map already left cannot
// empty the window. The map is detached whatever the save gave, and the save has to come first
// because detaching clears the map.
void SingleWindowEditorDocument::dropStorage(MindMapStorage *storage)
{
    if (!storage || storage != currentStorage())
        return;
    // Its file went away under the map: unsaved edits are written where the file was rather
    // than dropped with the map.
    if (!m_terminated && isDocumentEdited())
        saveDocument();
    detachFromStorage();
    NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("AfterChangingMindMapNotification"), this);
}

// The histories store maps by id, so their entries must follow a rename or Back would look for the
// old id. The title and the ids for the next launch are refreshed on any rename within the open
// map's provider, without checking that it was this map.
void SingleWindowEditorDocument::mindMapRenamed(MindMapProvider *provider, const QString &oldId,
                                                const QString &newId)
{
    if (!provider)
        return;
    const QString providerId = provider->id();
    RecentHistoryList::instance().mindMapIdChanged(providerId, oldId, newId);
    m_backwardStack->mindMapIdChanged(providerId, oldId, newId);
    if (currentStorage() && currentStorage()->provider() == provider) {
        updateWindowTitle();
        if (auto *controller = dynamic_cast<SingleWindowDocController *>(documentController()))
            controller->storeReopenIds();
    }
}

// Removes only the history entries, using a temporary point as the key to match. Emptying the
// window of an open map is the work of dropStorage().
void SingleWindowEditorDocument::mindMapDeleted(MindMapProvider *provider, const QString &mindMapId)
{
    if (!provider)
        return;
    const HistoryPoint point(provider->id(), mindMapId);
    RecentHistoryList::instance().removeFromHistory(&point);
    m_backwardStack->removeFromHistory(&point);
}

void SingleWindowEditorDocument::removeProviderEntries(MindMapProvider *provider)
{
    if (!provider)
        return;
    RecentHistoryList::instance().removeProvider(provider->id());
    m_backwardStack->removeProvider(provider->id());
}

// The setting is written only when it really changes, but the due time is worked out afresh on
// each call: switched off it is cleared, switched on it starts a full delay from now. A due time
// without edits does no harm, since the tick also checks for edits.
void SingleWindowEditorDocument::setAutoSaveMindMaps(bool on)
{
    if (on != m_autoSaveMindMaps) {
        m_autoSaveMindMaps = on;
        UserDefaults::standardUserDefaults().setBool(on, AutoSaveKey);
    }
    captureAutoSaveDueTime();
}

void SingleWindowEditorDocument::captureAutoSaveDueTime()
{
    m_nextAutoSaveTime.reset();
    if (m_autoSaveMindMaps && clock())
        m_nextAutoSaveTime = clock()->now() + AutoSaveDelay;
}

// Only the step from unedited to edited sets the due time, so steady typing cannot push the
// autosave away. With edits at 100, 110 and 130 seconds the save stays due at 100 plus
// AutoSaveDelay.
void SingleWindowEditorDocument::updateChangeCount(DocumentChangeType change)
{
    const bool hadChanges = isDocumentEdited();
    EditorDocument::updateChangeCount(change);
    if (!m_autoSaveMindMaps || !isDocumentEdited())
        m_nextAutoSaveTime.reset();
    else if (!hadChanges)
        captureAutoSaveDueTime();
}

// Each tick does up to three things in order: it renews the crash copy, brings an existing
// recovery copy up to date, and saves to the file once the due time has passed. The first two
// happen even with autosaving switched off.
void SingleWindowEditorDocument::autoSaveTimerTick()
{
    keepEditsAgainstACrash();
    // While the edits are only in a recovery copy (the file could not be written, or another
    // program changed it), the copy follows them at every tick: the file may be minutes away.
    if (m_recoveryCopy && isDocumentEdited() && m_copiedChangeCount != changeCount()
        && canAutoSave()) {
        Error error;
        keepRecoveryCopy(&error);
    }
    if (!m_autoSaveMindMaps || !currentStorage() || !m_nextAutoSaveTime || !isDocumentEdited()
        || !clock() || *m_nextAutoSaveTime >= clock()->now())
        return;
    // Busy editors are tried again at the next tick.
    if (!canAutoSave())
        return;
    // While this is set, a file changed by another program is left alone without a question, and
    // saveDocument() does not treat the save as one the user asked for.
    m_autoSaving = true;
    saveDocument();
    m_autoSaving = false;
    // A failed save was shown; the next try waits a whole delay instead of a tick.
    if (isDocumentEdited())
        captureAutoSaveDueTime();
}

// Protects edits that are in neither the file nor a recovery copy. The crash copy is dropped once
// either of them holds the edits. At most one pack runs at a time, and none is started when the
// last copy already has the current change count.
void SingleWindowEditorDocument::keepEditsAgainstACrash()
{
    if (!isDocumentEdited() || m_recoveryCopy) {
        m_crashCopy.reset();
        m_crashCopyCount = -1;
        return;
    }
    if (!currentStorage() || m_crashCopyCount == changeCount() || m_pendingCrashCopy
        || !canAutoSave())
        return;
    dropCrashCopyCache();
    m_crashCopyFolder = ExternalProvider::createCacheDirectory();
    if (m_crashCopyFolder.isNull())
        return;
    m_crashCopyCache = cacheWithPictures(m_crashCopyFolder);
    // The token identifies this one pack. The callback compares it with m_pendingCrashCopy, so a
    // result that no longer belongs to the document is discarded.
    auto pending = std::make_shared<PendingCrashCopy>();
    pending->document = this;
    // The count the packed content stands for. If packing starts at 5 and the count is 7 when the
    // copy arrives, the copy is stored as 5, and the next tick sees the difference and packs
    // again.
    const int count = changeCount();
    const QString path = documentFilePath();
    const QString name = RecoveryFiles::recoveryDisplayName(path);
    // Packed and written on the worker; taken on the window's thread unless the document closed
    // or went to another map meanwhile. A copy nobody takes is removed with its owner.
    auto receiver = [pending, count, path, name](const QByteArray &container, const Error &) {
        // The box can be copied along with the lambda, which a bare unique_ptr cannot. The copy
        // belongs to whoever holds the box last unless the document takes it out.
        auto copy = std::make_shared<std::unique_ptr<RecoveryFile>>();
        Error error;
        if (!container.isEmpty())
            *copy = RecoveryFile::create(container, name, QStringLiteral("ovmx"), &error);
        // The application object is the context instead of the document, so the call is delivered
        // even after the document is destroyed. The token is read there, on the thread where the
        // destructor clears it, so no lock is needed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [pending, copy, count, path] {
                SingleWindowEditorDocument *document = pending->document;
                if (!document || document->m_pendingCrashCopy != pending)
                    return;
                document->m_pendingCrashCopy.reset();
                document->dropCrashCopyCache();
                // The result may come too late: the window may show another file, the edits may
                // have been saved, or a recovery copy may have taken over. In those cases it is
                // not kept.
                if (*copy && document->documentFilePath() == path && document->isDocumentEdited()
                    && !document->m_recoveryCopy) {
                    document->m_crashCopy = std::move(*copy);
                    document->m_crashCopyCount = count;
                }
            },
            Qt::QueuedConnection);
    };
    bool started = false;
    withMapAsEdited([&] {
        started = m_crashCopyCache->commitMindMapInBackground(mindMap(), slides(), receiver);
    });
    // The result arrives through a queued call, so it cannot be handled before the token is stored
    // here. If the pack did not start, the cache and its folder go and the next tick tries again,
    // as m_crashCopyCount has not moved.
    if (started)
        m_pendingCrashCopy = pending;
    else
        dropCrashCopyCache();
}

// The cache goes before its folder, because a running pack still works in there. Calling this with
// nothing to drop is harmless.
void SingleWindowEditorDocument::dropCrashCopyCache()
{
    // Waits for a pack still running.
    m_crashCopyCache.reset();
    // The test matters: a QDir made from an empty path stands for the working directory, and
    // removing that recursively would delete files that have nothing to do with the map.
    if (!m_crashCopyFolder.isEmpty())
        QDir(m_crashCopyFolder).removeRecursively();
    m_crashCopyFolder.clear();
}

// Records which map is open and what is selected in it. Null when no map is open; switchTo() tests
// for that before it adds the point to the histories.
std::shared_ptr<HistoryPoint> SingleWindowEditorDocument::captureCurrentState() const
{
    MindMapStorage *storage = currentStorage();
    if (!storage)
        return nullptr;
    auto point = HistoryPoint::historyPoint(storage->providerId(), storage->id());
    auto parcel = std::make_shared<SelectionParcel>();
    MindMapSelectionParcelWriter writer(parcel, mindMap());
    writer.capture();
    point->setSelectionParcel(parcel);
    return point;
}

// Does nothing when the parcel's element can no longer be found, for example because it was
// deleted since; the current selection is then kept.
void SingleWindowEditorDocument::restoreSelectionState(
    const std::shared_ptr<SelectionParcel> &parcel)
{
    if (!parcel)
        return;
    MindMapSelectionParcelReader reader(parcel, mindMap());
    MindMapElement *element = reader.restoreSelection();
    if (!element)
        return;
    mindMap()->setSelectedElement(element);
    if (MindMapNodeEditor *editor = mindMap()->nodeEditor())
        editor->scrollElementVisible(element);
}

// Goes back to the map as it was opened if those bytes were kept, otherwise to the file as last
// written. The first is offered even without unsaved edits, because earlier commits may already
// have changed the file. Either way the undo history is emptied by the reload.
void SingleWindowEditorDocument::revertDocumentToSaved()
{
    MindMapStorage *storage = currentStorage();
    const bool toOpened = canRevertToOpened();
    if (!storage || !(isDocumentEdited() || (toOpened && m_changedSinceOpened)))
        return;
    AlertRequest alert;
    alert.style = AlertRequest::Warning;
    alert.messageText = localized(toOpened ? "action_revert_to_opened_document"
                                           : "action_revert_to_saved_document");
    alert.informativeText
        = localized(toOpened ? "revert_to_opened_map_message" : "revert_to_saved_document_message");
    alert.buttons = {localized("ok_button_title"), localized("cancel_button_title")};
    if (AlertPresenter::presenter()->runAlert(alert, window()).button != 0)
        return;
    Error error;
    if (!toOpened) {
        storage->reopen();
        if (!loadDocumentFromStorage(&error))
            presentError(error);
        return;
    }
    // Loading clears the change count, and commitEditor() writes nothing for an unedited map. That
    // is why a change is counted by hand after this, so that the old content really reaches the
    // file.
    if (!storage->reopenWithData(m_openedData) || !loadDocumentFromStorage(&error)) {
        presentError(error);
        return;
    }
    // The map as opened goes back to its file now, as a commit.
    updateChangeCount(ChangeDone);
    if (!commitEditor(&error)) {
        presentError(error);
        return;
    }
    // Has to follow the commit, which sets this flag again wherever the opened bytes are kept. The
    // map now equals those bytes, so there is nothing left to revert.
    m_changedSinceOpened = false;
}

// dataOfType() commits first, so duplicating also saves the original. The handler gets the
// original's folder and a title without extension: "Plan.ovmx" gives "Plan Copy".
void SingleWindowEditorDocument::duplicateDocument()
{
    MindMapStorage *storage = currentStorage();
    if (!storage || !m_newMapHandler)
        return;
    Error error;
    const QByteArray data = dataOfType(NativeType, &error);
    if (data.isEmpty()) {
        presentError(error);
        return;
    }
    const QFileInfo file(storage->id());
    m_newMapHandler(data, file.absolutePath(), file.completeBaseName() + QStringLiteral(" Copy"));
}

void SingleWindowEditorDocument::showMindMapInfo()
{
    MindMapStorage *storage = currentStorage();
    MindMapProvider *provider = storage ? storage->provider() : nullptr;
    const QString source = provider ? provider->getSourceFileURL(storage->id()) : QString();
    if (source.isEmpty())
        return;
    const QFileInfo file(source);
    const auto line = [](const char *key, const QString &value) {
        return formatWithArguments(QStringLiteral("%@: %@"), {localized(key), value});
    };
    QStringList lines = {line("mindmap_mindmap", file.fileName()),
                         line("mindmap_folder", QDir::toNativeSeparators(file.path()))};
    if (file.exists()) {
        const QLocale locale;
        const auto stamp = [&](const QDateTime &date) {
            return locale.toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                + locale.toString(date.time(), QLocale::ShortFormat);
        };
        // Not every file system records a creation time; the date of the last change stands in
        // where it is invalid.
        lines.append(
            line("date_created",
                 stamp(file.birthTime().isValid() ? file.birthTime() : file.lastModified())));
        lines.append(line("date_modified", stamp(file.lastModified())));
    }
    lines.append(localizedFormat(QStringLiteral("statusbar_number_of_topics_and_crosslinks"),
                                 {QString::number(mindMap()->nodes().size()),
                                  QString::number(mindMap()->crossLinks().size())}));
    AlertRequest alert;
    alert.style = AlertRequest::Informational;
    alert.messageText = storage->title();
    alert.informativeText = lines.join(QLatin1Char('\n'));
    alert.buttons = {localized("ok_button_title")};
    AlertPresenter::presenter()->runAlert(alert, window());
}

// Makes the window once; further calls return at once. The title comes last because
// updateWindowTitle() does nothing until setWindow() has run.
void SingleWindowEditorDocument::makeWindowControllers()
{
    if (window())
        return;
    DocumentController *controller = documentController();
    auto *documentWindow = new MainEditorWindowController(
        this, controller ? controller->mainMenu() : nullptr, clock());
    documentWindow->windowDidLoad();
    setWindow(documentWindow);
    updateWindowTitle();
}

// True while the open map is the one named by m_newMapPath. Both paths are made absolute, so a
// relative and a full spelling of the same file still match.
bool SingleWindowEditorDocument::newMapIsUnsaved() const
{
    const MindMapStorage *storage = currentStorage();
    return storage && !m_newMapPath.isEmpty()
        && QFileInfo(storage->id()).absoluteFilePath()
        == QFileInfo(m_newMapPath).absoluteFilePath();
}

// Prefers the source file the provider names and falls back on the storage's id, which serves as
// the path for native files. Empty only when no map is open or the id itself is empty.
QString SingleWindowEditorDocument::documentFilePath() const
{
    MindMapStorage *storage = currentStorage();
    if (!storage)
        return {};
    const QString source
        = storage->provider() ? storage->provider()->getSourceFileURL(storage->id()) : QString();
    return source.isEmpty() ? storage->id() : source;
}

void SingleWindowEditorDocument::openLinkedMap(const QString &path, const QString &element)
{
    SingleWindowDocController::asyncOpenMindMap(path,
                                                element.isEmpty() ? QVariant() : QVariant(element));
}

void SingleWindowEditorDocument::updateWindowTitle()
{
    QMainWindow *w = window();
    if (!w || m_terminated)
        return;
    // Named after the map it shows, with the desktop's mark of unsaved changes.
    const MindMapStorage *storage = currentStorage();
    // Qt replaces the "[*]" with the platform's mark when setWindowModified(true) is called, and
    // warns if the title lacks it, so the title is set before the flag.
    w->setWindowTitle((storage ? storage->title() : localized("editor_no_mindmap_selected"))
                      + QStringLiteral("[*]"));
    w->setWindowModified(isDocumentEdited());
}

// Null errors are dropped here, so callers can pass their error without testing it. The document's
// own controller comes first, then the shared one; with neither, nothing is shown.
void SingleWindowEditorDocument::presentError(const Error &error)
{
    if (error.isNull() || error.code() == 3072)
        return;
    if (DocumentController *controller = documentController())
        controller->presentError(error);
    else if (DocumentController *shared = DocumentController::sharedDocumentController())
        shared->presentError(error);
}

// What a rule of the one-window document's command table sees.
struct SingleWindowDocumentCommandState
{
    SingleWindowEditorDocument &document;
};

// The one-window document's commands. All but going back need an open, enabled map: going back
// may leave the empty window for the last map of the recent list.
struct SingleWindowDocumentCommands
{
    using State = SingleWindowDocumentCommandState;

    static const SingleWindowDocumentCommand rows[];

    static bool withMap(State &s)
    {
        return s.document.currentStorage() && s.document.mindMap()->enabled();
    }
    static bool canGoBack(State &s)
    {
        return s.document.m_backwardStack->count() > 0 || RecentHistoryList::instance().count() > 0;
    }
    // Repeats the condition at the start of revertDocumentToSaved(). The two must change together,
    // or the menu would offer a command that does nothing.
    static bool canRevert(State &s)
    {
        if (!withMap(s))
            return false;
        const bool toOpened = s.document.canRevertToOpened();
        return s.document.isDocumentEdited() || (toOpened && s.document.m_changedSinceOpened);
    }
    // Reverting goes back to the copy the map was opened from, where one was kept.
    static CommandItemState revertItem(State &s)
    {
        // The number is an index into revertTitles: 0 is the saved version, 1 the opened one.
        return {.title = s.document.canRevertToOpened() ? 1 : 0};
    }
    static constexpr CommandTitle revertTitles[]
        = {{.key = "action_revert_to_saved_document"}, {.key = "action_revert_to_opened_document"}};
    static bool canSave(State &s) { return withMap(s) && s.document.isDocumentEdited(); }
    static bool canDuplicate(State &s) { return withMap(s) && bool(s.document.m_newMapHandler); }
};

using S = SingleWindowEditorDocument;
using SC = SingleWindowDocumentCommands;

// Each row ties an action to its method and to the rule that enables it; empty braces only hold
// the place of columns not used. The revert row has no fixed title, because revertItem() picks one
// of its two each time the item is checked.
const SingleWindowDocumentCommand SingleWindowDocumentCommands::rows[] = {
    {Action::saveDocument, &S::saveDocument, {}, SC::canSave},
    {Action::closeDocument,
     &S::closeDocument,
     {},
     SC::withMap,
     {.key = "close_button_title", .shortcut = "Ctrl+W"}},
    {Action::navigateBackward, &S::navigateBackward, {}, SC::canGoBack},
    {Action::showMindMapInfo,
     &S::showMindMapInfo,
     {},
     SC::withMap,
     {.key = "editor_menu_mindmap_info", .ellipsis = true}},
    {Action::revertDocumentToSaved,
     &S::revertDocumentToSaved,
     {},
     SC::canRevert,
     {},
     {},
     {},
     SC::revertItem,
     SC::revertTitles},
    {Action::duplicateDocument, &S::duplicateDocument, {}, SC::canDuplicate},
};

// The table is built on the first call, so it is ready even for the title registration that runs
// during static initialisation.
const CommandTable<SingleWindowDocumentCommand> &SingleWindowEditorDocument::commands()
{
    static const CommandTable<SingleWindowDocumentCommand> table(
        SingleWindowDocumentCommands::rows);
    return table;
}

namespace {

// The main menu is built before any document: the titles are there from the start.
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<SingleWindowDocumentCommand>,
                            SingleWindowEditorDocument::commands>);

} // namespace

bool SingleWindowEditorDocument::respondsToAction(CommandId selector) const
{
    return commands().find(selector) || EditorDocument::respondsToAction(selector);
}

void SingleWindowEditorDocument::performAction(CommandId selector, QObject *sender)
{
    if (const SingleWindowDocumentCommand *command = commands().find(selector))
        command->perform(*this, sender);
    else
        EditorDocument::performAction(selector, sender);
}

// The document's own table answers first. Save As and Move are turned down here because the base
// class would otherwise be asked about them; other commands go on to it.
bool SingleWindowEditorDocument::validateUserInterfaceItem(const UIValidator &item,
                                                           QAction *menuItem)
{
    const SingleWindowDocumentCommand *command = commands().find(item.command());
    if (!command) {
        // Saving elsewhere and moving are the files' commands; a one-window map has neither.
        if (item.action() == Action::saveDocumentAs || item.action() == Action::moveDocument)
            return false;
        return EditorDocument::validateUserInterfaceItem(item, menuItem);
    }
    SingleWindowDocumentCommandState state {*this};
    return answerCommandItem(*command, state, menuItem);
}

// The new map is proposed in the folder of the open one, whose id is used as its path. Without an
// open map there is no such folder and nothing happens.
void SingleWindowEditorDocument::openMapFromSelection(const QByteArray &data, const QString &name)
{
    MindMapStorage *storage = currentStorage();
    if (!storage)
        return;
    SingleWindowDocController::createNewMindMapWithData(
        data, QFileInfo(storage->id()).absolutePath(), name);
}
