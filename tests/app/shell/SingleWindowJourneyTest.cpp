/*
 * Drives the one-window controller through whole user journeys: a native map is opened by path,
 * topics are typed with key events, and saves, quits, switches or outside file changes follow. The
 * fixture launches the controller on a manual clock, answers alerts and file panels from scripts,
 * and reads stored maps back from disk. A save marks the map unchanged before its bytes are
 * written, so tests run the event loop or flush pending writes before they look at the file, or
 * deliberately leave that out to prove a quit does the writing. Autosave and change checks depend
 * on time, so tests advance the clock instead of waiting.
 */
#include "TestSupport.h"
#include "TripMapFixture.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/explorer/DirectoryExplorer.h"
#include "app/explorer/ExplorerViewController.h"
#include "app/kit/FileNameDialog.h"
#include "app/kit/UIValidator.h"
#include "app/shell/AdScheduler.h"
#include "app/shell/KDUndoManager.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2MenuHandler.h"
#include "app/shell/OVDocumentController.h"
#include "app/shell/SingleWindowDocController.h"
#include "app/shell/SingleWindowEditorDocument.h"
#include "app/shell/TerminationSignals.h"
#include "app/storage/DirectoryProvider.h"
#include "app/storage/DocumentServices.h"
#include "app/storage/DocumentsStorage.h"
#include "app/storage/RecoveryFiles.h"
#include "app/storage/SafeFileWriter.h"
#include "app/window/MainEditorWindowController.h"
#include "app/window/NotificationViewController.h"
#include "app/window/RecentHistoryList.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The one-window style driven the way a user drives it: native files opened by path through the
// built-in provider, topics typed into the map view, and the files on disk checked afterwards.

namespace {

// Runs a real controller from launch to termination around each test. A test may end the run
// itself and leave the controller null, which is how the checks after a quit are written, or
// launch a second controller to see what the next run finds.
class SingleWindowJourneyTest : public TripMapFixture
{
protected:
    // Launches the controller the way the application does. Both clocks are handed over before the
    // launch calls, so whatever the launch schedules can already follow manual time. Tests that
    // relaunch repeat the same five steps in the same order, so a change here has to be made there
    // too.
    void SetUp() override
    {
        TripMapFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, not from this one.
        // Without the check the controller would launch on a half-built fixture.
        if (HasFatalFailure())
            return;
        controller = std::make_unique<SingleWindowDocController>();
        controller->setClock(&clock);
        controller->setEditorClock(&clock);
        controller->applicationWillFinishLaunching();
        controller->postApplicationDidFinishLaunching();
    }

    // Runs even after a SetUp that stopped early, and after tests that quit by themselves, so the
    // controller may be null here. It ends before the base fixture does, because its termination
    // can still write to the fixture's files. Tests that call applicationWillTerminate without
    // resetting the controller get a second call from here, which must do no harm.
    void TearDown() override
    {
        if (controller)
            controller->applicationWillTerminate();
        controller.reset();
        TripMapFixture::TearDown();
    }

    // Asks the controller each time instead of keeping the pointer, so it stays right across
    // relaunches. It dereferences the controller and must not be called after a reset; the
    // document itself can be null, which is why tests check it after a launch.
    SingleWindowEditorDocument *single() const { return controller->singletonDocument(); }

    // Ways the trip map cannot be written, each with the cause its alert names.
    struct UnwritableCause
    {
        const char *name;
        // Both functions return void because they use ASSERT macros, which leave only the lambda
        // they stand in. A failed block or unblock therefore marks the test as failed but does not
        // stop it.
        std::function<void()> block;
        // Has to undo the block within the same test: the write limit is set through a static
        // function, not on an object of the fixture, so it is not lifted when the fixture goes.
        std::function<void()> unblock;
        // Matched as a part of the alert's informative text, not as the whole of it.
        const char *cause;
    };
    // The two causes leave different things behind. A write limit of 0 makes writes fail but keeps
    // the trip file, and -1 lifts it again; the folder replaces the file, so after unblock nothing
    // is at that path and restoreTrip has to copy the map back. The lambdas hold the fixture's
    // this pointer, so the list is for use within one test.
    QList<UnwritableCause> unwritableCauses()
    {
        return {
            {"full disk", [] { SafeFileWriter::setWriteLimitForTesting(0); },
             [] { SafeFileWriter::setWriteLimitForTesting(-1); }, "No space left on device"},
            {"file taken by a folder",
             [this] { ASSERT_TRUE(QFile::remove(tripPath) && QDir().mkdir(tripPath)); },
             [this] { ASSERT_TRUE(QDir().rmdir(tripPath)); }, "a folder has that name"},
        };
    }

    // The assertion leaves only this helper, so a caller goes on after a failed open with the
    // failure already recorded. The null check comes first, so a controller without a document
    // fails here instead of crashing.
    void openFile(const QString &path)
    {
        controller->openDocumentWithContentsOfURL(path, true, {});
        ASSERT_TRUE(single() && single()->currentStorage());
    }

    // Adds a child of the central theme with Tab and types its text, as a user does.
    void typeNewTopic(const QString &text)
    {
        MindMap *map = single()->mindMap();
        // Tab adds its topic under the selected element, so the selection is set on every call.
        // That makes each typed topic a sibling of the last one, wherever the previous call left
        // the selection.
        map->setSelectedElement(map->mainCentralTheme());
        auto *editor = dynamic_cast<MindMapEditor *>(single()->mindMapEditor());
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        ASSERT_TRUE(editor->isInplaceEditing());
        QTest::keyClicks(editor->editingView()->textView(), text);
        // Ends the in-place editing, so the typed text goes into the map. Callers can then rely on
        // the topic being part of the document, but not on its being saved.
        single()->commitModelessEditors();
    }

    // The trip map again, where a test took it away.
    void restoreTrip()
    {
        // Leaves anything already at the path alone, as QFile::copy does not overwrite. A folder
        // put there by a block counts as existing too, so unblock has to run first, and a changed
        // trip map has to be removed before the call to get the original back.
        if (QFileInfo::exists(tripPath))
            return;
        ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("extensions/trip.ovmx")), tripPath));
        // QFile::copy takes over the permissions of its source, so a read-only fixture would give
        // a map that cannot be saved. Owner read and write are set to rule that out.
        QFile::setPermissions(tripPath, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The recovery copy of the map of that name; empty without one.
    static QString recoveryCopyOf(const QString &name)
    {
        // Finds the copy by the display name contained in its file name, because the rest of that
        // name is not known to the tests. The map's name is given without extension: "trip" is
        // looked up as the recovery name of "trip.ovmx". The first match wins, so tests that go
        // through several rounds remove the copy or check that it has gone before the next one.
        const QDir folder(RecoveryFiles::directory());
        for (const QString &file : folder.entryList(QDir::Files))
            if (file.contains(RecoveryFiles::recoveryDisplayName(name + QStringLiteral(".ovmx"))))
                return folder.filePath(file);
        return {};
    }

    // Whether the open map has a topic of that text.
    bool showsTopic(const QString &text) const
    {
        // Compares the whole text of a topic in the open map, while checks on storedMap look for a
        // piece of text anywhere in the stored document.
        for (const std::shared_ptr<MindMapNode> &node : single()->mindMap()->nodes())
            if (node->text() == text)
                return true;
        return false;
    }

    // The map document stored in a native file, as text.
    static QString storedMap(const QString &path)
    {
        // A path with no file, a folder or data that is no archive all give an empty text. A check
        // that a topic is absent therefore also holds when there is no map at all, so tests that
        // need the file to exist have to check that separately.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const auto archive = OvmxArchiveReader::createWithData(file.readAll());
        return archive ? QString::fromUtf8(archive->extractMindMapDocument()) : QString();
    }

    // The controller keeps working with this clock's address, so the clock has to outlive it.
    // Members are destroyed in reverse order of declaration, which is why the clock stands above
    // the controller.
    ManualClock clock;
    // Answers are used up in order, and each number is the index of a button: with "Save
    // Elsewhere…", "Cancel", "Discard Changes", the answer 1 cancels. Requests pile up until a
    // test clears them, so an expected count is the total since the last clear, not the number of
    // alerts from the latest step. A script runs while its alert is up, before the answer takes
    // effect.
    ScriptedAlertPresenter alerts;
    // Each answer is the list of paths picked in one panel; an empty list stands for a cancelled
    // panel.
    ScriptedFilePanelPresenter panels;
    std::unique_ptr<SingleWindowDocController> controller;
};

} // namespace

