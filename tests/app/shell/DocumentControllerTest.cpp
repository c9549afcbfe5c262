/*
 * Runs the application's document controller through whole launches and checks menus, defaults,
 * addresses, imports, start-up messages and the timed work after launch. The fixture stores the
 * window style, creates the controller, gives it a ManualClock and then finishes launching, in
 * that order. Alerts and file panels are answered by scripted presenters, whose recorded requests
 * are what many tests examine. Defaults, the link map and the controller factory are shared by the
 * whole process, so tests put back what they change. Termination comes before the controller is
 * destroyed.
 */
#include "TestSupport.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/UrlRedirector.h"
#include "app/editor/actionbars/CheckboxMenuHandler.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/LinkOpeningPolicy.h"
#include "app/panels/AppStyleSetupViewController.h"
#include "app/preferences/GeneralOptionsViewController.h"
#include "app/shell/AppAppearance.h"
#include "app/shell/AppModelDialogs.h"
#include "app/shell/Document.h"
#include "app/shell/ImportConverters.h"
#include "app/shell/LoopbackHttpServer.h"
#include "app/shell/MapDocument.h"
#include "app/shell/OV2MenuHandler.h"
#include "app/shell/OVAppCreator.h"
#include "app/shell/OVDocumentController.h"
#include "app/shell/VersionInfoUtils.h"
#include "app/storage/FilesProviderSupport.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <minizip/zip.h>

namespace {

// Settings that a launch or a test here stores. One that stays behind would change how the next
// test starts, for example in which window style.
const QStringList ControllerKeys = {
    QStringLiteral("singleWindowApp"),
    QStringLiteral("appStyleConfirmed"),
    QStringLiteral("appAppearance"),
    QStringLiteral("NSInitialToolTipDelay"),
    QStringLiteral("NSFullScreenMenuItemEverywhere"),
    QStringLiteral("WebLinkMapURL"),
};

// Gives one entry per action, separators included, so positions and counts match the menu. A null
// menu gives an empty list, which makes the comparison fail instead of crashing.
QStringList selectors(const QMenu *menu)
{
    QStringList result;
    if (!menu)
        return result;
    for (const QAction *action : menu->actions())
        result.append(ActionDispatch::selector(action));
    return result;
}

class ShellControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { clearDefaults(); }
    // The controller is told to terminate while it still exists, and the defaults are cleared
    // last, so that anything written on the way out is removed too. Tests that have already
    // released the controller leave a null pointer, which is skipped.
    void TearDown() override
    {
        if (controller)
            controller->applicationWillTerminate();
        controller.reset();
        clearDefaults();
    }

    static void clearDefaults()
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const QString &key : ControllerKeys)
            defaults.removeObjectForKey(key);
        // The key ends in the running version, so it has to be put together here and cannot stand
        // in the constant list.
        defaults.removeObjectForKey(QStringLiteral("new-features-v")
                                    + QCoreApplication::applicationVersion());
    }

    // The style must be stored before create(), which chooses the controller by it. The clock must
    // be set before launching finishes, because delayed work such as the update check is timed by
    // it. The reference stays valid until the controller is reset or launch() is called again.
    OVDocumentController &launch(bool singleWindow)
    {
        UserDefaults::standardUserDefaults().setBool(singleWindow,
                                                     QStringLiteral("singleWindowApp"));
        controller = OVAppCreator::create();
        controller->setClock(&clock);
        controller->applicationWillFinishLaunching();
        controller->applicationDidFinishLaunching();
        return *controller;
    }

    // Writes the fixture map as a native file whose topics carry GUIDs; answers one of a topic
    // that is not a central theme.
    static QString writeMapWithGuids(const QString &path)
    {
        MapDocument document;
        Error error;
        if (!document.readFromURL(fixturePath(QStringLiteral("extensions/trip.ovmx")), &error))
            return QString();
        QString guid;
        // The loop goes on after the answer is found: asking a node for its guid is what creates
        // it, and the data written below should hold one for every topic. Nodes without a parent
        // are passed over as the answer, since they are the central themes.
        for (const std::shared_ptr<MindMapNode> &node : document.mindMap()->nodes()) {
            const QString nodeGuid = node->guid(); // made on first use
            if (node->parent() && guid.isEmpty())
                guid = nodeGuid;
        }
        QFile file(path);
        const QByteArray data = document.mindMap()->dataOfType(1);
        // A short write counts as a failure too. The empty string tells the caller that there is
        // no usable file.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return QString();
        return guid;
    }

    ManualClock clock;
    ScriptedAlertPresenter alerts;
    ScriptedFilePanelPresenter panels;
    ScriptedModalDialogPresenter modalDialogs;
    QTemporaryDir folder;
    // Declared last and therefore destroyed first, while the clock and the presenters it uses
    // still exist.
    std::unique_ptr<OVDocumentController> controller;
};

} // namespace

