#pragma once

#include "app/shell/EditorDocument.h"
#include "platform/foundation/Clock.h"

#include <functional>
#include <memory>
#include <optional>

class FeedbackItem;
class HistoryStack;
class OvmxDataCache;
class RecoveryFile;
class SelectionParcel;
class SingleWindowEditorDocument;
struct SingleWindowDocumentCommandState;

// A command of the one-window document: commit, close, go back; run and validated as the
// editor document's are.
using SingleWindowDocumentCommand
    = Command<SingleWindowEditorDocument, QObject *, SingleWindowDocumentCommandState>;

// The one document of the single-window style: it stays open for the whole run and switches
// between maps addressed by provider and map id. It commits to the storage instead of saving
// files, saves on a timer some minutes after the first change, keeps a back stack of visited
// places and feeds the recent list.
class SingleWindowEditorDocument : public EditorDocument
{
public:
    static constexpr double AutoSaveTickInterval = 10.0;
    static constexpr double AutoSaveDelay = 300.0;

    SingleWindowEditorDocument();
    ~SingleWindowEditorDocument() override;

    void setClock(Clock *clock);
    Clock *clock() const { return m_autoSaveTimer.clock(); }

    // The platform reads through the storage only.
    bool readFromURL(const QString &path, Error *error) override;
    QByteArray dataOfType(const QString &typeName, Error *error = nullptr) override;

    // Switches maps; info is an element GUID (QString) or nothing.
    void openStorage(MindMapProvider *provider, const QString &mindMapId,
                     const QVariant &info) override;
    void asyncOpenMindMap(const QString &providerId, const QString &mindMapId,
                          const QVariant &info) override;
    void closeDocument();

    bool commitEditor() override;
    // Before the map is written, a file another program saved since the map was read or written
    // is not replaced unless the user says so.
    bool commitEditor(Error *error) override;
    void saveDocument() override;
    // Closing never asks to save; a map that cannot be written keeps the window open unless the
    // user chooses otherwise (saveBeforeClosing).
    bool shouldCloseWindow() override;
    // What takes the open map away: the quit (or the window's close), or another map (or none)
    // shown in its place.
    enum class Leaving { Quit, Switch };
    // Before the open map leaves the window: commits the map and writes it at once. When it
    // cannot be written the user is told why and chooses: save it elsewhere, lose the changes
    // (named after what leaves), or cancel; until then the edits stay in the map and in a
    // recovery copy. False when the user cancelled (the map stays, with its edits), also when
    // the user keeps another program's newer file.
    bool saveBeforeClosing(Leaving leaving = Leaving::Quit);
    // The run ends without a question: the map is written in place unless that fails or
    // another program replaced its file; then its edits stay in a recovery copy left for the
    // next launch.
    void keepEditsWithoutQuestions();
    // The commit's write failed: the edits are unsaved again and a banner that stays says why.
    void mapWriteFailed(const Error &error) override;
    // The map's own file: fileURL() is the storage's working copy here.
    QString documentFilePath() const override;

    // End of the run: later commits and detaches do nothing, so the last state survives.
    void setTerminated();

    void navigateBackward();
    // An informational alert: file, folder, dates and the numbers of topics and cross-links.
    void showMindMapInfo();
    // After a warning, goes back to the map as it was opened once changes were committed (its
    // file is written again), or else drops the unsaved changes and reads the map again.
    void revertDocumentToSaved();
    bool canRevertToOpened() const { return !m_openedData.isEmpty(); }
    // Offers the open map's data as a new map "<name> Copy" in the same folder.
    void duplicateDocument();
    // Makes a new map of the data, proposing the folder and the title. The controller that holds
    // the document sets it; without one there is nothing to duplicate into.
    using NewMapHandler
        = std::function<void(const QByteArray &data, const QString &folder, const QString &title)>;
    void setNewMapHandler(NewMapHandler handler) { m_newMapHandler = std::move(handler); }
    // The file at the path was just written as a new map in the new-map form: when it opens next,
    // its theme is unsaved work, committed like an edit.
    void expectNewMapAt(const QString &path) { m_newMapPath = path; }
    HistoryStack *backwardStack() const { return m_backwardStack.get(); }

    // Storage and provider notices.
    void externallyChanged(MindMapStorage *storage) override;
    void dropStorage(MindMapStorage *storage) override;
    void mindMapRenamed(MindMapProvider *provider, const QString &oldId,
                        const QString &newId) override;
    void mindMapDeleted(MindMapProvider *provider, const QString &mindMapId) override;
    void removeProviderEntries(MindMapProvider *provider) override;

    // Auto-save.
    void setAutoSaveMindMaps(bool on);
    std::optional<double> nextAutoSaveTime() const { return m_nextAutoSaveTime; }
    bool isAutoSaveTimerRunning() const { return m_autoSaveTimer.isActive(); }
    void autoSaveTimerTick();
    void updateChangeCount(DocumentChangeType change) override;

