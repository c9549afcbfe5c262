/*
 * Runs the application-wide side of the program: shared stores and styles, the main menu, launch
 * arguments and orvella: addresses, imports, the messages after the start, and the application's
 * commands. The constructor sets up the stores and registers this object with the global services;
 * then applicationWillFinishLaunching() builds the menu, applicationDidFinishLaunching() sets
 * m_running, and applicationWillTerminate() winds down. Maps are opened through
 * openDocumentWithContentsOfURL(), whose callback presents the error. Commands are looked up in a
 * table of rows first and go to the base class when no row matches.
 */
#include "app/shell/OVDocumentController.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/UrlRedirector.h"
#include "app/importexport/ExportTask.h"
#include "app/importexport/IThoughtsConverter.h"
#include "app/importexport/PdfConverter.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/LinkOpeningPolicy.h"
#include "app/kit/MenuDefinition.h"
#include "app/kit/Presenters.h"
#include "app/kit/StandardMenuBuilder.h"
#include "app/panels/AppStyleSetupViewController.h"
#include "app/preferences/PreferencesWindow.h"
#include "app/shell/AdScheduler.h"
#include "app/shell/AppAppearance.h"
#include "app/shell/Document.h"
#include "app/shell/EditorDocument.h"
#include "app/shell/ImportConverters.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2MenuHandler.h"
#include "app/shell/OrvellaDocument.h"
#include "app/shell/RetailVersionUpdateChecker.h"
#include "app/shell/VersionInfoUtils.h"
#include "app/storage/ExternalDocument.h"
#include "app/storage/ExternalProvider.h"
#include "app/storage/FilesProviderSupport.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/geometry/CloudShapes.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/icons/StockIcons.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/PictureHandoff.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/support/AppPaths.h"
#include "core/support/NamedColors.h"
#include "core/support/SaveJournal.h"
#include "core/support/StringUtils.h"
#include "core/support/UnzipArchive.h"
#include "core/text/MarkdownSpanParser.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenu>
#include <QSaveFile>
#include <QScopeGuard>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

#include <algorithm>

// Selectors that only this file names; those that several files name are in
// app/kit/ActionNames.h.
namespace Action {
constexpr QLatin1String changeGlobalFonts("changeGlobalFonts:");
constexpr QLatin1String checkForUpdates("checkForUpdates:");
constexpr QLatin1String gotoYouTubeChannel("gotoYouTubeChannel:");
constexpr QLatin1String importDocument("importDocument:");
constexpr QLatin1String sendFeedback("sendFeedback:");
constexpr QLatin1String showAboutPanel("showAboutPanel:");
constexpr QLatin1String showHelp("showHelp:");
} // namespace Action

Q_LOGGING_CATEGORY(lcController, "orvella.controller")

const QString OVDocumentController::AppAppearanceKey = QStringLiteral("appAppearance");
// OVAppCreator reads this when it makes the controller, so a changed value counts from the next
// start.
const QString OVDocumentController::SingleWindowAppKey = QStringLiteral("singleWindowApp");
// Marks the question about the window style as dealt with; see checkAppStyleMessage().
const QString OVDocumentController::AppStyleConfirmedKey = QStringLiteral("appStyleConfirmed");

namespace {

// The window styles' commands that are available whatever the window shows.
const QStringList &alwaysEnabledActions()
{
    // None of these has a row in the application's command table, so validateUserInterfaceItem()
    // enables them by this list before it would ask the base class.
    static const QStringList actions = {
        Action::saveAllDocuments,
        Action::searchInDirectories,
        Action::openFavorites,
    };
    return actions;
}

// Web links by key, found in the string table under "url_<key>"; none are built in.
QString webAddressForKey(const QString &key)
{
    const QString tableKey = QStringLiteral("url_") + key;
    // Relies on localized() giving back the key itself when the table has no entry: for
    // "rating-page" an answer of "url_rating-page" means that no address is set, and the result is
    // empty.
    const QString address = localized(tableKey);
    return address == tableKey ? QString() : address;
}

// Addresses outside the link map (video channel, support mail) come from the string table;
// none is set there, so their items stay disabled.
bool openWebAddress(const QString &key)
{
    const QUrl url(webAddressForKey(key));
    // An empty address has no scheme, so it ends here together with those of other schemes.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("mailto"))
        return false;
    return LinkOpener::opener()->openUrl(url);
}

bool darkModeFromAppearance()
{
    // Answers false while no appearance object exists. A plain function without state can stay
    // installed as the probe whichever controller is there.
    AppAppearance *appearance = AppAppearance::instance();
    return appearance && appearance->isDark();
}

// Extensions an orvella: address may open: the maps the application reads.
const QStringList &urlOpenableExtensions()
{
    // Written in lower case and without the dot, as openURLs() lowers a file's suffix before it
    // looks here.
    static const QStringList extensions
        = {QStringLiteral("ovmx"), QStringLiteral("opml"), QStringLiteral("mm"),
           QStringLiteral("txt"),  QStringLiteral("itmz"), QStringLiteral("pdf")};
    return extensions;
}

} // namespace