TEST_F(ShellControllerTest, StartsInEachWindowStyleWithTheTranslatedMenuAndItsRemovals)
{
    // Both styles run within one test, so the second round also shows that a fresh launch settles
    // the style anew.
    for (const bool singleWindow : {false, true}) {
        SCOPED_TRACE(singleWindow ? "single window" : "multi window");
        OVDocumentController &started = launch(singleWindow);
        EXPECT_EQ(isSingleWindowApp(), singleWindow);
        // The style is fixed for the process.
        UserDefaults::standardUserDefaults().setBool(!singleWindow,
                                                     QStringLiteral("singleWindowApp"));
        // The stored value now says the opposite, yet the answer stays with the style of the
        // launch.
        EXPECT_EQ(isSingleWindowApp(), singleWindow);

        ASSERT_EQ(started.documents().size(), 1);
        QMainWindow *window = started.documents().first()->window();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        const QList<QAction *> bar = window->menuBar()->actions();
        // Asserted rather than expected, because the titles below are read by index.
        ASSERT_EQ(bar.size(), 9);
        // Titles carry their Alt+letter mnemonics.
        const auto title = [&](qsizetype i) { return QString(bar.at(i)->text()).remove(u'&'); };
        EXPECT_EQ(title(0), QStringLiteral("Orvella"));
        EXPECT_EQ(title(1), localized("menu_file"));
        EXPECT_EQ(title(2), localized("editor_menu_edit_group"));

        OV2MenuHandler *handler = started.menuHandler();
        ASSERT_TRUE(handler);
        const QStringList file = selectors(handler->fileMenu());
        const QStringList view = selectors(handler->viewMenu());
        for (const char *kept : {"newDocument:", "openDocument:", "saveDocument:"})
            EXPECT_TRUE(file.contains(QLatin1String(kept))) << kept;
        // These belong to separate windows, so they must be missing in the single window style.
        // The five checks after the loop test the reverse, commands found in that style alone.
        const QStringList styleOnly = {"moveDocument:", "renameDocument:", "saveDocumentAs:",
                                       "performClose:", "searchInDirectories:"};
        for (const QString &selector : styleOnly)
            EXPECT_EQ(file.contains(selector), !singleWindow) << selector.toStdString();
        EXPECT_EQ(file.contains(QStringLiteral("closeDocument:")), singleWindow);
        EXPECT_EQ(file.contains(QStringLiteral("showMindMapInfo:")), singleWindow);
        EXPECT_EQ(file.contains(QStringLiteral("navigateBackward:")), singleWindow);
        EXPECT_EQ(view.contains(QStringLiteral("toggleMindMapExplorer:")), singleWindow);

        // The standard submenus are filled and the preferences item is titled.
        EXPECT_EQ(selectors(handler->linkMenu()).last(), QStringLiteral("hyperlinkNavigate:"));
        EXPECT_EQ(selectors(handler->calendarMenu()).size(), 3);
        EXPECT_EQ(selectors(handler->imageMenu()).last(),
                  QStringLiteral("toggleImagePositionLocked:"));
        const QList<QAction *> appItems = handler->orvellaMenu()->actions();
        QStringList appTitles;
        for (QAction *item : appItems)
            appTitles.append(item->text());
        // The title ends in the single ellipsis character U+2026. Three full stops would not
        // match.
        EXPECT_TRUE(appTitles.contains(localized("preferences_title") + QChar(0x2026)));
        EXPECT_TRUE(appTitles.contains(localized("menu_about") + QChar(0x2026)));
        QAction *checkboxes = nullptr;
        // Found by selector, since the visible title depends on the language.
        for (QAction *item : handler->editMenu()->actions()) {
            if (ActionDispatch::selector(item) == QLatin1String("setupCheckboxes:"))
                checkboxes = item;
        }
        ASSERT_TRUE(checkboxes);
        ASSERT_TRUE(checkboxes->menu());
        EXPECT_EQ(checkboxes->menu()->actions().size(), 22);

        // Validation: the controller's own items are on, unanswered ones off.
        QAction *about = appItems.first();
        ActionDispatch::validateAction(about);
        EXPECT_TRUE(about->isEnabled());
        for (QAction *item : handler->fileMenu()->actions()) {
            if (ActionDispatch::selector(item) == QLatin1String("printDocument:")) {
                ActionDispatch::validateAction(item);
                EXPECT_FALSE(item->isEnabled());
            }
        }
        // Ended by hand so that the second round starts without a running controller. After the
        // last round TearDown finds a null pointer and skips it.
        controller->applicationWillTerminate();
        controller.reset();
    }
}

TEST_F(ShellControllerTest, RegistersTheDefaultsWithoutStoringThem)
{
    launch(false);
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const char *key :
         {"autoCheckUpdates", "autoHideToolbarFullScreen2", "centerConnectedCentralThemes",
          "autoTextAlignment", "suppressDimmedElements"}) {
        // True without a user value means that the answer comes from the registered defaults. Were
        // it stored, a later change of the default would not reach this user.
        EXPECT_TRUE(defaults.boolForKey(QLatin1String(key))) << key;
        EXPECT_FALSE(defaults.hasUserValue(QLatin1String(key))) << key;
    }
    for (const char *key : {"openDocumentsInTabs", "topicHasHideTool", "topicHasResizeTool"})
        EXPECT_FALSE(defaults.boolForKey(QLatin1String(key))) << key;
    // The default is a float widened to double, about 0.80000001192. An exact comparison with the
    // double 0.8 would fail.
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("editorChildMoveDelay")), double(0.8f));
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("editorGlobalScaleFactor")), 1.0);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("NoteFontSize")), 0);
    // Stored outright at every launch.
    EXPECT_TRUE(defaults.hasUserValue(QStringLiteral("appAppearance")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("NSInitialToolTipDelay")), 1000);
    EXPECT_TRUE(defaults.hasUserValue(QStringLiteral("NSFullScreenMenuItemEverywhere")));
    // False could also mean that nothing is set, which is why the line before asks for a user
    // value.
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("NSFullScreenMenuItemEverywhere")));
}