// No event loop turn and no flush stands between the edit and the check, so the duplicate and the
// export must take the map as it is in the window, not the file last written.
TEST_F(SingleWindowJourneyTest, ACopyOrExportTakenRightAfterAnEditHoldsTheEdit)
{
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Tent"));
    ASSERT_TRUE(single()->isDocumentEdited());

    const QString copy = folder.filePath(QStringLiteral("trip Copy.ovmx"));
    panels.answers = {{copy}};
    // Duplicating writes two files: the copy, and the original with the edit it was still lacking.
    // The window then moves on to the copy, so the next topic belongs to the copy alone.
    single()->performAction(QStringLiteral("duplicateDocument:"), nullptr);
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_TRUE(storedMap(copy).contains(QStringLiteral("Tent")));
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Tent")));

    // The copy is open now; its native export holds an edit made a moment ago.
    ASSERT_EQ(single()->currentStorage()->id(), controller->mindMapIdForPath(copy));
    typeNewTopic(QStringLiteral("Stove"));
    const QString exported = folder.filePath(QStringLiteral("export.ovmx"));
    Error error;
    ASSERT_TRUE(single()->writeExport(exported, false, 1.0, false, &error));
    EXPECT_TRUE(storedMap(exported).contains(QStringLiteral("Stove")));
    EXPECT_TRUE(alerts.requests.isEmpty());
}

// The new map is saved to the very path of the open one. The open map has an unsaved edit and is
// committed as it leaves; if that late write went to its old path, it would wipe out the map just
// created there.
TEST_F(SingleWindowJourneyTest, ANewMapSavedOverTheOpenFileIsNotOverwrittenByItsLastCommit)
{
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Tent"));
    panels.answers = {{tripPath}};
    controller->performAction(QStringLiteral("newDocument:"), nullptr);
    // One node means the window already shows the new map with nothing but its central theme, so
    // whatever is written from here on can be told apart from the trip map.
    ASSERT_EQ(single()->mindMap()->nodes().size(), 1);
    // The old map's commit is written on the next turn of the event loop.
    QCoreApplication::processEvents();
    DocumentsStorage::flushPendingWrites();
    EXPECT_FALSE(storedMap(tripPath).contains(QStringLiteral("Tent")));
    // Looks for text other than the edit as well, so that a late write of the old map without its
    // last topic would be caught too.
    EXPECT_FALSE(storedMap(tripPath).contains(QStringLiteral("Summer trip")));
}