OVDocumentController::OVDocumentController()
{
    // The editors' context menus copy their items from the shared controller's main menu.
    MindMapEditor::setApplicationSubmenuSource([](const QString &name) -> QMenu * {
        // Asks for the shared controller at each call instead of capturing this one, so the
        // function holds no pointer to a controller that may be gone. Without a menu handler, or
        // for a name not listed, the answer is null.
        OVDocumentController *controller = OVDocumentController::shared();
        OV2MenuHandler *handler = controller ? controller->menuHandler() : nullptr;
        if (!handler)
            return nullptr;
        if (name == QLatin1String("edit"))
            return handler->editMenu();
        if (name == QLatin1String("style"))
            return handler->styleMenu();
        if (name == QLatin1String("expansion"))
            return handler->expansionMenu();
        if (name == QLatin1String("zoom"))
            return handler->zoomMenu();
        return nullptr;
    });
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Written only while the user has no stored value, so a choice made earlier is kept.
    if (!defaults.hasUserValue(AppAppearanceKey))
        defaults.setInteger(0, AppAppearanceKey);
    // Has to exist before setAppAppearance() runs, which passes the value on to it.
    m_appearance = std::make_unique<AppAppearance>();
    m_appearance->setAppearanceChanged([this] { effectiveAppearanceChanged(); });
    setDarkModeProbe(&darkModeFromAppearance);
    setAppAppearance(defaults.integerForKey(AppAppearanceKey));
    // A change made in the preferences applies at once.
    m_appearanceCallback = defaults.addChangeCallback(AppAppearanceKey, [this](const QString &) {
        setAppAppearance(UserDefaults::standardUserDefaults().integerForKey(AppAppearanceKey));
    });

    initCloudShapePoints();
    MarkdownSpanParser::initMarkdownSupport();
    AppPaths &paths = AppPaths::instance();
    EditorDocument::removeShareFolders();
    CustomImageStore::initLocalImageStore(paths.localImagesDirectory());
    CustomImageStore::initCustomIconStore(paths.customIconsDirectory());
    CustomImageStore::initClipboardImageStore(paths.clipboardImagesDirectory());
    // Without a documents folder there is no place to read custom style sheets from, and the step
    // is left out.
    if (!paths.documentsDirectory().isEmpty())
        CustomStyleSheet::loadCustomStylesFromDirectory(paths.documentsDirectory());
    StyleManager::styleManager().loadStyleSheetOrder();
    NamedDiagramIcons::namedDiagramIcons();
    FlatStockIcons::flatStockIcons();
    registerDefaults();
    // The registrations come last, when the stores, styles and defaults above are in place,
    // because from here on the shared services can call this object. The destructor takes each of
    // them back if it still names this object.
    FeedbackCenter::feedbackCenter().setDelegate(this);
    ActionDispatch::setApplicationResponder(this);
    ServiceRegistry<EditorDocumentList>::registerService(this);
    ServiceRegistry<AdSchedulerActionTarget>::registerService(this);
    ServiceRegistry<EditorWindowServices>::registerService(this);
}

OVDocumentController::~OVDocumentController()
{
    // Silencing questions outlives this object, so it is lifted here if
    // terminateWithoutQuestions() had set it; otherwise a later controller in the same process
    // could not ask anything.
    if (m_terminationRequested)
        AlertPresenter::setQuestionsSilenced(false);
    UserDefaults::standardUserDefaults().removeChangeCallback(m_appearanceCallback);
    // The opener captures this object and is installed together with m_running, so the flag tells
    // whether there is one to remove.
    if (m_running)
        setDocumentOpener({});
    // Here and below a registration is withdrawn only while it still names this object: another
    // controller may have taken the place by now, and its entry must stay.
    if (FeedbackCenter::feedbackCenter().delegate() == this)
        FeedbackCenter::feedbackCenter().setDelegate(nullptr);
    if (ServiceRegistry<EditorDocumentList>::registered() == this)
        ServiceRegistry<EditorDocumentList>::reset();
    if (ServiceRegistry<AdSchedulerActionTarget>::registered() == this)
        ServiceRegistry<AdSchedulerActionTarget>::reset();
    if (ServiceRegistry<EditorWindowServices>::registered() == this)
        ServiceRegistry<EditorWindowServices>::reset();
    if (ActionDispatch::applicationResponder() == this)
        ActionDispatch::setApplicationResponder(nullptr);
    setDarkModeProbe(nullptr);
    // The preferences window has no parent that would delete it, so it goes here.
    closePreferencesPanel();
}

OVDocumentController *OVDocumentController::shared()
{
    // Null when there is no shared controller, and also when it is of another class, so callers
    // test the result.
    return qobject_cast<OVDocumentController *>(sharedDocumentController());
}

namespace {

// One picker for the whole process, empty until setTemplatePicker() is called; pickTemplate() then
// falls back to a blank map.
OVDocumentController::TemplatePicker &templatePicker()
{
    static OVDocumentController::TemplatePicker picker;
    return picker;
}

} // namespace

void OVDocumentController::setTemplatePicker(TemplatePicker picker)
{
    templatePicker() = std::move(picker);
}

OVDocumentController::TemplateChoice OVDocumentController::pickTemplate()
{
    if (const TemplatePicker &picker = templatePicker())
        return picker();
    // Without a picker the choice counts as made, with its other fields at their defaults, so that
    // making a new map is not taken for cancelled.
    TemplateChoice blank;
    blank.chosen = true;
    return blank;
}

void OVDocumentController::showNotePanel()
{
    Document *document = currentDocument();
    // The cast covers three cases at once: no document, a document without a window, and a window
    // that takes no commands all give null, and nothing happens.
    if (auto *window = dynamic_cast<ActionResponder *>(document ? document->window() : nullptr)) {
        static const CommandId command(Action::showNotePanel);
        window->performAction(command, this);
    }
}

QList<EditorInterface *> OVDocumentController::editorInterfaces() const
{
    QList<EditorInterface *> editors;
    for (const std::shared_ptr<Document> &document : documents()) {
        // Documents of other kinds are left out, so this list can be shorter than documents().
        if (auto *editor = dynamic_cast<EditorDocument *>(document.get()))
            editors.append(editor);
    }
    return editors;
}

bool isSingleWindowApp()
{
    // Lets code without a controller at hand ask for the window style; with no controller the
    // answer is false, the multi-window style.
    OVDocumentController *controller = OVDocumentController::shared();
    return controller && controller->isSingleWindowApp();
}

void OVDocumentController::registerDefaults()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.registerDefaults({
        {QStringLiteral("autoCheckUpdates"), true},
        {QStringLiteral("openDocumentsInTabs"), false},
        {QStringLiteral("autoHideToolbarFullScreen2"), true},
        {QStringLiteral("topicHasHideTool"), false},
        {QStringLiteral("topicHasResizeTool"), false},
        {QStringLiteral("centerConnectedCentralThemes"), true},
        {QStringLiteral("autoTextAlignment"), true},
        {QStringLiteral("suppressDimmedElements"), true},
        {QStringLiteral("editorChildMoveDelay"), QVariant::fromValue(0.8f)},
        {QStringLiteral("editorGlobalScaleFactor"), QVariant::fromValue(1.0f)},
        {AppAppearanceKey, 0},
        {QStringLiteral("NoteFontSize"), 0},
    });
    // Unlike the values registered above, these two are set outright each time a controller is
    // made, and replace what was stored.
    defaults.setInteger(1000, QStringLiteral("NSInitialToolTipDelay"));
    defaults.setBool(false, QStringLiteral("NSFullScreenMenuItemEverywhere"));
}

