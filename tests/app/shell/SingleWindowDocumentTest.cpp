/*
 * Runs the one-window editor against real map files in a temporary folder, first the document
 * alone and then the controller that owns it. The first fixture swaps in a provider whose map ids
 * are file paths, a clock moved by hand and an alert presenter that records requests, so a test
 * can open maps by path, step through delays and count commits. The second fixture builds on it
 * and plays whole runs of the application: a controller is made, launched, used and terminated,
 * and the next launch must find its state in the user defaults and files. Because the registry,
 * the recent list and the defaults are shared by the process, both fixtures reset them before and
 * after a test. Order matters throughout: providers are registered after the registry reset, and
 * clocks are set before maps open.
 */
#include "TestSupport.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/NotificationView.h"
#include "app/importexport/PdfPreviewManager.h"
#include "app/importexport/PdfPreviewWindowController.h"
#include "app/kit/UIValidator.h"
#include "app/shell/AdScheduler.h"
#include "app/shell/MapViewFactory.h"
#include "app/shell/OV2EditorDocument.h"
#include "app/shell/OVAppCreator.h"
#include "app/shell/SingleWindowDocController.h"
#include "app/shell/SingleWindowEditorDocument.h"
#include "app/storage/DocumentServices.h"
#include "app/window/EditorWindowController.h"
#include "app/window/HistoryPoint.h"
#include "app/window/HistoryStack.h"
#include "app/window/MainEditorWindowController.h"
#include "app/window/NotificationViewController.h"
#include "app/window/RecentHistoryList.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/MindMapStorage.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/TopicLinkBuffer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// A map kept as plain XML in one file, its path being the map id.
class PlainFileStorage : public MindMapStorage
{
public:
    // The counter is borrowed from the provider that creates the storage, so the provider has to
    // outlive its storages.
    PlainFileStorage(MindMapProvider *provider, const QString &id, int *commits)
        : MindMapStorage(provider, id)
        , m_commits(commits)
    { }
    // The name up to its last dot: a map at ".../alpha.xml" has the title "alpha", which is what
    // the window title and the information alert are compared with.
    QString title() const override { return QFileInfo(id()).completeBaseName(); }
    QString mindMapFileUrl() const override { return id(); }
    bool commitMindMap(MindMap *mindMap, MapSlides *, Error *error) override
    {
        const QByteArray data = mindMap->dataOfType(1, error);
        QFile file(id());
        // The order of the conditions matters. Empty data stops before open(), whose WriteOnly
        // mode truncates the file, so a failed serialisation leaves the old contents in place. A
        // short write also counts as a failure.
        if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return false;
        // Raised after a complete write, so the tests' commit counts stand for files really
        // written, not for attempts.
        ++*m_commits;
        return true;
    }

private:
    int *m_commits;
};

// Serves maps straight from the file system. The type given to the constructor lets the controller
// tests register a second one as the provider for files, beside the default of type Directory.
class PlainFileProvider : public MindMapProvider
{
public:
    explicit PlainFileProvider(qint32 type = Directory)
        : MindMapProvider(type)
    { }
    std::shared_ptr<MindMapStorage> createStorage(const QString &mindMapId) override
    {
        // The storages of one provider share its counter, so commits adds up over the maps opened
        // through it.
        return MindMapStorage::create<PlainFileStorage>(this, mindMapId, &commits);
    }
    // An id is valid exactly as long as its file exists, so a test can make a map vanish by
    // removing the file.
    bool isValidMapId(const QString &mindMapId) const override { return QFile::exists(mindMapId); }
    QString getSourceFileURL(const QString &mindMapId) const override { return mindMapId; }
    int commits = 0;
};

// Holds three one-topic maps, alpha, beta and gamma, at paths[0] to paths[2], and a document
// without a window. Tests that need the window call makeWindowControllers() themselves.
class SingleWindowDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The preference is stored outside the test, so a value left by an earlier test would
        // change whether automatic saving runs here.
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("autoSaveMindMaps"));
        RecentHistoryList::resetInstance();
        MindMapProviders::resetInstance();
        // Has to follow the reset, which leaves a registry that does not know this provider; maps
        // are opened through its id.
        MindMapProviders::instance().registerProvider(provider);
        ASSERT_TRUE(folder.isValid());
        for (const QString &name : {u"alpha"_qs, u"beta"_qs, u"gamma"_qs})
            paths.append(writeMap(name));
        document = std::make_unique<SingleWindowEditorDocument>();
        // Set before a map is opened, so the automatic saving timer runs on the manual clock from
        // the start.
        document->setClock(&clock);
    }

    void TearDown() override
    {
        // The document goes first, while the registry and the recent list it has worked with are
        // still in place.
        document.reset();
        MindMapProviders::resetInstance();
        RecentHistoryList::resetInstance();
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("autoSaveMindMaps"));
    }

    // Writes a new map whose central topic reads like the file name, so a test can tell from the
    // theme's text which file's contents are loaded.
    QString writeMap(const QString &name)
    {
        MindMap map;
        map.newMindMap(QUuid::createUuid().toString(QUuid::WithoutBraces), true, name);
        const QString path = folder.filePath(name + QStringLiteral(".xml"));
        QFile file(path);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(map.dataOfType(1));
        return path;
    }

    void open(int index, const QVariant &info = {})
    {
        document->asyncOpenMindMap(provider->id(), paths[index], info);
    }

    // Gives an empty string when no map is open, so a comparison with a path fails cleanly instead
    // of following a null storage.
    QString openId() const
    {
        return document->currentStorage() ? document->currentStorage()->id() : QString();
    }

    // Keeps the order of the list, which differs between the two kinds: the back stack runs from
    // oldest to newest, the recent list from newest to oldest.
    static QStringList ids(const HistoryList &list)
    {
        QStringList result;
        for (const auto &point : list.items())
            result.append(QFileInfo(point->mindMap()).completeBaseName());
        return result;
    }

    // Adding the topic and reporting the change are separate steps; the second one marks the
    // document as edited. On a fresh map the node count goes from 1 to 2.
    void edit()
    {
        MindMap *map = document->mindMap();
        ASSERT_TRUE(map->addChildToNode(map->mainCentralTheme()));
        document->updateChangeCount(ChangeDone);
    }

    // Declared before the document, hence destroyed after it, so the document never holds a
    // pointer to a dead clock.
    ManualClock clock;
    // Takes the place of real dialogs: requests lists what was asked, and answers, where a test
    // fills it, holds the button indexes to reply with, in order.
    ScriptedAlertPresenter alerts;
    QTemporaryDir folder;
    QStringList paths;
    std::shared_ptr<PlainFileProvider> provider = std::make_shared<PlainFileProvider>();
    std::unique_ptr<SingleWindowEditorDocument> document;
};

} // namespace

