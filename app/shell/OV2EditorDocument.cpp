#include "app/shell/OV2EditorDocument.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/MindMapViewer.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandItems.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/FileNameDialog.h"
#include "app/kit/LinkOpeningPolicy.h"
#include "app/kit/Presenters.h"
#include "app/shell/DocumentController.h"
#include "app/shell/KDUndoManager.h"
#include "app/shell/MapViewFactory.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/storage/ExternalProvider.h"
#include "app/storage/OV2Provider.h"
#include "app/storage/RecoveryFiles.h"
#include "app/storage/SafeFileWriter.h"
#include "app/window/EditorViewController.h"
#include "app/window/EditorWindowController.h"
#include "app/window/HistoryPoint.h"
#include "app/window/HistoryStack.h"
#include "app/window/MapTabWindow.h"
#include "app/window/OV2EditorWindowController.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/SelectionParcel.h"
#include "core/model/DocumentInformation.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

Q_LOGGING_CATEGORY(lcDocument, "orvella.document")

namespace {

Error readError(const QString &reason)
{
    return OrvellaErrorWithDetails(1, localized("error_cannot_open_document"), reason);
}

// The file's bytes, refused when too large to be a map. Only regular files are read, and
// within a time limit: a named pipe or a device would hold the window for ever.
bool readFileData(const QString &path, QByteArray *data, Error *error)
{
    QString reason;
    FileReadFailure failure;
    *data = readRegularFile(path, OV2EditorDocument::MaximumFileSize,
                            OV2EditorDocument::ReadTimeLimit, &reason, &failure);
    if (data->isNull()) {
        // Not an ordinary file, or too large: said as such, with the size and the limit.
        const QString refusal = localizedReadFailure(failure);
        setError(error,
                 refusal.isNull()
                     ? readError(reason)
                     : OrvellaErrorWithDetails(FileReadRefusedErrorCode,
                                               localized("error_cannot_open_document"), refusal));
        return false;
    }
    return true;
}

} // namespace

OV2EditorDocument::OV2EditorDocument() = default;

OV2EditorDocument::~OV2EditorDocument()
{
    // The file being written is complete before the document goes; its outcome is nobody's.
    takeBackgroundSave();
    m_watcher.reset();
    m_autosaveTimer.stop();
    startEditingTimer().stop();
    m_recoveryCopyTimer.stop();
    NotificationCenter::defaultCenter().removeObserver(this);
    // The view goes before the storage hands the map back.
    setWindow(nullptr);
    detachFromStorage();
    m_currentDate = QDateTime();
    removeOpenedCopy();
    if (m_pendingCopy)
        m_pendingCopy->document = nullptr;
}

std::shared_ptr<OV2EditorDocument> OV2EditorDocument::createWithContentsOfURL(const QString &path,
                                                                              Error *error)
{
    auto document = std::make_shared<OV2EditorDocument>();
    Error readFailure;
    if (!document->readFromURL(path, &readFailure)) {
        if (!readFailure.isNull()) {
            const QString description = readFailure.localizedDescription();
            // A refusal's reason is what the person needs to read.
            const bool refused = readFailure.code() == FileReadRefusedErrorCode
                || readFailure.code() == OvmxDocumentTooLargeError;
            const QString reason = refused && !readFailure.localizedFailureReason().isEmpty()
                ? readFailure.localizedFailureReason()
                : description;
            setError(error,
                     Error(readFailure.domain(), readFailure.code(),
                           {{LocalizedDescriptionKey, description},
                            {LocalizedFailureReasonKey, reason}}));
        }
        return nullptr;
    }
    document->m_backwardStack = std::make_unique<HistoryStack>();
    return document;
}

std::shared_ptr<OV2EditorDocument>
OV2EditorDocument::createUntitledCopy(const QString &path, const QString &displayName,
                                      std::unique_ptr<RecoveryFile> temporaryFile, Error *error)
{
    QByteArray data;
    if (!readFileData(path, &data, error))
        return nullptr;
    auto document = std::make_shared<OV2EditorDocument>();
    if (!document->readFromData(data, NativeType, error))
        return nullptr;
    document->setDisplayName(displayName);
    document->m_temporaryFile = std::move(temporaryFile);
    return document;
}

std::shared_ptr<OV2EditorDocument> OV2EditorDocument::createImported(const QByteArray &source,
                                                                     qint32 format,
                                                                     const QString &displayName,
                                                                     Error *error)
{
    auto document = std::make_shared<OV2EditorDocument>();
    MindMapStorage *storage = document->assureStorage();
    if (!storage) {
        setError(error, readError(localized("error_damaged_document")));
        return nullptr;
    }
    storage->open();
    document->updateChangeCount(ChangeCleared);
    document->undoManager()->removeAllActions();
    if (!document->readMindMapData(storage, source, QString(), format, false, error)
        || !document->mindMap()->enabled())
        return nullptr;
    document->setDisplayName(displayName);
    return document;
}

void OV2EditorDocument::scheduleRecoveryCopy()
{
    m_recoveryCopyTimer.start(RecoveryCopyDelay, [this] { keepRecoveryCopy(); });
}