void OVDocumentController::setClock(Clock *clock)
{
    // The timer's clock serves the scheduled messages too: checkScheduledAds() hands it on, so one
    // call here sets the time for both.
    m_updateCheckTimer.setClock(clock);
}

void OVDocumentController::applicationWillFinishLaunching()
{
    QString reason;
    // A menu that cannot be loaded is logged and does not stop the launch: the handler is made
    // with null, and mainMenu() then answers null.
    std::unique_ptr<QMenu> menu = MenuDefinition::loadMainMenu(
        QString::fromLatin1(MenuDefinition::MainMenuResource), &reason);
    if (!menu)
        qCWarning(lcController).noquote() << "MENU ERROR:" << reason;
    // Made here and not in the constructor: the handler asks the shared controller for the window
    // style, which needs this object complete and shared.
    m_menuHandler = std::make_unique<OV2MenuHandler>(std::move(menu));
}

void OVDocumentController::applicationDidFinishLaunching()
{
    // Until this is set validateUserInterfaceItem() turns all items down, so it comes before the
    // steps that may open windows.
    m_running = true;
    // Favourites and search matches open their maps through us.
    setDocumentOpener([this](const QString &path) {
        openDocumentWithContentsOfURL(path, true, [this](Document *, bool, const Error &error) {
            if (!error.isNull())
                presentError(error);
        });
    });
    // The handler is missing when applicationWillFinishLaunching() was not called.
    if (m_menuHandler)
        m_menuHandler->updatePreferencesMenu();
    ExternalProvider::cleanupProvidersDirectory();
    // Temporary files that saves cut off by a crash left beside maps.
    SaveJournal::removeLeftovers();
    postApplicationDidFinishLaunching();
    // Two seconds after the launch, from the event loop, so that looking for updates does not hold
    // up the first window. applicationWillTerminate() stops the timer if the run ends sooner.
    m_updateCheckTimer.start(2.0, [this] {
        runAutoUpdateCheck();
        // The Help items stay disabled until a map names their pages, so fetch it without
        // waiting for a link to open (only when the user has set its address).
        UrlRedirector::instance().syncedUrlMapNeeded();
    });
}

void OVDocumentController::applicationWillTerminate()
{
    // The end may be announced more than once; the work below is done the first time.
    if (m_terminated)
        return;
    m_terminated = true;
    // Exports on worker threads stop at their next step; what they staged goes at the next start.
    ExportTask::cancelAll();
    preApplicationWillTerminate();
    // Otherwise the check could still fire while the application is closing down.
    m_updateCheckTimer.stop();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // effectiveAppearanceChanged() goes through the style manager. Both ways that lead to it, the
    // stored setting and the system's appearance, are cut before the manager is released; a late
    // change would otherwise call for it again.
    defaults.removeChangeCallback(m_appearanceCallback);
    m_appearanceCallback = 0;
    m_appearance->setAppearanceChanged({});
    StyleManager::releaseStyleManagerInstance();
    // Comes last, so that settings changed by the steps above are written as well.
    defaults.synchronize();
}

void OVDocumentController::terminateWithoutQuestions()
{
    // Set before the exit begins, so that no step on the way out can stop it with a question. The
    // flag below lets the destructor take this back.
    AlertPresenter::setQuestionsSilenced(true);
    // Unlike quit(), exit() closes no window: a window's close could ask about its map.
    m_terminationRequested = true;
    QCoreApplication::exit(0);
}

QMenu *OVDocumentController::mainMenu() const
{
    return m_menuHandler ? m_menuHandler->mainMenu() : nullptr;
}

void OVDocumentController::setAppAppearance(qint64 appearance)
{
    // A value the preferences do not offer (set by hand) follows the system, as the page shows it.
    if (appearance < AppAppearance::FollowSystem || appearance > AppAppearance::Dark)
        appearance = AppAppearance::FollowSystem;
    // The value is compared after it was brought into range, so a stray number stored while the
    // application already follows the system changes nothing.
    if (appearance == m_appAppearance)
        return;
    m_appAppearance = appearance;
    m_appearance->setAppAppearance(appearance);
}

void OVDocumentController::effectiveAppearanceChanged()
{
    // The style options come first: the windows repaint afterwards, and would otherwise draw with
    // the colours of the old mode.
    StyleManager::styleManager().options().updateUsingDarkMode();
    for (const std::shared_ptr<Document> &document : documents()) {
        if (QWidget *window = document->window())
            window->update();
    }
}

void OVDocumentController::openLaunchArguments(const QStringList &arguments)
{
    // A later launch's failures are told without waiting for an answer: the maps it and the
    // launches after it open come forward, rather than behind an alert's event loop.
    const bool waited = errorAlertsWait();
    // During the first launch the setting stays as it was; once the application runs, alerts do
    // not wait.
    setErrorAlertsWait(waited && !isRunning());
    // Puts the earlier setting back however the function is left.
    const auto restore = qScopeGuard([this, waited] { setErrorAlertsWait(waited); });
    // Tells whether an argument asked for something to open. Unknown options do not count, so a
    // later launch with nothing but options still brings the application forward.
    bool named = false;
    for (QString argument : arguments) {
        // The desktop entry's "New Map" action.
        if (argument == QLatin1String("--new-map")) {
            named = true;
            newDocument();
            continue;
        }
        // An option not known here is passed over, not taken for the name of a file.
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        named = true;
        // The desktop hands files over as file: addresses.
        if (argument.startsWith(QLatin1String("file:"))) {
            argument = QUrl(argument).toLocalFile();
            if (argument.isEmpty())
                continue;
        } else if (argument.contains(QLatin1String("://"))
                   || argument.startsWith(QLatin1String("orvella:"))) {
            // openURLs() turns other schemes down without a message, so an https address given
            // here opens nothing.
            openURLs({argument});
            continue;
        }
        openDocumentWithContentsOfURL(argument, true, [this](Document *, bool, const Error &error) {
            if (!error.isNull())
                presentError(error);
        });
    }
    // A later launch without files brings the application forward.
    if (!named && isRunning())
        applicationShouldHandleReopen(hasVisibleWindows());
}