TEST_F(ShellControllerTest, AnAddressWithAGuidOpensTheMapAndSelectsTheTopic)
{
    OVDocumentController &started = launch(false);
    // The space in the name makes the encoding matter: it enters the address as %20 and has to
    // come out as a space again.
    const QString path = folder.filePath(QStringLiteral("Trip plan.ovmx"));
    const QString guid = writeMapWithGuids(path);
    ASSERT_FALSE(guid.isEmpty());
    // The path starts with a slash, so the address has three in a row and an empty host. The
    // scheme with its colon and two slashes is ten characters long, which is what mid(10) below
    // cuts off to put the capital letters in front.
    const QString address = QStringLiteral("orvella://")
        + QString::fromUtf8(QUrl::toPercentEncoding(path, "/")) + QStringLiteral("?guid=") + guid;

    // Only our scheme, exactly as written; only the first address of a request.
    EXPECT_FALSE(started.openURLs({QStringLiteral("ORVELLA://") + address.mid(10)}));
    // The first address is foreign, so the request is refused even though the second one would
    // open a map.
    EXPECT_FALSE(started.openURLs({QStringLiteral("https://example.org/a.ovmx"), address}));
    ASSERT_EQ(started.documents().size(), 1);

    EXPECT_TRUE(started.openURLs({address, QStringLiteral("orvella:///elsewhere.ovmx")}));
    // The document from the launch and the map just opened. The second address of the request
    // added nothing.
    ASSERT_EQ(started.documents().size(), 2);
    Document *opened = started.documentForURL(path);
    ASSERT_TRUE(opened);
    MindMap *map = opened->mindMap();
    ASSERT_EQ(map->selection().size(), 1);
    EXPECT_EQ(map->selection().first()->guid(), guid);
    EXPECT_TRUE(alerts.requests.isEmpty());

    // Without a guid (or an unknown one) the open map comes forward and keeps its selection.
    map->setSelectedNode(nullptr);
    // The path goes in unencoded here, space included, and must still lead to the document that is
    // already open.
    EXPECT_TRUE(
        started.openURLs({QStringLiteral("orvella://") + path + QStringLiteral("?guid=NOPE")}));
    EXPECT_TRUE(started.openURLs({QStringLiteral("orvella://") + path}));
    // The same file asked for again must not be opened twice.
    EXPECT_EQ(started.documents().size(), 2);
    EXPECT_TRUE(map->selection().isEmpty());
}