// Meets the same obstacle at two moments. Before the save it is noticed at once and an alert comes
// up; between the save and its deferred write only the write can notice it, and the map has to
// turn back to changed, or the edit would count as saved while it is on no disk.
TEST_F(SingleWindowJourneyTest, AMapThatCannotBeWrittenStaysChangedAndSaysSo)
{
    openFile(tripPath);
    const QByteArray original = [&] {
        QFile file(tripPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const auto blockFile = [&] {
        return QFile::remove(tripPath) && QDir().mkdir(tripPath);
    };
    // Taken before anything touches the file. A different date would make the restored file look
    // like another program's version, and the save would ask about that instead of simply writing.
    const QDateTime written = QFileInfo(tripPath).lastModified();
    // Back as it was, date included: no other program's new version.
    const auto restoreFile = [&] {
        QFile file(tripPath);
        // The order counts: flush() sends the bytes out before the date is set, because a write
        // reaching the disk afterwards would move the modification time to the present again.
        return QDir().rmdir(tripPath) && file.open(QIODevice::WriteOnly)
            && file.write(original) == original.size() && file.flush()
            && file.setFileTime(written, QFileDevice::FileModificationTime);
    };

    // Known before the commit: the user is told at once and the edit stays unsaved.
    typeNewTopic(QStringLiteral("Tent"));
    ASSERT_TRUE(blockFile());
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(single()->isDocumentEdited());

    // Found only by the write itself: the map counts as changed again, to be saved later.
    ASSERT_TRUE(restoreFile());
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    // The map counts as saved although its bytes are still waiting to be written. That gap is what
    // the next step uses to put the folder in the way.
    EXPECT_FALSE(single()->isDocumentEdited());
    ASSERT_TRUE(blockFile());
    QCoreApplication::processEvents();
    DocumentsStorage::flushPendingWrites();
    EXPECT_TRUE(single()->isDocumentEdited());

    // Once the file can be written again, the next save lands.
    ASSERT_TRUE(restoreFile());
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    DocumentsStorage::flushPendingWrites();
    EXPECT_FALSE(single()->isDocumentEdited());
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Tent")));
}

TEST_F(SingleWindowJourneyTest, TypedEditsAreSavedAutomaticallyAndAFailureIsToldOncePerDelay)
{
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Tent"));
    // An edit is saved by the first tick after the delay has run out. The delay alone leaves the
    // file as it was; one more tick interval writes it.
    clock.advance(SingleWindowEditorDocument::AutoSaveDelay);
    DocumentsStorage::flushPendingWrites();
    EXPECT_FALSE(storedMap(tripPath).contains(QStringLiteral("Tent")));
    clock.advance(SingleWindowEditorDocument::AutoSaveTickInterval);
    DocumentsStorage::flushPendingWrites();
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Tent")));
    EXPECT_FALSE(single()->isDocumentEdited());

    // A file that cannot be written is reported, then tried again after the delay, not at
    // every tick.
    typeNewTopic(QStringLiteral("Stove"));
    ASSERT_TRUE(QFile::remove(tripPath) && QDir().mkdir(tripPath));
    // Counted from the edit, delay plus one tick brings alert 1. Three more ticks add none, as the
    // next try waits for a full delay after the failure. Another whole delay then brings alert 2.
    // The middle step holds only while three ticks are shorter than the delay.
    clock.advance(SingleWindowEditorDocument::AutoSaveDelay
                  + SingleWindowEditorDocument::AutoSaveTickInterval);
    EXPECT_EQ(alerts.requests.size(), 1);
    clock.advance(SingleWindowEditorDocument::AutoSaveTickInterval * 3);
    EXPECT_EQ(alerts.requests.size(), 1);
    clock.advance(SingleWindowEditorDocument::AutoSaveDelay);
    EXPECT_EQ(alerts.requests.size(), 2);
    EXPECT_TRUE(single()->isDocumentEdited());
    // The map is still changed, and TearDown quits with it. Removing the folder lets that quit
    // write to the path again.
    ASSERT_TRUE(QDir().rmdir(tripPath));
}

// Tells two cases apart by whether the edit was saved before the file moved. A saved map simply
// leaves the window and nothing appears at the old path; an unsaved one is written there again,
// because the moved file lacks the edit and would otherwise be the only version left.
TEST_F(SingleWindowJourneyTest, UnsavedEditsOfAFileMovedAwayAreWrittenWhereItWas)
{
    // The services object is shared by the whole process and has a clock of its own. Without the
    // manual clock, advancing by the change detection interval would not set off its check for
    // moved files.
    DocumentServices::instance().setClock(&clock);
    openFile(tripPath);
    const QString moved = folder.filePath(QStringLiteral("moved.ovmx"));

    // Saved edits go with the file; the map leaves the window at the next check.
    typeNewTopic(QStringLiteral("Tent"));
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    DocumentsStorage::flushPendingWrites();
    ASSERT_TRUE(QFile::rename(tripPath, moved));
    clock.advance(DocumentServices::ChangeDetectionInterval);
    EXPECT_EQ(single()->currentStorage(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(tripPath));
    EXPECT_TRUE(storedMap(moved).contains(QStringLiteral("Tent")));

    // Unsaved edits are not thrown away with the map: they land at the file's old place.
    ASSERT_TRUE(QFile::rename(moved, tripPath));
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Stove"));
    // The edit has not been saved at this point, and the file moves away from under it. The moved
    // file must stay without it, so the edit shows up only in the file written anew at the old
    // path.
    ASSERT_TRUE(QFile::rename(tripPath, moved));
    clock.advance(DocumentServices::ChangeDetectionInterval);
    EXPECT_EQ(single()->currentStorage(), nullptr);
    QCoreApplication::processEvents();
    DocumentsStorage::flushPendingWrites();
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Stove")));
    EXPECT_FALSE(storedMap(moved).contains(QStringLiteral("Stove")));
    EXPECT_TRUE(alerts.requests.isEmpty());
}

// Differs from a file moved away by another program: a deletion made in the application takes the
// unsaved edit with it. The event loop turn and the flush give a late commit its chance to bring
// the file back, which must not happen.
TEST_F(SingleWindowJourneyTest, AMapDeletedInTheApplicationStaysDeletedWithItsEdits)
{
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Tent"));
    DocumentServices::instance().deleteMindMap(single()->currentStorage()->id());
    EXPECT_EQ(single()->currentStorage(), nullptr);
    QCoreApplication::processEvents();
    DocumentsStorage::flushPendingWrites();
    EXPECT_FALSE(QFileInfo::exists(tripPath));
}

TEST_F(SingleWindowJourneyTest, ATopicTypedIntoAMapSavedBeforeIsCommittedAtQuit)
{
    // Once saved here, every topic of the map carries its identity: taking the undo snapshot
    // no longer creates one, so only the undo step itself tells that the map changed.
    openFile(tripPath);
    single()->mindMap()->setSelectedElement(single()->mindMap()->mainCentralTheme());
    typeNewTopic(QStringLiteral("Tent"));
    // No save and no flush comes first, so the termination itself has to write the topic.
    controller->applicationWillTerminate();
    // make_unique builds the new controller before the assignment drops the old one. Without this
    // reset two controllers would exist at the same time.
    controller.reset();
    ASSERT_TRUE(storedMap(tripPath).contains(QStringLiteral("Tent")));
    controller = std::make_unique<SingleWindowDocController>();
    controller->setClock(&clock);
    controller->setEditorClock(&clock);
    controller->applicationWillFinishLaunching();
    controller->postApplicationDidFinishLaunching();
    // No file is opened in this second run: the launch has to bring back the map of the last one.
    // It is now a map this application has written itself, which is the state the second half
    // needs.
    ASSERT_TRUE(single() && single()->currentStorage());

    typeNewTopic(QStringLiteral("Stove"));
    EXPECT_TRUE(single()->isDocumentEdited());
    controller->applicationWillTerminate();
    controller.reset();
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Stove")));
}

// Comparing the number of undo steps with the number at the save would be fooled here: saved after
// step 1, undone to 0, and the new topic makes it 1 again although the content differs. The map
// must count as changed at each of these points.
TEST_F(SingleWindowJourneyTest, AnEditAfterUndoingPastTheSaveIsNotTakenForTheSavedState)
{
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Tent"));
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    ASSERT_FALSE(single()->isDocumentEdited());
    single()->kdUndoManager()->undo();
    EXPECT_TRUE(single()->isDocumentEdited());
    // The saved state cannot be reached by redo any more: the map differs from its file.
    typeNewTopic(QStringLiteral("Stove"));
    EXPECT_TRUE(single()->isDocumentEdited());
    single()->kdUndoManager()->undo();
    EXPECT_TRUE(single()->isDocumentEdited());
    // Brings "Stove" back after the undo, so the quit has exactly one of the two topics to write.
    // "Tent" went with the first undo and must not return from the saved file.
    single()->kdUndoManager()->redo();
    controller->applicationWillTerminate();
    controller.reset();
    const QString stored = storedMap(tripPath);
    EXPECT_TRUE(stored.contains(QStringLiteral("Stove")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Tent")));
}

TEST_F(SingleWindowJourneyTest, NewSavesThePickedTemplateWhereTheUserSaysAndOpensIt)
{
    openFile(tripPath);
    const QString templateFile = folder.filePath(QStringLiteral("Week.ovmx"));
    {
        QFile file(templateFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        MindMap map(std::make_shared<CustomImageStore>());
        map.addMindMapNodeAsChild(nullptr, {})->setText(QStringLiteral("Week"), 1);
        // The node was added without a parent. The test later expects it as the main central theme
        // of the opened map, so the template must have its central themes worked out before it is
        // written.
        map.rethinkCentralThemes();
        file.write(OvmxMindMapWriter::writeMindMap(&map));
    }
    OVDocumentController::TemplateChoice choice;
    // The picker returns whatever the variable holds at the time, so one picker serves both
    // rounds: untouched it stands for a cancelled window, and filled in below it picks a template.
    // It refers to a local variable and is set through a static function, so it has to be cleared
    // before the test ends.
    OVDocumentController::setTemplatePicker([&choice] { return choice; });

    // Cancelled in the templates window: no save panel.
    controller->performAction(QStringLiteral("newDocument:"), nullptr);
    EXPECT_TRUE(panels.requests.isEmpty());

    choice = {true, templateFile, QStringLiteral("Week Plan")};
    const QString target = folder.filePath(QStringLiteral("My week.ovmx"));
    panels.answers = {{target}};
    controller->performAction(QStringLiteral("newDocument:"), nullptr);
    OVDocumentController::setTemplatePicker({});
    ASSERT_EQ(panels.requests.size(), 1);
    // The template's title only shapes the name the panel proposes. The path the user picks
    // decides where the map is saved, here "My week.ovmx" for the title "Week Plan".
    EXPECT_EQ(panels.requests.constFirst().fileName,
              SingleWindowDocController::newMapFileName(QStringLiteral("Week Plan")));
    ASSERT_TRUE(single() && single()->currentStorage());
    EXPECT_EQ(single()->currentStorage()->id(), target);
    EXPECT_EQ(single()->mindMap()->mainCentralTheme()->text(), QStringLiteral("Week"));
}

namespace {

// Takes the place of the real services and notes what it is asked to do without doing it. For a
// template it keeps the title and whether any data came along, not the data itself.
class RecordingDocumentServices : public EditorDocumentServices
{
public:
    bool addTemplate(const QByteArray &data, const QString &title) override
    {
        templates.append({title, !data.isEmpty()});
        return true;
    }
    void addToFavorites(const QString &path) override { favorites.append(path); }

    QList<std::pair<QString, bool>> templates;
    QStringList favorites;
};

} // namespace

TEST_F(SingleWindowJourneyTest, FavouritesAndTemplatesTakeTheMapsOwnFileNotItsWorkingCopy)
{
    RecordingDocumentServices services;
    // Declared after the services object, so it is destroyed first and the registration ends while
    // the object it points to still exists.
    ScopedServiceRegistration<EditorDocumentServices> registration(&services);
    openFile(tripPath);
    // The document reads its map from the unpacked working copy.
    ASSERT_NE(single()->fileURL(), tripPath);
    for (const char *selector : {"addToFavorites:", "addToTemplates:"})
        ASSERT_TRUE(
            single()->validateUserInterfaceItem(UIValidator(QLatin1String(selector), 0), nullptr))
            << selector;
    single()->performAction(QStringLiteral("addToFavorites:"), nullptr);
    single()->performAction(QStringLiteral("addToTemplates:"), nullptr);
    EXPECT_EQ(services.favorites, QStringList {tripPath});
    ASSERT_EQ(services.templates.size(), 1);
    // The title comes from the trip file's own name without its extension. Taken from the working
    // copy, both this and the favourite's path would point to a place the user never chose.
    EXPECT_EQ(services.templates.constFirst().first, QStringLiteral("trip"));
    EXPECT_TRUE(services.templates.constFirst().second);
}

TEST_F(SingleWindowJourneyTest, QuittingWritesTheEditOfAMapInAFolderOfTheSidebar)
{
    // The sidebar's folders write their maps on the next turn of the event loop, which does not
    // come once the application quits.
    const auto folderProvider = std::make_shared<DirectoryProvider>(
        folder.path(), QStringLiteral("0F1B7C9E-1111-4222-8333-944455556666"), &clock);
    // With this provider registered, a map in the folder belongs to it and not to the built-in
    // provider; the assertion on the provider below proves that the sidebar's way of writing is
    // the one being tested.
    MindMapProviders::instance().registerProvider(folderProvider);
    SingleWindowDocController::asyncOpenMindMap(tripPath);
    ASSERT_TRUE(single() && single()->currentStorage());
    ASSERT_EQ(single()->currentStorage()->provider(), folderProvider.get());
    typeNewTopic(QStringLiteral("Tent"));
    ASSERT_TRUE(single()->isDocumentEdited());
    // Nothing runs the event loop or flushes between the quit and the check, so a write left for
    // the next turn would not be seen on disk.
    controller->performAction(QStringLiteral("terminate:"), nullptr);
    controller->applicationWillTerminate();
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Tent")));
    // The open map belongs to the folder provider, so the controller goes before its provider is
    // unregistered.
    controller.reset();
    MindMapProviders::instance().unregisterProvider(folderProvider.get());
}

TEST_F(SingleWindowJourneyTest, EveryMapTheWindowShowsIsOfferedUnderOpenRecent)
{
    // The recent list lives in the shared user defaults, so entries from an earlier test could
    // otherwise get between the two expected ones.
    UserDefaults::standardUserDefaults().removeObjectForKey(
        MultiWindowDocController::RecentDocumentsKey);
    const QString copy = folder.filePath(QStringLiteral("copy.ovmx"));
    ASSERT_TRUE(QFile::copy(tripPath, copy));
    openFile(tripPath);
    openFile(copy);
    // The map opened last comes first. The menu below is expected in the same order.
    EXPECT_EQ(controller->recentDocumentPaths(), (QStringList {copy, tripPath}));
    // Named as the sidebar names them, without the extension.
    QMenu *recent = controller->menuHandler()->openRecentMenu();
    ASSERT_TRUE(recent);
    // Stands in for the user opening the menu, which gives it the chance to fill itself. At least
    // two actions are asked for and not exactly two, as the menu may hold more than the maps.
    Q_EMIT recent->aboutToShow();
    ASSERT_GE(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions().at(0)->text(), QStringLiteral("copy"));
    EXPECT_EQ(recent->actions().at(1)->text(), QFileInfo(tripPath).completeBaseName());
    controller->openRecentDocument(tripPath);
    EXPECT_EQ(single()->documentFilePath(), tripPath);
    controller->clearRecentDocuments();
    EXPECT_TRUE(controller->recentDocumentPaths().isEmpty());
}

// The rename has to reach three places together: the file on disk, the rows of the folder page and
// the storage of the open map. If the open map kept its old path, the folder's later report would
// look like a file moved away and take the map out of the window.
TEST_F(SingleWindowJourneyTest, TheOpenMapRenamedOnItsFolderPageKeepsOpenUnderItsNewName)
{
    auto *window = dynamic_cast<MainEditorWindowController *>(single()->window());
    ASSERT_TRUE(window && window->explorer());
    ExplorerViewController *sidebar = window->explorer();
    ASSERT_TRUE(QFile::copy(tripPath, folder.filePath(QStringLiteral("Other.ovmx"))));
    sidebar->addDirectoryProvider({QStringLiteral("Trips"), folder.path(), 0});
    const qsizetype entry
        = sidebar->indexOfProvider(sidebar->directoryProviders().constLast().get());
    ASSERT_GE(entry, 0);
    SingleWindowDocController::asyncOpenMindMap(tripPath);
    ASSERT_TRUE(single()->currentStorage());
    EXPECT_EQ(single()->currentStorage()->provider(),
              sidebar->directoryProviders().constLast().get());
    sidebar->selectEntry(entry);
    auto *page = dynamic_cast<DirectoryExplorer *>(sidebar->selectedEntry()->viewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->selectedMindMapItem());
    // Reads the rows anew on every call, so the same lambda shows the list before and after a
    // change.
    const auto names = [page] {
        QStringList result;
        for (const auto &item : page->adapter()->items())
            result.append(item->fileName());
        return result;
    };

    // Rename… on the page, the way the menu runs it.
    ScriptedModalDialogPresenter dialogs;
    // Runs in place of the user while rename() has its dialog open. The field starts without the
    // extension and the new name is typed without one; "Garden 2027" still has to end up as
    // "Garden 2027.ovmx".
    dialogs.scripts.append([](ModalDialog *dialog) {
        auto *names = static_cast<FileNameDialog *>(dialog);
        EXPECT_EQ(names->fileNameEdit()->text(), QStringLiteral("trip"));
        names->fileNameEdit()->setText(QStringLiteral("Garden 2027"));
        names->okButtonClicked();
    });
    page->rename();
    const QString renamed
        = QFileInfo(folder.filePath(QStringLiteral("Garden 2027.ovmx"))).absoluteFilePath();
    // Checked before the event loop runs, so the page must have updated its rows itself and not
    // waited for the folder to report the change.
    EXPECT_EQ(names(), (QStringList {"Garden 2027.ovmx", "Other.ovmx"}));
    ASSERT_TRUE(single()->currentStorage());
    EXPECT_EQ(single()->currentStorage()->id(), renamed);
    // The folder's own report, whenever it comes, changes nothing more.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    clock.advance(DirectoryProvider::ChangeDelay);
    EXPECT_EQ(names(), (QStringList {"Garden 2027.ovmx", "Other.ovmx"}));

    // A row whose file went behind the page's back: listed again, and the open map stays open.
    ASSERT_TRUE(QFile::rename(folder.filePath(QStringLiteral("Other.ovmx")),
                              folder.filePath(QStringLiteral("Other 2.ovmx"))));
    const QModelIndex stale
        = page->adapter()->index(int(names().indexOf(QStringLiteral("Other.ovmx"))));
    ASSERT_TRUE(stale.isValid());
    page->tableView()->setCurrentIndex(stale);
    QCoreApplication::processEvents();
    // The condition turns a map that left the window into a plain failed comparison, where a null
    // storage would crash the test.
    EXPECT_EQ(single()->currentStorage() ? single()->currentStorage()->id() : QString(), renamed);
    EXPECT_EQ(names(), (QStringList {"Garden 2027.ovmx", "Other 2.ovmx"}));
    EXPECT_TRUE(alerts.requests.isEmpty());
    EXPECT_GT(single()->mindMap()->nodes().size(), 1);
}

// The map is open, edited and selected on its folder page when it is deleted. Three things could
// write it again afterwards: the folder's report, a pending save and the quit. Each gets its turn
// before the file is looked for.
TEST_F(SingleWindowJourneyTest, DeletingTheOpenEditedMapOnItsFolderPageRemovesItForGood)
{
    auto *window = dynamic_cast<MainEditorWindowController *>(single()->window());
    ASSERT_TRUE(window && window->explorer());
    ExplorerViewController *sidebar = window->explorer();
    sidebar->addDirectoryProvider({QStringLiteral("Trips"), folder.path(), 0});
    sidebar->selectEntry(sidebar->indexOfProvider(sidebar->directoryProviders().constLast().get()));
    SingleWindowDocController::asyncOpenMindMap(tripPath);
    ASSERT_TRUE(single()->currentStorage());
    auto *page = dynamic_cast<DirectoryExplorer *>(sidebar->selectedEntry()->viewController());
    ASSERT_TRUE(page && page->selectedMindMapItem());
    typeNewTopic(QStringLiteral("Tent"));
    ASSERT_TRUE(single()->isDocumentEdited());

    // Button 0 confirms the deletion. It is the only question allowed: the unsaved edit must bring
    // up no second one, neither now nor at the quit.
    alerts.answers = {AlertAnswer {0}};
    page->deleteItem();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(single()->currentStorage(), nullptr);
    // Neither the folder's report nor a later save or quit brings the file back.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    clock.advance(DirectoryProvider::ChangeDelay);
    controller->applicationWillTerminate();
    EXPECT_FALSE(QFileInfo::exists(tripPath));
    EXPECT_EQ(alerts.requests.size(), 1);
}

// Goes through both causes with one window, so every round first sets back what the last one left:
// the alerts, the copy saved elsewhere and the trip map, which is gone once the folder has been
// removed.
TEST_F(SingleWindowJourneyTest, AQuitWhoseMapCannotBeWrittenStopsSaysWhyAndKeepsTheEdit)
{
    const QList<UnwritableCause> causes = unwritableCauses();
    for (const auto &cause : causes) {
        SCOPED_TRACE(cause.name);
        alerts.requests.clear();
        const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.ovmx"));
        QFile::remove(elsewhere);
        restoreTrip();
        openFile(tripPath);
        typeNewTopic(QStringLiteral("Tent"));
        cause.block();

        // Cancel: the quit stops, the window keeps the edit and a recovery copy holds it too.
        alerts.answers = {AlertAnswer {1}};
        EXPECT_FALSE(controller->applicationShouldTerminate());
        ASSERT_EQ(alerts.requests.size(), 1);
        // Refers into the list of requests, so it may be read only until the next alert is added
        // to that list.
        const AlertRequest &asked = alerts.requests.constFirst();
        EXPECT_TRUE(asked.messageText.contains(QStringLiteral("trip.ovmx")));
        EXPECT_TRUE(asked.informativeText.contains(QLatin1String(cause.cause)))
            << asked.informativeText.toStdString();
        EXPECT_EQ(asked.buttons,
                  (QStringList {QStringLiteral("Save Elsewhere…"), QStringLiteral("Cancel"),
                                QStringLiteral("Quit and Lose Changes")}));
        EXPECT_TRUE(single()->isDocumentEdited());
        ASSERT_TRUE(single()->currentStorage());
        // The file is still blocked here. With a write limit of 0 the recovery copy has to exist
        // all the same, so it must not depend on the write that just failed.
        const QString recovery = recoveryCopyOf(QStringLiteral("trip"));
        EXPECT_TRUE(storedMap(recovery).contains(QStringLiteral("Tent")));

        // Closing the window asks the same; a cancelled panel asks again; the copy saved
        // elsewhere (where there is room) is the map from then on.
        alerts.answers = {AlertAnswer {0}, AlertAnswer {0}};
        alerts.scripts = {[&cause](const AlertRequest &) {
            cause.unblock();
        }};
        panels.answers = {{}, {elsewhere}};
        EXPECT_TRUE(single()->shouldCloseWindow());
        EXPECT_EQ(alerts.requests.size(), 3);
        EXPECT_TRUE(storedMap(elsewhere).contains(QStringLiteral("Tent")));
        EXPECT_FALSE(QFileInfo::exists(recovery));
        ASSERT_TRUE(single()->currentStorage());
        EXPECT_EQ(single()->documentFilePath(), elsewhere);
        EXPECT_FALSE(single()->isDocumentEdited());
        // The edit now belongs to the other file alone. Saving elsewhere must not write to the old
        // path as well, although that path is free again.
        EXPECT_FALSE(storedMap(tripPath).contains(QStringLiteral("Tent")));
    }

    // Quit and Lose Changes quits without the edit.
    restoreTrip();
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Stove"));
    SafeFileWriter::setWriteLimitForTesting(0);
    alerts.requests.clear();
    alerts.answers = {AlertAnswer {2}};
    EXPECT_TRUE(controller->applicationShouldTerminate());
    // Lifted before the termination, so that the edit stays out of the file because the user gave
    // it up and not because the disk is full.
    SafeFileWriter::setWriteLimitForTesting(-1);
    EXPECT_EQ(alerts.requests.size(), 1);
    controller->applicationWillTerminate();
    EXPECT_FALSE(storedMap(tripPath).contains(QStringLiteral("Stove")));
    EXPECT_TRUE(single() == nullptr || !single()->isDocumentEdited());
}

// A termination signal (logout) asks nothing: a map that can be written is saved in place; one
// that cannot, or whose file another program replaced, keeps its edit in a recovery copy left
// for the next launch.
TEST_F(SingleWindowJourneyTest, ATerminationSignalEndsTheRunWithoutAQuestionKeepingTheEdit)
{
    // Each case says how the file is blocked, how that is undone, and whether the edit belongs in
    // the file or in a recovery copy afterwards.
    const struct
    {
        const char *name;
        std::function<void()> block;
        std::function<void()> unblock;
        bool writable;
    } cases[] = {
        {"writable", [] {}, [] {}, true},
        {"full disk", [] { SafeFileWriter::setWriteLimitForTesting(0); },
         [] { SafeFileWriter::setWriteLimitForTesting(-1); }, false},
        {"file taken by a folder",
         [this] { ASSERT_TRUE(QFile::remove(tripPath) && QDir().mkdir(tripPath)); },
         [this] { ASSERT_TRUE(QDir().rmdir(tripPath)); }, false},
        // Their newer file is not replaced without the user's word.
        {"file replaced by another program",
         [this] {
             const QString theirs = folder.filePath(QStringLiteral("theirs.tmp"));
             ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("extensions/trip.ovmx")), theirs));
             QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner);
             QFile file(theirs);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Dated five seconds ahead, so the replacement differs from the file the map was
             // opened from even when both were made within the same moment.
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                          QFileDevice::FileModificationTime));
             file.close();
             ASSERT_TRUE(QFile::remove(tripPath) && QFile::rename(theirs, tripPath));
         },
         [] {}, false},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // The trip map as the fixture has it, for the launch to reopen.
        QFile::remove(tripPath);
        restoreTrip();
        // The first round uses the controller from SetUp; later ones find it null, as each round
        // ends its run, and launch a new one.
        if (!controller) {
            controller = std::make_unique<SingleWindowDocController>();
            controller->setClock(&clock);
            controller->setEditorClock(&clock);
            controller->applicationWillFinishLaunching();
            controller->postApplicationDidFinishLaunching();
        }
        openFile(tripPath);
        typeNewTopic(QStringLiteral("Tent"));
        entry.block();
        alerts.requests.clear();
        {
            TerminationSignals terminationSignals;
            ASSERT_TRUE(terminationSignals.isInstalled());
            // The controller is the context of the connection, so the lambda is dropped with it
            // and cannot be called on a controller that is gone.
            QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested,
                             controller.get(), [this] { controller->terminateWithoutQuestions(); });
            // The end comes in the event loop, as in the running application.
            QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
            // Turns a signal that never arrives into a failure instead of a hang: after five
            // seconds the loop ends with 1, while the expected end through
            // terminateWithoutQuestions gives 0.
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
            limit.start(5000);
            EXPECT_EQ(QCoreApplication::exec(), 0);
        }
        // The normal end that follows asks nothing either.
        controller->applicationWillTerminate();
        controller.reset();
        entry.unblock();
        EXPECT_TRUE(alerts.requests.isEmpty());
        const QString recovery = recoveryCopyOf(QStringLiteral("trip"));
        if (entry.writable) {
            EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Tent")));
            // A map written in place must leave no recovery copy, or the next launch would find
            // one for an edit that was never lost.
            EXPECT_TRUE(recovery.isEmpty());
        } else {
            EXPECT_TRUE(storedMap(recovery).contains(QStringLiteral("Tent")));
            // Removed by hand, as the next round launches again and looks up a recovery copy under
            // the same name.
            QFile::remove(recovery);
            EXPECT_FALSE(storedMap(tripPath).contains(QStringLiteral("Tent")));
        }
    }
}