void OV2EditorDocument::keepRecoveryCopy()
{
    MindMap *map = mindMap();
    const QString name
        = displayName().isEmpty() ? localized("untitled_document_title") : displayName();
    QSet<QString> pictures;
    map->collectReferencedImages(pictures);
    if (!pictures.isEmpty() || slides()->count() > 0) {
        autosaveUntitledCopy();
        return;
    }
    map->assertIdentity(map->documentInformation()->loadedGuid());
    const QByteArray xml = OvmxMindMapWriter::writeMindMap(map);
    if (xml.isNull())
        return;
    if (m_pendingCopy)
        m_pendingCopy->document = nullptr;
    m_pendingCopy = std::make_shared<PendingCopy>();
    m_pendingCopy->document = this;
    QThreadPool::globalInstance()->start([xml, name, pending = m_pendingCopy] {
        std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
        writer->addMindMapDocumentData(xml);
        Error error;
        const QByteArray container = writer->getArchiveData(&error);
        auto copy = std::make_shared<std::unique_ptr<RecoveryFile>>();
        if (!container.isEmpty())
            *copy = RecoveryFile::create(container, name, QStringLiteral("ovmx"), &error);
        if (!*copy) {
            qCWarning(lcDocument).noquote()
                << "cannot keep a recovery copy:" << error.localizedDescription();
            return;
        }
        // Taken on the main thread, unless the document closed or kept a newer copy meanwhile;
        // a copy nobody takes is removed with its owner.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [pending, copy] {
                OV2EditorDocument *document = pending->document;
                if (!document || document->m_pendingCopy != pending)
                    return;
                document->m_pendingCopy.reset();
                document->m_temporaryFile = std::move(*copy);
            },
            Qt::QueuedConnection);
    });
}

void OV2EditorDocument::setClock(Clock *clock)
{
    m_autosaveTimer.setClock(clock);
    startEditingTimer().setClock(clock);
    m_recoveryCopyTimer.setClock(clock);
}

bool OV2EditorDocument::forcedReadOnly() const
{
    return isExternalDocument() || isInViewingMode();
}

bool OV2EditorDocument::isInViewingMode() const
{
    // A file nobody may write (the desktop's "read-only" or "locked" file), or one this user may
    // not write, is shown but not changed: an edit could never be saved in place.
    const QFileInfo info(fileURL());
    if (fileURL().isEmpty() || !info.exists())
        return false;
    const QFile::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & writable);
}

bool OV2EditorDocument::readFromURL(const QString &path, Error *error)
{
    // Taken before the bytes: a save by another program during the read then counts as a
    // change, never the other way round.
    const FileIdentity identity = SafeFileWriter::identityOfFile(path);
    QByteArray data;
    if (!readFileData(path, &data, error))
        return false;
    const QString previous = Document::fileURL();
    // The storage takes its id from the document's file.
    setFileURL(QFileInfo(path).absoluteFilePath());
    if (!readFromData(data, NativeType, error)) {
        setFileURL(previous);
        return false;
    }
    m_diskIdentity = identity;
    if (m_openedCopyPath.isEmpty())
        keepOpenedCopy(data);
    watchFile();
    updateReadOnly();
    return true;
}

void OV2EditorDocument::keepOpenedCopy(const QByteArray &data)
{
    // In a working folder of its own: a crashed run's folders are cleared at the next start.
    const QString folder = ExternalProvider::createCacheDirectory();
    if (folder.isNull())
        return;
    const QString path = folder + QStringLiteral("/opened.ovmx");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(data) != data.size()) {
        file.remove();
        QDir().rmdir(folder);
        qCWarning(lcDocument, "Could not keep the opened copy of the map");
        return;
    }
    m_openedCopyPath = path;
}

void OV2EditorDocument::removeOpenedCopy()
{
    if (m_openedCopyPath.isEmpty())
        return;
    // The folder holds this one file; nothing is removed recursively.
    QFile::remove(m_openedCopyPath);
    QDir().rmdir(QFileInfo(m_openedCopyPath).path());
    m_openedCopyPath.clear();
}

MindMapStorage *OV2EditorDocument::assureStorage()
{
    if (currentStorage())
        return currentStorage();
    OV2Provider *provider = OV2Provider::instance();
    if (!provider)
        return nullptr;
    attachToStorage(provider->createStorage(fileURL()));
    return currentStorage();
}

void OV2EditorDocument::attachToStorage(const std::shared_ptr<MindMapStorage> &storage)
{
    detachFromStorage();
    setCurrentStorage(storage);
    if (!storage)
        return;
    storage->setDelegate(this);
    if (auto *documentStorage = dynamic_cast<OV2DocumentStorage *>(storage.get()))
        documentStorage->setDocument(this);
}

void OV2EditorDocument::detachFromStorage()
{
    finishBackgroundSave();
    slides()->beginLoading();
    mindMap()->clearAndDisableDiagram();
    slides()->endLoading();
    mindMap()->setImageStore(CustomImageStore::nullImageStore());
    const std::shared_ptr<MindMapStorage> storage = currentStorageShared();
    if (!storage)
        return;
    setCurrentStorage(nullptr);
    storage->setDelegate(nullptr);
    if (auto *documentStorage = dynamic_cast<OV2DocumentStorage *>(storage.get()))
        documentStorage->setDocument(nullptr);
    storage->close();
    storage->dispose();
}

void OV2EditorDocument::dropStorage(MindMapStorage *storage)
{
    Q_UNUSED(storage);
    mindMap()->setImageStore(CustomImageStore::nullImageStore());
    const std::shared_ptr<MindMapStorage> current = currentStorageShared();
    if (!current)
        return;
    setCurrentStorage(nullptr);
    current->setDelegate(nullptr);
    if (auto *documentStorage = dynamic_cast<OV2DocumentStorage *>(current.get()))
        documentStorage->setDocument(nullptr);
    current->close();
    current->dispose();
}

bool OV2EditorDocument::readFromData(const QByteArray &data, const QString &typeName, Error *error)
{
    Q_UNUSED(typeName);
    auto *storage = dynamic_cast<OV2DocumentStorage *>(assureStorage());
    if (!storage || !storage->open(data)) {
        setError(error, readError(localized("error_damaged_document")));
        updateChangeCount(ChangeCleared);
        return false;
    }
    const bool loaded = loadDocumentFromStorage(error);
    if (loaded)
        newMapSetUp();
    if (!loaded || !mindMap()->enabled())
        return false;
    m_currentDate = getFileModificationDateOnDisk();
    m_diskIdentity = SafeFileWriter::identityOfFile(fileURL());
    return true;
}