TEST_F(ShellControllerTest, RefusesAddressesThatNameNoReadableMap)
{
    OVDocumentController &started = launch(false);
    // A folder whose name ends like a map: the extension alone must not be enough.
    QDir(folder.path()).mkdir(QStringLiteral("maps.ovmx"));
    QFile page(folder.filePath(QStringLiteral("page.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    struct Case
    {
        QString address;
        bool alerted;
    };
    // A missing file is refused without a message, while the others raise one. The two devices
    // exist but are not regular files, and reading /dev/zero would not come to an end. The
    // remaining cases are a file of another type, an address with a host in it, and a path that is
    // not absolute.
    const Case cases[] = {
        {QStringLiteral("orvella://") + folder.filePath(QStringLiteral("missing.ovmx")), false},
        {QStringLiteral("orvella://") + folder.filePath(QStringLiteral("maps.ovmx")), true},
        {QStringLiteral("orvella:///dev/null"), true},
        {QStringLiteral("orvella:///dev/zero?guid=X"), true},
        {QStringLiteral("orvella://") + page.fileName(), true},
        {QStringLiteral("orvella://server.example") + page.fileName(), true},
        {QStringLiteral("orvella:relative/path.ovmx"), true},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.address.toStdString());
        alerts.requests.clear();
        EXPECT_FALSE(started.openURLs({entry.address}));
        // Still just the document from the launch.
        EXPECT_EQ(started.documents().size(), 1);
        ASSERT_EQ(alerts.requests.size(), entry.alerted ? 1 : 0);
        if (entry.alerted) {
            EXPECT_EQ(alerts.requests.first().messageText, localized("url_refused_message"));
        }
    }
}

TEST_F(ShellControllerTest, UniqueFileNamesCountUpInTheSameFolder)
{
    // Opening for writing creates an empty file, which is enough for the name to be taken.
    for (const char *name : {"a.ovmx", "a (1).ovmx", "notes"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        const char *given;
        const char *expected;
    };
    // With "a.ovmx" and "a (1).ovmx" taken, counting goes on to 2. A free name comes back
    // unchanged. A name without an extension gets its number at the very end.
    const Case cases[] = {
        {"a.ovmx", "a (2).ovmx"},
        {"b.ovmx", "b.ovmx"},
        {"notes", "notes (1)"},
    };
    for (const Case &entry : cases) {
        EXPECT_EQ(OVDocumentController::uniqueFileName(folder.filePath(QLatin1String(entry.given))),
                  folder.filePath(QLatin1String(entry.expected)))
            << entry.given;
    }
}

TEST_F(ShellControllerTest, TheOpenPanelOffersOurTypesAndNeverHtml)
{
    // The types passed in keep their order and lose both spellings of HTML. Our own follow,
    // without a second "opml" since it is already there.
    const QStringList offered = OVDocumentController::openPanelTypes(
        {QStringLiteral("html"), QStringLiteral("rtf"), QStringLiteral("opml"),
         QStringLiteral("public.html")});
    EXPECT_EQ(offered,
              (QStringList {"rtf", "opml", "ovmx", "mm", "txt", "itmz", "ov2store", "pdf",
                            "com.adobe.pdf"}));

    OVDocumentController &started = launch(false);
    // An empty list stands for a cancelled panel, so the request is recorded but no document is
    // opened.
    panels.answers.append(QStringList {});
    ActionDispatch::sendAction(QStringLiteral("openDocument:"));
    ASSERT_EQ(panels.requests.size(), 1);
    const QString filter = panels.requests.first().nameFilters.join(QLatin1Char(';'));
    for (const char *pattern :
         {"*.ovmx", "*.opml", "*.mm", "*.txt", "*.itmz", "*.ov2store", "*.pdf"})
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
    EXPECT_FALSE(filter.contains(QLatin1String("html")));
    // "com.adobe.pdf" is a type identifier and not a file extension, so it must not turn into a
    // file pattern.
    EXPECT_FALSE(filter.contains(QLatin1String("com.adobe")));
    EXPECT_EQ(started.documents().size(), 1);
}

TEST_F(ShellControllerTest, AppearanceOutsideTheChoicesFollowsTheSystemAndDarkOnlyWhenAsked)
{
    OVDocumentController &started = launch(false);
    struct Case
    {
        qint64 given;
        qint64 stored;
    };
    // 0, 1 and 2 are kept; 7, 3 and -3 lie outside and become 0. The value 2 comes up twice, so
    // dark is also reached again after the palette has been light.
    for (const Case entry : {Case {7, 0}, Case {2, 2}, Case {3, 0}, Case {1, 1}, Case {-3, 0}, Case {2, 2}, Case {0, 0}}) {
        started.setAppAppearance(entry.given);
        EXPECT_EQ(started.appAppearance(), entry.stored) << entry.given;
        // The palette is examined for 2 and 1 alone. With 0 it follows the system and may be
        // either.
        if (entry.stored == 2) {
            EXPECT_TRUE(AppAppearance::isDarkPalette(QGuiApplication::palette()));
        } else if (entry.stored == 1) {
            EXPECT_FALSE(AppAppearance::isDarkPalette(QGuiApplication::palette()));
        }
    }
    // A change in the preferences applies at once.
    UserDefaults::standardUserDefaults().setInteger(2, QStringLiteral("appAppearance"));
    EXPECT_EQ(started.appAppearance(), 2);
    EXPECT_TRUE(started.appearance()->isDark());
    UserDefaults::standardUserDefaults().setInteger(0, QStringLiteral("appAppearance"));
    EXPECT_EQ(started.appAppearance(), 0);

    // From the preferences window, which is made once and opens at the page asked for.
    started.showPreferencesAtIdentifier(QStringLiteral("GlobalFonts"));
    PreferencesWindow *window = started.preferencesWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->selectedPage(), QLatin1String("GlobalFonts"));
    // An empty identifier brings up the same window and leaves the page where it was.
    started.showPreferencesAtIdentifier(QString());
    EXPECT_EQ(started.preferencesWindow(), window);
    EXPECT_EQ(window->selectedPage(), QLatin1String("GlobalFonts"));
    window->selectPage(QStringLiteral("GeneralOptions"));
    // The cast is not checked at run time, so the identifier and the class have to belong
    // together.
    auto *general = static_cast<GeneralOptionsViewController *>(
        window->page(QStringLiteral("GeneralOptions")));
    // The position in the popup is the same number as the stored choice: 2 is dark, 1 is light.
    general->appearancePopup()->setCurrentIndex(2);
    EXPECT_TRUE(started.appearance()->isDark());
    general->appearancePopup()->setCurrentIndex(1);
    EXPECT_FALSE(AppAppearance::isDarkPalette(QGuiApplication::palette()));
    started.closePreferencesPanel();
}

namespace {

// Entry names go into the archive exactly as given, which lets a test write names that point
// outside a folder.
bool writeZip(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (const auto &[name, data] : entries) {
        zip_fileinfo info {};
        // On failure the comma expression closes the archive first and then gives false, so the
        // handle does not leak.
        if (zipOpenNewFileInZip(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION)
            != ZIP_OK)
            return zipClose(zip, nullptr), false;
        zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the archive's central directory, so its result decides whether the file can
    // be read at all.
    return zipClose(zip, nullptr) == ZIP_OK;
}

} // namespace

TEST_F(ShellControllerTest, AStoreArchiveUnpacksInsideTheChosenFolderOnly)
{
    OVDocumentController &started = launch(false);
    const QString archive = folder.filePath(QStringLiteral("old.ov2store"));
    ASSERT_TRUE(writeZip(archive, {{"first.ovmx", "one"}, {"second.ovmx", "two"}}));
    const QString target = folder.filePath(QStringLiteral("target"));
    QDir().mkpath(target);

    // Cancelling the folder panel stops after the first alert.
    started.importLocalStore(archive);
    // No panel answer is queued, which counts as cancelling. The one alert is the request to
    // choose a folder, and no closing report follows it.
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(QDir(target).isEmpty());

    alerts.requests.clear();
    panels.answers.append(QStringList {target});
    started.importLocalStore(archive);
    // The request to choose a folder, then the report with the number of maps saved.
    ASSERT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(alerts.requests.first().buttons, QStringList {localized("action_select_directory")});
    EXPECT_EQ(panels.requests.last().mode, FilePanelRequest::OpenDirectory);
    EXPECT_EQ(QDir(target).entryList(QDir::Files),
              (QStringList {QStringLiteral("first.ovmx"), QStringLiteral("second.ovmx")}));
    EXPECT_EQ(alerts.requests.last().informativeText,
              localizedFormat(QStringLiteral("message_n_mind_maps_saved"), {QStringLiteral("2")}));

    // Entries that would leave the folder are never written.
    const QString hostile = folder.filePath(QStringLiteral("hostile.ov2store"));
    ASSERT_TRUE(writeZip(hostile,
                         {{"third.ovmx", "three"},
                          {"../escaped.ovmx", "out"},
                          {"/tmp/orvella-absolute-escape.ovmx", "out"}}));
    alerts.requests.clear();
    panels.answers.append(QStringList {target});
    started.importLocalStore(hostile);
    // Seen from the target folder, "../" leads to the temporary folder, so this is where the entry
    // would turn up.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("escaped.ovmx"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/orvella-absolute-escape.ovmx")));
    // Two files are left from the first import and are taken off. The test does not fix how much
    // of such an archive is kept; it demands that the number reported equals what is really on
    // disk.
    const qsizetype written = QDir(target).entryList(QDir::Files).size() - 2;
    ASSERT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(
        alerts.requests.last().informativeText,
        localizedFormat(QStringLiteral("message_n_mind_maps_saved"), {QString::number(written)}));
    // Unpacking saves maps but opens none of them.
    EXPECT_EQ(started.documents().size(), 1);
}

TEST_F(ShellControllerTest, StartUpMessagesShowAtMostOneEachTime)
{
    OVDocumentController &started = launch(false);
    // A call stops after the first message it shows. The question about the window style comes
    // first, the new features wait for the next call, and the third call finds nothing left to
    // show.
    started.checkScheduledAds();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.at(0).messageText,
              localized("message_how_to_work_with_mindmap_files"));
    // Escape or closing the message keeps the style instead of switching it.
    EXPECT_EQ(alerts.requests.at(0).escapeButton, 0);
    started.checkScheduledAds();
    ASSERT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(alerts.requests.at(1).messageText, localized("new_features_dialog_title"));
    // No page of what is new in the shipped link map: nothing to offer but closing.
    EXPECT_EQ(alerts.requests.at(1).buttons.size(), 1);
    EXPECT_EQ(alerts.requests.at(1).escapeButton, 0);
    // ... and the message points nowhere.
    EXPECT_FALSE(alerts.requests.at(1).informativeText.contains(QLatin1String("web")))
        << alerts.requests.at(1).informativeText.toStdString();
    started.checkScheduledAds();
    EXPECT_EQ(alerts.requests.size(), 2);

    // The message offers the two styles, multiple windows first; closing it keeps that.
    ASSERT_TRUE(alerts.requests.at(0).accessoryView);
    EXPECT_FALSE(isSingleWindowApp());
    EXPECT_FALSE(
        UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("singleWindowApp")));

    // Choosing the single window style in the message stores it for the next start.
    clearDefaults();
    alerts.requests.clear();
    // The script runs while the alert is up and can use the view inside it, as a user would before
    // pressing a button. The confirmation was cleared above, otherwise the message would not be
    // offered again.
    alerts.scripts.append([](const AlertRequest &request) {
        auto *choice = qobject_cast<AppStyleSetupViewController *>(request.accessoryView);
        // A failed assertion leaves the lambda alone; the test itself goes on to its own checks.
        ASSERT_TRUE(choice);
        EXPECT_FALSE(choice->singleWindowModeSelected());
        // The alert shows it; so does the script, before clicking.
        choice->show();
        QTest::mouseClick(choice->singleWindowRadio(), Qt::LeftButton);
    });
    // One answer for the style message and one for the restart notice that follows the changed
    // choice.
    alerts.answers = {AlertAnswer {0, false}, AlertAnswer {0, false}};
    EXPECT_TRUE(started.checkAppStyleMessage());
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("singleWindowApp")));
    ASSERT_EQ(alerts.requests.size(), 2);
    // Escape on the restart notice does not quit.
    EXPECT_EQ(alerts.requests.at(1).escapeButton, 0);
    // The choice is stored, but the running process keeps the style it was launched in.
    EXPECT_FALSE(isSingleWindowApp());
}