TEST_F(SingleWindowJourneyTest, AFailedSavesBannerNamesTheCauseAndStaysUntilTheMapIsSaved)
{
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Tent"));
    SafeFileWriter::setWriteLimitForTesting(0);
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    // The write is deferred, so the flush has to come while the limit still holds. Lifted earlier,
    // the limit would no longer stop the save and there would be no banner.
    DocumentsStorage::flushPendingWrites();
    SafeFileWriter::setWriteLimitForTesting(-1);
    EXPECT_TRUE(single()->isDocumentEdited());
    NotificationViewController *banner = NotificationViewController::forWindow(single()->window());
    ASSERT_TRUE(banner->isShowing());
    EXPECT_TRUE(banner->detailsText()->text().contains(QStringLiteral("No space left on device")));
    // The banner must not go away just because time passes; only the save that works takes it
    // down.
    clock.advance(120);
    EXPECT_TRUE(banner->isShowing());

    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    DocumentsStorage::flushPendingWrites();
    EXPECT_FALSE(banner->isShowing());
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Tent")));
}

TEST_F(SingleWindowJourneyTest, AFileAnotherProgramReplacedIsOverwrittenOnlyWhenTheUserSaysSo)
{
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Tent"));
    // Another program writes its own map and renames it over ours.
    const auto replaceFile = [this](int seconds) {
        const QString theirs = folder.filePath(QStringLiteral("theirs.tmp"));
        ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("extensions/trip.ovmx")), theirs));
        QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner);
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                                     QFileDevice::FileModificationTime));
        file.close();
        ASSERT_TRUE(QFile::remove(tripPath) && QFile::rename(theirs, tripPath));
    };
    replaceFile(5);

    // Cancel keeps their file and our edit; the autosave never replaces it and asks nothing.
    alerts.answers = {AlertAnswer {1}};
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    DocumentsStorage::flushPendingWrites();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.constFirst().messageText,
              QStringLiteral("“trip.ovmx” was changed by another program."));
    EXPECT_EQ(
        alerts.requests.constFirst().buttons,
        (QStringList {QStringLiteral("Save Anyway"), QStringLiteral("Cancel"),
                      QStringLiteral("Save Elsewhere…"), QStringLiteral("Use Their Version")}));
    // Button 1 is Cancel, so confirming the alert without reading it replaces nothing.
    EXPECT_EQ(alerts.requests.constFirst().defaultButton, 1);
    EXPECT_TRUE(single()->isDocumentEdited());
    // Long enough for the autosave to try, since the edit is still unsaved. The count stays at 1,
    // so the file is passed over without another question.
    clock.advance(SingleWindowEditorDocument::AutoSaveDelay
                  + SingleWindowEditorDocument::AutoSaveTickInterval);
    DocumentsStorage::flushPendingWrites();
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_FALSE(storedMap(tripPath).contains(QStringLiteral("Tent")));

    // Save Anyway writes ours; after that our own writes ask nothing.
    alerts.answers = {AlertAnswer {0}};
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    // From this write on, the file's new date counts as the map's own. Otherwise the save of
    // "Stove" would find a changed file again and bring up a third alert.
    DocumentsStorage::flushPendingWrites();
    EXPECT_EQ(alerts.requests.size(), 2);
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Tent")));
    typeNewTopic(QStringLiteral("Stove"));
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    DocumentsStorage::flushPendingWrites();
    EXPECT_EQ(alerts.requests.size(), 2);
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Stove")));

    // A quit finds the replaced file too: Cancel there keeps the window open.
    typeNewTopic(QStringLiteral("Map"));
    // Ten seconds instead of five, so that this replacement also differs in date from the first
    // one.
    replaceFile(10);
    alerts.answers = {AlertAnswer {1}};
    EXPECT_FALSE(controller->applicationShouldTerminate());
    EXPECT_EQ(alerts.requests.size(), 3);
    EXPECT_TRUE(single()->isDocumentEdited());
}