void OVDocumentController::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    // Windows or none, the answer is the same: the current document comes forward, and without one
    // nothing happens.
    Q_UNUSED(hasVisibleWindows);
    // A dialog waiting for an answer comes first: the windows behind it cannot be used.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        return;
    }
    bringForward(currentDocument());
}

void OVDocumentController::bringForward(Document *document)
{
    if (!document)
        return;
    // The document's window may be a tab, and the minimised state belongs to the window around it.
    // Clearing that one bit leaves the others, such as maximised, as they were.
    if (QWidget *window = document->window() ? document->window()->window() : nullptr;
        window && window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    document->showWindows();
}

void OVDocumentController::openRecentDocument(const QString &path)
{
    openDocumentWithContentsOfURL(path, true, [this](Document *, bool, const Error &error) {
        if (!error.isNull())
            presentError(error);
    });
}

bool OVDocumentController::hasVisibleWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        // Qt also lists menus, tool tips and other helpers as top-level widgets, so the type is
        // tested. A widget marked as not shown on screen counts as visible for Qt though the user
        // does not see it.
        const Qt::WindowType type = window->windowType();
        return window->isVisible() && (type == Qt::Window || type == Qt::Dialog)
            && !window->testAttribute(Qt::WA_DontShowOnScreen);
    });
}

void OVDocumentController::refuseURL(const QString &reason)
{
    AlertRequest alert;
    alert.style = AlertRequest::Warning;
    alert.messageText = localized("url_refused_message");
    alert.informativeText = reason;
    addOKButton(alert);
    // Refusals run as error alerts, so the waiting mode that openLaunchArguments() sets for later
    // launches is meant for them too.
    runErrorAlert(alert);
}

bool OVDocumentController::openURLs(const QStringList &urls)
{
    if (urls.isEmpty())
        return false;
    // Just the first address is looked at.
    const QString text = urls.first();
    // The scheme is compared as written: QUrl would lower its case.
    if (!text.startsWith(QLatin1String("orvella:")))
        return false;
    const QUrl url(text);
    if (!url.isValid()) {
        refuseURL(localizedFormat(QStringLiteral("url_refused_invalid"), {text}));
        return false;
    }
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) {
        refuseURL(localizedFormat(QStringLiteral("url_refused_host"), {url.host()}));
        return false;
    }
    const QString path = url.path(QUrl::FullyDecoded);
    // "orvella:Plan.ovmx" gives a relative path, which would depend on the folder the application
    // was started in. A null character, written %00 in the address, would end the name early for
    // the system's file calls, so that another file would be opened than the one checked.
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) {
        refuseURL(localizedFormat(QStringLiteral("url_refused_invalid"), {text}));
        return false;
    }
    QString guid;
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &[name, value] : items) {
        // The first guid in the query counts; later ones are ignored.
        if (name == QLatin1String("guid")) {
            guid = value;
            break;
        }
    }
    // Dots are resolved before the tests, so "/maps/old/../Plan.ovmx" is checked, named in
    // messages and opened as "/maps/Plan.ovmx".
    const QFileInfo file(QDir::cleanPath(path));
    if (!file.exists()) {
        // As a stale link from elsewhere: nothing to open, nothing to say.
        qCInfo(lcController).noquote() << "orvella: address names no file:" << file.filePath();
        return false;
    }
    if (file.isDir()) {
        refuseURL(localizedFormat(QStringLiteral("url_refused_folder"), {file.filePath()}));
        return false;
    }
    // Devices, pipes and sockets are not documents.
    if (!file.isFile()) {
        refuseURL(localizedFormat(QStringLiteral("url_refused_not_a_file"), {file.filePath()}));
        return false;
    }
    // Compared in lower case, so "Plan.OVMX" passes. A name without an extension has an empty
    // suffix and is refused.
    if (!urlOpenableExtensions().contains(file.suffix().toLower())) {
        refuseURL(localizedFormat(QStringLiteral("url_refused_type"), {file.fileName()}));
        return false;
    }
    // The callback holds its own copy of the guid, so it does not depend on this function's
    // variables when it runs.
    openDocumentWithContentsOfURL(file.absoluteFilePath(), true,
                                  [this, guid](Document *document, bool, const Error &error) {
                                      if (!error.isNull()) {
                                          presentError(error);
                                          return;
                                      }
                                      MindMap *mindMap = document ? document->mindMap() : nullptr;
                                      if (!mindMap || guid.isEmpty())
                                          return;
                                      // A guid that the map does not hold is no error: the map
                                      // stays open with the selection it has.
                                      if (MindMapNode *node = mindMap->nodeWithGuid(guid)) {
                                          mindMap->setSelectedNode(node);
                                          mindMap->forceNodeVisible(node);
                                          if (QWidget *window = document->window())
                                              window->update();
                                      }
                                  });
    // Says that the address was accepted. A failure to read the map is told by the callback and
    // does not change this answer.
    return true;
}

void OVDocumentController::checkScheduledAds()
{
    // One message at most for each call: a check answers true when it has shown something, and the
    // ones after it wait for another time. The style question goes before the new features, and
    // both before the scheduled messages.
    if (checkAppStyleMessage())
        return;
    if (checkNewFeaturesMessage())
        return;
    AdScheduler::checkScheduledAds(m_updateCheckTimer.clock());
}

void OVDocumentController::runAutoUpdateCheck()
{
    RetailVersionUpdateChecker::runAutoUpdateCheck();
}