// A map opened by a later launch shows the start-up messages over its own window, even while the
// older window is still the active one: over that one they would bring it back in front.
TEST_F(ShellControllerTest, StartUpMessagesShowOverTheMapJustOpened)
{
    // Records the window each alert is shown over.
    struct ParentRecordingAlerts : ScriptedAlertPresenter
    {
        AlertAnswer runAlert(const AlertRequest &request, QWidget *parent) override
        {
            // Noted before the base class records the request, so both lists grow together and
            // their last entries belong to the same alert.
            parents.append(parent);
            return ScriptedAlertPresenter::runAlert(request, parent);
        }
        QList<QWidget *> parents;
    } shown;
    // The presenter above was made after the fixture's own, and it is the one that receives the
    // alerts from here on.
    OVDocumentController &started = launch(false);
    ASSERT_EQ(started.documents().size(), 1);
    QWidget *older = started.documents().first()->window();
    started.openLaunchArguments({fixturePath(QStringLiteral("extensions/trip.ovmx"))});
    ASSERT_EQ(started.documents().size(), 2);
    QWidget *opened = started.documents().last()->window();
    ASSERT_TRUE(opened && opened->isVisible());
    // Makes the older window the active one, so an alert that simply took the active window as its
    // parent would be caught.
    QApplication::setActiveWindow(older);
    // In the order in which successive checks show them, one message per check.
    for (const char *message :
         {"message_how_to_work_with_mindmap_files", "new_features_dialog_title"}) {
        started.checkScheduledAds();
        ASSERT_EQ(shown.requests.last().messageText, localized(message));
        EXPECT_EQ(shown.parents.last(), opened->window()) << message;
    }
}