bool OV2EditorDocument::loadDocumentFromStorage(Error *error)
{
    updateChangeCount(ChangeCleared);
    undoManager()->removeAllActions();
    MindMapStorage *storage = currentStorage();
    if (!storage)
        return false;
    return readMindMapFromStorage(storage, m_reloadPreservesState, error);
}

void OV2EditorDocument::openUntitledCopy(const QByteArray &data, const QString &name)
{
    Error error;
    std::unique_ptr<RecoveryFile> file
        = RecoveryFile::create(data, name, QStringLiteral("ovmx"), &error);
    std::shared_ptr<OV2EditorDocument> copy;
    if (file) {
        const QString path = file->path();
        copy = createUntitledCopy(path, name, std::move(file), &error);
    }
    if (!copy) {
        presentError(error);
        return;
    }
    if (DocumentController *controller = documentController()) {
        controller->addDocument(copy);
        copy->showWindows();
    }
}

QDateTime OV2EditorDocument::getFileModificationDateOnDisk() const
{
    if (fileURL().isEmpty())
        return QDateTime();
    const QFileInfo info(fileURL());
    return info.exists() ? info.lastModified() : QDateTime();
}

QByteArray OV2EditorDocument::dataOfType(const QString &typeName, Error *error)
{
    finishBackgroundSave();
    Q_UNUSED(typeName);
    if (m_autosaving && !canAutoSave()) {
        qCInfo(lcDocument, "Cancelling auto save");
        setError(error, userCancelledError());
        return QByteArray();
    }
    commitModelessEditors();
    if (auto *storage = dynamic_cast<OV2DocumentStorage *>(currentStorage())) {
        QByteArray data;
        withMapAsEdited([&] { data = storage->commitMindMapSlides(mindMap(), slides()); });
        if (!data.isEmpty()) {
            m_currentDate = QDateTime::currentDateTime();
            return data;
        }
    }
    if (!m_autosaving && !m_withoutQuestions)
        createRecoveryDocument();
    setError(error,
             OrvellaErrorWithDetails(10, localized("title_error_saving_data"),
                                     QStringLiteral("dataOfType:error:")));
    return QByteArray();
}

bool OV2EditorDocument::commitEditor(Error *error)
{
    Q_UNUSED(error);
    commitModelessEditors();
    return true;
}

void OV2EditorDocument::createRecoveryDocument()
{
    finishBackgroundSave();
    AlertRequest alert;
    alert.style = AlertRequest::Critical;
    alert.messageText = localized("title_error_saving_mindmap");
    alert.informativeText = localized("create_recovery_copy_message");
    alert.buttons = {localized("ok_button_title"), localized("cancel_button_title")};
    if (AlertPresenter::presenter()->runAlert(alert, window()).button != 0)
        return;
    OV2Provider *provider = OV2Provider::instance();
    const std::shared_ptr<MindMapStorage> fresh
        = provider ? provider->createStorage(QString()) : nullptr;
    auto *storage = dynamic_cast<OV2DocumentStorage *>(fresh.get());
    if (!storage)
        return;
    const std::shared_ptr<CustomImageStore> images
        = currentStorage() ? currentStorage()->imageStore() : nullptr;
    if (images && storage->imageStore())
        images->recoverImagesToDirectory(storage->imageStore()->imagesDirectory());
    storage->open();
    // The map's images stay where they are; only the copy's container takes them.
    QByteArray data;
    withMapAsEdited([&] { data = storage->commitMindMapSlides(mindMap(), slides()); });
    storage->close();
    storage->dispose();
    if (data.isEmpty())
        return;
    openUntitledCopy(data, RecoveryFiles::recoveryDisplayName(fileURL()));
}

bool OV2EditorDocument::mayReplaceFile(const QString &path, bool autosaving, Error *error,
                                       bool *keepTheirs)
{
    if (fileURL().isEmpty() || !m_diskIdentity.exists
        || QFileInfo(path).absoluteFilePath() != fileURL())
        return true;
    // Exactly the file this document read or wrote, whatever its date: another program's save
    // can come within any tolerance of ours.
    const FileIdentity disk = SafeFileWriter::identityOfFile(fileURL());
    if (!disk.exists || disk == m_diskIdentity)
        return true;
    if (!autosaving && !m_withoutQuestions) {
        // The edits must survive a crash or a logout while the question waits.
        if (isDocumentEdited())
            keepUnsavedCopy();
        const ReplaceAnswer answer = askToReplaceChangedFile(fileURL(), keepTheirs != nullptr);
        if (answer == ReplaceAnswer::SaveAnyway) {
            // That version may go; a newer one still stops the write.
            m_diskIdentity = disk;
            return true;
        }
        if (answer == ReplaceAnswer::DontSave)
            *keepTheirs = true;
    } else if (autosaving && !m_withoutQuestions) {
        autosaveBlockedByOutsideChange();
    }
    setError(error, userCancelledError());
    return false;
}

bool OV2EditorDocument::writeFile(const QByteArray &data, const QString &path, bool autosaving,
                                  FileIdentity *written, Error *error)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    // In place, the file may be replaced only as this document knows it; elsewhere, the file
    // the user chose to replace.
    FileIdentity expected = target == fileURL() && m_diskIdentity.exists
        ? m_diskIdentity
        : SafeFileWriter::identityOfFile(target);
    for (;;) {
        Error failure;
        switch (SafeFileWriter::replaceData(data, target, expected, written, &failure)) {
        case SafeFileWriter::ReplaceOutcome::Written:
            return true;
        case SafeFileWriter::ReplaceOutcome::Failed:
            setError(error, failure);
            return false;
        case SafeFileWriter::ReplaceOutcome::ChangedMeanwhile:
            break;
        }
        // Another program saved the file while this map was being written.
        if (autosaving || m_withoutQuestions) {
            if (autosaving && !m_withoutQuestions)
                autosaveBlockedByOutsideChange();
            setError(error, userCancelledError());
            return false;
        }
        // The edits must survive a crash or a logout while the question waits.
        if (isDocumentEdited())
            keepUnsavedCopy(data);
        if (askToReplaceChangedFile(target, false) != ReplaceAnswer::SaveAnyway) {
            setError(error, userCancelledError());
            return false;
        }
        expected = SafeFileWriter::identityOfFile(target);
    }
}

