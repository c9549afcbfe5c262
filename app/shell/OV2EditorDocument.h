#pragma once

#include "app/shell/EditorDocument.h"
#include "app/storage/OV2DocumentStorage.h"
#include "app/storage/SafeFileWriter.h"
#include "platform/foundation/Clock.h"

#include <QDateTime>

#include <memory>

class HistoryStack;
class QFileSystemWatcher;
class RecoveryFile;
class SelectionParcel;
class OV2EditorDocument;
struct OV2EditorDocumentCommandState;

// A command of the storage document: save, move, go back; run and validated as the editor
// document's are.
using OV2EditorDocumentCommand
    = Command<OV2EditorDocument, QObject *, OV2EditorDocumentCommandState>;

// The editor document of the multi-window style: one native file (or untitled map) in its own
// window. It reads and saves through a storage of the files provider, saves every change in
// place a little after it was made, offers a recovery copy when a save cannot produce its data,
// and reloads the file when another program changed it.
class OV2EditorDocument : public EditorDocument, public StorageDocument
{
public:
    // Seconds between the first unsaved change and the save in place.
    static constexpr double AutosaveDelay = 10.0;
    // Files larger than this are refused before they are read.
    static constexpr qint64 MaximumFileSize = qint64(512) * 1024 * 1024;
    // Seconds the reading of a file may take.
    static constexpr double ReadTimeLimit = 60.0;
    // Seconds after an imported map first shows until its recovery copy is written.
    static constexpr double RecoveryCopyDelay = 0.5;

    OV2EditorDocument();
    ~OV2EditorDocument() override;

    // A document read from the file, with a back stack; null with the error (its description
    // also as failure reason).
    static std::shared_ptr<OV2EditorDocument> createWithContentsOfURL(const QString &path,
                                                                      Error *error);
    // An untitled document read from the file and shown under the display name; it keeps the
    // temporary file alive (when given) until it closes or is saved elsewhere.
    static std::shared_ptr<OV2EditorDocument>
    createUntitledCopy(const QString &path, const QString &displayName,
                       std::unique_ptr<RecoveryFile> temporaryFile, Error *error);

    // An untitled document holding the map read from a foreign file's bytes (format code 3, 4
    // or 6), shown under the display name. Its recovery copy is written from that map by
    // scheduleRecoveryCopy(), once the window shows.
    static std::shared_ptr<OV2EditorDocument> createImported(const QByteArray &source,
                                                             qint32 format,
                                                             const QString &displayName,
                                                             Error *error);

    void scheduleRecoveryCopy();

    QString fileURL() const override { return Document::fileURL(); }
    bool readFromURL(const QString &path, Error *error) override;
    bool readFromData(const QByteArray &data, const QString &typeName, Error *error);
    bool loadDocumentFromStorage(Error *error);
    QByteArray dataOfType(const QString &typeName, Error *error = nullptr) override;
    bool commitEditor(Error *error) override;
    bool forcedReadOnly() const override;
    bool isInViewingMode() const override;

    MindMapStorage *assureStorage();
    void attachToStorage(const std::shared_ptr<MindMapStorage> &storage);
    void detachFromStorage();
    void dropStorage(MindMapStorage *storage) override;

    void makeWindowControllers() override;
    void updateChangeCount(DocumentChangeType change) override;

    // Saving. `autosaving` marks an implicitly cancellable save in place.
    bool saveToURL(const QString &path, bool autosaving, Error *error);
    void saveDocument() override;
    void saveDocumentAs();
    void duplicateDocument();
    // Move To… picks a new place in a panel titled so; Rename… asks for a new name only and
    // keeps the folder and the extension. The old file goes once the map is saved at the new one.
    void moveDocument();
    void renameDocument();
    // Goes back to the file as this window opened it once changes were saved in place (the file
    // is written back too), or else to the saved file.
    void revertDocumentToSaved();
    bool revertToContentsOfURL(const QString &path, Error *error);
    // The file as this window first read it, kept until the window closes; null for an untitled
    // map or when it could not be kept.
    QString openedCopyPath() const { return m_openedCopyPath; }
    // Asks whether to open a copy of the unsaved map, and opens it.
    void createRecoveryDocument();
    // Asked when the window closes: saves in place, or asks about an untitled map. Open
    // editors commit first, so that their edit counts.
    bool shouldCloseWindow() override;
    // The run ends without a question: the map is saved in place unless another program
    // replaced its file; what cannot be saved there, an untitled map too, stays in the
    // recovery folder for the next launch.
    void keepEditsWithoutQuestions();

    // External changes: the watcher calls this when the file changed on disk.
    void presentedItemDidChange();
    QDateTime getFileModificationDateOnDisk() const;
    QDateTime currentDate() const { return m_currentDate; }
    bool reloadPreservesState() const { return m_reloadPreservesState; }

    // Navigation within the map.
    HistoryStack *backwardStack() const { return m_backwardStack.get(); }
    void pushCurrentState() override;
    // Opens the map in its own window, with the linked topic selected and shown.
    void openLinkedMap(const QString &path, const QString &element) override;
    void navigateBackward();
    void restoreSelectionState(const std::shared_ptr<SelectionParcel> &parcel);