TEST_F(SingleWindowDocumentTest, SwitchingMapsFeedsTheBackStackAndTheRecentList)
{
    open(0);
    ASSERT_EQ(openId(), paths[0]);
    EXPECT_EQ(document->mindMap()->mainCentralTheme()->textAsPlainText(), u"alpha");
    open(1);
    open(2);
    EXPECT_EQ(openId(), paths[2]);
    // Opening beta pushed alpha and opening gamma pushed beta, so the map to return to stands
    // last. The recent list holds the same two the other way round.
    EXPECT_EQ(ids(*document->backwardStack()), QStringList({u"alpha"_qs, u"beta"_qs}));
    EXPECT_EQ(ids(RecentHistoryList::instance()), QStringList({u"beta"_qs, u"alpha"_qs}));

    // Going back does not push the map left, but lists it as recent; the open map never is.
    document->navigateBackward();
    EXPECT_EQ(openId(), paths[1]);
    EXPECT_EQ(ids(*document->backwardStack()), QStringList({u"alpha"_qs}));
    // Beta left the recent list when it was opened again, and gamma joined at the head when it was
    // left.
    EXPECT_EQ(ids(RecentHistoryList::instance()), QStringList({u"gamma"_qs, u"alpha"_qs}));
    document->navigateBackward();
    EXPECT_EQ(openId(), paths[0]);
    EXPECT_EQ(document->backwardStack()->count(), 0);

    // With the stack empty, back takes the newest recent map and pushes the current place.
    document->navigateBackward();
    // The second step back left beta, which made it the newest recent map, ahead of gamma; that is
    // why beta opens here and not gamma.
    EXPECT_EQ(openId(), paths[1]);
    EXPECT_EQ(ids(*document->backwardStack()), QStringList({u"alpha"_qs}));

    // The open map again, without info, changes nothing; closing leaves the window empty.
    open(1);
    EXPECT_EQ(ids(*document->backwardStack()), QStringList({u"alpha"_qs}));
    document->closeDocument();
    EXPECT_EQ(document->currentStorage(), nullptr);
    // A MindMap object remains after closing, so callers may still ask for it; its disabled state
    // is what marks the window as empty.
    EXPECT_FALSE(document->mindMap()->enabled());
    EXPECT_FALSE(document->isAutoSaveTimerRunning());
}

TEST_F(SingleWindowDocumentTest, UnknownProvidersAndDeletedMapsAreSkipped)
{
    document->asyncOpenMindMap(u"Nobody"_qs, paths[0], {});
    // An empty map id is ignored in the same way as an unknown provider, even though this provider
    // is registered.
    document->asyncOpenMindMap(provider->id(), QString(), {});
    EXPECT_EQ(document->currentStorage(), nullptr);
    open(0);
    open(1);
    // The notice alone removes alpha from both lists; its file is still on disk at this point.
    document->mindMapDeleted(provider.get(), paths[0]);
    EXPECT_EQ(document->backwardStack()->count(), 0);
    EXPECT_EQ(RecentHistoryList::instance().count(), 0);

    // A back entry whose file went away is dropped; back then has nowhere to go.
    open(2);
    ASSERT_TRUE(QFile::remove(paths[1]));
    // Alpha was purged above, so beta is the sole candidate in the back stack and in the recent
    // list alike. With its file gone, gamma stays open.
    document->navigateBackward();
    EXPECT_EQ(openId(), paths[2]);
}

TEST_F(SingleWindowDocumentTest, AutoSaveCommitsAtTheFirstTickAfterTheDelay)
{
    open(0);
    ASSERT_TRUE(document->isAutoSaveTimerRunning());
    // Moves the edit off the timer's beat, so that the due time falls between two ticks and the
    // tests below can tell the two apart.
    clock.advance(3);
    edit();
    ASSERT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->nextAutoSaveTime());
    // The change came at t = 3 and the delay is 300 s, giving 303.
    EXPECT_DOUBLE_EQ(*document->nextAutoSaveTime(), 303.0);

    // A second change does not move the due time.
    clock.advance(100);
    document->updateChangeCount(ChangeDone);
    EXPECT_DOUBLE_EQ(*document->nextAutoSaveTime(), 303.0);

    clock.advance(300 - 103); // t = 300: the tick at 300 comes before the due time
    EXPECT_EQ(provider->commits, 0);
    clock.advance(10); // t = 310: the first tick after 303
    EXPECT_EQ(provider->commits, 1);
    EXPECT_FALSE(document->isDocumentEdited());
    // The commit clears the due time, so later ticks have nothing to do until the next change.
    EXPECT_FALSE(document->nextAutoSaveTime());

    // Switched off: no due time and no commit; switched on: due 300 s later even when clean.
    edit();
    document->setAutoSaveMindMaps(false);
    EXPECT_FALSE(document->nextAutoSaveTime());
    // Longer than the 300 s delay, so a due time that had survived the switch would have led to a
    // commit by now.
    clock.advance(400);
    EXPECT_EQ(provider->commits, 1);
    document->setAutoSaveMindMaps(true);
    // The edit made before switching off is still unsaved. It is t = 710 now, so the new due time
    // is 1010, and advancing to 1020 leaves a full tick period beyond it.
    EXPECT_DOUBLE_EQ(*document->nextAutoSaveTime(), clock.now() + 300.0);
    clock.advance(310);
    EXPECT_EQ(provider->commits, 2);
}

TEST_F(SingleWindowDocumentTest, SwitchingAwayCommitsAndTerminationFreezesTheLastState)
{
    open(0);
    edit();
    open(1);
    // Alpha is written as part of opening beta. No clock time has passed, so the automatic saving
    // timer has no share in it.
    EXPECT_EQ(provider->commits, 1);
    open(0);
    // The central topic and the added one, read back from the file written on leaving.
    EXPECT_EQ(document->mindMap()->nodes().size(), 2);

    // Closing never asks; after termination commits are no-ops and the map stays attached.
    edit();
    // Asking whether the window may close already commits the edit, which is why the count is 2 on
    // the next line.
    EXPECT_TRUE(document->shouldCloseWindow());
    EXPECT_EQ(provider->commits, 2);
    EXPECT_TRUE(alerts.requests.isEmpty());
    document->setTerminated();
    edit();
    // Reports success although nothing is written, so a caller that checks the result does not
    // take the end of the run for a failed save.
    EXPECT_TRUE(document->commitEditor());
    EXPECT_EQ(provider->commits, 2);
}

namespace {

// A document of another kind, handed to the controller by the platform.
class ForeignDocument : public Document
{
public:
    // The test hands the document over without reading a file into it, so a plain refusal is
    // enough.
    bool readFromURL(const QString &, Error *) override { return false; }
};

// Plays runs of the application. launch() after quit() starts a new run on the same files and
// defaults, while makeController() without launch() stops at the point where files can be handed
// over before the launch is complete.
class SingleWindowControllerTest : public SingleWindowDocumentTest
{
protected:
    void SetUp() override
    {
        SingleWindowDocumentTest::SetUp();
        // The controller brings its own document, so the one made by the base fixture must not
        // stay around beside it.
        document.reset();
        // Comes after the base set-up, since that resets the registry and would lose an earlier
        // registration.
        MindMapProviders::instance().registerProvider(files);
        // These keys and the history file outlive a run. Leftovers from another test would reopen
        // a map at launch or fill the recent list.
        for (const char *key : {"docctrl.reopen.provider.id", "docctrl.reopen.mindmap.id"})
            UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
        QFile::remove(RecentHistoryList::historyFilePath());
        // The one-time start-up messages would come before the message schedule.
        UserDefaults::standardUserDefaults().setBool(true, newFeaturesKey());
        // The message schedule test takes the presence of this value as the sign that the check
        // has run, so it must be absent at the start.
        UserDefaults::standardUserDefaults().removeObjectForKey(AdScheduler::ScheduledDateKey);
    }