void OV2EditorDocument::autosaveBlockedByOutsideChange()
{
    qCInfo(lcDocument, "Another program saved the file: not saved automatically");
    showOutsideChangeBanner(fileURL());
}

bool OV2EditorDocument::saveToURL(const QString &path, bool autosaving, Error *error)
{
    finishBackgroundSave();
    if (!mayReplaceFile(path, autosaving, error))
        return false;
    m_autosaving = autosaving;
    Error failure;
    const QByteArray data = dataOfType(NativeType, &failure);
    m_autosaving = false;
    if (data.isEmpty()) {
        setError(error, failure);
        return false;
    }
    FileIdentity written;
    if (!writeFile(data, path, autosaving, &written, error)) {
        // Kept before anyone is told: the edits must survive a crash while the alert shows.
        if (isDocumentEdited())
            keepUnsavedCopy(data);
        // The user is told now; the save in place these edits scheduled would only say the same
        // again over it. The next save tries anew.
        if (!autosaving && QFileInfo(path).absoluteFilePath() == fileURL()) {
            m_autosaveTimer.stop();
            if (!isUserCancelled(error ? *error : Error()))
                m_failureShown = true;
        }
        return false;
    }
    m_failureShown = false;
    const QString previous = fileURL();
    setFileURL(QFileInfo(path).absoluteFilePath());
    if (previous != fileURL()) {
        // Saved under a name of its own: the temporary copy is no longer needed.
        m_temporaryFile.reset();
        if (m_pendingCopy)
            m_pendingCopy->document = nullptr;
        m_pendingCopy.reset();
        setDisplayName(QString());
        // A map saved under a new name is one of the recent maps from now on.
        MultiWindowDocController::noteNewRecentDocumentURL(fileURL());
        if (auto *controller = dynamic_cast<MultiWindowDocController *>(documentController()))
            controller->noteOpenDocumentsChanged();
    }
    updateChangeCount(ChangeCleared);
    dropUnsavedCopy();
    fileWritten(previous, written);
    return true;
}

void OV2EditorDocument::fileWritten(const QString &path, const FileIdentity &written)
{
    if (!m_openedCopyPath.isEmpty() && path == fileURL())
        m_fileChangedSinceOpened = true;
    // Our own write is no change from outside. Its identity is the one taken as it was written:
    // the file at the path may already be another program's again.
    m_diskIdentity = written;
    m_currentDate = QDateTime::fromMSecsSinceEpoch(written.modified / 1000000);
    hideOutsideChangeBanner();
    watchFile();
    updateWindowTitle();
    updateReadOnly();
}

void OV2EditorDocument::presentError(const Error &error)
{
    if (error.isNull() || error.code() == 3072)
        return;
    if (DocumentController *controller = documentController())
        controller->presentError(error);
    else if (DocumentController *shared = DocumentController::sharedDocumentController())
        shared->presentError(error);
}

void OV2EditorDocument::saveDocument()
{
    if (fileURL().isEmpty()) {
        saveDocumentAs();
        return;
    }
    Error error;
    if (!saveToURL(fileURL(), false, &error))
        presentError(error);
}

void OV2EditorDocument::saveDocumentAs()
{
    runSavePanel(localized("action_save_document_as"), QString());
}

