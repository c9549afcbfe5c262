#pragma once

#include "app/shell/Document.h"
#include "app/storage/StoredMapEditor.h"
#include "app/window/EditorWindowController.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/interfaces/EditorInterface.h"
#include "core/model/interfaces/MindMapDocument.h"
#include "platform/foundation/Clock.h"

#include <QVariant>

#include <functional>
#include <memory>

class AutoFocusser;
class FeedbackItem;
class KDUndoManager;
class MapSlides;
class MindMapNodeEditor;
class MindMapProvider;
class MindMapViewer;
class QWidget;
class EditorDocument;
struct EditorDocumentCommandState;

// A command of the editor document: run with the sender, validated with the document's state.
using EditorDocumentCommand = Command<EditorDocument, QObject *, EditorDocumentCommandState>;

// Stores the editor documents hand maps to: templates and favourites. Tests register one in
// ServiceRegistry<EditorDocumentServices>; without one the templates manager and the favourites
// store take them.
class EditorDocumentServices
{
public:
    virtual ~EditorDocumentServices() = default;
    virtual bool addTemplate(const QByteArray &data, const QString &title) = 0;
    virtual void addToFavorites(const QString &path) = 0;
};

// The common base of the editor documents: one map with its slides, read from and committed to
// a storage. It answers the editing actions of its window by forwarding them to the map, and
// implements printing, export and the template, favourite and calendar actions.
class EditorDocument : public Document,
                       public MindMapDocument,
                       public EditorInterface,
                       public MindMapStorageDelegate,
                       public StoredMapEditor,
                       public EditorWindowDocument
{
public:
    EditorDocument();
    ~EditorDocument() override;

    // Native type identifier.
    static const QString NativeType;

    MindMap *mindMap() const override { return m_mindMap.get(); }
    MapSlides *slides() const override { return m_slides.get(); }
    MindMapStorage *currentStorage() const override { return m_currentStorage.get(); }
    // The folder of the map's own file, where file panels for it start; null without one.
    QString mapFolder() const;
    QString editorId() const override { return m_editorId; }
    MindMapProvider *currentProvider() const;
    // The map view of the window, when it shows one.
    MindMapNodeEditor *mindMapEditor() const;
    MindMapViewer *mindMapViewer() const;
    bool isEditorFocused() const;

    // Change count.
    std::shared_ptr<UndoManager> undoManager() override;
    KDUndoManager *kdUndoManager() const { return m_undoManager.get(); }
    void updateChangeCount(DocumentChangeType change) override;
    void mapWriteFailed(const Error &) override { updateChangeCount(ChangeDone); }
    void mapDeletedOnPurpose() override { updateChangeCount(ChangeCleared); }
    bool isDocumentEdited() const override { return m_changeCount != 0; }
    // Steps away from the saved state: equal again once the map is back where it was saved.
    int changeCount() const { return m_changeCount; }
    // A new map that is marked changed only for being new: nothing in it is the user's work yet.
    bool isUntouchedNewMap() const { return m_untouchedNewMap; }
    // Whether the banner about another program's change to the map's file stands (see
    // showOutsideChangeBanner), also once the user closed it.
    bool isShowingOutsideChangeBanner() const { return m_outsideChangeBanner != nullptr; }

    bool forcedReadOnly() const override { return false; }
    virtual bool isExternalDocument() const { return false; }
    // Shown for reading only, such as a file the user may not change.
    bool isInViewingMode() const override { return false; }
    QString documentFilePath() const override { return fileURL(); }
    bool shouldCloseWindow() override { return Document::shouldCloseWindow(); }
    void windowDidClose() override;
    void openMapFromSelection(const QByteArray &data, const QString &name) override = 0;
    void shareDocument() override;
    // Shares leave their files in folders of the scratch folder for the program that takes them,
    // which may read them long after; they go at the next start.
    static void removeShareFolders();
    void installInspectorPages(EditorWindowController *window) override;
    // Hands the forced read-only state to the map view: it shows the padlock and refuses edits
    // while the state holds.
    void updateReadOnly();
    void openStorage(MindMapProvider *, const QString &, const QVariant &) override { }
    bool commitEditor() override;
    virtual bool commitEditor(Error *error);
    void mindMapRenamed(MindMapProvider *, const QString &, const QString &) override { }
    void mindMapDeleted(MindMapProvider *, const QString &) override { }
    void removeProviderEntries(MindMapProvider *) override { }
    void asyncOpenMindMap(const QString &, const QString &, const QVariant &) override { }
    void externallyChanged(MindMapStorage *) override { }
    void dropStorage(MindMapStorage *) override { }
    MindMap *mindMapAsStored() const override
    {
        return isDocumentEdited() ? nullptr : mindMap();
    }
    void commitModelessEditors() override;

    // The document's own data for saving in the native form; null with the error.
    virtual QByteArray dataOfType(const QString &typeName, Error *error = nullptr) = 0;

    // Whether the map view may be saved under the user's hands: no in-place editing, no show.
    bool canAutoSave() const override;
    // Runs `work` (a write of the map) on the map as the user left it, not as a slide show
    // running in the window folds it.
    void withMapAsEdited(const std::function<void()> &work);

    // The document's own commands; the map's come from the map's table.
    static const CommandTable<EditorDocumentCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

    // Print, export and the other actions of this class.
    void printDocument();
    void exportDocument();
    void exportOutline();
    void printOutline();
    void exportAsWebsite();
    void addToTemplates();
    void addToFavorites();
    void exportToCalendarKind(const QString &selector);
    // Asks for the selected topic's web address and links the topic to it.
    void addURLLink();
    // The View menu's auto-focus items: a mode by tag, the lock, the cross-linked topics.
    void changeAutoFocus(const QString &selector, QObject *sender);
    AutoFocusser *autoFocusser() const;
    // The informational alert after an export; its buttons open or reveal the file.
    void exportCompleted(const QString &path);
    // Writes the export of the chosen file; false with the error to show (codes 1 to 3).
    bool writeExport(const QString &path, bool selectionOnly, double scale, bool transparent,
                     Error *error);
    // A picture of the whole map drawn from a copy on a worker thread, the window answering
    // meanwhile; false when it could not start (the error says why).
    bool exportPictureInBackground(const QString &path, quint32 format, double scale,
                                   bool transparent, Error *error);

    // Actions forwarded unchanged to the map.
    static const QStringList &forwardedActions();

    // Seconds after a new map shows until its theme opens for typing.
    static constexpr double StartEditingDelay = 0.7;
    // Starts in-place editing of a new map while it still has its theme alone.
    void delayedStartEditingNewMap();

protected:
    // Reads the storage's unpacked document and slides into the map, then lays it out. With
    // `preserveState` the view keeps its scroll position, otherwise it shows the loaded map
    // afresh. A failure answers the damaged-document error unless the reader gave its own.
    bool readMindMapFromStorage(MindMapStorage *storage, bool preserveState, Error *error);
    // The same for a map given as bytes in a file format (an import), with the storage's
    // pictures and slides; an empty `guid` gives the map the identity its data carries or a new
    // one.
    bool readMindMapData(MindMapStorage *storage, QByteArray data, const QString &guid,
                         qint32 format, bool preserveState, Error *error);
    void setCurrentStorage(const std::shared_ptr<MindMapStorage> &storage)
    {
        m_currentStorage = storage;
    }
    const std::shared_ptr<MindMapStorage> &currentStorageShared() const { return m_currentStorage; }
    // A map read in the new-map form (marked new, no topic yet) gets its central theme. Only
    // the user's new work (see newMapIsUnsaved) is marked changed and has the theme opened for
    // typing a moment later: opening a file never changes it unless the user edits.
    void newMapSetUp();
    // Whether a map just set up from the new-map form is unsaved work: a map without a file.
    virtual bool newMapIsUnsaved() const { return documentFilePath().isEmpty(); }
    ClockTimer &startEditingTimer() { return m_startEditingTimer; }
    // Title of templates made from this document.
    virtual QString templateTitle() const;
    // Asked before a save replaces the file at the path that another program saved since this
    // document read or wrote it; `offerDontSave` adds the third answer, `offerAlternatives`
    // saving this map elsewhere and taking the other program's version instead. Return answers
    // Cancel, which loses neither version.
    enum class ReplaceAnswer { SaveAnyway, Cancel, DontSave, SaveElsewhere, UseTheirs };
    ReplaceAnswer askToReplaceChangedFile(const QString &path, bool offerDontSave,
                                          bool offerAlternatives = false);
    // Another program changed the map's file while the map has unsaved edits: until the map is
    // saved or read again, the window's banner says that the edits stay here, are not saved
    // automatically, and that saving asks. Shown once however often the change is noticed.
    void showOutsideChangeBanner(const QString &path);
    void hideOutsideChangeBanner();
    // A banner that stays until dismissed, kept in `slot` so that it can be taken down.
    void showKeptBanner(std::shared_ptr<FeedbackItem> &slot, std::shared_ptr<FeedbackItem> banner);
    void hideKeptBanner(std::shared_ptr<FeedbackItem> &slot);

private:
    friend struct EditorDocumentCommands;

    // How a command of the map's table is enabled with the map shown: the document's rules for
    // selecting and font styles, else the map's rule.
    bool validateMapCommand(CommandId selector, QAction *menuItem);

    QString m_editorId;
    std::shared_ptr<KDUndoManager> m_undoManager;
    std::unique_ptr<MindMap> m_mindMap;
    std::unique_ptr<MapSlides> m_slides;
    std::shared_ptr<MindMapStorage> m_currentStorage;
    std::shared_ptr<FeedbackItem> m_outsideChangeBanner;
    int m_changeCount = 0;
    bool m_untouchedNewMap = false;
    ClockTimer m_startEditingTimer;
};