    void TearDown() override
    {
        // Has to come before the clean-up, because ending a run can store the map to reopen and
        // the history again.
        quit();
        for (const char *key : {"docctrl.reopen.provider.id", "docctrl.reopen.mindmap.id"})
            UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
        QFile::remove(RecentHistoryList::historyFilePath());
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const QString &key : {newFeaturesKey(), AdScheduler::ScheduledDateKey,
                                   OVDocumentController::AppStyleConfirmedKey})
            defaults.removeObjectForKey(key);
        SingleWindowDocumentTest::TearDown();
    }

    // The key contains the application version, so set-up and tear-down build it here in one place
    // and are sure to touch the same entry.
    static QString newFeaturesKey()
    {
        return QStringLiteral("new-features-v") + QCoreApplication::applicationVersion();
    }

    // Does the first half of the launch only. Tests call it directly to hand files over before
    // launch().
    void makeController()
    {
        controller = std::make_unique<SingleWindowDocController>();
        // Both clocks are set before launching begins, so the delays of the controller and those
        // of its document follow the same manual time.
        controller->setClock(&clock);
        controller->setEditorClock(&clock);
        controller->applicationWillFinishLaunching();
    }

    void launch()
    {
        // Keeps a controller the test has already prepared, along with the files handed to it;
        // without one, a new run starts from nothing.
        if (!controller)
            makeController();
        controller->postApplicationDidFinishLaunching();
    }

    void quit()
    {
        // Lets tearDown call this after a test that has already quit, or that never launched.
        if (!controller)
            return;
        controller->applicationWillTerminate();
        controller.reset();
        // Drops the list held in memory, so the next launch has to bring the history back from
        // what the run stored.
        RecentHistoryList::resetInstance();
    }

    SingleWindowEditorDocument *single() const { return controller->singletonDocument(); }
    QString openIdOf() const
    {
        // The document itself can be missing, before the launch or after the run has ended; that
        // reads as no open map.
        MindMapStorage *storage = single() ? single()->currentStorage() : nullptr;
        return storage ? storage->id() : QString();
    }

    // Serves files opened by their path. Tests that need native containers or imports unregister
    // it, which leaves that role to the application's own provider.
    std::shared_ptr<PlainFileProvider> files
        = std::make_shared<PlainFileProvider>(MindMapProvider::Files);
    // A member of the derived fixture, so it is destroyed before the clock and the alert presenter
    // of the base even if a test ends early.
    std::unique_ptr<SingleWindowDocController> controller;
};

} // namespace

