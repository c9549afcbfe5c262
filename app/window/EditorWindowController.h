#pragma once

#include "app/controls/EditorWindowPaneHost.h"
#include "app/controls/MindMapEditorWindowHost.h"
#include "app/inspector/InspectorViewController.h"
#include "app/kit/ActionDispatch.h"
#include "app/window/OvToolbarHost.h"
#include "core/model/FeedbackCenter.h"
#include "core/support/CommandTable.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class Clock;
class EditorInterface;
class EditorViewController;
class EditorWindowController;
class MapSlide;
class MapSlides;
class MindMap;
class MindMapElement;
class MindMapNode;
class MindMapStorage;
class QMenu;
class QSplitter;
class OvToolbar;
class QToolBar;
class SlidesViewController;
struct EditorWindowCommandState;

// Every topic's folding and hiding, to put a map back as it was: a slide keeps only what shows,
// so the topics inside a folded branch would keep what a slide show did to them.
class MapFolding
{
public:
    explicit MapFolding(MindMap *map);
    MindMap *mindMap() const { return m_mindMap; }
    // Parents before their children, so that each topic is shown or hidden as its parent says.
    void restore() const;

private:
    struct Topic
    {
        std::weak_ptr<MindMapElement> node;
        bool collapsed;
        bool hidden;
    };
    MindMap *m_mindMap;
    QList<Topic> m_topics;
};

// A command of the editor window: run with the sender, validated with the window's state.
using EditorWindowCommand = Command<EditorWindowController, QObject *, EditorWindowCommandState>;

// What an editor window needs of the document it shows.
class EditorWindowDocument
{
public:
    virtual ~EditorWindowDocument() = default;
    virtual MindMap *mindMap() const = 0;
    virtual MindMapStorage *currentStorage() const = 0;
    virtual void commitModelessEditors() = 0;
    // False when pending edits could not be committed.
    virtual bool commitEditor() = 0;
    virtual MapSlides *slides() const = 0;
    virtual bool forcedReadOnly() const = 0;
    virtual bool isInViewingMode() const = 0;
    // The path of the document's own file; empty while untitled.
    virtual QString documentFilePath() const = 0;
    // Asked before the window closes; false keeps it open.
    virtual bool shouldCloseWindow() = 0;
    // The window has closed; the document may go after this event.
    virtual void windowDidClose() = 0;
    // Opens the container data of a map made from the selection, named for its file, where the
    // window style keeps new maps.
    virtual void openMapFromSelection(const QByteArray &data, const QString &name) = 0;
    // Saves the map as the Save command does.
    virtual void saveDocument() { }
    // Whether the map may be saved now without interrupting the user (no in-place editing).
    virtual bool canAutoSave() const { return true; }
    // Remembers the selection before a link shows another topic of the same map.
    virtual void pushCurrentState() { }
    // Opens the map file a link names, with the topic of the GUID (when given) selected, where
    // the window style opens maps.
    virtual void openLinkedMap(const QString &path, const QString &element)
    {
        Q_UNUSED(path);
        Q_UNUSED(element);
    }
    // Offers the map in the formats the user picks to a sharing service.
    virtual void shareDocument() { }
    // Puts the pages the document serves into the window's inspector.
    virtual void installInspectorPages(EditorWindowController *window) { Q_UNUSED(window); }
};