bool OV2EditorDocument::runSavePanel(const QString &title, const QString &prompt)
{
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::Save;
    panel.title = title;
    panel.prompt = prompt;
    if (fileURL().isEmpty()) {
        panel.fileName = mindMap()->exportFileName() + QStringLiteral(".ovmx");
    } else {
        panel.directory = QFileInfo(fileURL()).absolutePath();
        panel.fileName = QFileInfo(fileURL()).fileName();
    }
    panel.nameFilters = {localized("save_panel_mindmap_filter")};
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(panel, window());
    if (chosen.isEmpty())
        return false;
    QString path = chosen.first();
    if (QFileInfo(path).suffix().compare(QLatin1String("ovmx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".ovmx");
    Error error;
    if (!saveToURL(path, false, &error)) {
        presentError(error);
        return false;
    }
    return true;
}

void OV2EditorDocument::moveDocument()
{
    const QString previous = fileURL();
    if (previous.isEmpty()) {
        saveDocumentAs();
        return;
    }
    if (runSavePanel(localized("move_document_panel_title"), localized("action_move")))
        removeMovedFile(previous);
}

void OV2EditorDocument::renameDocument()
{
    const QString previous = fileURL();
    if (previous.isEmpty()) {
        saveDocumentAs();
        return;
    }
    // Only the name changes: the folder and the extension stay.
    const QFileInfo file(previous);
    const QString name
        = FileNameDialog::selectNewFileName(FileNameDialog::RenameMindMap, file.completeBaseName());
    if (name.isEmpty())
        return;
    const QString extension = file.suffix().isEmpty() ? QStringLiteral("ovmx") : file.suffix();
    const QString target
        = file.absolutePath() + QLatin1Char('/') + name + QLatin1Char('.') + extension;
    if (target == file.absoluteFilePath())
        return;
    Error error;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        presentError(OrvellaErrorWithDetails(0, localized("rename_name_taken_error"),
                                             QFileInfo(target).fileName()));
        return;
    }
    if (!saveToURL(target, false, &error)) {
        presentError(error);
        return;
    }
    removeMovedFile(previous);
}

void OV2EditorDocument::removeMovedFile(const QString &previous)
{
    // The old file goes only once the map is safely in its new place.
    if (fileURL() != previous && QFileInfo::exists(fileURL()) && !isDocumentEdited())
        QFile::remove(previous);
}

void OV2EditorDocument::duplicateDocument()
{
    Error error;
    const QByteArray data = dataOfType(NativeType, &error);
    if (data.isEmpty()) {
        presentError(error);
        return;
    }
    const QString base = fileURL().isEmpty() ? mindMap()->exportFileName()
                                             : QFileInfo(fileURL()).completeBaseName();
    openUntitledCopy(data, localizedFormat(QStringLiteral("document_copy_name"), {base}));
}

void OV2EditorDocument::revertDocumentToSaved()
{
    if (!currentStorage() || fileURL().isEmpty())
        return;
    // Text still being typed is one of the changes that go.
    commitModelessEditors();
    // Changes are saved in place a few seconds after they are made, so the saved file is
    // rarely a way back: the file as opened is.
    const bool toOpened = !m_openedCopyPath.isEmpty();
    if (!isDocumentEdited() && !(toOpened && m_fileChangedSinceOpened))
        return;
    AlertRequest alert;
    alert.style = AlertRequest::Warning;
    alert.messageText = localized(toOpened ? "action_revert_to_opened_document"
                                           : "action_revert_to_saved_document");
    alert.informativeText = localized(toOpened ? "revert_to_opened_document_message"
                                               : "revert_to_saved_document_message");
    alert.buttons = {localized("ok_button_title"), localized("cancel_button_title")};
    if (AlertPresenter::presenter()->runAlert(alert, window()).button != 0)
        return;
    Error error;
    if (toOpened) {
        QByteArray data;
        FileIdentity written;
        if (!readFileData(m_openedCopyPath, &data, &error)
            || !mayReplaceFile(fileURL(), false, &error)
            || !writeFile(data, fileURL(), false, &written, &error)) {
            presentError(error);
            return;
        }
    }
    if (!revertToContentsOfURL(fileURL(), &error)) {
        presentError(error);
        return;
    }
    if (toOpened)
        m_fileChangedSinceOpened = false;
}

bool OV2EditorDocument::revertToContentsOfURL(const QString &path, Error *error)
{
    finishBackgroundSave();
    const FileIdentity identity = SafeFileWriter::identityOfFile(path);
    QByteArray data;
    if (!readFileData(path, &data, error))
        return false;
    m_autosaveTimer.stop();
    const bool read = readFromData(data, NativeType, error);
    if (read && QFileInfo(path).absoluteFilePath() == fileURL()) {
        m_diskIdentity = identity;
        // The edits the banner spoke of are gone.
        hideOutsideChangeBanner();
    }
    updateReadOnly();
    return read;
}

void OV2EditorDocument::presentedItemDidChange()
{
    finishBackgroundSave();
    // A replaced file loses its watch: watch the new one. A change of permissions comes here too.
    watchFile();
    updateReadOnly();
    const auto changedOutside = [this] {
        if (isDocumentEdited())
            return false;
        const QDateTime disk = getFileModificationDateOnDisk();
        return disk.isValid() && m_currentDate.isValid()
            && qAbs(disk.msecsTo(m_currentDate)) >= 500;
    };
    if (!changedOutside()) {
        // Unsaved edits stay; the autosave will not write over the other program's file.
        const FileIdentity disk = SafeFileWriter::identityOfFile(fileURL());
        if (isDocumentEdited() && m_diskIdentity.exists && disk.exists && disk != m_diskIdentity)
            autosaveBlockedByOutsideChange();
        return;
    }
    m_reloadPreservesState = true;
    const QString path = fileURL();
    // The known date moves only with a successful read: another program's save is often seen
    // half written (truncated first), and its last step must still bring the complete file in.
    // Checked again when the revert runs, as more reports of the same save may be queued.
    QTimer::singleShot(0, m_watcher.get(), [this, path, changedOutside] {
        if (changedOutside() && revertToContentsOfURL(path, nullptr) && !m_openedCopyPath.isEmpty())
            m_fileChangedSinceOpened = true;
    });
}

void OV2EditorDocument::watchFile()
{
    if (fileURL().isEmpty())
        return;
    if (!m_watcher) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, m_watcher.get(),
                         [this](const QString &) { presentedItemDidChange(); });
    }
    const QStringList watched = m_watcher->files();
    for (const QString &path : watched) {
        if (path != fileURL())
            m_watcher->removePath(path);
    }
    if (!m_watcher->files().contains(fileURL()) && QFileInfo::exists(fileURL()))
        m_watcher->addPath(fileURL());
}

void OV2EditorDocument::updateChangeCount(DocumentChangeType change)
{
    const bool hadChanges = isDocumentEdited();
    EditorDocument::updateChangeCount(change);
    // An untitled map stays changed after its copy is kept: every change schedules the next.
    if (!isDocumentEdited())
        m_autosaveTimer.stop();
    // Edits after a failed save are kept with the copy it left: a crash must not take them.
    else if ((!hadChanges || fileURL().isEmpty() || m_temporaryFile)
             && !m_autosaveTimer.isActive())
        m_autosaveTimer.start(AutosaveDelay, [this] { autosaveTimerFired(); });
}

void OV2EditorDocument::autosaveUntitledCopy()
{
    m_autosaving = true;
    Error error;
    const QByteArray data = dataOfType(NativeType, &error);
    m_autosaving = false;
    if (data.isEmpty()) {
        if (error.code() == 3072)
            m_autosaveTimer.start(AutosaveDelay, [this] { autosaveTimerFired(); });
        return;
    }
    keepUnsavedCopy(data);
}