TEST_F(SingleWindowControllerTest, QuittingCommitsWithoutAskingAndTheLastMapReopens)
{
    launch();
    ASSERT_TRUE(single());
    EXPECT_TRUE(controller->isSingleWindowApp());
    // The window's document already exists, so a request for an untitled one yields no second
    // document.
    EXPECT_EQ(controller->openUntitledDocument(true), nullptr);
    single()->asyncOpenMindMap(provider->id(), paths[0], {});
    single()->asyncOpenMindMap(provider->id(), paths[1], {});
    MindMap *map = single()->mindMap();
    ASSERT_TRUE(map->addChildToNode(map->mainCentralTheme()));
    single()->updateChangeCount(ChangeDone);

    // Another kind of document is closed a second later, never registered.
    auto foreign = std::make_shared<ForeignDocument>();
    std::weak_ptr<ForeignDocument> weak = foreign;
    controller->addDocument(foreign);
    // Gives up the test's own reference. From here the controller alone keeps the document alive,
    // so the weak pointer expiring later proves that it was let go.
    foreign.reset();
    // The one registered document is the window's; the foreign one is counted apart as a stray.
    EXPECT_EQ(controller->documents().size(), 1);
    EXPECT_EQ(controller->strayDocumentCount(), 1);
    clock.advance(SingleWindowDocController::StrayDocumentDelay);
    EXPECT_EQ(controller->strayDocumentCount(), 0);
    EXPECT_TRUE(weak.expired());

    quit();
    // The commit is that of beta, edited and then quit. Alpha was left without changes, so
    // switching away from it wrote nothing.
    EXPECT_EQ(provider->commits, 1);
    EXPECT_TRUE(alerts.requests.isEmpty());

    launch();
    ASSERT_TRUE(single() && single()->currentStorage());
    EXPECT_EQ(single()->currentStorage()->id(), paths[1]);
    // Shows that the topic added in the first run reached the file before the controller went.
    EXPECT_EQ(single()->mindMap()->nodes().size(), 2);
    // The navigation history came back too: back leads to the first map.
    EXPECT_EQ(ids(RecentHistoryList::instance()), QStringList({u"alpha"_qs}));
    single()->navigateBackward();
    EXPECT_EQ(single()->currentStorage()->id(), paths[0]);

    // Closing the window ends the run like quitting does.
    single()->close();
    // The document goes away through the event loop, not within close(). The number of rounds is
    // bounded so that a failure ends in the check below instead of hanging.
    for (int i = 0; i < 100 && controller->singletonDocument(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(controller->singletonDocument(), nullptr);
    // Alpha and not beta, because the step back made it the map shown when the window closed.
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(
                  SingleWindowDocController::ReopenMindMapKey),
              paths[0]);
    // Terminating with the document already gone must leave the stored map alone; the launch that
    // follows depends on it.
    quit();
    launch();
    ASSERT_TRUE(single()->currentStorage());
    EXPECT_EQ(single()->currentStorage()->id(), paths[0]);

    // Ending the run twice changes nothing more; without a map nothing reopens.
    single()->closeDocument();
    controller->terminateSingletonDocument();
    // Ends the run a second time, since quit() terminates the controller after the explicit call
    // above.
    quit();
    launch();
    EXPECT_EQ(single()->currentStorage(), nullptr);
}

// The map to reopen follows the map the window shows, its new name too, without waiting for
// the quit, which a run killed at logout never reaches.
TEST_F(SingleWindowControllerTest, TheMapToReopenFollowsTheWindowsMap)
{
    launch();
    ASSERT_TRUE(single());
    // Reads the defaults afresh at each call, so every check sees what a new run would find at
    // that moment.
    const auto stored = [] {
        return UserDefaults::standardUserDefaults().stringForKey(
            SingleWindowDocController::ReopenMindMapKey);
    };
    single()->asyncOpenMindMap(provider->id(), paths[0], {});
    EXPECT_EQ(stored(), paths[0]);
    single()->asyncOpenMindMap(provider->id(), paths[1], {});
    EXPECT_EQ(stored(), paths[1]);
    ASSERT_TRUE(single()->currentStorage());
    const QString renamed = paths[1] + QStringLiteral("-renamed");
    // Only the id changes; no file is renamed on disk. The stored value must follow the id itself.
    single()->currentStorage()->changeId(renamed);
    EXPECT_EQ(stored(), renamed);
    single()->closeDocument();
    // Closing the map clears the stored id, so the next launch has nothing to reopen.
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(SingleWindowControllerTest, AFileHandedOverBeforeLaunchOpensInTheSingleWindow)
{
    const QString native = folder.filePath(u"handed.ovmx"_qs);
    // The copy has the native extension but holds plain XML, not an archive; opening has to cope
    // with both forms.
    ASSERT_TRUE(QFile::copy(paths[2], native));
    makeController();
    Error seen;
    controller->openDocumentWithContentsOfURL(native, true,
                                              [&](Document *, bool, const Error &e) { seen = e; });
    // The callback hears at once, through an error, that the file was not opened yet; the file
    // itself waits for the launch.
    EXPECT_EQ(seen.code(), 3072);
    // From the command line too, and without an alert about the deferral.
    controller->openLaunchArguments({native});
    // The same path has now been handed over twice, by the open request and as an argument, and
    // neither way may raise an alert.
    EXPECT_TRUE(alerts.requests.isEmpty());
    launch();
    ASSERT_TRUE(single()->currentStorage());
    EXPECT_EQ(single()->currentStorage()->id(), native);

    // Later, native files switch the map; anything else is declined quietly.
    const struct
    {
        QString path;
        bool switches;
    } cases[]
        = {{folder.filePath(u"picture.png"_qs), false}, {folder.filePath(u"other.ovmx"_qs), true}};
    QFile picture(cases[0].path);
    // Both files exist before the loop, so the picture is declined for what it is and not because
    // it is missing.
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
    picture.close();
    ASSERT_TRUE(QFile::copy(paths[0], cases[1].path));
    for (const auto &c : cases) {
        Document *opened = nullptr;
        controller->openDocumentWithContentsOfURL(
            c.path, true, [&](Document *d, bool, const Error &) { opened = d; });
        EXPECT_EQ(opened != nullptr, c.switches) << qPrintable(c.path);
        // The picture comes first: the handed map must still be open after it. Then other.ovmx has
        // to take its place.
        EXPECT_EQ(single()->currentStorage()->id() == c.path, c.switches);
    }
    EXPECT_TRUE(alerts.requests.isEmpty());
}

TEST_F(SingleWindowControllerTest, TheWindowShowsWithTheMapTheLaunchReadsAndBeforeItsError)
{
    // What the launch had read when the window first showed.
    class ShowWatch : public QObject
    {
    public:
        // Set anew for each file in the loop below, so that the callback writes to that round's
        // variables.
        std::function<void()> shown;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Installed on the application, the filter sees the events of all its objects, so it
            // picks out the main window's Show event.
            if (event->type() == QEvent::Show && qobject_cast<QMainWindow *>(watched))
                shown();
            // Lets the event go on to its receiver; returning true would swallow it and disturb
            // the showing that is being watched.
            return false;
        }
    } watch;
    const QString damaged = folder.filePath(u"damaged.ovmx"_qs);
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Begins like a zip archive, so it is taken for one, and then fails to read. The explicit
    // length gives exactly the four leading bytes.
    file.write(QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'));
    file.close();
    const QString native = folder.filePath(u"handed.ovmx"_qs);
    ASSERT_TRUE(QFile::copy(paths[2], native));
    // A map of another format is imported before the window shows; one that cannot be read is
    // told about over the window.
    const QString damagedImport = folder.filePath(u"damaged.itmz"_qs);
    QFile archive(damagedImport);
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write(QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'));
    archive.close();
    // Three separate runs: a readable native map, a native file that fails to read and an import
    // that fails to read.
    for (const QString &path : {native, damaged, damagedImport}) {
        SCOPED_TRACE(qPrintable(path));
        makeController();
        controller->openLaunchArguments({path});
        bool shown = false;
        QString readWhenShown;
        watch.shown = [&] {
            // The first Show event is the one that counts; a later one must not overwrite what had
            // been read by then.
            if (shown)
                return;
            shown = true;
            MindMapStorage *storage = single() ? single()->currentStorage() : nullptr;
            readWhenShown = storage ? storage->id() : QString();
        };
        bool windowUnderAlert = false;
        alerts.requests.clear();
        // The script runs while the alert is being asked for, so it catches the state of the
        // window at that moment and not after the launch.
        alerts.scripts = {[&](const AlertRequest &) {
            windowUnderAlert = single() && single()->window() && single()->window()->isVisible();
        }};
        // Watches during launch() alone, so window events from the checks and from quitting stay
        // out.
        QCoreApplication::instance()->installEventFilter(&watch);
        launch();
        QCoreApplication::instance()->removeEventFilter(&watch);
        EXPECT_TRUE(shown);
        ASSERT_TRUE(single()->window());
        EXPECT_TRUE(single()->window()->isVisible());
        if (path == native) {
            EXPECT_EQ(readWhenShown.toStdString(), native.toStdString());
            EXPECT_TRUE(alerts.requests.isEmpty());
        } else {
            // One alert for each damaged file: the failure is told once, and the window is already
            // visible underneath.
            EXPECT_EQ(alerts.requests.size(), 1);
            EXPECT_TRUE(windowUnderAlert);
        }
        alerts.scripts.clear();
        quit();
        // The run with the readable map stores it for reopening. Without this removal the next
        // round would start with that map as well.
        UserDefaults::standardUserDefaults().removeObjectForKey(
            SingleWindowDocController::ReopenMindMapKey);
    }
}

TEST_F(SingleWindowControllerTest, NativeFilesAreCommittedInPlaceAndRevertToOpenedBringsThemBack)
{
    MindMapProviders::instance().unregisterProvider(files.get());
    const QString trip = folder.filePath(u"trip.ovmx"_qs);
    ASSERT_TRUE(QFile::copy(fixturePath(u"extensions/trip.ovmx"_qs), trip));
    // QFile::copy takes over the permissions of its source, and a fixture may be read-only, while
    // this test has to write to the copy.
    QFile::setPermissions(trip, QFile::ReadOwner | QFile::WriteOwner);
    // Counts the topics on disk, independently of the open document. A file that cannot be read
    // gives -1, which no expected count equals. The return type is spelled out because the
    // branches yield different integer types.
    const auto topics = [&]() -> qsizetype {
        QFile file(trip);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const auto archive = OvmxArchiveReader::createWithData(file.readAll());
        MindMap map;
        return archive
                && map.readFromData(archive->extractMindMapDocument(), QString(),
                                    ImportFormatNativeXML)
            ? map.nodes().size()
            : -1;
    };
    // Checks the other way to this controller: with the preference set and the style registered,
    // the application's creator must build the single-window kind.
    UserDefaults::standardUserDefaults().setBool(true, OVDocumentController::SingleWindowAppKey);
    SingleWindowDocController::registerWindowStyle();
    std::unique_ptr<OVDocumentController> made = OVAppCreator::create();
    // Taken back as soon as the choice has been made, so the preference does not carry over to
    // other tests.
    UserDefaults::standardUserDefaults().removeObjectForKey(
        OVDocumentController::SingleWindowAppKey);
    ASSERT_TRUE(dynamic_cast<SingleWindowDocController *>(made.get()));
    // Let go before the fixture makes the controller that the rest of the test uses.
    made.reset();

    makeController();
    const qsizetype before = topics();
    // Guards the comparisons below: with a failed read as the starting value, -1 + 1 would look
    // like a valid count.
    ASSERT_GT(before, 0);
    controller->openDocumentWithContentsOfURL(trip, true, {});
    launch();
    ASSERT_TRUE(single()->currentStorage());
    EXPECT_EQ(single()->mindMap()->nodes().size(), before);
    MindMap *map = single()->mindMap();
    // Validation can also rename the item it is given; a null item asks for the answer alone.
    const auto revertEnabled = [&](QAction *item) {
        return single()->validateUserInterfaceItem(
            UIValidator(QStringLiteral("revertDocumentToSaved:"), 0), item);
    };
    // Right after opening, the file is as it was read, so there is nothing to go back to.
    EXPECT_FALSE(revertEnabled(nullptr));

    // A committed change reaches the file; Revert to Opened brings the file back as it was read.
    ASSERT_TRUE(map->addChildToNode(map->mainCentralTheme()));
    single()->updateChangeCount(ChangeDone);
    single()->saveDocument();
    // The storage writes later, from the event loop, so the file is polled for up to five seconds
    // instead of being read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return topics() == before + 1; }, 5000));
    QAction revertItem;
    EXPECT_TRUE(revertEnabled(&revertItem));
    EXPECT_EQ(revertItem.text(), QStringLiteral("Revert to Opened"));
    // Index 0 is the confirming button, so the revert goes ahead.
    alerts.answers = {AlertAnswer {0}};
    single()->performAction(QStringLiteral("revertDocumentToSaved:"), nullptr);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().messageText, QStringLiteral("Revert to Opened"));
    EXPECT_EQ(single()->mindMap()->nodes().size(), before);
    EXPECT_FALSE(single()->isDocumentEdited());
    // Reverting restores the file too, not just the map in the window; otherwise the next opening
    // would show the added topic again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return topics() == before; }, 5000));
    EXPECT_FALSE(revertEnabled(nullptr));
    alerts.requests.clear();

    map = single()->mindMap();
    ASSERT_TRUE(map->addChildToNode(map->mainCentralTheme()));
    single()->updateChangeCount(ChangeDone);
    controller->applicationWillTerminate();
    // Read at once, without waiting: termination has to finish the write before it returns, as no
    // event loop is sure to run afterwards.
    EXPECT_EQ(topics(), before + 1);
    EXPECT_TRUE(alerts.requests.isEmpty());
}

TEST_F(SingleWindowDocumentTest, AnOutsideChangeKeepsUnsavedEditsAndReloadsACleanMap)
{
    open(0);
    MindMap *map = document->mindMap();
    ASSERT_TRUE(map->addChildToNode(map->mainCentralTheme()));
    document->updateChangeCount(ChangeDone);
    // Another program rewrites the file: the edit stays, however often the change is seen.
    QFile::remove(paths[0]);
    // QFile::copy refuses to overwrite an existing file, hence the removal just before. The file
    // alpha.xml now holds beta's contents.
    ASSERT_TRUE(QFile::copy(paths[1], paths[0]));
    // The second round makes sure that the first notice has not used up the protection of the
    // edits.
    for (int seen = 0; seen < 2; ++seen) {
        document->externallyChanged(document->currentStorage());
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_EQ(document->mindMap()->nodes().size(), 2);
        EXPECT_EQ(document->mindMap()->mainCentralTheme()->textAsPlainText(), u"alpha");
        EXPECT_TRUE(document->isShowingOutsideChangeBanner());
    }
    // Without edits, the new content shows.
    document->updateChangeCount(ChangeCleared);
    document->externallyChanged(document->currentStorage());
    EXPECT_FALSE(document->isShowingOutsideChangeBanner());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->nextAutoSaveTime());
    // The unsaved topic is gone and beta's single central topic has taken its place.
    EXPECT_EQ(document->mindMap()->nodes().size(), 1);
    EXPECT_EQ(document->mindMap()->mainCentralTheme()->textAsPlainText(), u"beta");

    // The information alert names the file and counts the topics.
    document->performAction(QStringLiteral("showMindMapInfo:"), nullptr);
    ASSERT_EQ(alerts.requests.size(), 1);
    // The title comes from the file name, which is still alpha, although the theme now reads beta.
    EXPECT_EQ(alerts.requests[0].messageText, u"alpha");
    EXPECT_TRUE(alerts.requests[0].informativeText.startsWith(u"Mind Map: alpha.xml\n"));
    EXPECT_TRUE(alerts.requests[0].informativeText.endsWith(u"1 topics, 0 cross-links"));

    // Reverting asks first; Cancel keeps the edit, OK reads the file again.
    ASSERT_TRUE(map->addChildToNode(map->mainCentralTheme()));
    document->updateChangeCount(ChangeDone);
    // Used up in order: the first revert gets button 1 and is cancelled, the second gets button 0
    // and goes through.
    alerts.answers = {AlertAnswer {1}, AlertAnswer {0}};
    document->performAction(QStringLiteral("revertDocumentToSaved:"), nullptr);
    EXPECT_TRUE(document->isDocumentEdited());
    document->performAction(QStringLiteral("revertDocumentToSaved:"), nullptr);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->mindMap()->nodes().size(), 1);
    // The information alert and the two questions about reverting. A reload caused by an outside
    // change asks nothing.
    EXPECT_EQ(alerts.requests.size(), 3);

    // A storage that goes away leaves the window empty.
    document->dropStorage(document->currentStorage());
    EXPECT_EQ(document->currentStorage(), nullptr);
    EXPECT_FALSE(document->isAutoSaveTimerRunning());
}