    void setClock(Clock *clock);
    // True while a save in place is waiting.
    bool isAutosaveScheduled() const { return m_autosaveTimer.isActive(); }
    // Runs the pending save in place now (the timer's callback).
    void autosaveTimerFired();
    // Maps of at least this many topics are packed and written on a worker thread when saved
    // in place; the window's thread only writes the map's XML.
    static inline qsizetype BackgroundSaveTopicCount = 2000;
    bool isSavingInBackground() const { return m_pendingSave != nullptr; }
    // Waits for a save in place running on the worker, and takes its outcome.
    void finishBackgroundSave();

    // The commands this document answers beside the editor document's.
    static const CommandTable<OV2EditorDocumentCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

    // A map made from the selection opens untitled in a window of its own.
    void openMapFromSelection(const QByteArray &data, const QString &name) override
    {
        openUntitledCopy(data, name);
    }

private:
    friend struct OV2EditorDocumentCommands;

    // Saves at a place chosen in a save panel with this title (and accept button); true when
    // the map was saved there.
    bool runSavePanel(const QString &title, const QString &prompt);
    // After a move or rename: the file the map left, once the map is safely saved elsewhere.
    void removeMovedFile(const QString &previous);
    // Opens the bytes as a new untitled document named `name`, kept in a recovery file.
    void openUntitledCopy(const QByteArray &data, const QString &name);
    void autosaveUntitledCopy();
    // Keeps the map's unsaved edits in the recovery folder (from the container when given),
    // where the next launch offers them should this run end before they are saved. False when
    // no copy could be made.
    bool keepUnsavedCopy(const QByteArray &container = QByteArray());
    // The map's file holds its edits: the copy kept for them goes.
    void dropUnsavedCopy();
    // Saves in place, on a worker thread for a large map; true when saved or started.
    bool autosaveInPlace(Error *error);
    // Keeps the map in the recovery folder; packing and writing run on another thread when the
    // map has no pictures or slides whose files a save could change meanwhile.
    void keepRecoveryCopy();
    void watchFile();
    // After a write of the file at `path` in place: the dates, the watch and the title follow
    // it. `written` is the file as this document put it there.
    void fileWritten(const QString &path, const FileIdentity &written);
    void updateWindowTitle();
    void presentError(const Error &error);
    // A save in place that fails again for the user's edits says so only the first time.
    void presentFailureOnce(const Error &error);
    // False (user cancelled) when another program saved the file since this document last read
    // or wrote it and the user does not want that save replaced; an autosave never replaces it.
    // When `keepTheirs` is given the user may also choose not to save (it is set then).
    bool mayReplaceFile(const QString &path, bool autosaving, Error *error,
                        bool *keepTheirs = nullptr);
    // Writes the data at the path; a file another program put there since this document last
    // read or wrote it is replaced only when the user says so, however late in the write it
    // came. An autosave never replaces it.
    bool writeFile(const QByteArray &data, const QString &path, bool autosaving,
                   FileIdentity *written, Error *error);
    // The autosave cannot write over another program's save: the window says so, once.
    void autosaveBlockedByOutsideChange();
    void keepOpenedCopy(const QByteArray &data);
    void removeOpenedCopy();

    std::unique_ptr<HistoryStack> m_backwardStack;
    QDateTime m_currentDate;
    // The file as this document last read or wrote it.
    FileIdentity m_diskIdentity;
    bool m_reloadPreservesState = false;
    bool m_autosaving = false;
    // No alert may run: the run is ending.
    bool m_withoutQuestions = false;
    QString m_openedCopyPath;
    // The file differs from the opened copy: saved in place or changed by another program.
    bool m_fileChangedSinceOpened = false;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::unique_ptr<RecoveryFile> m_temporaryFile;
    // The change count the copy holds, and whether a failed save's reason was shown since the
    // last save that worked.
    int m_copiedChangeCount = -1;
    bool m_failureShown = false;
    // Shared with a recovery copy being written on another thread: it is taken only while the
    // document still wants it.
    struct PendingCopy
    {
        OV2EditorDocument *document = nullptr;
    };
    std::shared_ptr<PendingCopy> m_pendingCopy;
    // A save in place on the worker; the worker fills in the outcome, the window's thread
    // takes it.
    struct PendingSave
    {
        OV2EditorDocument *document = nullptr;
        QString path;
        int changeCount = 0;
        // The file the save may replace, and the one it wrote.
        FileIdentity expected;
        FileIdentity identity;
        Error failure;
        SafeFileWriter::ReplaceOutcome outcome = SafeFileWriter::ReplaceOutcome::Failed;
        // The container that could not be written, for the recovery copy.
        QByteArray unsaved;
    };
    std::shared_ptr<PendingSave> m_pendingSave;
    // Waits for the save in place on the worker and hands it over, detached from this document.
    std::shared_ptr<PendingSave> takeBackgroundSave();
    ClockTimer m_autosaveTimer;
    ClockTimer m_recoveryCopyTimer;
};