void OV2EditorDocument::keepEditsWithoutQuestions()
{
    finishBackgroundSave();
    commitModelessEditors();
    if (!isDocumentEdited() || isUntouchedNewMap())
        return;
    m_withoutQuestions = true;
    Error error;
    // Checked as a save in place checks it, which never asks.
    const bool saved = !fileURL().isEmpty() && mayReplaceFile(fileURL(), true, &error)
        && saveToURL(fileURL(), false, &error);
    m_withoutQuestions = false;
    if (saved || !keepUnsavedCopy())
        return;
    m_temporaryFile->leaveForNextRun();
    // Kept for the next launch: the end that follows must not try the save again, nor ask.
    updateChangeCount(ChangeCleared);
}

bool OV2EditorDocument::keepUnsavedCopy(const QByteArray &container)
{
    QByteArray data = container;
    if (data.isEmpty()) {
        auto *storage = dynamic_cast<OV2DocumentStorage *>(currentStorage());
        if (!storage)
            return false;
        withMapAsEdited([&] { data = storage->commitMindMapSlides(mindMap(), slides()); });
        if (data.isEmpty())
            return false;
    }
    QString name = displayName();
    if (!fileURL().isEmpty())
        name = RecoveryFiles::recoveryDisplayName(fileURL());
    else if (name.isEmpty())
        name = localized("untitled_document_title");
    Error error;
    std::unique_ptr<RecoveryFile> copy
        = RecoveryFile::create(data, name, QStringLiteral("ovmx"), &error);
    if (!copy) {
        qCWarning(lcDocument).noquote()
            << "cannot keep a recovery copy:" << error.localizedFailureReason();
        return false;
    }
    // The newer copy replaces an older one, which goes.
    if (m_pendingCopy)
        m_pendingCopy->document = nullptr;
    m_pendingCopy.reset();
    m_temporaryFile = std::move(copy);
    m_copiedChangeCount = changeCount();
    return true;
}

void OV2EditorDocument::dropUnsavedCopy()
{
    // An untitled map keeps its copy until it has a file of its own.
    if (fileURL().isEmpty() || !m_temporaryFile)
        return;
    if (m_pendingCopy)
        m_pendingCopy->document = nullptr;
    m_pendingCopy.reset();
    m_temporaryFile.reset();
}

bool OV2EditorDocument::autosaveInPlace(Error *error)
{
    finishBackgroundSave();
    const QString path = fileURL();
    auto *storage = dynamic_cast<OV2DocumentStorage *>(currentStorage());
    if (!storage || mindMap()->nodes().size() < BackgroundSaveTopicCount)
        return saveToURL(path, true, error);
    if (!mayReplaceFile(path, true, error))
        return false;
    if (!canAutoSave()) {
        qCInfo(lcDocument, "Cancelling auto save");
        setError(error, userCancelledError());
        return false;
    }
    commitModelessEditors();
    auto pending = std::make_shared<PendingSave>();
    pending->document = this;
    pending->path = path;
    pending->expected = m_diskIdentity;
    // Packing and writing the file read the map no more; the outcome is taken on the window's
    // thread, by the queued call or by whatever must wait for it first.
    const auto receiver = [pending](const QByteArray &container, const Error &packError) {
        if (container.isEmpty()) {
            pending->failure = packError;
        } else {
            pending->outcome = SafeFileWriter::replaceData(
                container, pending->path, pending->expected, &pending->identity, &pending->failure);
            if (pending->outcome != SafeFileWriter::ReplaceOutcome::Written)
                pending->unsaved = container;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [pending] {
                if (OV2EditorDocument *document = pending->document)
                    document->finishBackgroundSave();
            },
            Qt::QueuedConnection);
    };
    bool started = false;
    withMapAsEdited(
        [&] { started = storage->commitMindMapSlidesInBackground(mindMap(), slides(), receiver); });
    if (!started) {
        setError(error,
                 OrvellaErrorWithDetails(10, localized("title_error_saving_data"),
                                         QStringLiteral("dataOfType:error:")));
        return false;
    }
    // Counted after the editors committed: what they wrote is in the file.
    pending->changeCount = changeCount();
    m_currentDate = QDateTime::currentDateTime();
    m_pendingSave = std::move(pending);
    return true;
}

std::shared_ptr<OV2EditorDocument::PendingSave> OV2EditorDocument::takeBackgroundSave()
{
    if (!m_pendingSave)
        return nullptr;
    std::shared_ptr<PendingSave> pending = std::move(m_pendingSave);
    m_pendingSave.reset();
    pending->document = nullptr;
    if (auto *storage = dynamic_cast<OV2DocumentStorage *>(currentStorage()))
        storage->waitForBackgroundCommit();
    return pending;
}

void OV2EditorDocument::finishBackgroundSave()
{
    const std::shared_ptr<PendingSave> pending = takeBackgroundSave();
    if (!pending)
        return;
    if (pending->outcome == SafeFileWriter::ReplaceOutcome::ChangedMeanwhile) {
        // Another program's save came while the map was written: it stays, and so do the edits,
        // also in a recovery copy.
        keepUnsavedCopy(pending->unsaved);
        autosaveBlockedByOutsideChange();
        if (isDocumentEdited() && !m_autosaveTimer.isActive())
            m_autosaveTimer.start(AutosaveDelay, [this] { autosaveTimerFired(); });
        return;
    }
    if (pending->outcome != SafeFileWriter::ReplaceOutcome::Written) {
        keepUnsavedCopy(pending->unsaved);
        presentFailureOnce(pending->failure);
        if (isDocumentEdited() && !m_autosaveTimer.isActive())
            m_autosaveTimer.start(AutosaveDelay, [this] { autosaveTimerFired(); });
        return;
    }
    m_failureShown = false;
    // Edits made while the file was written stay unsaved, for the next save in place.
    if (changeCount() == pending->changeCount)
        updateChangeCount(ChangeCleared);
    else if (isDocumentEdited() && !m_autosaveTimer.isActive())
        m_autosaveTimer.start(AutosaveDelay, [this] { autosaveTimerFired(); });
    dropUnsavedCopy();
    fileWritten(pending->path, pending->identity);
}