// The window of an editor document: the explorer (when the style has one), the editor pane and
// the inspector side by side in one splitter, with the window-wide modes full screen, the user's
// read-only mode and the slide show. It remembers its frame, its split and the inspector's and
// explorer's state, and answers the window's commands.
class EditorWindowController : public QMainWindow,
                               public ActionResponder,
                               public InspectorWindowHost,
                               public FeedbackProgressDelegate,
                               public OvToolbarHost,
                               public EditorWindowPaneHost
{
    Q_OBJECT

public:
    // Keys in the standard user defaults.
    static const QString MainWindowFrameKey;
    static const QString SplitFramesMultiWindowKey;
    static const QString SplitFramesSingleWindowKey;
    static const QString InspectorClosedKey;
    static const QString InspectorActiveTabKey;
    static const QString ExplorerClosedKey;
    static const QString AutoHideToolbarFullScreenKey;
    static const QString OpenDocumentsInTabsKey;

    // Whether a map window that opens joins the front window as a tab.
    enum class TabbingMode { Disallowed, Preferred };

    // Builds nothing yet: call windowDidLoad. The main menu's items are shared by every window's
    // menu bar and not owned; a null clock means the system clock.
    EditorWindowController(EditorWindowDocument *document, QMenu *mainMenu, Clock *clock = nullptr);
    ~EditorWindowController() override;

    virtual void windowDidLoad();
    // The explorer pane, or null for a window without a sidebar.
    virtual QWidget *instantiateExplorerViewController() { return nullptr; }
    // Puts the built pages into the inspector, before the stored page is looked up.
    virtual void installInspectorPages();
    // Whether windows of this kind may be held as tabs of one window.
    virtual bool allowsAutomaticWindowTabbing() const { return false; }
    // Read when the window is built: preferred only where tabbing is allowed and the user opens
    // maps in tabs.
    TabbingMode tabbingMode() const { return m_tabbingMode; }

    EditorWindowDocument *editorDocument() const { return m_document; }
    // This window as the host that palette menus and pages hold.
    MindMapEditorWindowHost *editorHost() override { return &m_editorHost; }
    MindMapEditor *mindMapEditor() const override;
    MindMap *mindMap() const;
    QSplitter *mainSplitView() const override { return m_splitView; }
    EditorViewController *editorViewController() const { return m_editorViewController; }
    InspectorViewController *inspectorViewController() const { return m_inspectorViewController; }
    QWidget *explorerViewController() const { return m_explorerViewController; }
    bool hasExplorer() const { return m_explorerViewController != nullptr; }
    bool presentingSlides() const { return m_presentingSlides; }
    quint64 editorMode() const { return m_editorMode; }
    // The zoom shown by the toolbar: a left-to-right mark and the percentage.
    QString zoomFactorText() const { return m_zoomFactorText; }
    OvToolbar *toolbar() const { return m_toolbar; }
    // Replaces the window's toolbar with a new one in the saved arrangement.
    void setupToolbar();

    // Toolbar host.
    ActionResponder *toolbarController() override { return this; }
    ActionResponder *toolbarDocument() override;
    SegmentedControl *buildInspectorTabBar(bool forPalette) override;
    void syncInspectorSegments() override;
    void zoomFactorChangedNotification(QObject *sender) override;
    SegmentedControl *inspectorTabBar() const override;

    // Pane host.
    ActionResponder *windowResponder() override { return this; }
    EditorInterface *windowEditorInterface() const override;

    // Inspector host.
    bool isInspectorVisible() const override;
    void hideInspectorPanel(QObject *sender) override;
    void showInspectorPanel() override;
    void updateInspectorVisibility();
    bool isExplorerVisible() const;
    void showMindMapExplorer();

    void restoreWindowLayout();
    void saveInspectorState();
    void saveExplorerState();
    void saveWindowFrame();
    void saveSplitState();

    void updateReadOnly();
    void setEditorMode(quint64 mode);
    void setPresentingSlides(bool presenting);
    // Runs `work` (a save) with the map folded as it was before the slide show, if one runs.
    void withMapAsBeforeSlideShow(const std::function<void()> &work);
    // Full screen is that of the window this map window is in (itself, or the one holding it
    // as a tab).
    bool isFullScreen() const;
    void toggleFullScreen();
    // The state of the window this map window is in changed (full screen entered or left).
    void windowStateChanged();
    void updateFullScreenButton();
    void focusEditor();
    void toggleMindMapExplorer();
    void selectNextSlide();
    void selectPreviousSlide();
    void selectFirstSlide();
    // After every window update: the slide buttons, then the read-only state.
    void windowDidUpdate();

    // Window commands with logic of their own.
    bool canCreateMapFromSelection() const;
    // Copies the selected branch into a new map, which the document opens as its style keeps
    // new maps.
    virtual void mindMapFromSelection();
    // A click in this window's view on a link to a map (linkType 2) or a document (3): "linkInfo"
    // holds the link, "linkElement" the GUID of the linked topic.
    virtual void handleLinkClicked(const QVariantMap &info) { Q_UNUSED(info); }
    // Links the selected topic to a map (`mapLink`) or any document the user picks, by a path
    // relative to the open map; the window styles pick differently.
    virtual void addFileLink(bool mapLink) { Q_UNUSED(mapLink); }
    // Selects the linked topic, shows it and brings it to the middle of the view.
    static void showLinkedTopic(MindMap *map, MindMapNode *node);
    // Puts an "orvella" link to the topic of the file on the clipboard, as text.
    void copyPathBasedLink(const QString &path, const QString &nodeGuid);
    void applyPreset();
    void addPresetFromSelection();
    void invokeMindMapStyle();
    void zoomFactorSelected(QObject *sender);

    // The window's commands, with the titles the main menu shows them by.
    static const CommandTable<EditorWindowCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    CommandPlace commandPlace() const override { return CommandPlace::Window; }
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

    // Feedback: banners over the editor; progress is not shown by the window.
    void startProgress(double, const QString &) override { }
    void progress(double, const QString &) override { }
    void endProgress() override { }
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item,
                                double duration) override;