TEST_F(SingleWindowDocumentTest, ABrandNewMapGetsItsThemeAndEditingStartsShortlyAfter)
{
    CallLog log;
    RecordingNodeEditor editor(&log);
    // The editor is a local object and the document outlives the test body, so it has to be taken
    // out again at the end.
    document->mindMap()->setNodeEditor(&editor);
    const auto editingStarted = [&] {
        return log.contains(u"editor.startEditingExisting"_qs);
    };
    // The second map gets a topic before the delay is over: editing no longer starts.
    for (const bool addTopicFirst : {false, true}) {
        SCOPED_TRACE(addTopicFirst);
        log.clear();
        const QString path = folder.filePath(addTopicFirst ? u"second.xml"_qs : u"first.xml"_qs);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray data = OvmxMindMapWriter::getEmptyMindMapData(
            QUuid::createUuid().toString(QUuid::WithoutBraces), u"Plans"_qs);
        file.write(data);
        file.close();
        // Written as a new map just now, as File > New does.
        document->expectNewMapAt(path);
        document->asyncOpenMindMap(provider->id(), path, {});
        MindMap *map = document->mindMap();
        ASSERT_EQ(map->nodes().size(), 1);
        EXPECT_EQ(map->mainCentralTheme()->textAsPlainText(), u"Plans");
        // The map counts as changed from the moment it opens, so automatic saving has a due time
        // without any action by the user.
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_TRUE(document->nextAutoSaveTime());
        if (addTopicFirst) {
            ASSERT_TRUE(map->addChildToNode(map->mainCentralTheme()));
        }
        // Typing is to start in the selected topic, so the selection is made before the delay runs
        // out.
        map->setSelectedElement(map->mainCentralTheme());
        // Together with the 0.1 s below this brackets the delay: nothing by 0.6 s, started by 0.7
        // s.
        clock.advance(0.6);
        EXPECT_FALSE(editingStarted());
        clock.advance(0.1);
        EXPECT_EQ(editingStarted(), !addTopicFirst);
    }
    // A file in the new-map form that the user merely opens (a template, say) shows its theme
    // but is neither changed nor opened for typing, and is as it was after it closes.
    log.clear();
    const QString plain = folder.filePath(u"plain.xml"_qs);
    const QByteArray data = OvmxMindMapWriter::getEmptyMindMapData(
        QUuid::createUuid().toString(QUuid::WithoutBraces), u"Plans"_qs);
    {
        // The inner scope closes the file, and so flushes it, before the document reads it.
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // No expectNewMapAt() for this path, which is the one difference from the files above.
    document->asyncOpenMindMap(provider->id(), plain, {});
    ASSERT_EQ(document->mindMap()->nodes().size(), 1);
    document->mindMap()->setSelectedElement(document->mindMap()->mainCentralTheme());
    // Well past the 0.7 s by which editing would have started in a new map.
    clock.advance(1.0);
    EXPECT_FALSE(editingStarted());
    EXPECT_FALSE(document->isDocumentEdited());
    document->closeDocument();
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so even writing the same map in another form would be noticed.
    EXPECT_EQ(file.readAll(), data);
    // Needed because the editor dies with this function, while the document lives on until
    // tearDown.
    document->mindMap()->setNodeEditor(nullptr);
}

TEST(SingleWindowNewMapName, TitlesBecomeSafeFileNames)
{
    // The third and fourth cases leave no usable character, so the name falls back to New. In the
    // second, the outer blanks, the slash and the colon are dropped. In the last, 100 characters
    // are cut to 70 before the extension, giving 75 in all.
    const struct
    {
        QString title;
        QString name;
    } cases[] = {
        {u"Trip Plans"_qs, u"Trip Plans.ovmx"_qs},
        {u"  a/b:c  "_qs, u"abc.ovmx"_qs},
        {u".."_qs, u"New.ovmx"_qs},
        {QString(), u"New.ovmx"_qs},
        {QString(100, u'x'), QString(70, u'x') + u".ovmx"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SingleWindowDocController::newMapFileName(c.title), c.name)
            << qPrintable(c.title);
}

TEST_F(SingleWindowControllerTest, ANewMapIsSavedWhereTheUserSaysAndOpened)
{
    MindMapProviders::instance().unregisterProvider(files.get());
    // Stands in for the file panel. With no answer prepared, a request counts as cancelled, which
    // the first step and the duplicate step rely on.
    ScriptedFilePanelPresenter panels;
    launch();
    single()->asyncOpenMindMap(provider->id(), paths[0], {});

    // Cancelled: nothing is written; the panel starts beside the open map.
    controller->performAction(u"newDocument:"_qs, nullptr);
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests[0].mode, FilePanelRequest::Save);
    EXPECT_EQ(panels.requests[0].title, u"New");
    EXPECT_EQ(panels.requests[0].directory, QFileInfo(paths[0]).absolutePath());
    EXPECT_EQ(panels.requests[0].fileName, u"New.ovmx");
    EXPECT_EQ(openIdOf(), paths[0]);

    // The extension is added; the blank map opens with its theme, waiting to be saved.
    const QString plan = folder.filePath(u"Plan.ovmx"_qs);
    // The chosen path lacks the extension on purpose; the file checked for is the one with it.
    panels.answers = {{folder.filePath(u"Plan"_qs)}};
    controller->performAction(u"newDocument:"_qs, nullptr);
    ASSERT_TRUE(QFileInfo(plan).isFile());
    ASSERT_EQ(openIdOf(), plan);
    EXPECT_EQ(single()->mindMap()->nodes().size(), 1);
    EXPECT_EQ(single()->mindMap()->mainCentralTheme()->textAsPlainText(), u"New");
    EXPECT_TRUE(single()->isDocumentEdited());
    // Saving all commits the one map: the file becomes a native container.
    controller->performAction(u"saveAllDocuments:"_qs, nullptr);
    EXPECT_FALSE(single()->isDocumentEdited());
    // The storage writes on the next turn of the event loop.
    QCoreApplication::processEvents();
    // Opened after the event loop has turned, because saving merely schedules the write.
    QFile saved(plan);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.read(2) == "PK");

    // A new map over the open map's own file replaces it rather than being overwritten by it.
    MindMap *map = single()->mindMap();
    // Leaves an unsaved second topic in the open map. If it were committed after the new file is
    // written, the blank map would be lost and the count below would be 2.
    ASSERT_TRUE(map->addChildToNode(map->mainCentralTheme()));
    single()->updateChangeCount(ChangeDone);
    panels.answers = {{plan}};
    controller->performAction(u"newDocument:"_qs, nullptr);
    ASSERT_EQ(openIdOf(), plan);
    EXPECT_EQ(single()->mindMap()->nodes().size(), 1);
    controller->performAction(u"saveAllDocuments:"_qs, nullptr);
    single()->closeDocument();
    // Opens the file again after closing, so the count comes from disk and not from the map in
    // memory. The provider is looked up by type because the fixture's own was unregistered at the
    // start.
    single()->asyncOpenMindMap(
        MindMapProviders::instance().getProviderByType(MindMapProvider::Files)->id(), plan, {});
    EXPECT_EQ(single()->mindMap()->nodes().size(), 1);

    // Duplicating proposes "<name> Copy" in the map's folder.
    single()->performAction(u"duplicateDocument:"_qs, nullptr);
    // The cancelled request, the one for Plan, the one over the same file and this one. It has no
    // answer, so Plan stays open.
    ASSERT_EQ(panels.requests.size(), 4);
    EXPECT_EQ(panels.requests.last().fileName, u"Plan Copy.ovmx");
    EXPECT_EQ(panels.requests.last().directory, folder.path());

    // A file that cannot be written is reported and nothing else opens.
    panels.answers = {{folder.filePath(u"missing/Other.ovmx"_qs)}};
    controller->performAction(u"newDocument:"_qs, nullptr);
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(openIdOf(), plan);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"missing"_qs)));
}

