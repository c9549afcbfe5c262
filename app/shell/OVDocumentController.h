#pragma once

#include "app/preferences/PreferencesWindow.h"
#include "app/shell/AdScheduler.h"
#include "app/shell/DocumentController.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/interfaces/EditorInterface.h"
#include "core/model/interfaces/EditorWindowServices.h"
#include "core/support/CommandTable.h"
#include "platform/foundation/Clock.h"

#include <QPointer>

#include <functional>
#include <memory>

class AppAppearance;
class OV2MenuHandler;
class OVDocumentController;

// A command of the application: run with the sender, validated with the controller alone.
using ApplicationCommand = Command<OVDocumentController, QObject *, OVDocumentController>;

// The application's document controller and delegate in both window styles: start-up and
// termination, registered defaults, appearance, the orvella: address scheme, start-up
// messages, help actions, preferences and about box, the open panel's types and the imports
// that write native files. The window styles subclass it.
class OVDocumentController : public DocumentController,
                             public FeedbackProgressDelegate,
                             public EditorDocumentList,
                             public AdSchedulerActionTarget,
                             public EditorWindowServices
{
    Q_OBJECT
public:
    OVDocumentController();
    ~OVDocumentController() override;

    // The shared controller when it is one of ours, else null.
    static OVDocumentController *shared();

    // The template a new map starts from: (chosen, template file or empty for the blank map,
    // title). The application installs the templates window; without a picker the blank map is
    // chosen.
    struct TemplateChoice
    {
        bool chosen = false;
        QString fileName;
        QString title;
    };
    using TemplatePicker = std::function<TemplateChoice()>;
    static void setTemplatePicker(TemplatePicker picker);
    static TemplateChoice pickTemplate();

    // The open editor documents, for the notices that providers send to the editor.
    QList<EditorInterface *> editorInterfaces() const override;
    // The topic's note tool: the note page of the current document's window.
    void showNotePanel() override;

    // Launch, in this order, then termination.
    virtual void applicationWillFinishLaunching();
    virtual void applicationDidFinishLaunching();
    virtual void applicationWillTerminate();
    // Ends the run as Quit does but without a question (a signal at logout): the event loop
    // ends and the windows go with the documents, asking nothing. The styles first keep what
    // Quit would keep.
    virtual void terminateWithoutQuestions();
    // Set by terminateWithoutQuestions(); a launch's own loop (its start panel) may have
    // ended by it, which the main loop, started later, would not know.
    bool terminationRequested() const { return m_terminationRequested; }
    bool isRunning() const { return m_running; }

    // Hooks of the window styles.
    virtual bool isSingleWindowApp() const { return false; }
    virtual void postApplicationDidFinishLaunching() { }
    virtual void preApplicationWillTerminate() { }
    // Starts the automatic update check when it is switched on and due.
    virtual void runAutoUpdateCheck();

    // Files and orvella: addresses from the command line or a later launch.
    virtual void openLaunchArguments(const QStringList &arguments);
    // A later launch named nothing to open: the application is brought forward. Without a
    // window to show, the window style shows what it starts with.
    virtual void applicationShouldHandleReopen(bool hasVisibleWindows);
    // Whether any of the application's windows is open, minimised ones included.
    static bool hasVisibleWindows();
    // Shows the document's windows in front, restored when minimised.
    static void bringForward(Document *document);

    // The maps opened lately that still exist, newest first (File > Open Recent).
    virtual QStringList recentDocumentPaths() const { return {}; }
    virtual void clearRecentDocuments() { }
    // Opens a map of that list; a failure is shown.
    void openRecentDocument(const QString &path);

    // Appearance: 0 follows the system, 1 light, 2 dark; clamped.
    qint64 appAppearance() const { return m_appAppearance; }
    void setAppAppearance(qint64 appearance);
    // The application's palette changed: the style sheets follow dark mode.
    void effectiveAppearanceChanged();

    // Handles the first address only. False when it was not ours or was refused.
    bool openURLs(const QStringList &urls);

    // Start-up messages: at most one per call.
    void checkScheduledAds();
    bool checkAppStyleMessage();
    bool checkNewFeaturesMessage();

    void showPreferencesAtIdentifier(const QString &identifier);
    void closePreferencesPanel();
    PreferencesWindow *preferencesWindow() const { return m_preferencesWindow; }
    void showAboutPanel();

    void importLocalStore(const QString &path);
    void importIThoughtsFileFormURL(const QString &path);
    void importPdfBookmarksFromURL(const QString &path, const QByteArray &data);
    // File > Import > PDF bookmarks: asks for a PDF and imports its outline.
    void importPdfBookmarks();
    // Reads a foreign file (3 OPML, 4 Freemind, 5 iThoughts, 6 text, 7 PDF) into a new map, as
    // the window style does it.
    virtual void importDocument(const QString &path, qint32 format)
    {
        Q_UNUSED(path);
        Q_UNUSED(format);
    }
    // File > Import: the open panel for the files an import reads, then each picked one
    // imported (any other file opens as it would from Open).
    void runImportPanel();
    // The extensions of the files an import reads.
    static const QStringList &importTypes();
    // The iThoughts (5) and PDF (7) imports, which write their own native file; false for the
    // other formats.
    bool importWithOwnWriter(const QString &path, qint32 format, const QByteArray &data);

    // The path itself when nothing is there, else "name (1).ext", "name (2).ext"...
    static QString uniqueFileName(const QString &path);
    // The types the open panel offers: the given ones plus our own, never HTML.
    static QStringList openPanelTypes(const QStringList &types);
    QStringList runModalOpenPanel(FilePanelRequest &panel, const QStringList &types) override;

    QMenu *mainMenu() const override;
    OV2MenuHandler *menuHandler() const { return m_menuHandler.get(); }
    AppAppearance *appearance() const { return m_appearance.get(); }

    // The clock of the delayed start-up steps; tests give a manual one.
    void setClock(Clock *clock);

    // The application's commands: preferences, about box, help links, updates, imports.
    static const CommandTable<ApplicationCommand> &commands();
    // The commands the main menu places that nothing answers yet (titles only).
    static const CommandTable<ApplicationCommand> &unansweredCommands();
    bool respondsToAction(CommandId selector) const override;
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

    // FeedbackProgressDelegate: progress is not shown; banners belong to the window styles.
    void startProgress(double, const QString &) override { }
    void progress(double, const QString &) override { }
    void endProgress() override { }
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &, double) override { }

    // User-default keys.
    static const QString AppAppearanceKey;
    static const QString SingleWindowAppKey;
    static const QString AppStyleConfirmedKey;

    // Opens a page of the web-link map by its key ("home", "support-mac", "new-features-mac");
    // false when the map has no address for it.
    static bool openUrlByKey(const QString &key);
    void sendFeedback();

    // The scheduled messages' buttons.
    void showFAQ(AdScheduler *sender) override;
    void showRatingWebPage(AdScheduler *sender) override;

private:
    void registerDefaults();
    void refuseURL(const QString &reason);
    // The window the start-up messages belong to.
    QWidget *newestWindow() const;

    qint64 m_appAppearance = -1;
    int m_appearanceCallback = 0;
    std::unique_ptr<AppAppearance> m_appearance;
    std::unique_ptr<OV2MenuHandler> m_menuHandler;
    QPointer<PreferencesWindow> m_preferencesWindow;
    ClockTimer m_updateCheckTimer;
    bool m_running = false;
    bool m_terminated = false;
    bool m_terminationRequested = false;
};

// Whether the running application uses the single-window style; fixed for the process.
bool isSingleWindowApp();