TEST_F(ShellControllerTest, TheSingleWindowStyleConfirmsTheStyleSilently)
{
    OVDocumentController &started = launch(true);
    // The style is confirmed without an alert, so the very first check already gets as far as the
    // new features.
    started.checkScheduledAds();
    EXPECT_TRUE(
        UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("appStyleConfirmed")));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.at(0).messageText, localized("new_features_dialog_title"));
}

TEST_F(ShellControllerTest, AboutBoxAndConfirmationAlertsGoThroughThePresenter)
{
    launch(false);
    // Fixed numbers stand in for the real ones, so the expected text does not change with each
    // release.
    VersionInfoUtils::setInfoDictionaryForTesting(
        {{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.10")},
         {QStringLiteral("CFBundleVersion"), QStringLiteral("2.10.3430")}});
    ActionDispatch::sendAction(QStringLiteral("showAboutPanel:"));
    // Put back right after the action, before an assertion can end the test and leave the numbers
    // for the next one.
    VersionInfoUtils::setInfoDictionaryForTesting({});
    ASSERT_EQ(alerts.requests.size(), 1);
    // The build is what follows the short version: "2.10.3430" without "2.10." gives 3430. An
    // invisible left-to-right mark stands before the number and is part of the text.
    EXPECT_TRUE(alerts.requests.first().informativeText.startsWith(
        QStringLiteral("Version: \u200E2.10 build 3430\n")));
    EXPECT_TRUE(
        alerts.requests.first().informativeText.endsWith(QLatin1String("Multi Window Style")));

    AppModelDialogs dialogs;
    // Button 0 confirms. Button 1 and closing the alert without a button, given as -1, both mean
    // no.
    alerts.answers = {AlertAnswer {0, false}, AlertAnswer {1, false}, AlertAnswer {-1, false}};
    EXPECT_TRUE(dialogs.confirmAlert(QStringLiteral("Delete?"), QStringLiteral("All of it")));
    EXPECT_FALSE(dialogs.confirmAlert(QStringLiteral("Delete?"), QString()));
    EXPECT_FALSE(dialogs.confirmAlert(QStringLiteral("Delete?"), QString()));
    // Escape is tied to the second button, so it cannot confirm a deletion.
    EXPECT_EQ(alerts.requests.last().escapeButton, 1);
}

// The help items and the help message's button go through the link map by its keys; the
// shipped map has no addresses, so they stay disabled until the map set by the user is fetched,
// which happens soon after launch.
TEST_F(ShellControllerTest, HelpItemsFollowTheLinkMapsKeys)
{
    struct RecordingOpener : LinkOpener
    {
        bool openUrl(const QUrl &url) override
        {
            opened.append(url.toString());
            return true;
        }
        QStringList opened;
    } opener;
    // Takes the place of the real opener until the test ends, so addresses are noted and no
    // browser starts.
    ScopedServiceRegistration<LinkOpener> registration(&opener);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setResponse(QStringLiteral("/links.xml"), 200,
                       "<url-map><url key='support-mac' url='https://help.example/'/>"
                       "<url key='home' url='https://home.example/'/></url-map>");
    // Set before the launch, because the launch is what arranges the fetch.
    UrlRedirector::setUrlMapAddress(QUrl(server.url(QStringLiteral("/links.xml"))));
    OVDocumentController &started = launch(false);
    UrlRedirector &links = UrlRedirector::instance();
    // Makes the fetch due at once, whatever time an earlier one has left behind.
    links.setNextSyncTime(0);
    // Asks the controller the same question a menu asks before it shows an item.
    const auto enabled = [&started](QLatin1String action) {
        return started.validateUserInterfaceItem(UIValidator(action, 0), nullptr);
    };
    EXPECT_FALSE(enabled(Action::showFAQ));
    EXPECT_FALSE(enabled(Action::showHomePage));
    // The help button of the scheduled message reaches the controller through this registration.
    EXPECT_EQ(ServiceRegistry<AdSchedulerActionTarget>::registered(), &started);

    // Has to exist before the clock moves, or a signal sent early would be missed.
    QSignalSpy synced(&links, &UrlRedirector::urlMapSyncFinished);
    // Passes the delay after the launch. The clock only starts the fetch; the answer comes over a
    // real local connection, hence the wait of up to ten seconds in the event loop.
    clock.advance(2.1);
    ASSERT_TRUE(synced.wait(10000));
    EXPECT_EQ(server.requests, QStringList {QStringLiteral("/links.xml")});
    EXPECT_TRUE(enabled(Action::showFAQ));
    EXPECT_TRUE(enabled(Action::showHomePage));
    ActionDispatch::sendAction(Action::showFAQ);
    ActionDispatch::sendAction(Action::showHomePage);
    // The scheduled message's route, here without a sender, must end at the same address as the
    // menu item.
    ServiceRegistry<AdSchedulerActionTarget>::registered()->showFAQ(nullptr);
    EXPECT_EQ(opener.opened,
              (QStringList {QStringLiteral("https://help.example/"),
                            QStringLiteral("https://home.example/"),
                            QStringLiteral("https://help.example/")}));
    // The link map is shared by the whole process, so the shipped one is loaded again for the
    // tests that follow.
    links.loadDefaultUrlMap();
}

TEST_F(ShellControllerTest, OpeningADamagedOrForeignFilePresentsAnErrorAndAddsNothing)
{
    OVDocumentController &started = launch(false);
    for (const char *name : {"extensions/damaged.ovmx", "extensions/not-a-map.ovmx"}) {
        bool failed = false;
        // The callback writes to a local variable and is checked right after the call, so the
        // result has to arrive before the call returns.
        started.openDocumentWithContentsOfURL(
            fixturePath(QLatin1String(name)), true,
            [&failed](Document *document, bool, const Error &error) {
                failed = !document && !error.isNull();
            });
        EXPECT_TRUE(failed) << name;
    }
    EXPECT_EQ(started.documents().size(), 1);
    started.openLaunchArguments({fixturePath(QStringLiteral("extensions/damaged.ovmx"))});
    // Opening with a callback leaves the error to the caller and shows no alert, so the two files
    // above added none. Launch arguments have no such caller, and the user is told.
    EXPECT_EQ(alerts.requests.size(), 1);
    started.openLaunchArguments({fixturePath(QStringLiteral("extensions/outline.opml")),
                                 fixturePath(QStringLiteral("extensions/notes.txt"))});
    // One from the launch plus the outline and the text file, which open as documents of their
    // own.
    EXPECT_EQ(started.documents().size(), 3);

    // Favourites and search matches open through the storage layer's hook.
    openDocumentAtPath(fixturePath(QStringLiteral("extensions/damaged.ovmx")));
    EXPECT_EQ(alerts.requests.size(), 2);
    openDocumentAtPath(fixturePath(QStringLiteral("extensions/trip.ovmx")));
    EXPECT_EQ(started.documents().size(), 4);
    // The hook is a free function that can be called after the controller is gone. It must have
    // been let go by then, or the call below would reach a destroyed object.
    controller->applicationWillTerminate();
    controller.reset();
    openDocumentAtPath(fixturePath(QStringLiteral("extensions/trip.ovmx"))); // no controller: nothing
}

TEST_F(ShellControllerTest, TheCheckboxMenuMarksTheCommonStateAndAppliesTheChoice)
{
    OVDocumentController &started = launch(false);
    Document *document = nullptr;
    started.openDocumentWithContentsOfURL(
        fixturePath(QStringLiteral("extensions/outline.opml")), false,
        [&document](Document *opened, bool, const Error &) { document = opened; });
    ASSERT_TRUE(document);
    ASSERT_EQ(started.currentDocument(), document);
    MindMap *map = document->mindMap();
    // Asserted because the second and third nodes are taken by index next.
    ASSERT_GE(map->nodes().size(), 3);
    MindMapNode *first = map->nodes().at(1).get();
    MindMapNode *second = map->nodes().at(2).get();

    QMenu menu;
    CheckboxMenuHandler::initCheckboxSetupMenu(&menu);
    // Separators are passed over, since they stand for no choice and their tag should not be
    // mistaken for one.
    auto itemTagged = [&menu](qint64 tag) -> QAction * {
        for (QAction *item : menu.actions()) {
            if (!item->isSeparator() && ActionDispatch::tag(item) == tag)
                return item;
        }
        return nullptr;
    };
    auto checkedTags = [&menu] {
        QList<qint64> tags;
        for (QAction *item : menu.actions()) {
            if (item->isChecked())
                tags.append(ActionDispatch::tag(item));
        }
        return tags;
    };

    // Choosing items applies them to the selection.
    map->setSelectedNode(first);
    // An item's tag is the same number that progressForNode gives back, so a choice can be checked
    // by comparing the two.
    itemTagged(-3)->trigger();
    EXPECT_EQ(CheckboxMenuHandler::progressForNode(first), -3);
    map->setSelectedNode(second);
    itemTagged(50)->trigger();
    EXPECT_EQ(CheckboxMenuHandler::progressForNode(second), 50);
    // The check marks are brought up to date when the menu is about to show. It is not opened
    // here, so the signal is sent by hand.
    Q_EMIT menu.aboutToShow();
    EXPECT_EQ(checkedTags(), QList<qint64> {50});

    // Two topics in different states: nothing is checked.
    map->toggleSelection(first, false);
    ASSERT_EQ(map->selection().size(), 2);
    Q_EMIT menu.aboutToShow();
    EXPECT_TRUE(checkedTags().isEmpty());

    // A progress that is not a multiple of ten matches no item.
    itemTagged(-1)->trigger();
    // The choice just made went to both selected topics. From here the first one alone is selected
    // and changed, so the second must still give -1 at the end.
    map->setSelectedNode(first);
    // 35 falls between the items for 30 and 40 and must not be rounded to either of them.
    map->applyCheckedState(2, 35);
    Q_EMIT menu.aboutToShow();
    EXPECT_TRUE(checkedTags().isEmpty());
    // The expected state is taken from the map, since this item is available just when the map
    // does not work with automatic roll-up.
    EXPECT_EQ(itemTagged(-8)->isEnabled(), !map->autoRollUpDetection());
    EXPECT_EQ(CheckboxMenuHandler::progressForNode(second), -1);
}

TEST_F(ShellControllerTest, TheUpdateCheckIsAskedForTwoSecondsAfterLaunch)
{
    // Counts the requests instead of carrying out a check, so nothing goes out to the network.
    class CountingController : public OVDocumentController
    {
    public:
        void runAutoUpdateCheck() override { ++checks; }
        int checks = 0;
    };
    OVAppCreator::setControllerFactory(false,
                                       [] { return std::make_unique<CountingController>(); });
    OVDocumentController &started = launch(false);
    // Removed as soon as the controller exists. The factory is shared by the process and would
    // otherwise supply this class to later tests.
    OVAppCreator::setControllerFactory(false, nullptr);
    auto &counting = static_cast<CountingController &>(started);
    EXPECT_TRUE(counting.isRunning());
    // 1.9 seconds is too early, and 0.2 more makes 2.1, just past the limit. The further ten
    // seconds show that the request is not repeated.
    clock.advance(1.9);
    EXPECT_EQ(counting.checks, 0);
    clock.advance(0.2);
    EXPECT_EQ(counting.checks, 1);
    clock.advance(10);
    EXPECT_EQ(counting.checks, 1);
    // This controller opens nothing by itself: validation answers once it is running.
    EXPECT_TRUE(started.documents().isEmpty());
}

TEST(OVAppCreatorTest, TheOneWindowStyleFallsBackToTheMultiWindowControllerThatCanSave)
{
    class MultiWindowController : public OVDocumentController
    {
    };
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The single window style is asked for, but a factory is set for the other style alone.
    defaults.setBool(true, OVDocumentController::SingleWindowAppKey);
    OVAppCreator::setControllerFactory(false,
                                       [] { return std::make_unique<MultiWindowController>(); });
    const std::unique_ptr<OVDocumentController> controller = OVAppCreator::create();
    OVAppCreator::setControllerFactory(false, nullptr);
    // This test has no fixture to clean up after it, so the factory and the setting are put back
    // before the result is examined.
    defaults.removeObjectForKey(OVDocumentController::SingleWindowAppKey);
    // The cast gives null if create() chose another class, which fails the test.
    EXPECT_TRUE(dynamic_cast<MultiWindowController *>(controller.get()));
}

TEST_F(ShellControllerTest, APdfOutlineBecomesANativeFileBesideItAndIsOpened)
{
    class FakePdfConverter : public PdfImportConverter
    {
    public:
        QByteArray ovmxDataFromPdf(const QByteArray &pdf, const QString &path,
                                   bool isCloud) override
        {
            // Path, data and the cloud flag go into one string, so a single comparison covers the
            // whole call.
            calls.append(path + QLatin1Char(' ') + QString::fromLatin1(pdf)
                         + (isCloud ? QStringLiteral(" cloud") : QString()));
            return outline;
        }
        // Empty until a test fills it, and empty data is how the converter says that it found no
        // map.
        QByteArray outline;
        QStringList calls;
    };
    OVDocumentController &started = launch(false);
    const QString pdf = folder.filePath(QStringLiteral("Report.pdf"));
    // The temporary object creates an empty "Report.ovmx" and closes it at once. The name is now
    // taken, so the import has to write to "Report (1).ovmx".
    QFile(folder.filePath(QStringLiteral("Report.ovmx"))).open(QIODevice::WriteOnly);

    // Data that is no PDF, or no map from the converter: nothing is written and the user is told.
    started.importPdfBookmarksFromURL(pdf, "%PDF");
    FakePdfConverter converter;
    ScopedServiceRegistration<PdfImportConverter> registration(&converter);
    started.importPdfBookmarksFromURL(pdf, "%PDF");
    // A single entry, since the first import ran before the converter was registered. The
    // converter is given a path relative to the folder, not the full one.
    EXPECT_EQ(converter.calls, QStringList {"./Report.pdf %PDF cloud"});
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Report (1).ovmx"))));
    // One alert for the import without a converter and one for the empty outline. Both must read
    // the same to the user.
    ASSERT_EQ(alerts.requests.size(), 2);
    for (const AlertRequest &alert : std::as_const(alerts.requests)) {
        EXPECT_EQ(alert.messageText,
                  localizedFormat(QStringLiteral("error_cannot_open_named_document"),
                                  {QStringLiteral("Report.pdf")}));
        EXPECT_EQ(alert.informativeText, localized("error_pdf_not_readable"));
    }
    alerts.requests.clear();

    MapDocument source;
    ASSERT_TRUE(source.readFromURL(fixturePath(QStringLiteral("extensions/trip.ovmx")), nullptr));
    // Real map data, so the file written from it can also be opened.
    converter.outline = source.mindMap()->dataOfType(1);
    started.importPdfBookmarksFromURL(pdf, "%PDF");
    // The existing "Report.ovmx" is left alone and the import counts up beside it.
    const QString written = folder.filePath(QStringLiteral("Report (1).ovmx"));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_TRUE(started.documentForURL(written));
    EXPECT_TRUE(alerts.requests.isEmpty());

    // An iThoughts file that cannot be converted is named and the user told why.
    started.importIThoughtsFileFormURL(folder.filePath(QStringLiteral("Old.itmz")));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().messageText,
              localizedFormat(QStringLiteral("error_cannot_open_named_document"),
                              {QStringLiteral("Old.itmz")}));
    EXPECT_EQ(alerts.requests.first().informativeText, localized("error_itmz_not_readable"));
}

TEST(AppAppearanceTest, ToolbarOverflowIconsDrawAsTheBaseStyles)
{
    AppAppearance appearance;
    // A separate instance of the base style serves as the reference for what the application's
    // style draws.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        // Both reading directions are compared, because the arrow may depend on the one given in
        // the option.
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon icon = QApplication::style()->standardIcon(which, &option);
            // Turned into an image because images can be compared pixel by pixel.
            const QImage drawn = icon.pixmap(QSize(16, 16)).toImage();
            ASSERT_FALSE(drawn.isNull()) << int(which);
            EXPECT_EQ(drawn, fusion->standardIcon(which, &option).pixmap(QSize(16, 16)).toImage())
                << int(which) << ' ' << int(direction);
            // Equal pixels at 16 do not prove equal sizes, so a larger request checks that both
            // icons also report the same extent.
            EXPECT_EQ(icon.actualSize(QSize(64, 64)),
                      fusion->standardIcon(which, &option).actualSize(QSize(64, 64)));
        }
    }
}