QWidget *OVDocumentController::newestWindow() const
{
    // The messages come a moment after a map opens, when its window may not be active yet (the
    // window manager is slow to map it): over the older window they would raise that one above it.
    for (qsizetype i = documents().size() - 1; i >= 0; --i) {
        QWidget *window = documents().at(i)->window();
        // The document's window may be a tab; the alert belongs over the whole window around it.
        if (window && window->isVisible())
            return window->window();
    }
    // With no map in view the active window serves, and there may be none; the alert then has no
    // parent.
    return QApplication::activeWindow();
}

bool OVDocumentController::checkAppStyleMessage()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(AppStyleConfirmedKey))
        return false;
    // Stored before the alert runs, so the question is not repeated even if the run ends while it
    // is open. The single-window style gets the mark too, although it is not asked.
    defaults.setBool(true, AppStyleConfirmedKey);
    if (isSingleWindowApp())
        return false;
    // The alert merely borrows this view and the choice is read from it afterwards, so it has to
    // stay alive beyond runAlert().
    AppStyleSetupViewController choice;
    AlertRequest alert;
    alert.style = AlertRequest::Informational;
    alert.messageText = localized("message_how_to_work_with_mindmap_files");
    alert.informativeText = QStringLiteral(" ");
    alert.accessoryView = &choice;
    addOKButton(alert);
    // Buttons are numbered from 0 in the order they were added, so Escape does the same as OK.
    alert.escapeButton = 0;
    AlertPresenter::presenter()->runAlert(alert, newestWindow());
    // The choice counts however the alert was closed: it starts on the current style.
    if (!choice.singleWindowModeSelected())
        return true;
    // The running controller keeps its style, so the new one shows after a restart; that is why
    // the second alert offers to quit.
    defaults.setBool(true, SingleWindowAppKey);
    AlertRequest restart;
    restart.style = AlertRequest::Informational;
    restart.messageText = localized("app_style_title");
    restart.informativeText = localized("app_style_change_message");
    addOKButton(restart);
    restart.buttons.append(localized("menu_quit_orvella"));
    restart.escapeButton = 0;
    // OK is button 0 and the quit button 1. The termination is queued, so it starts from the event
    // loop after this function and its callers have returned, not in the middle of them.
    if (AlertPresenter::presenter()->runAlert(restart, newestWindow()).button == 1)
        QMetaObject::invokeMethod(
            this, [this] { terminate(); }, Qt::QueuedConnection);
    return true;
}

bool OVDocumentController::checkNewFeaturesMessage()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The version is part of the key: "new-features-v2.1" and "new-features-v2.2" are separate
    // marks, so the message comes once for each version.
    const QString key = formatWithArguments(QStringLiteral("new-features-v%@"),
                                            {QCoreApplication::applicationVersion()});
    if (defaults.boolForKey(key))
        return false;
    // Stored before the message is shown, as with the style question, so that it is not shown
    // again.
    defaults.setBool(true, key);
    AlertRequest alert;
    alert.style = AlertRequest::Informational;
    alert.messageText = localized("new_features_dialog_title");
    alert.informativeText = localized("new_features_dialog_message");
    // More Info only where the link map has a page to show.
    if (UrlRedirector::instance().urlForKey(UrlRedirector::NewFeaturesKey).isEmpty()) {
        // No page to point to: the message says nothing of the web.
        alert.informativeText = localized("new_features_dialog_message_no_link");
        addCloseButton(alert);
        AlertPresenter::presenter()->runAlert(alert, newestWindow());
        return true;
    }
    alert.buttons.append(localized("action_more_info"));
    addCancelButton(alert);
    // Button 0 is More Info, which was added first; cancelling leaves the page alone.
    if (AlertPresenter::presenter()->runAlert(alert, newestWindow()).button == 0)
        openUrlByKey(UrlRedirector::NewFeaturesKey);
    return true;
}

bool OVDocumentController::openUrlByKey(const QString &key)
{
    UrlRedirector &links = UrlRedirector::instance();
    // False means that the link map has no page for the key, and nothing was opened.
    if (links.urlForKey(key).isEmpty())
        return false;
    links.openUrlByKey(key);
    return true;
}

void OVDocumentController::showFAQ(AdScheduler *)
{
    // The help page serves here too, as it does for the menu's own FAQ command.
    openUrlByKey(UrlRedirector::HelpKey);
}

void OVDocumentController::showRatingWebPage(AdScheduler *)
{
    // There is no store page to rate the application on.
    openWebAddress(QStringLiteral("rating-page"));
}

void OVDocumentController::sendFeedback()
{
    const QString address = webAddressForKey(QStringLiteral("support_mail"));
    // The command's item is disabled without an address; this test covers calls that do not come
    // through the menu.
    if (address.isEmpty())
        return;
    // Names the application, its version and build, and the window style, SW for single and MW for
    // multi, so that these reach support without being asked for.
    const QString subject = formatWithArguments(
        QStringLiteral("%@ %@ %@"),
        {applicationBundleName(), VersionInfoUtils::readibleVersionBuildNumber(),
         isSingleWindowApp() ? QStringLiteral("SW") : QStringLiteral("MW")});
    QUrl mail(QStringLiteral("mailto:") + address);
    QUrlQuery query;
    // addQueryItem() expects a value that is already percent-encoded. Left as it is, an ampersand
    // in the application's name would end the subject there; encoded as %26 it stays part of it.
    query.addQueryItem(QStringLiteral("subject"),
                       QString::fromUtf8(QUrl::toPercentEncoding(subject)));
    mail.setQuery(query);
    LinkOpener::opener()->openUrl(mail);
}

void OVDocumentController::showPreferencesAtIdentifier(const QString &identifier)
{
    // Made when first asked for and reused while it exists. It gets no parent, so
    // closePreferencesPanel() is what deletes it.
    if (!m_preferencesWindow)
        m_preferencesWindow = new PreferencesWindow;
    // Without an identifier the window stays on the page it shows.
    if (!identifier.isEmpty())
        m_preferencesWindow->selectPage(identifier);
    m_preferencesWindow->show();
    // show() does nothing for a window that is already open, perhaps behind others, so it is
    // raised and activated as well.
    m_preferencesWindow->raise();
    m_preferencesWindow->activateWindow();
}