void OV2EditorDocument::autosaveTimerFired()
{
    if (!isDocumentEdited() || !currentStorage())
        return;
    // A map without a file of its own is kept in the recovery folder until it is saved or
    // closed, so that a crash does not take it with it; a new map nobody changed is no work
    // to lose, and no later launch should offer it as such.
    if (fileURL().isEmpty()) {
        if (!isUntouchedNewMap())
            autosaveUntitledCopy();
        return;
    }
    Error error;
    if (autosaveInPlace(&error))
        return;
    if (isUserCancelled(error)) {
        // The editor is busy, or another program's file waits for the user's word: try again
        // later. Edits made since the copy was kept join it meanwhile.
        if (m_temporaryFile && m_copiedChangeCount != changeCount())
            keepUnsavedCopy();
        m_autosaveTimer.start(AutosaveDelay, [this] { autosaveTimerFired(); });
        return;
    }
    // The failed save refreshed the copy; the reason was said once already if it was the same.
    presentFailureOnce(error);
}

void OV2EditorDocument::presentFailureOnce(const Error &error)
{
    if (!m_failureShown)
        presentError(error);
    m_failureShown = true;
}

bool OV2EditorDocument::shouldCloseWindow()
{
    finishBackgroundSave();
    // Text still being typed into a topic or a note is part of the map being closed.
    commitModelessEditors();
    if (!isDocumentEdited())
        return true;
    if (!fileURL().isEmpty()) {
        Error error;
        bool keepTheirs = false;
        if (!mayReplaceFile(fileURL(), false, &error, &keepTheirs))
            return keepTheirs;
        if (saveToURL(fileURL(), false, &error))
            return true;
        presentError(error);
        return false;
    }
    AlertRequest alert;
    alert.style = AlertRequest::Warning;
    alert.messageText = localizedFormat(
        QStringLiteral("close_unsaved_document_message"),
        {displayName().isEmpty() ? localized("untitled_document_title") : displayName()});
    alert.informativeText = localized("close_unsaved_document_informative");
    alert.buttons = {localized("action_save_document"), localized("cancel_button_title"),
                     localized("action_dont_save")};
    alert.escapeButton = 1;
    const AlertAnswer answer = AlertPresenter::presenter()->runAlert(alert, window());
    if (answer.button == 2)
        return true;
    if (answer.button != 0)
        return false;
    saveDocumentAs();
    return !isDocumentEdited();
}

namespace {

// The map window a new one joins as a tab: the one in view in the active window, else the one of
// the map opened last. A window in full screen (a slide show) is left alone.
EditorWindowController *frontMapWindow(const DocumentController *controller,
                                       const Document *opening)
{
    if (!controller)
        return nullptr;
    const QWidget *active = QApplication::activeWindow();
    EditorWindowController *last = nullptr;
    for (const std::shared_ptr<Document> &document : controller->documents()) {
        auto *window = qobject_cast<EditorWindowController *>(document->window());
        if (document.get() == opening || !window || !window->allowsAutomaticWindowTabbing()
            || !window->window()->isVisible() || window->window()->isFullScreen())
            continue;
        if (window->window() == active && (window == active || window->isVisible()))
            return window;
        last = window;
    }
    return last;
}

} // namespace

void OV2EditorDocument::makeWindowControllers()
{
    if (window())
        return;
    DocumentController *controller = documentController();
    auto *documentWindow = new OV2EditorWindowController(
        this, controller ? controller->mainMenu() : nullptr, m_autosaveTimer.clock());
    documentWindow->windowDidLoad();
    setWindow(documentWindow);
    updateWindowTitle();
    updateReadOnly();
    // Permissions may change while the window is in the background.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, documentWindow, [this] {
        if (window() && window()->isActiveWindow())
            updateReadOnly();
    });
    if (MindMapEditorScrollState *state = mindMap()->loadedEditorScrollState())
        mindMap()->setEditorScrollState(*state);
    mindMap()->forceDispatchEvents();
    // Joined last, once the map's pending changes went out: a tab window made here shows at once,
    // with the picture its view paints as it shows, which those changes would throw away.
    if (documentWindow->tabbingMode() == EditorWindowController::TabbingMode::Preferred) {
        if (EditorWindowController *front = frontMapWindow(controller, this))
            MapTabWindow::joinWindow(front, documentWindow);
    }
}

void OV2EditorDocument::updateWindowTitle()
{
    QMainWindow *w = window();
    if (!w)
        return;
    QString title = displayName();
    if (title.isEmpty())
        title = localized("untitled_document_title");
    w->setWindowTitle(title + QStringLiteral("[*]"));
    w->setWindowFilePath(fileURL());
    w->setWindowModified(isDocumentEdited());
}

void OV2EditorDocument::pushCurrentState()
{
    MindMapStorage *storage = currentStorage();
    if (!storage || !m_backwardStack)
        return;
    auto point = HistoryPoint::historyPoint(storage->providerId(), storage->id());
    auto parcel = std::make_shared<SelectionParcel>();
    MindMapSelectionParcelWriter writer(parcel, mindMap());
    writer.capture();
    point->setSelectionParcel(parcel);
    m_backwardStack->push(point);
}

void OV2EditorDocument::navigateBackward()
{
    if (!m_backwardStack)
        return;
    if (const std::shared_ptr<HistoryPoint> point = m_backwardStack->pop())
        restoreSelectionState(point->selectionParcel());
}