Q_SIGNALS:
    void zoomFactorTextChanged(const QString &text);
    // The window closed (its close was not refused); its document releases it later.
    void windowClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    virtual void windowWillClose();
    // A clicked link to a document at the expanded path: a PDF page opens in the preview,
    // anything else through the link policy; a failure is shown as a notification naming the
    // link.
    void openDocumentLink(const QString &link, const QString &path);

private:
    friend struct EditorWindowCommands;

    int explorerIndex() const { return hasExplorer() ? 0 : -1; }
    SlidesViewController *slidesPage() const;
    int inspectorIndex() const;
    void setPaneCollapsed(QWidget *pane, bool collapsed);
    void splitterMoved();
    void zoomFactorChanged();
    void editorEscapePressed();
    void currentMindMapChanged(const void *object);
    void showIconPickerRequest(const void *object, const QVariantMap &userInfo);
    void willEnterFullScreen();
    void didEnterFullScreen();
    void willExitFullScreen();
    void didExitFullScreen();
    void hideMenuBarForSlideShow();
    void restoreMenuBarAfterSlideShow();
    void copyLink();
    void pasteLink();
    void presentSlideAtIndex(qsizetype index);
    qsizetype presentedSlideIndex() const;
    void saveStateBeforeSlideShow();
    void restoreStateBeforeSlideShow();
    bool isEditorFocused() const;
    bool isWritable() const;
    QString splitAutosaveKey() const;

    class EditorHost : public MindMapEditorWindowHost
    {
    public:
        explicit EditorHost(EditorWindowController *owner)
            : m_owner(owner)
        { }
        MindMapNodeEditor *mindMapEditor() const override;

    private:
        EditorWindowController *m_owner;
    };

    EditorWindowDocument *m_document;
    Clock *m_clock;
    EditorHost m_editorHost {this};
    QSplitter *m_splitView = nullptr;
    QPointer<QWidget> m_explorerViewController;
    EditorViewController *m_editorViewController = nullptr;
    InspectorViewController *m_inspectorViewController = nullptr;
    OvToolbar *m_toolbar = nullptr;
    QList<QPointer<QToolBar>> m_toolbarsHiddenForFullScreen;
    // The menu bar of the window showing the slides, hidden for the show; its menus' actions are
    // lent to that window meanwhile, so that their shortcuts keep working.
    QPointer<QWidget> m_menuBarHiddenForSlideShow;
    QPointer<QWidget> m_windowLentMenuActions;
    QList<QPointer<QAction>> m_menuActionsLent;
    QString m_zoomFactorText;
    int m_inspectorWidth = 320;
    int m_explorerWidth = 240;
    bool m_hasRtlLayout = false;
    bool m_windowLoaded = false;
    bool m_restoreClosedInspector = false;
    bool m_restoreClosedExplorer = false;
    bool m_presentingSlides = false;
    // The map's folding and selection when the slide show began, put back when it ends.
    std::shared_ptr<MapFolding> m_stateBeforeSlideShow;
    QString m_selectionBeforeSlideShow;
    bool m_wasFullScreen = false;
    bool m_exitPrepared = false;
    quint64 m_editorMode = 0;
    TabbingMode m_tabbingMode = TabbingMode::Disallowed;
};