    void makeWindowControllers() override;
    // A linked map opens in this window, at the linked topic.
    void openLinkedMap(const QString &path, const QString &element) override;
    // The commands this document answers beside the editor document's.
    static const CommandTable<SingleWindowDocumentCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

    // Saved beside the open map, as the user names it.
    void openMapFromSelection(const QByteArray &data, const QString &name) override;

protected:
    bool newMapIsUnsaved() const override;

private:
    friend struct SingleWindowDocumentCommands;

    // False when the open map stays because it could not be written (saveBeforeClosing).
    bool switchTo(MindMapProvider *provider, const QString &mindMapId, const QString &guid,
                  const std::shared_ptr<SelectionParcel> &parcel, bool goingBack);
    bool openPoint(const QString &providerId, const QString &mindMapId,
                   const std::shared_ptr<SelectionParcel> &parcel, bool goingBack);
    bool attachToStorage(const std::shared_ptr<MindMapStorage> &storage, Error *error);
    bool loadDocumentFromStorage(Error *error);
    void detachFromStorage();
    void captureAutoSaveDueTime();
    std::shared_ptr<class HistoryPoint> captureCurrentState() const;
    void restoreSelectionState(const std::shared_ptr<SelectionParcel> &parcel);
    void updateWindowTitle();
    void presentError(const Error &error);
    // False (user cancelled) when the user keeps another program's newer file; an autosave
    // never replaces it. `settled` is set when the user chose instead to save the map elsewhere
    // or to take the other program's version: nothing is left to write then.
    bool mayReplaceFile(Error *error, bool *settled);
    // Writes the open map at a place the user picks, as the question about another program's
    // version offers; false when nothing was written. After a Save the copy opens in the window;
    // otherwise it is offered among the recent maps.
    bool saveMineElsewhere();
    // Reads the other program's version of the file into the window; the edits go.
    void takeTheirVersion();
    // Reads the map again from its storage as the file now stands, keeping the view's state.
    void reloadFromStorage(MindMapStorage *storage);
    // A packing folder's cache holding the pictures the map's storage has not written yet.
    std::unique_ptr<OvmxDataCache> cacheWithPictures(const QString &folder) const;
    // The open map as a native container, with its pictures and slides; null with the error.
    QByteArray mapContainer(Error *error);
    // Asks what to do with a map that cannot be written (see saveBeforeClosing).
    bool resolveUnwritableMap(const Error &failure, Leaving leaving);
    // Commits the map and writes it at once; false with the reason when it is not written.
    bool writeMapNow(Error *error);
    // Packs the open map and keeps it in m_recoveryCopy when it can; null data with the error.
    QByteArray keepRecoveryCopy(Error *error);
    // The file is written minutes after an edit; a crash in between must take none of the
    // edits. At every tick the edits since the last copy are packed off the window's thread
    // into m_crashCopy, which goes once the map is saved or a recovery copy holds them.
    void keepEditsAgainstACrash();
    void dropCrashCopyCache();
    void hideSaveFailure();

    std::unique_ptr<HistoryStack> m_backwardStack;
    NewMapHandler m_newMapHandler;
    QString m_newMapPath;
    bool m_terminated = false;
    bool m_autoSaving = false;
    // A Save the user asked for is running (not a switch, a close or an autosave).
    bool m_explicitSave = false;
    // The change count the recovery copy kept after another program's change holds.
    int m_outsideChangeCopyCount = -1;
    bool m_autoSaveMindMaps = true;
    // The last failed write of a commit, and its banner while it shows.
    Error m_writeFailure;
    std::shared_ptr<FeedbackItem> m_saveFailureBanner;
    std::unique_ptr<RecoveryFile> m_recoveryCopy;
    struct PendingCrashCopy
    {
        SingleWindowEditorDocument *document = nullptr;
    };
    std::shared_ptr<PendingCrashCopy> m_pendingCrashCopy;
    // Where the copy is packed; the document holds it, so that closing waits for the pack.
    std::unique_ptr<OvmxDataCache> m_crashCopyCache;
    QString m_crashCopyFolder;
    std::unique_ptr<RecoveryFile> m_crashCopy;
    // The change count m_crashCopy holds.
    int m_crashCopyCount = -1;
    // The change count the recovery copy holds.
    int m_copiedChangeCount = -1;
    bool m_reloadPreservesState = false;
    // The open map's file as it was read when the map was opened; dropped when another map opens.
    QByteArray m_openedData;
    // The file differs from m_openedData: committed since, or changed by another program.
    bool m_changedSinceOpened = false;
    std::optional<double> m_nextAutoSaveTime;
    ClockTimer m_autoSaveTimer;
};