void OV2EditorDocument::restoreSelectionState(const std::shared_ptr<SelectionParcel> &parcel)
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

void OV2EditorDocument::openLinkedMap(const QString &path, const QString &element)
{
    DocumentController *controller = documentController();
    if (!controller)
        controller = DocumentController::sharedDocumentController();
    if (!controller)
        return;
    controller->openDocumentWithContentsOfURL(
        path, true, [controller, element](Document *opened, bool, const Error &error) {
            if (!error.isNull()) {
                controller->presentError(error);
                return;
            }
            MindMap *map = opened ? opened->mindMap() : nullptr;
            if (map && !element.isEmpty()) {
                if (MindMapNode *node = map->nodeWithGuid(element))
                    EditorWindowController::showLinkedTopic(map, node);
            }
        });
}

// What a rule of the storage document's command table sees.
struct OV2EditorDocumentCommandState
{
    OV2EditorDocument &document;
};

// The storage document's commands; the rules run only while a map is open and enabled.
struct OV2EditorDocumentCommands
{
    using State = OV2EditorDocumentCommandState;

    static const OV2EditorDocumentCommand rows[];

    static bool canGoBack(State &s)
    {
        return s.document.m_backwardStack && s.document.m_backwardStack->count() > 0;
    }
    // Text being typed into a topic is a change the map counts once the editor commits, which
    // saving and reverting do first.
    static bool hasChanges(const OV2EditorDocument &d)
    {
        const auto *editor = qobject_cast<const MindMapEditor *>(d.mindMapViewer());
        return d.isDocumentEdited() || (editor && editor->isInplaceEditing());
    }
    static bool canRevert(State &s)
    {
        OV2EditorDocument &d = s.document;
        const bool toOpened = !d.m_openedCopyPath.isEmpty();
        // An untitled map has no file to go back to.
        return !d.fileURL().isEmpty()
            && (hasChanges(d) || (toOpened && d.m_fileChangedSinceOpened));
    }
    // Reverting goes back to the copy the map was opened from, where one was kept.
    static CommandItemState revertItem(State &s)
    {
        return {.title = s.document.m_openedCopyPath.isEmpty() ? 0 : 1};
    }
    static constexpr CommandTitle revertTitles[]
        = {{.key = "action_revert_to_saved_document"}, {.key = "action_revert_to_opened_document"}};
    static bool canSave(State &s) { return hasChanges(s.document); }
    // A map with a file of its own is saved in place anyway: the item says so.
    static CommandItemState saveItem(State &s)
    {
        return {.title = s.document.fileURL().isEmpty() ? 0 : 1};
    }
    static constexpr CommandTitle saveTitles[]
        = {{.key = "action_save_document"}, {.key = "action_save_document_autosaved"}};
    static bool always(State &) { return true; }
    static CommandItemState shownItem(State &) { return {}; }
    static bool never(State &) { return false; }
};

using O = OV2EditorDocument;

const OV2EditorDocumentCommand OV2EditorDocumentCommands::rows[] = {
    // The one-window document answers saving, duplicating, reverting and going back too; the
    // titles are declared here once.
    {Action::saveDocument,
     &O::saveDocument,
     {},
     canSave,
     {.key = "action_save_document", .shortcut = "Ctrl+S"},
     {},
     {},
     saveItem,
     saveTitles},
    {Action::saveDocumentAs,
     &O::saveDocumentAs,
     {},
     always,
     {.key = "action_save_document_as", .shortcut = "Ctrl+Shift+S"},
     {},
     {},
     shownItem},
    {Action::duplicateDocument,
     &O::duplicateDocument,
     {},
     always,
     {.key = "map_list_clone_map_condensed"},
     {},
     {},
     shownItem},
    {Action::moveDocument,
     &O::moveDocument,
     {},
     always,
     {.key = "action_move_document", .ellipsis = true},
     {},
     {},
     shownItem},
    {Action::renameDocument,
     &O::renameDocument,
     {},
     always,
     {.key = "map_list_rename", .ellipsis = true},
     {},
     {},
     shownItem},
    {Action::revertDocumentToSaved,
     &O::revertDocumentToSaved,
     {},
     canRevert,
     {.key = "action_revert_to_saved_document"},
     {},
     {},
     revertItem,
     revertTitles},
    {Action::navigateBackward,
     &O::navigateBackward,
     {},
     canGoBack,
     {.key = "editor_menu_history_condensed", .shortcut = "Alt+Left"}},
    // Answered so that its item stays, but never offered: the file is deleted from the explorer.
    {Action::deleteDocument, {}, {}, never},
};

const CommandTable<OV2EditorDocumentCommand> &OV2EditorDocument::commands()
{
    static const CommandTable<OV2EditorDocumentCommand> table(OV2EditorDocumentCommands::rows);
    return table;
}

namespace {

// The main menu is built before any document: the titles are there from the start.
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<OV2EditorDocumentCommand>, OV2EditorDocument::commands>);

} // namespace

bool OV2EditorDocument::respondsToAction(CommandId selector) const
{
    return commands().find(selector) || EditorDocument::respondsToAction(selector);
}

void OV2EditorDocument::performAction(CommandId selector, QObject *sender)
{
    const FeedbackCenter::TargetScope target(window());
    if (const OV2EditorDocumentCommand *command = commands().find(selector))
        command->perform(*this, sender);
    else
        EditorDocument::performAction(selector, sender);
}

bool OV2EditorDocument::validateUserInterfaceItem(const UIValidator &item, QAction *menuItem)
{
    const OV2EditorDocumentCommand *command = commands().find(item.command());
    if (!command)
        return EditorDocument::validateUserInterfaceItem(item, menuItem);
    if (!currentStorage() || !mindMap()->enabled())
        return false;
    OV2EditorDocumentCommandState state {*this};
    return answerCommandItem(*command, state, menuItem);
}