TEST_F(SingleWindowControllerTest, AnOutlineHandedOverBeforeLaunchIsImportedOnceTheWindowIsThere)
{
    MindMapProviders::instance().unregisterProvider(files.get());
    QFile file(folder.filePath(u"launched.opml"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><opml version=\"2.0\"><head/>"
               "<body><outline text=\"Launched\"/></body></opml>");
    // Closed first, so that the complete outline is on disk when the launch reads it.
    file.close();
    makeController();
    controller->openLaunchArguments({file.fileName()});
    launch();
    // The import writes a native map beside the source, under the same base name, and it is this
    // new file that opens.
    ASSERT_EQ(openIdOf(), folder.filePath(u"launched.ovmx"_qs));
    EXPECT_EQ(single()->mindMap()->mainCentralTheme()->textAsPlainText(), u"Launched");
    EXPECT_TRUE(alerts.requests.isEmpty());
}

TEST_F(SingleWindowControllerTest, ForeignOutlinesAreWrittenBesideTheirSourceAndOpened)
{
    MindMapProviders::instance().unregisterProvider(files.get());
    ScriptedFilePanelPresenter panels;
    launch();
    // Returns the full path, and the file is closed by the time the caller gets it, so the call
    // can stand directly in an argument.
    const auto write = [&](const QString &name, const QByteArray &data) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    };
    // Occupies the name the import would take first, which forces the numbered name "a (1).ovmx".
    // Its contents are checked afterwards to show that it was not overwritten.
    const QString existing = write(u"a.ovmx"_qs, "occupied");
    const QString opml = write(u"a.opml"_qs,
                               "<?xml version=\"1.0\"?><opml version=\"2.0\"><head/>"
                               "<body><outline text=\"Root\"><outline text=\"Kid\"/>"
                               "</outline></body></opml>");
    controller->openDocumentWithContentsOfURL(opml, true, {});
    const QString imported = folder.filePath(u"a (1).ovmx"_qs);
    ASSERT_EQ(openIdOf(), imported);
    EXPECT_EQ(single()->mindMap()->mainCentralTheme()->textAsPlainText(), u"Root");
    // Root becomes the central topic and Kid its child.
    EXPECT_EQ(single()->mindMap()->nodes().size(), 2);
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "occupied");

    // A source that cannot be read leaves no file and says in words what went wrong.
    const struct
    {
        const char *name;
        QByteArray data;
        // A piece of the expected explanation, matched as a substring of the alert's text.
        const char *reason;
    } unreadable[] = {{"broken.mm", "<map><node TEXT=", "well-formed"},
                      {"empty.opml", "", "empty"},
                      {"other.opml", "<?xml version=\"1.0\"?><html/>", "not a"}};
    for (const auto &source : unreadable) {
        SCOPED_TRACE(source.name);
        alerts.requests.clear();
        controller->openDocumentWithContentsOfURL(
            write(QString::fromLatin1(source.name), source.data), true, {});
        // For broken.mm this looks for broken.ovmx, the name a successful import would have used.
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(
            QFileInfo(QString::fromLatin1(source.name)).completeBaseName() + u".ovmx"_qs)));
        // A failed import leaves the map that was open before in the window.
        EXPECT_EQ(openIdOf(), imported);
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_TRUE(alerts.requests[0].messageText.contains(QString::fromLatin1(source.name)));
        EXPECT_TRUE(alerts.requests[0].informativeText.contains(QLatin1String(source.reason)))
            << alerts.requests[0].informativeText.toStdString();
    }
    alerts.requests.clear();

    // The open panel starts in the folder of the open map.
    FilePanelRequest panel;
    controller->runModalOpenPanel(panel, {});
    // The first panel request of the whole test: the imports picked their file names without
    // asking.
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests[0].directory, folder.path());
}