TEST_F(SingleWindowJourneyTest, AnOutsideChangeKeepsTheEditsUntilTheUserSaysWhichVersionStays)
{
    // Keeps the other program's version as bytes, so the later checks can prove that its file was
    // not touched at all, which a search for the topic could not.
    const QByteArray theirs = [] {
        QFile file(fixturePath(QStringLiteral("extensions/trip.ovmx")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const auto replaceFile = [&] {
        const QString temporary = folder.filePath(QStringLiteral("theirs.tmp"));
        QFile file(temporary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(theirs) == theirs.size());
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                     QFileDevice::FileModificationTime));
        file.close();
        ASSERT_TRUE(QFile::remove(tripPath) && QFile::rename(temporary, tripPath));
    };
    const auto fileBytes = [this] {
        QFile file(tripPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Asks the storage for its check directly instead of waiting for it. The cast is needed
    // because the check belongs to DocumentsStorage, not to the type currentStorage() returns.
    const auto noticeChange = [this] {
        auto *storage = dynamic_cast<DocumentsStorage *>(single()->currentStorage());
        ASSERT_TRUE(storage);
        storage->detectExternalChanges();
    };
    const QString elsewhere = folder.filePath(QStringLiteral("mine.ovmx"));
    // 2: Save Elsewhere…, 3: Use Their Version.
    for (const qsizetype answer : {2, 3}) {
        SCOPED_TRACE(answer);
        openFile(tripPath);
        typeNewTopic(QStringLiteral("Tent"));
        replaceFile();
        alerts.requests.clear();

        // The window comes back: the edit stays, in the window and in a recovery copy, and the
        // banner says so.
        noticeChange();
        // A second look at the same change must leave everything as it was: one banner, the edit
        // in the window and its recovery copy.
        noticeChange();
        EXPECT_TRUE(single()->isDocumentEdited());
        EXPECT_TRUE(showsTopic(QStringLiteral("Tent")));
        NotificationViewController *banner
            = NotificationViewController::forWindow(single()->window());
        EXPECT_TRUE(banner->isShowing());
        EXPECT_TRUE(banner->captionText()->text().contains(QStringLiteral("another program")));
        EXPECT_TRUE(storedMap(recoveryCopyOf(QStringLiteral("trip"))).contains(QStringLiteral("Tent")));

        // The autosave writes nothing and asks nothing.
        clock.advance(SingleWindowEditorDocument::AutoSaveDelay
                      + SingleWindowEditorDocument::AutoSaveTickInterval);
        DocumentsStorage::flushPendingWrites();
        EXPECT_TRUE(alerts.requests.isEmpty());
        EXPECT_EQ(fileBytes(), theirs);

        // Save asks; Cancel keeps both versions.
        alerts.answers = {AlertAnswer {1}, AlertAnswer {answer}};
        panels.answers = {{elsewhere}};
        single()->performAction(QStringLiteral("saveDocument:"), nullptr);
        DocumentsStorage::flushPendingWrites();
        EXPECT_TRUE(single()->isDocumentEdited());
        EXPECT_EQ(fileBytes(), theirs);
        single()->performAction(QStringLiteral("saveDocument:"), nullptr);
        DocumentsStorage::flushPendingWrites();
        QCoreApplication::processEvents();
        ASSERT_EQ(alerts.requests.size(), 2);
        // Their file stays as they left it either way.
        EXPECT_EQ(fileBytes(), theirs);
        EXPECT_FALSE(single()->isShowingOutsideChangeBanner());
        EXPECT_TRUE(recoveryCopyOf(QStringLiteral("trip")).isEmpty());
        if (answer == 2) {
            // Mine went elsewhere, and the window goes on with it.
            EXPECT_TRUE(storedMap(elsewhere).contains(QStringLiteral("Tent")));
            EXPECT_EQ(single()->documentFilePath(), elsewhere);
            EXPECT_TRUE(showsTopic(QStringLiteral("Tent")));
        } else {
            // Theirs shows, without the edit.
            EXPECT_EQ(single()->documentFilePath(), tripPath);
            EXPECT_FALSE(single()->isDocumentEdited());
            EXPECT_FALSE(showsTopic(QStringLiteral("Tent")));
        }
        EXPECT_FALSE(single()->isDocumentEdited());
    }
}

TEST_F(SingleWindowJourneyTest, AHandedOverFileThatCannotBeAMapIsRefusedWithoutReadingIt)
{
    openFile(tripPath);
    // Reads how many bytes the process has taken in through read calls so far. The line has the
    // form "rchar: 123"; six characters are cut off and the rest is trimmed to 123. Without the
    // file or the line the result is -1, and the test is skipped.
    const auto bytesRead = [] {
        QFile io(QStringLiteral("/proc/self/io"));
        if (!io.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray &line : io.readAll().split('\n'))
            if (line.startsWith("rchar:"))
                return line.mid(6).trimmed().toLongLong();
        return qint64(-1);
    };
    if (bytesRead() < 0)
        GTEST_SKIP() << "/proc/self/io cannot be read here";
    // 64 MiB, of which a sixteenth, 4 MiB, may be read while the file is refused. That leaves room
    // for whatever else the process reads meanwhile, but not for loading the file.
    constexpr qint64 size = qint64(64) * 1024 * 1024;
    for (const char *name : {"big.ovmx", "big.mm"}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(QLatin1String(name));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.write(QByteArray(4096, '\x7f')) == 4096);
            // Only 4096 bytes are written; the resize stretches the file to its full size without
            // the test having to write the rest.
            ASSERT_TRUE(file.resize(size));
        }
        alerts.requests.clear();
        const qint64 before = bytesRead();
        controller->openLaunchArguments({path});
        EXPECT_LT(bytesRead() - before, size / 16);
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_TRUE(
            alerts.requests.first().messageText.contains(QStringLiteral("could not be opened")))
            << alerts.requests.first().messageText.toStdString();
        // The open map stays.
        EXPECT_EQ(single()->documentFilePath(), tripPath);
        QFile::remove(path);
    }
}

TEST_F(SingleWindowJourneyTest, AQuitAlsoStopsForAnUnwritableMapInAFolderOfTheSidebar)
{
    const auto folderProvider = std::make_shared<DirectoryProvider>(
        folder.path(), QStringLiteral("0F1B7C9E-1111-4222-8333-944455556666"), &clock);
    MindMapProviders::instance().registerProvider(folderProvider);
    SingleWindowDocController::asyncOpenMindMap(tripPath);
    ASSERT_TRUE(single() && single()->currentStorage());
    ASSERT_EQ(single()->currentStorage()->provider(), folderProvider.get());
    typeNewTopic(QStringLiteral("Tent"));

    // The limit is in force just for the first quit. It is lifted before the second, which must
    // then write the map without asking, so the count of alerts stays at 1.
    SafeFileWriter::setWriteLimitForTesting(0);
    alerts.answers = {AlertAnswer {1}};
    EXPECT_FALSE(controller->applicationShouldTerminate());
    SafeFileWriter::setWriteLimitForTesting(-1);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.constFirst().informativeText.contains(
        QStringLiteral("No space left on device")));
    EXPECT_TRUE(single()->isDocumentEdited());

    // Once there is room, the quit writes the map and asks nothing.
    EXPECT_TRUE(controller->applicationShouldTerminate());
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Tent")));
    controller->applicationWillTerminate();
    controller.reset();
    MindMapProviders::instance().unregisterProvider(folderProvider.get());
}

