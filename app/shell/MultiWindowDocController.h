#pragma once

#include "app/shell/OVDocumentController.h"
#include "platform/foundation/Clock.h"

#include <functional>
#include <memory>
#include <optional>

class MultiWindowDocController;
class OV2EditorDocument;
class OV2Provider;
class RecoveryFile;

// The document controller of the multi-window style: every native file is a document in its
// own window; outlines of other formats are imported into untitled native documents. At launch
// it reopens the documents of the last run, shows the welcome map once, or offers the start
// panel.
// A command of the multi-window style's controller.
using MultiWindowCommand = Command<MultiWindowDocController, QObject *, MultiWindowDocController>;

class MultiWindowDocController : public OVDocumentController
{
    Q_OBJECT
public:
    MultiWindowDocController();
    ~MultiWindowDocController() override;

    // Registers this controller's factory with OVAppCreator for the multi-window style.
    static void registerWindowStyle();

    static const QString URLsToRestoreKey;
    static const QString WelcomeCreatedKey;
    static const QString RecentDocumentsKey;
    static const QString RecentDocumentsLimitKey;

    void applicationWillFinishLaunching() override;
    void postApplicationDidFinishLaunching() override;
    // Every edited map is saved, or asked about when untitled, before any window closes: a
    // cancel keeps every map open. The maps to reopen at the next launch are noted then.
    bool applicationShouldTerminate() override;
    void preApplicationWillTerminate() override;
    // Keeps every edit without asking (see OV2EditorDocument::keepEditsWithoutQuestions) and
    // the maps to reopen, then ends the run.
    void terminateWithoutQuestions() override;

    void addDocument(const std::shared_ptr<Document> &document) override;
    void removeDocument(Document *document) override;
    // Stores the files of the open maps as those to reopen at the next launch. Once the launch
    // has read the list, it follows the maps as they open, close and take another file, so
    // that an end that never reaches the quit still reopens them.
    void noteOpenDocumentsChanged();
    void openDocumentWithContentsOfURL(const QString &path, bool display,
                                       const OpenCompletion &completion) override;
    std::shared_ptr<Document> makeDocumentWithContentsOfURL(const QString &path,
                                                            Error *error) override;
    Document *openUntitledDocument(bool display) override;
    // A new untitled map with one central theme, taking the current document's style sheet.
    std::shared_ptr<OV2EditorDocument> makeUntitledDocument(Error *error);
    // "Untitled", else "Untitled 2", "Untitled 3"...: the first name no open map shows.
    QString untitledDocumentName() const;
    void newDocument() override;
    // Saves every edited map as Save would; an untitled one asks where.
    void saveAllDocuments();

    // Reads a foreign outline (3 OPML, 4 Freemind, 5 iThoughts, 6 text, 7 PDF) into a new
    // untitled native document.
    void importDocument(const QString &path, qint32 format) override;
    // Format code by extension, then type; 0 when unknown.
    static qint32 detectFormat(const QString &path, const QString &typeName);
    // False with the error when the file's first bytes show that it cannot be of the format: it
    // is refused without being read, however large it is.
    static bool mayHoldFormat(const QString &path, qint32 format, Error *error);
    // The error shown for a file of a kind no reader of ours takes, naming the file.
    static Error unsupportedFileError(const QString &path);
    // The error shown for a file that could not be opened or imported: the file's name and why,
    // in words (missing, empty, damaged, the reader's own reason). A cancel stays a cancel.
    static Error cannotOpenError(const QString &path, const Error &cause);
    // Offers the unsaved maps an earlier run left behind when it ended without closing them (a
    // crash, a kill, a save that failed): each opens as an untitled map, is saved where the user
    // says, is discarded or waits for the next launch. Answers how many opened.
    qsizetype reopenLeftoverMaps();
    // Opens the file held by the temporary file as an untitled copy under the display name.
    OV2EditorDocument *duplicateDocumentWithContentsOfURL(std::unique_ptr<RecoveryFile> file,
                                                          const QString &displayName);
    bool showWelcomeMindMap(bool force);
    // The start panel; shown again while its choice leaves no window open (a cancelled
    // template or open panel), until the user closes it.
    void runDefaultActionPanel();
    // Without a visible window the start panel shows.
    void applicationShouldHandleReopen(bool hasVisibleWindows) override;
    // A map that a later launch opens while the start panel waits closes the panel.
    void openLaunchArguments(const QStringList &arguments) override;

    bool initialDocumentOpened() const { return m_initialDocumentOpened; }

    // The recent documents, newest first, and their limit (0 keeps none).
    static QStringList recentDocumentURLs();
    static void noteNewRecentDocumentURL(const QString &path);
    static qint64 maximumRecentDocumentCount();
    // The recent list's files that exist; used by both window styles.
    QStringList recentDocumentPaths() const override;
    void clearRecentDocuments() override;
    static QStringList existingRecentDocumentURLs();
    static void clearRecentDocumentURLs();

    // One-time conversion of the old library; answers 2 for a new map, 1 for the open panel,
    // anything else to go on. Until a converter is installed it answers 0.
    using ConversionHook = std::function<int()>;
    static void setV1ConversionHook(ConversionHook hook);

    // The clock of the documents' saves in place and the delayed start-up messages.
    void setEditorClock(Clock *clock);

    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item,
                                double duration) override;

    // View, favourites and folder search: windows of their own in this style.
    static const CommandTable<MultiWindowCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

private:
    void presentIfError(const Error &error);
    // The files of the open maps, in the order they were opened.
    QStringList openDocumentPaths() const;
    // The launch's choice between the maps of the last run, the welcome map and the start
    // panel.
    void openLaunchDocuments();
    // Ends the in-place and note edits of every open map, so that the maps count them.
    void commitOpenEditors();

    std::shared_ptr<OV2Provider> m_provider;
    // The maps open when the quit was decided; their windows close before the list is stored.
    std::optional<QStringList> m_pathsAtQuit;
    bool m_initialDocumentOpened = false;
    // Set once the launch has read the maps to reopen.
    bool m_restoreListFollowsDocuments = false;
    bool m_endingWithoutQuestions = false;
    Clock *m_clock = nullptr;
    ClockTimer m_adsTimer;
};