void OVDocumentController::closePreferencesPanel()
{
    // Deleting null does nothing, so this can be called when the window was not opened in this
    // run.
    delete m_preferencesWindow.data();
}

void OVDocumentController::showAboutPanel()
{
    AlertRequest alert;
    alert.style = AlertRequest::Informational;
    alert.messageText = applicationBundleName();
    // These words are not taken from the string table, so they read the same in all languages.
    alert.informativeText = QStringLiteral("Version: ")
        + VersionInfoUtils::readibleVersionBuildNumber() + QLatin1Char('\n')
        + (isSingleWindowApp() ? QStringLiteral("Single Window Style")
                               : QStringLiteral("Multi Window Style"));
    addOKButton(alert);
    AlertPresenter::presenter()->runAlert(alert, QApplication::activeWindow());
}

void OVDocumentController::importLocalStore(const QString &path)
{
    AlertRequest ask;
    ask.style = AlertRequest::Informational;
    ask.messageText = localized("action_save_mindmaps");
    ask.informativeText = localized("message_select_directory_to_save_mindmaps");
    ask.buttons.append(localized("action_select_directory"));
    // The answer is not looked at: this alert only explains the folder panel that follows, and
    // cancelling is done there.
    AlertPresenter::presenter()->runAlert(ask, QApplication::activeWindow());

    FilePanelRequest panel;
    panel.mode = FilePanelRequest::OpenDirectory;
    panel.title = localized("action_save_mindmaps");
    const QStringList chosen
        = FilePanelPresenter::presenter()->runPanel(panel, QApplication::activeWindow());
    // A cancelled panel gives no folder, and the import ends without a message.
    if (chosen.size() != 1)
        return;
    // The archive is outside input: its reader keeps every entry inside the folder and never
    // writes through a link.
    UnzipArchive archive;
    // Stays 0 when the archive cannot be opened, and the closing message then speaks of 0 maps.
    qint64 count = 0;
    if (archive.UnzipOpenFile(path)) {
        archive.UnzipFileTo(chosen.first(), 2, false);
        // Taken while the archive is still open.
        count = archive.unzippedFiles();
        archive.UnzipCloseFile();
    }
    AlertRequest done;
    done.style = AlertRequest::Informational;
    done.messageText = localized("action_save_mindmaps");
    done.informativeText
        = localizedFormat(QStringLiteral("message_n_mind_maps_saved"), {QString::number(count)});
    addOKButton(done);
    AlertPresenter::presenter()->runAlert(done, QApplication::activeWindow());
}

bool OVDocumentController::importWithOwnWriter(const QString &path, qint32 format,
                                               const QByteArray &data)
{
    // Formats 5 and 7 do not become a map in memory: their importers write a map file and open
    // that. The bytes in `data` are used for 7 alone, as 5 is read from the path. False leaves
    // another format to the caller.
    if (format == 5)
        importIThoughtsFileFormURL(path);
    else if (format == 7)
        importPdfBookmarksFromURL(path, data);
    else
        return false;
    return true;
}

void OVDocumentController::importIThoughtsFileFormURL(const QString &path)
{
    // A converter registered as a service takes the place of the built-in one.
    IThoughtsImportConverter *converter = ServiceRegistry<IThoughtsImportConverter>::registered();
    // The map opened from the result takes the pictures the conversion decoded.
    PictureHandoff pictures;
    Error error;
    const QString converted = converter ? converter->convertITMZToOvmx(path, &error)
                                        : IThoughtsConverter::convertITMZToOvmx(path, &error);
    // An empty path is the sign of failure, and the error may still be null then. A missing error,
    // or one without a description, is replaced by a text naming the file, with the old code kept
    // if there was one; an error that explains itself is shown unchanged.
    if (converted.isEmpty()) {
        // The converter's codes alone say nothing to a person: the file's name and why.
        if (error.isNull() || error.localizedDescription().isEmpty())
            error = OrvellaErrorWithDetails(
                error.isNull() ? 1 : error.code(),
                localizedFormat(QStringLiteral("error_cannot_open_named_document"),
                                {QFileInfo(path).fileName()}),
                localized("error_itmz_not_readable"));
        presentError(error);
        return;
    }
    openDocumentWithContentsOfURL(converted, true, [this](Document *, bool, const Error &failure) {
        if (!failure.isNull())
            presentError(failure);
    });
}

void OVDocumentController::importPdfBookmarksFromURL(const QString &path, const QByteArray &data)
{
    const QFileInfo source(path);
    // "Plan.pdf" becomes "Plan.ovmx" in the same folder, or "Plan (1).ovmx" when that name is
    // taken, so a map already there is not overwritten.
    const QString target = uniqueFileName(
        source.dir().filePath(source.completeBaseName() + QStringLiteral(".ovmx")));
    // The map lies beside the PDF: its links name the PDF relative to the map's folder, which
    // is how a map's document links find their files.
    const QString link = makeFileRelativeToDirectory(source.absoluteFilePath(),
                                                     QFileInfo(target).absolutePath(), true);
    PdfImportConverter *converter = ServiceRegistry<PdfImportConverter>::registered();
    // Set by the built-in converter alone; with a registered one it stays false, and the notice
    // about a shortened outline does not come.
    bool outlineCut = false;
    const QByteArray document = converter
        ? converter->ovmxDataFromPdf(data, link, true)
        : PdfConverter::ovmxDataFromPdf(data, link, true, &outlineCut);
    // A PDF that cannot be read is said so, rather than nothing happening.
    const auto fail = [this, &source](const QString &reason) {
        presentError(OrvellaErrorWithDetails(
            1,
            localizedFormat(QStringLiteral("error_cannot_open_named_document"),
                            {source.fileName()}),
            reason));
    };
    if (document.isEmpty()) {
        fail(localized("error_pdf_not_readable"));
        return;
    }
    // If no writer can be made the archive stays empty, which the test before the writing treats
    // as a failure.
    std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
    QByteArray archive;
    if (writer) {
        writer->addMindMapDocumentData(document);
        archive = writer->getArchiveData();
    }
    // QSaveFile writes to a temporary file and puts it at the target on commit(), so a write that
    // fails midway leaves no partial map beside the PDF.
    QSaveFile file(target);
    // The order counts: an empty archive ends the test before a file is opened, and commit() runs
    // only after the full length was written. One message covers all four failures.
    if (archive.isEmpty() || !file.open(QIODevice::WriteOnly)
        || file.write(archive) != archive.size() || !file.commit()) {
        fail(localizedFormat(QStringLiteral("error_import_cannot_write"),
                             {QFileInfo(target).fileName()}));
        return;
    }
    // The callback takes copies of the flag and the file information, not references, so it may
    // run after this function has returned.
    openDocumentWithContentsOfURL(
        target, true, [this, outlineCut, source](Document *, bool, const Error &failure) {
            if (!failure.isNull()) {
                presentError(failure);
            } else if (outlineCut) {
                // The map holds part of the outline: the user is told, not left to find out.
                presentError(OrvellaErrorWithDetails(
                    1, localizedFormat(QStringLiteral("pdf_outline_cut"), {source.fileName()}),
                    localizedFormat(
                        QStringLiteral("pdf_outline_cut_detail"),
                        {QLocale().toString(qlonglong(PdfConverter::MaximumOutlineItems))})));
            }
        });
}