// Tries every listed way of leaving the map against both causes, ten rounds in one window. In each
// the way is taken twice: Cancel must leave everything as it was, and Discard Changes must let the
// other map in.
TEST_F(SingleWindowJourneyTest, AMapThatCannotBeWrittenStaysInTheWindowWhenAnotherWouldTakeItsPlace)
{
    const QString other = folder.filePath(QStringLiteral("other.ovmx"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("extensions/trip.ovmx")), other));
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
    const struct
    {
        const char *name;
        std::function<void()> leave;
    } ways[] = {
        {"File > Open",
         [&] {
             controller->openDocumentWithContentsOfURL(other, true, {});
         }},
        {"a link, the recent maps or the sidebar",
         [&] {
             SingleWindowDocController::asyncOpenMindMap(other);
         }},
        {"Back",
         [&] {
             single()->performAction(QStringLiteral("navigateBackward:"), nullptr);
         }},
        {"Close",
         [&] {
             single()->performAction(QStringLiteral("closeDocument:"), nullptr);
         }},
        {"New",
         [&] {
             // The panel gets its answer each time the way is taken. After Cancel no new map may
             // exist at that path, so the old map has to be settled before the new one is created.
             panels.answers = {{folder.filePath(QStringLiteral("new.ovmx"))}};
             controller->performAction(QStringLiteral("newDocument:"), nullptr);
         }},
    };
    const QList<UnwritableCause> causes = unwritableCauses();
    const QString newMap = folder.filePath(QStringLiteral("new.ovmx"));
    for (const auto &way : ways) {
        for (const auto &cause : causes) {
            SCOPED_TRACE(std::string(way.name) + ", " + cause.name);
            restoreTrip();
            // Back leads to the other map.
            openFile(other);
            openFile(tripPath);
            // A round with New that discards the changes leaves this file behind, and the check
            // after the next Cancel would find it.
            QFile::remove(newMap);
            typeNewTopic(QStringLiteral("Tent"));
            cause.block();
            alerts.requests.clear();

            // Cancel: the map stays with its edit, and a recovery copy holds it too.
            alerts.answers = {AlertAnswer {1}};
            way.leave();
            ASSERT_EQ(alerts.requests.size(), 1);
            const AlertRequest &asked = alerts.requests.constFirst();
            EXPECT_TRUE(asked.messageText.contains(QStringLiteral("trip.ovmx")));
            EXPECT_TRUE(asked.informativeText.contains(QLatin1String(cause.cause)))
                << asked.informativeText.toStdString();
            EXPECT_EQ(asked.buttons,
                      (QStringList {QStringLiteral("Save Elsewhere…"), QStringLiteral("Cancel"),
                                    QStringLiteral("Discard Changes")}));
            ASSERT_TRUE(single()->currentStorage());
            EXPECT_EQ(single()->documentFilePath(), tripPath);
            EXPECT_TRUE(single()->isDocumentEdited());
            EXPECT_TRUE(showsTopic(QStringLiteral("Tent")));
            const QString recovery = recoveryCopyOf(QStringLiteral("trip"));
            EXPECT_TRUE(storedMap(recovery).contains(QStringLiteral("Tent")));
            EXPECT_FALSE(QFileInfo::exists(newMap));

            // Discard Changes: the other map takes the place, without the edit anywhere.
            alerts.answers = {AlertAnswer {2}};
            // The obstacle goes while the alert is up. The edit could be written from then on, so
            // its absence later shows that it was really discarded.
            alerts.scripts = {[&cause](const AlertRequest &) {
                cause.unblock();
            }};
            way.leave();
            EXPECT_EQ(alerts.requests.size(), 2);
            EXPECT_NE(single()->documentFilePath(), tripPath);
            EXPECT_FALSE(QFileInfo::exists(recovery));
            // After the folder has been removed there is no trip map. Putting the original back
            // before the pending writes run gives the check below a real map to read.
            restoreTrip();
            QCoreApplication::processEvents();
            DocumentsStorage::flushPendingWrites();
            EXPECT_FALSE(storedMap(tripPath).contains(QStringLiteral("Tent")));
        }
    }

    // Save Elsewhere: the edit is in the copy, the other map shows and the copy is offered
    // among the recent maps.
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.ovmx"));
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Stove"));
    SafeFileWriter::setWriteLimitForTesting(0);
    alerts.requests.clear();
    alerts.answers = {AlertAnswer {0}};
    alerts.scripts = {[](const AlertRequest &) {
        // Saving elsewhere is under the same write limit, so there must be room again before the
        // panel's path is written.
        SafeFileWriter::setWriteLimitForTesting(-1);
    }};
    panels.answers = {{elsewhere}};
    SingleWindowDocController::asyncOpenMindMap(other);
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(storedMap(elsewhere).contains(QStringLiteral("Stove")));
    EXPECT_EQ(single()->documentFilePath(), other);
    EXPECT_TRUE(controller->recentDocumentPaths().contains(elsewhere));
}