TEST_F(SingleWindowControllerTest, TheMessageScheduleIsCheckedASecondAfterAMapOpens)
{
    launch();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The stored date is the visible trace of the check, whether or not a message is due.
    const auto checked = [&] {
        return defaults.objectForKey(AdScheduler::ScheduledDateKey).isValid();
    };
    single()->closeDocument();
    // Time passing without an open map must not start the check; the second is counted from the
    // opening of a map.
    clock.advance(2.0);
    EXPECT_FALSE(checked());
    single()->asyncOpenMindMap(provider->id(), paths[0], {});
    // Stops just short of one second, and the next step completes it.
    clock.advance(0.9);
    EXPECT_FALSE(checked());
    clock.advance(0.1);
    EXPECT_TRUE(checked());
    EXPECT_TRUE(alerts.requests.isEmpty());

    // Notifications show as a banner over the map, which goes after its time.
    FeedbackCenter::feedbackCenter().showEditorMessage(u"Reopened"_qs, 1);
    auto *banners = single()->window()->findChild<NotificationViewController *>();
    ASSERT_TRUE(banners);
    EXPECT_TRUE(banners->isShowing());
    EXPECT_EQ(banners->notifyLevel(), 1);
    // The test leaves open which of the two labels carries a message that has no separate title.
    EXPECT_TRUE(banners->captionText()->text() == u"Reopened"
                || banners->detailsText()->text() == u"Reopened");
    // The banner is a sibling of the map view, so it can lie over the map without being part of
    // its contents.
    EXPECT_EQ(banners->notificationView()->parentWidget(),
              mapViewOfWindow(single()->window())->parentWidget());
    // Longer than the banner stays up; the manual clock drives its hiding too.
    clock.advance(10);
    EXPECT_FALSE(banners->isShowing());
}

TEST_F(SingleWindowDocumentTest, ADocumentLinkToAPdfPageOpensThePreview)
{
    open(0);
    const QString pdf = folder.filePath(QStringLiteral("guide.pdf"));
    {
        // The writer starts with one page and newPage() adds a second. The painter is destroyed
        // before the writer, and both by the end of the scope, so the PDF is complete before the
        // link is followed.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        writer.newPage();
    }
    document->makeWindowControllers();
    auto *window = qobject_cast<EditorWindowController *>(document->window());
    ASSERT_TRUE(window);
    // The page is given as a fragment after the path. The preview is then looked up by the bare
    // path, so the two parts have to be separated on the way.
    window->handleLinkClicked({{QStringLiteral("linkInfo"), pdf + QStringLiteral("#page=2")},
                               {QStringLiteral("linkType"), DiagramLink::LinkTypeCloudDocument}});
    PdfPreviewWindowController *preview = PdfPreviewManager::instance().controllerForFile(pdf);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->currentPageNumber(), 2);
    // Closed here so that the check at the end can only find a preview opened by the second click.
    preview->close();
    // Without an open map nothing is resolved.
    document->closeDocument();
    window->handleLinkClicked({{QStringLiteral("linkInfo"), pdf + QStringLiteral("#page=1")},
                               {QStringLiteral("linkType"), DiagramLink::LinkTypeCloudDocument}});
    EXPECT_FALSE(PdfPreviewManager::instance().controllerForFile(pdf));
}