void OVDocumentController::importPdfBookmarks()
{
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::OpenFile;
    panel.title = localized("action_import_pdf_bookmarks");
    panel.nameFilters
        = {localizedFormat(QStringLiteral("import_panel_pdf_filter"), {QStringLiteral("*.pdf")})};
    // Names the base class on purpose: this class's own runModalOpenPanel() would widen the choice
    // to the other map types, and here only PDF files make sense.
    const QStringList chosen
        = DocumentController::runModalOpenPanel(panel, {QStringLiteral("pdf")});
    // A cancelled panel ends here.
    if (chosen.isEmpty() || chosen.constFirst().isEmpty())
        return;
    const QString path = QFileInfo(chosen.constFirst()).absoluteFilePath();
    // Unreadable data is said so by the import, naming the file.
    importPdfBookmarksFromURL(path, ExternalDocument::readSourceData(path));
}

const QStringList &OVDocumentController::importTypes()
{
    // The same five types that an orvella: address may open besides the native one; the panel's
    // filter is built from this list as well.
    static const QStringList types
        = {QStringLiteral("opml"), QStringLiteral("mm"), QStringLiteral("txt"),
           QStringLiteral("itmz"), QStringLiteral("pdf")};
    return types;
}

void OVDocumentController::runImportPanel()
{
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::OpenFiles;
    panel.title = localized("action_import");
    // The panel starts in the current map's folder when there is one; otherwise the folder is left
    // to the panel.
    if (auto *editor = dynamic_cast<EditorDocument *>(currentDocument()))
        panel.directory = editor->mapFolder();
    QStringList patterns;
    for (const QString &type : importTypes())
        patterns.append(QStringLiteral("*.") + type);
    panel.nameFilters = {
        localizedFormat(QStringLiteral("import_panel_filter"), {patterns.join(QLatin1Char(' '))})};
    const QStringList chosen = runModalOpenPanel(panel, importTypes());
    // The files are handled one after the other, and a failure is presented for its own file
    // without ending the loop.
    for (const QString &picked : chosen) {
        const QString path = QFileInfo(picked).absoluteFilePath();
        // The code comes from the file's detected type and decides the way below.
        const qint32 format = MultiWindowDocController::detectFormat(
            path, OrvellaDocument::typeForContentsOfURL(path));
        // Codes 3 to 7 are the imported formats and go to the importer. The panel also offers
        // native maps, since runModalOpenPanel() adds them, and a file with another code is opened
        // as an ordinary document.
        if (format >= 3 && format <= 7) {
            importDocument(path, format);
            continue;
        }
        openDocumentWithContentsOfURL(path, true, [this](Document *, bool, const Error &error) {
            if (!error.isNull())
                presentError(error);
        });
    }
}

QString OVDocumentController::uniqueFileName(const QString &path)
{
    // A free name is returned unchanged; numbers come in only when something already has it.
    if (!itemExistsAtPath(path))
        return path;
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString suffix = info.suffix();
    // Only the last extension is split off, so the number goes before it: "Plan.v2.ovmx" becomes
    // "Plan.v2 (1).ovmx", then "Plan.v2 (2).ovmx". A name without an extension gets the number at
    // its end, "Plan (1)".
    const QString name = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    for (qint64 counter = 1;; ++counter) {
        QString candidate
            = formatWithArguments(QStringLiteral("%@ (%d)"), {name, QString::number(counter)});
        if (!suffix.isEmpty())
            candidate += QLatin1Char('.') + suffix;
        // The candidate is put back into the folder of the original path, so the new file lies
        // beside the one it avoids.
        const QString candidatePath = QDir(folder).filePath(candidate);
        if (!itemExistsAtPath(candidatePath))
            return candidatePath;
    }
}

QStringList OVDocumentController::openPanelTypes(const QStringList &types)
{
    // Starts from the caller's list, so its types keep their order in front, and a type already
    // listed is not added twice.
    QStringList offered = types;
    for (const char *extension :
         {"ovmx", "opml", "mm", "txt", "itmz", "ov2store", "pdf", "com.adobe.pdf"}) {
        const QString type = QString::fromLatin1(extension);
        if (!offered.contains(type))
            offered.append(type);
    }
    // Removed after the adding, so HTML is not offered even when the caller asked for it.
    offered.removeAll(QStringLiteral("html"));
    offered.removeAll(QStringLiteral("public.html"));
    return offered;
}

QStringList OVDocumentController::runModalOpenPanel(FilePanelRequest &panel,
                                                    const QStringList &types)
{
    // Panels opened through this class offer the widened list, whatever the caller passed.
    return DocumentController::runModalOpenPanel(panel, openPanelTypes(types));
}

