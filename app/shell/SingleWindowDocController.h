#pragma once

#include "app/shell/OVDocumentController.h"
#include "platform/foundation/Clock.h"

#include <memory>

class DocumentServices;
class MindMapProvider;
class SingleWindowDocController;
class SingleWindowEditorDocument;

// A command of the one-window style's controller.
using SingleWindowCommand
    = Command<SingleWindowDocController, QObject *, SingleWindowDocController>;

// The document controller of the one-window style: a single editor document stays open for the
// whole run and switches maps. Other documents handed to the controller are closed a second
// later; the last map and the navigation history survive to the next launch.
class SingleWindowDocController : public OVDocumentController
{
    Q_OBJECT
public:
    static const QString ReopenProviderKey;
    static const QString ReopenMindMapKey;
    static constexpr double StrayDocumentDelay = 1.0;

    SingleWindowDocController();
    ~SingleWindowDocController() override;

    // Registers this controller's factory with OVAppCreator for the one-window style.
    static void registerWindowStyle();

    bool isSingleWindowApp() const override { return true; }
    void postApplicationDidFinishLaunching() override;
    void presentError(const Error &error) override;
    // Quitting never asks to save; it stops only when the map cannot be written and the user
    // does not choose to save it elsewhere or to lose the changes.
    bool applicationShouldTerminate() override;
    void preApplicationWillTerminate() override;
    // Writes the open map, or leaves its edits in a recovery copy, without asking.
    void terminateWithoutQuestions() override;
    // The one window shows again.
    void applicationShouldHandleReopen(bool hasVisibleWindows) override;

    void addDocument(const std::shared_ptr<Document> &document) override;
    void removeDocument(Document *document) override;
    void openDocumentWithContentsOfURL(const QString &path, bool display,
                                       const OpenCompletion &completion) override;
    Document *openUntitledDocument(bool display) override;
    // The map of the picked template (or a blank one) saved where the user says, then opened.
    void newDocument() override;
    // The same, with the save panel starting in the folder (null: the open map's folder).
    void newDocumentInFolder(const QString &folder);
    QStringList runModalOpenPanel(FilePanelRequest &panel, const QStringList &types) override;

    // Writes the data to the file chosen in a save panel, which starts in the folder, else in
    // the folder of the open map; then opens the file. A write error is shown.
    static void createNewMindMapWithData(const QByteArray &data, const QString &folder,
                                         const QString &title);
    // Opens a native file in the one window; the map id is the file's path.
    static void asyncOpenMindMap(const QString &path, const QVariant &info = QVariant());
    // Reads a foreign file (3 OPML, 4 Freemind, 5 iThoughts, 6 text, 7 PDF), writes it as a
    // native file beside the source and opens that. A file that cannot be read is said so.
    void importDocument(const QString &path, qint32 format) override;
    // The proposed file name of a new map called title.
    static QString newMapFileName(const QString &title);

    SingleWindowEditorDocument *singletonDocument() const { return m_singleton.get(); }
    // Makes the one window; when it is not to show yet, lays it out at its size.
    SingleWindowEditorDocument *verifySingletonDocumentVisible(bool show = true);
    // Shows the window a launch keeps hidden while it reads the map it reopens.
    void showWindowAfterLaunch();
    qsizetype strayDocumentCount() const { return m_strayDocuments.size(); }
    void closeStrayDocuments();
    // Commits the editor, freezes the document and stores what the next launch reopens; once.
    void terminateSingletonDocument();
    // Stores the map the window shows as the one the next launch reopens. Kept current as the
    // window switches maps and its map is renamed, so that an end that never reaches the quit
    // reopens it too.
    void storeReopenIds();
    // The map id under which the files provider knows a native file.
    QString mindMapIdForPath(const QString &path) const;

    void setEditorClock(Clock *clock);

    // The same list of recent maps as the other style's, fed by every map the window shows.
    QStringList recentDocumentPaths() const override;
    void clearRecentDocuments() override;

    // Banners show in the one window's status bar.
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item,
                                double duration) override;

    // Save all: committing the one map.
    static const CommandTable<SingleWindowCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

private:
    friend struct SingleWindowCommands;

    static SingleWindowDocController *sharedSingleWindowController();
    void commitMainEditor();
    void mainWindowWillClose();
    void currentMindMapChanged(const void *object);
    void writeReopenIds();

    // Made by this controller when no provider of type 0 was registered before it.
    DocumentServices *m_documentServices = nullptr;
    std::shared_ptr<SingleWindowEditorDocument> m_singleton;
    // Outlines and other files handed over before the window exists; imported once it does.
    QStringList m_pendingLaunchOpens;
    bool m_windowAwaitsLaunch = false;
    QList<std::shared_ptr<Document>> m_strayDocuments;
    bool m_singletonTerminated = false;
    Clock *m_clock = nullptr;
    ClockTimer m_strayTimer;
    ClockTimer m_adsTimer;
};