TEST_F(SingleWindowControllerTest, AMapLinkOpensItsTopicAndAMapFromTheSelectionIsSavedBesideIt)
{
    // Maps opened by path go through the recent documents' provider (made afresh: an earlier
    // test's services registered theirs with a registry that is gone).
    MindMapProviders::instance().unregisterProvider(files.get());
    // Follows the unregistering, so the new services bring their provider into the registry this
    // test uses.
    DocumentServices::resetInstance();
    ScriptedFilePanelPresenter panels;
    launch();
    // A native map beside alpha with a topic to link to.
    const QString beta = folder.filePath(QStringLiteral("beta.ovmx"));
    QString targetGuid;
    {
        MindMap map;
        map.newMindMap(QUuid::createUuid().toString(QUuid::WithoutBraces), true, u"beta"_qs);
        // The link target is a child and not the central topic, so selecting it cannot be confused
        // with a default selection.
        MindMapNode *target = map.addChildToNode(map.mainCentralTheme());
        ASSERT_TRUE(target);
        target->setText(QStringLiteral("Target"), 0);
        targetGuid = target->guid();
        // Packs the map as a native archive, unlike the plain XML files of the fixture.
        std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
        ASSERT_TRUE(writer);
        writer->addMindMapDocumentData(map.dataOfType(1));
        QFile file(beta);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writer->getArchiveData());
    }
    // Maps opened by path may be known by an id of the recent documents: compare their files.
    const auto openFile = [this] {
        // Asks the provider for the source file, which gives a path whatever form the storage's id
        // has.
        MindMapStorage *storage = single()->currentStorage();
        return storage ? storage->provider()->getSourceFileURL(storage->id()) : QString();
    };
    single()->asyncOpenMindMap(provider->id(), paths[0], {});
    ASSERT_EQ(openIdOf(), paths[0]);

    // A map link, relative to the open map, opens its map here with the topic selected.
    qobject_cast<EditorWindowController *>(single()->window())
        ->handleLinkClicked({{QStringLiteral("linkInfo"), QStringLiteral("./beta.ovmx")},
                             {QStringLiteral("linkType"), DiagramLink::LinkTypeCloudMap},
                             {QStringLiteral("linkElement"), targetGuid}});
    ASSERT_EQ(openFile(), beta);
    MindMap *map = single()->mindMap();
    ASSERT_TRUE(map->selectedElement());
    // Opening the right map is not enough: the guid from the link must also have been resolved to
    // a topic in it.
    EXPECT_EQ(map->selectedElement()->guid(), targetGuid);

    // The selected branch becomes a new map, saved where the user says beside the open one,
    // and opened; a line break in its text becomes a blank in the proposed name.
    auto *branch = dynamic_cast<MindMapNode *>(map->selectedElement());
    ASSERT_TRUE(branch);
    // The break is there to separate two uses of the text: the file name must lose it, while the
    // new map's theme keeps it.
    branch->setText(QStringLiteral("Target\nnext"), 0);
    ASSERT_TRUE(map->addChildToNode(branch));
    map->setSelectedElement(branch);
    const QString saved = folder.filePath(QStringLiteral("Target next.ovmx"));
    panels.answers = {{saved}};
    qobject_cast<EditorWindowController *>(single()->window())->mindMapFromSelection();
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests[0].fileName, QStringLiteral("Target next.ovmx"));
    EXPECT_EQ(panels.requests[0].directory, folder.path());
    ASSERT_TRUE(QFileInfo(saved).isFile());
    ASSERT_EQ(openFile(), saved);
    MindMapNode *theme = single()->mindMap()->mainCentralTheme();
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->textAsPlainText(), QStringLiteral("Target\nnext"));
    EXPECT_EQ(theme->children().size(), 1);
    // The selected branch and its child; the old central topic, beta, is not taken along.
    EXPECT_EQ(single()->mindMap()->nodes().size(), 2);

    // Copy Link names the open map and the topic; Paste Link in another map links to them,
    // relative to that map, as one undo step.
    auto *window = dynamic_cast<EditorWindowController *>(single()->window());
    ASSERT_TRUE(window);
    single()->mindMap()->setSelectedElement(theme);
    const QString themeGuid = theme->guid();
    // The copied link must survive the change of map that follows, as it is pasted into alpha.
    window->performAction(u"copyLink:"_qs, nullptr);
    single()->asyncOpenMindMap(provider->id(), paths[0], {});
    ASSERT_EQ(openIdOf(), paths[0]);
    MindMapNode *alpha = single()->mindMap()->mainCentralTheme();
    single()->mindMap()->setSelectedElement(alpha);
    window->performAction(u"pasteLink:"_qs, nullptr);
    ASSERT_TRUE(alpha->diagramLink());
    EXPECT_EQ(alpha->diagramLink()->linkType(), DiagramLink::LinkTypeCloudMap);
    // Both maps lie in the same folder, so the link is the bare file name after "./", with its
    // blank kept as it is.
    EXPECT_EQ(alpha->diagramLink()->pathBasedLink(), QStringLiteral("./Target next.ovmx"));
    EXPECT_EQ(alpha->diagramLink()->element(), themeGuid);
    single()->mindMap()->undoManager()->undo();
    // Reached through the document again instead of through the pointer from before the undo. One
    // undo must take away the type, path and target topic together.
    EXPECT_FALSE(single()->mindMap()->mainCentralTheme()->diagramLink());
}

TEST_F(SingleWindowDocumentTest, TheOneWindowIsTitledAfterItsMapAndMarksUnsavedChanges)
{
    document->makeWindowControllers();
    auto *window = qobject_cast<MainEditorWindowController *>(document->window());
    ASSERT_TRUE(window);
    const auto shown = [window] {
        // Qt keeps the "[*]" placeholder for the modified mark in the title text. It is removed
        // from a copy, so the window's own title is untouched.
        return window->windowTitle().remove(QStringLiteral("[*]"));
    };
    // The second round shows that the same window takes the new map's title, not just that the
    // first map sets one.
    for (const int index : {0, 1}) {
        open(index);
        ASSERT_EQ(openId(), paths[index]);
        EXPECT_EQ(shown(), QFileInfo(paths[index]).completeBaseName());
        EXPECT_FALSE(window->isWindowModified());
    }

    edit();
    EXPECT_TRUE(window->isWindowModified());
    document->saveDocument();
    EXPECT_FALSE(window->isWindowModified());

    // A rename by the provider reaches the title.
    const QString renamed = folder.filePath(QStringLiteral("delta.xml"));
    // The file moves first, then the storage takes its new id, and last the document is told, so
    // the new path already exists when the title is refreshed.
    ASSERT_TRUE(QFile::rename(paths[1], renamed));
    document->currentStorage()->changeId(renamed);
    document->mindMapRenamed(provider.get(), paths[1], renamed);
    EXPECT_EQ(shown(), QStringLiteral("delta"));

    document->closeDocument();
    // Without a map the title falls back to a localised text, so it is compared through the same
    // lookup and holds in any language.
    EXPECT_EQ(shown(), localized("editor_no_mindmap_selected"));
    EXPECT_FALSE(window->isWindowModified());
}