namespace {

// The application's commands; help links need an address, and none is built in.
struct ApplicationCommands
{
    using Controller = OVDocumentController;

    // For commands that need nothing beyond a running application.
    static bool always(Controller &) { return true; }
    // The key is a template parameter, so that each link has a plain function of its own whose
    // address a table row can hold. It is tested anew at each validation, so an item becomes
    // available once the link map has its page.
    template<const QString &Key> static bool linked(Controller &)
    {
        return !UrlRedirector::instance().urlForKey(Key).isEmpty();
    }
    static bool videoChannel(Controller &)
    {
        return !webAddressForKey(QStringLiteral("video-channel")).isEmpty();
    }
    // Tests the same address that sendFeedback() uses, so the item is disabled where the command
    // would do nothing.
    static bool supportMail(Controller &)
    {
        return !webAddressForKey(QStringLiteral("support_mail")).isEmpty();
    }

    // An empty identifier: the window opens on the page it last showed.
    static void showPreferences(Controller &c, QObject *) { c.showPreferencesAtIdentifier({}); }
    static void changeGlobalFonts(Controller &c, QObject *)
    {
        // The fonts have no window of their own; the command leads to their page in the
        // preferences.
        c.showPreferencesAtIdentifier(QStringLiteral("GlobalFonts"));
    }
    template<const QString &Key> static void openLink(Controller &, QObject *)
    {
        // The result can be ignored, as the row's test with the same key has already disabled the
        // item when there is no page.
        Controller::openUrlByKey(Key);
    }
    static void openVideoChannel(Controller &, QObject *)
    {
        openWebAddress(QStringLiteral("video-channel"));
    }
    static void checkForUpdates(Controller &, QObject *)
    {
        RetailVersionUpdateChecker::runManualUpdateCheck();
    }
};

using A = ApplicationCommands;

// A row holds the selector, the action, the test that enables its item, and the title data. The
// action is given in one of two forms, a member function of the controller or a free function that
// also gets the sender; the other place is left empty.
const ApplicationCommand applicationRows[] = {
    {Action::showPreferencesPanel,
     {},
     A::showPreferences,
     A::always,
     {.key = "preferences_title", .shortcut = "Ctrl+,", .ellipsis = true}},
    {Action::changeGlobalFonts,
     {},
     A::changeGlobalFonts,
     A::always,
     {.key = "action_change_fonts", .ellipsis = true}},
    {Action::showAboutPanel,
     &OVDocumentController::showAboutPanel,
     {},
     A::always,
     {.key = "menu_about", .ellipsis = true}},
    {Action::showFAQ,
     {},
     A::openLink<UrlRedirector::HelpKey>,
     A::linked<UrlRedirector::HelpKey>,
     {.key = "editor_menu_help_faq"}},
    {Action::showHomePage,
     {},
     A::openLink<UrlRedirector::HomeKey>,
     A::linked<UrlRedirector::HomeKey>,
     {.key = "menu_home_page"}},
    {Action::gotoYouTubeChannel,
     {},
     A::openVideoChannel,
     A::videoChannel,
     {.key = "help_button_youtube_channel"}},
    {Action::sendFeedback,
     &OVDocumentController::sendFeedback,
     {},
     A::supportMail,
     {.key = "editor_menu_feedback"}},
    {Action::checkForUpdates,
     {},
     A::checkForUpdates,
     A::always,
     {.key = "check_for_updates_title", .ellipsis = true}},
    {Action::importPdfBookmarks,
     &OVDocumentController::importPdfBookmarks,
     {},
     A::always,
     {.key = "action_import_pdf_bookmarks", .ellipsis = true}},
    {Action::importDocument,
     &OVDocumentController::runImportPanel,
     {},
     A::always,
     {.key = "action_import", .ellipsis = true}},
};

} // namespace

const CommandTable<ApplicationCommand> &OVDocumentController::commands()
{
    // Built at the first call and not during static initialisation, so a title lookup that comes
    // before the controller exists finds the table complete.
    static const CommandTable<ApplicationCommand> table(applicationRows);
    return table;
}

namespace {

// Placed in the main menu, answered by nothing yet: their items stay disabled.
const ApplicationCommand unansweredRows[] = {
    {Action::showHelp, {}, {}, {}, {.key = "help_ad_dialog_help_button", .shortcut = "F1"}},
};

} // namespace

const CommandTable<ApplicationCommand> &OVDocumentController::unansweredCommands()
{
    // Kept apart from commands(), so that respondsToAction() and validation do not find these rows
    // there, while the menu can still look up their titles.
    static const CommandTable<ApplicationCommand> table(unansweredRows);
    return table;
}

namespace {

// The main menu is built before the controller starts: the titles are there from the start.
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<ApplicationCommand>, OVDocumentController::commands>);
// The constant exists for its initialiser, which registers the table as the program starts. These
// rows need it too: the menu shows their titles although nothing answers the commands.
[[maybe_unused]] const bool unansweredTitlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<ApplicationCommand>,
                            OVDocumentController::unansweredCommands>);

} // namespace

bool OVDocumentController::respondsToAction(CommandId selector) const
{
    // Asks the table first and the base class second, the same order in which performAction()
    // looks for the command.
    return commands().find(selector) || DocumentController::respondsToAction(selector);
}

void OVDocumentController::performAction(CommandId selector, QObject *sender)
{
    // A row here takes precedence over a command of the same selector in the base class.
    if (const ApplicationCommand *command = commands().find(selector))
        command->perform(*this, sender);
    else
        DocumentController::performAction(selector, sender);
}

bool OVDocumentController::validateUserInterfaceItem(const UIValidator &item, QAction *menuItem)
{
    // Before applicationDidFinishLaunching() all items are disabled, whichever table they belong
    // to.
    if (!m_running)
        return false;
    const QString action = item.action();
    // The row's own test settles the matter, also when it says no: the base class is not asked for
    // a command that has a row.
    if (const ApplicationCommand *command = commands().find(action))
        return command->validate(*this);
    if (alwaysEnabledActions().contains(action))
        return true;
    return DocumentController::validateUserInterfaceItem(item, menuItem);
}