TEST_F(SingleWindowJourneyTest, KeepingAnotherProgramsFileKeepsTheOpenMapInsteadOfSwitching)
{
    const QString other = folder.filePath(QStringLiteral("other.ovmx"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("extensions/trip.ovmx")), other));
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
    openFile(tripPath);
    typeNewTopic(QStringLiteral("Tent"));
    // Another program's version, of a later date.
    QFile file(tripPath);
    // Only the date changes; the content is still the one the map was opened from. A later date
    // alone has to be enough for the file to count as another program's.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();

    alerts.answers = {AlertAnswer {1}};
    SingleWindowDocController::asyncOpenMindMap(other);
    ASSERT_EQ(alerts.requests.size(), 1);
    // Compares the first two buttons only, the ones whose indexes the answers 1 and 0 in this test
    // rely on.
    EXPECT_EQ(alerts.requests.constFirst().buttons.mid(0, 2),
              (QStringList {QStringLiteral("Save Anyway"), QStringLiteral("Cancel")}));
    EXPECT_EQ(single()->documentFilePath(), tripPath);
    EXPECT_TRUE(single()->isDocumentEdited());
    EXPECT_TRUE(showsTopic(QStringLiteral("Tent")));

    // Save Anyway writes the edit and the other map opens.
    alerts.answers = {AlertAnswer {0}};
    SingleWindowDocController::asyncOpenMindMap(other);
    EXPECT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(single()->documentFilePath(), other);
    // Read without a flush: by the time the other map shows, the edit of the one that left has to
    // be on disk.
    EXPECT_TRUE(storedMap(tripPath).contains(QStringLiteral("Tent")));
}
