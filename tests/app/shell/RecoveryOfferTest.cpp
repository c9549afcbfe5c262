#include "MultiWindowFixture.h"
#include "TestSupport.h"
#include "TripMapFixture.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2EditorDocument.h"
#include "app/shell/SingleWindowDocController.h"
#include "app/shell/SingleWindowEditorDocument.h"
#include "app/shell/TerminationSignals.h"
#include "app/storage/DocumentsStorage.h"
#include "app/storage/RecoveryFiles.h"
#include "app/storage/SafeFileWriter.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <QTimer>

// Edits that could not be saved are kept in the recovery folder the moment a save fails or a
// question about the file waits, and every later launch, in either window style, offers what an
// ended run left there until the user chooses what becomes of it.

namespace {

const QString Edited = QStringLiteral("Packing list edited");

// The map document of a native file, as text; empty when it is no readable container.
QString mapText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto archive = OvmxArchiveReader::createWithData(file.readAll());
    return archive ? QString::fromUtf8(archive->extractMindMapDocument()) : QString();
}

QStringList recoveryCopies()
{
    const QDir folder(RecoveryFiles::directory());
    QStringList paths;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

// The copy in the recovery folder whose map holds the text; empty without one.
QString copyHolding(const QString &text)
{
    for (const QString &path : recoveryCopies()) {
        if (mapText(path).contains(text))
            return path;
    }
    return {};
}

// Whether the condition comes true within a few seconds while events are handled: the copy of
// the edits is packed on a worker and taken on the window's thread.
bool eventually(const std::function<bool()> &condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// What a crash leaves of the copies this run holds: the same files, owned by nobody. The run's
// own copies go when it ends normally; these stay.
QStringList leaveCopiesAsACrashWould()
{
    QStringList left;
    const QDir folder(RecoveryFiles::directory());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString path = folder.filePath(name);
        const QString base = QFileInfo(path).completeBaseName();
        left.append(RecoveryFiles::directory() + u'/' + base.left(base.indexOf(u'~'))
                    + QStringLiteral("~crash%1.ovmx").arg(left.size()));
        if (!QFile::copy(path, left.constLast()))
            return {};
    }
    return left;
}

// Sends the signal to this process while an alert waits for its answer in a loop of its own,
// as a message box does; answers as the box does once the loop is ended under it. Notes the
// copy that holds the edit while the alert waits.
std::function<void(const AlertRequest &)> signalWhileAsking(int signalNumber, QString *kept)
{
    return [signalNumber, kept](const AlertRequest &) {
        *kept = copyHolding(Edited);
        ::kill(::getpid(), signalNumber);
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
        limit.start(5000);
        EXPECT_EQ(loop.exec(), 0);
    };
}

// Runs the event loop with the termination signals turned into the controller's end, as the
// application does; `start` runs first in the loop. False when the run did not end in time.
bool runUntilTerminated(OVDocumentController *controller, const std::function<void()> &start)
{
    TerminationSignals signals;
    if (!signals.isInstalled())
        return false;
    QObject::connect(&signals, &TerminationSignals::terminationRequested, controller,
                     [controller] { controller->terminateWithoutQuestions(); });
    QTimer::singleShot(0, start);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limit.start(5000);
    return QCoreApplication::exec() == 0;
}

// Another program writes its own version of the map and renames it over the file.
void replaceByAnotherProgram(const QString &path)
{
    const QString theirs = path + QStringLiteral(".theirs");
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("extensions/trip.ovmx")), theirs));
    QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner);
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(QFile::remove(path) && QFile::rename(theirs, path));
}

class MultiWindowRecoveryTest : public MultiWindowFixture
{
protected:
    void SetUp() override
    {
        MultiWindowFixture::SetUp();
        // The welcome map lives in the recovery folder too: it is kept out of the way.
        UserDefaults::standardUserDefaults().setBool(true,
                                                     MultiWindowDocController::WelcomeCreatedKey);
    }

    void relaunch()
    {
        if (controller)
            controller->applicationWillTerminate();
        controller.reset();
        controller = std::make_unique<MultiWindowDocController>();
        controller->setClock(&clock);
        controller->setEditorClock(&clock);
        controller->applicationWillFinishLaunching();
        controller->applicationDidFinishLaunching();
    }

    // The trip map opened from a folder of its own, its first topic typed into.
    OV2EditorDocument *openEdited(const QString &name)
    {
        const QString path = copyTripWithIdentities(name);
        OV2EditorDocument *document = path.isEmpty() ? nullptr : open(path);
        if (!document
            || !typeIntoTopic(document,
                              document->mindMap()->mainCentralTheme()->children().value(0),
                              QStringLiteral(" edited")))
            return nullptr;
        document->commitModelessEditors();
        return document;
    }

    QList<OV2EditorDocument *> editorDocuments() const
    {
        QList<OV2EditorDocument *> documents;
        for (const auto &document : controller->documents())
            if (auto *editor = dynamic_cast<OV2EditorDocument *>(document.get()))
                documents.append(editor);
        return documents;
    }

    void closeAll()
    {
        for (OV2EditorDocument *document : editorDocuments()) {
            document->updateChangeCount(ChangeCleared);
            document->close();
        }
        for (int turn = 0; turn < 100 && !controller->documents().isEmpty(); ++turn)
            QCoreApplication::processEvents();
    }

    // The start panel a launch without maps shows closes at once.
    ScriptedModalDialogPresenter dialogs;
};

class SingleWindowRecoveryTest : public TripMapFixture
{
protected:
    void SetUp() override
    {
        TripMapFixture::SetUp();
        if (!HasFatalFailure())
            relaunch();
    }

    void TearDown() override
    {
        if (controller)
            controller->applicationWillTerminate();
        controller.reset();
        TripMapFixture::TearDown();
    }

    void relaunch()
    {
        if (controller)
            controller->applicationWillTerminate();
        controller.reset();
        controller = std::make_unique<SingleWindowDocController>();
        controller->setClock(&clock);
        controller->setEditorClock(&clock);
        controller->applicationWillFinishLaunching();
        controller->postApplicationDidFinishLaunching();
    }

    SingleWindowEditorDocument *single() const { return controller->singletonDocument(); }

    // Opens the trip map and adds a topic with Tab and typing, as a user does.
    void openTripAndType(const QString &text)
    {
        controller->openDocumentWithContentsOfURL(tripPath, true, {});
        ASSERT_TRUE(single() && single()->currentStorage());
        typeNewTopic(text);
    }

    // Adds a child of the central theme with Tab and types its text.
    void typeNewTopic(const QString &text)
    {
        MindMap *map = single()->mindMap();
        map->setSelectedElement(map->mainCentralTheme());
        auto *editor = dynamic_cast<MindMapEditor *>(single()->mindMapEditor());
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        ASSERT_TRUE(editor->isInplaceEditing());
        QTest::keyClicks(editor->editingView()->textView(), text);
        single()->commitModelessEditors();
    }

    ManualClock clock;
    ScriptedAlertPresenter alerts;
    ScriptedFilePanelPresenter panels;
    std::unique_ptr<SingleWindowDocController> controller;
};

} // namespace

// Whichever way a save fails (Save, Quit, closing the window, the save in place), the edit is in
// a recovery copy by the time the alert says why; a save that works takes the copy away again.
TEST_F(MultiWindowRecoveryTest, AFailedSaveKeepsTheEditInACopyBeforeTheAlertShows)
{
    controller->applicationDidFinishLaunching();
    const struct
    {
        const char *name;
        std::function<void(OV2EditorDocument *)> save;
    } routes[] = {
        {"save",
         [](OV2EditorDocument *d) {
             d->performAction(QStringLiteral("saveDocument:"), nullptr);
         }},
        {"quit",
         [this](OV2EditorDocument *) {
             EXPECT_FALSE(controller->applicationShouldTerminate());
         }},
        {"close",
         [](OV2EditorDocument *d) {
             EXPECT_FALSE(d->shouldCloseWindow());
         }},
        {"autosave",
         [this](OV2EditorDocument *) {
             clock.advance(OV2EditorDocument::AutosaveDelay + 1);
         }},
    };
    for (const auto &route : routes) {
        SCOPED_TRACE(route.name);
        OV2EditorDocument *document = openEdited(QString::fromLatin1(route.name));
        ASSERT_TRUE(document);
        EXPECT_TRUE(recoveryCopies().isEmpty());
        alerts.requests.clear();
        QString keptWhileAlerting;
        const auto noteCopy = [&](const AlertRequest &request) {
            if (request.style == AlertRequest::Critical)
                keptWhileAlerting = copyHolding(Edited);
        };
        alerts.scripts = {noteCopy, noteCopy};
        SafeFileWriter::setWriteLimitForTesting(0);
        route.save(document);
        SafeFileWriter::setWriteLimitForTesting(-1);
        // The start-up messages a second after the map opened may come with the save in place.
        alerts.requests.removeIf(
            [](const AlertRequest &r) { return r.style != AlertRequest::Critical; });
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_TRUE(alerts.requests.constFirst().informativeText.contains(
            QStringLiteral("No space left on device")));
        EXPECT_FALSE(keptWhileAlerting.isEmpty());
        EXPECT_TRUE(
            QFileInfo(keptWhileAlerting)
                .fileName()
                .startsWith(QStringLiteral("%1-Recovered~").arg(QLatin1String(route.name))));
        EXPECT_TRUE(document->isDocumentEdited());

        document->saveDocument();
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_TRUE(recoveryCopies().isEmpty());
        closeAll();
    }
}

// Edits made after a failed save join its copy while the disk stays full, without another alert;
// once the disk has room, the save in place writes the file and the copy goes.
TEST_F(MultiWindowRecoveryTest, EditsAfterAFailedSaveJoinItsCopyUntilASaveWorks)
{
    controller->applicationDidFinishLaunching();
    OV2EditorDocument *document = openEdited(QStringLiteral("later"));
    ASSERT_TRUE(document);
    alerts.requests.clear();
    alerts.scripts = {};
    SafeFileWriter::setWriteLimitForTesting(0);
    document->performAction(QStringLiteral("saveDocument:"), nullptr);
    ASSERT_FALSE(copyHolding(Edited).isEmpty());

    MindMapNode *topic = document->mindMap()->mainCentralTheme()->children().value(1);
    ASSERT_TRUE(typeIntoTopic(document, topic, QStringLiteral(" afterwards")));
    document->commitModelessEditors();
    const QString later = topic->textAsPlainText();
    clock.advance(OV2EditorDocument::AutosaveDelay + 1);
    EXPECT_FALSE(copyHolding(later).isEmpty());
    alerts.requests.removeIf(
        [](const AlertRequest &r) { return r.style != AlertRequest::Critical; });
    EXPECT_EQ(alerts.requests.size(), 1);

    SafeFileWriter::setWriteLimitForTesting(-1);
    ASSERT_TRUE(typeIntoTopic(document, topic, QStringLiteral("!")));
    document->commitModelessEditors();
    clock.advance(OV2EditorDocument::AutosaveDelay + 1);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(recoveryCopies().isEmpty());
    EXPECT_TRUE(mapText(document->fileURL()).contains(later + u'!'));
    closeAll();
}

// A map nobody changed (the welcome map, a new map) is no lost work: the launch after a crash
// offers nothing for it, and clears its file away. Once changed, it is offered.
TEST_F(MultiWindowRecoveryTest, AMapNobodyChangedIsNotOfferedAfterACrash)
{
    UserDefaults::standardUserDefaults().removeObjectForKey(
        MultiWindowDocController::WelcomeCreatedKey);
    controller->applicationDidFinishLaunching();
    auto *untouched = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
    ASSERT_TRUE(untouched);
    // Its theme opens for typing; the user types nothing and goes on.
    MindMap *map = untouched->mindMap();
    map->setSelectedElement(map->mainCentralTheme());
    untouched->performAction(QStringLiteral("editText:"), nullptr);
    auto *editor = dynamic_cast<MindMapEditor *>(untouched->mindMapEditor());
    ASSERT_TRUE(editor && editor->isInplaceEditing());
    untouched->commitModelessEditors();
    clock.advance(OV2EditorDocument::AutosaveDelay + 1);
    ASSERT_EQ(editorDocuments().size(), 2);
    // A logout keeps nothing of it either.
    untouched->keepEditsWithoutQuestions();
    const QStringList left = leaveCopiesAsACrashWould();
    closeAll();
    alerts.requests.clear();
    relaunch();
    EXPECT_TRUE(alerts.requests.isEmpty());
    for (const QString &path : left)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();

    auto *changed = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
    ASSERT_TRUE(changed);
    addChild(changed);
    clock.advance(OV2EditorDocument::AutosaveDelay + 1);
    ASSERT_EQ(leaveCopiesAsACrashWould().size(), 1);
    closeAll();
    alerts.requests.clear();
    alerts.answers = {AlertAnswer {2}};
    relaunch();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(
        alerts.requests.constFirst().messageText,
        QStringLiteral("Orvella kept a copy of “Untitled” with changes that were not saved."));
}

// A copy a crash left is offered at every launch until the user opens it, saves it somewhere
// or discards it; deciding later keeps it for the next launch.
TEST_F(MultiWindowRecoveryTest, ACopyACrashLeftIsOfferedAtEveryLaunchUntilTheUserChooses)
{
    controller->applicationDidFinishLaunching();
    OV2EditorDocument *document = openEdited(QStringLiteral("trip"));
    ASSERT_TRUE(document);
    const QString tripPath = document->fileURL();
    SafeFileWriter::setWriteLimitForTesting(0);
    document->performAction(QStringLiteral("saveDocument:"), nullptr);
    SafeFileWriter::setWriteLimitForTesting(-1);
    const QStringList left = leaveCopiesAsACrashWould();
    ASSERT_EQ(left.size(), 1);
    const QString leftover = left.constFirst();
    // The run ends without the edit; its own copy goes with it.
    document->updateChangeCount(ChangeCleared);

    // Decided later: the map of the last run opens as it was saved; the copy stays.
    alerts.requests.clear();
    alerts.answers = {AlertAnswer {3}};
    relaunch();
    ASSERT_EQ(alerts.requests.size(), 1);
    const AlertRequest offer = alerts.requests.constFirst();
    EXPECT_EQ(offer.messageText,
              QStringLiteral("Orvella kept a copy of “trip-Recovered” with changes that were not "
                             "saved."));
    EXPECT_EQ(offer.buttons,
              (QStringList {QStringLiteral("Open"), QStringLiteral("Save As…"),
                            QStringLiteral("Discard"), QStringLiteral("Decide Later")}));
    EXPECT_EQ(offer.escapeButton, 3);
    EXPECT_EQ(recoveryCopies(), QStringList {leftover});
    ASSERT_EQ(editorDocuments().size(), 1);
    EXPECT_EQ(editorDocuments().constFirst()->fileURL(), tripPath);
    EXPECT_FALSE(mapText(tripPath).contains(Edited));

    // Saved somewhere: a cancelled panel asks again; the file the user names holds the edit.
    const QString saved = folder.filePath(QStringLiteral("rescued.ovmx"));
    ASSERT_TRUE(QFile::copy(
        leftover, RecoveryFiles::directory() + QStringLiteral("/trip-Recovered~second.ovmx")));
    alerts.requests.clear();
    alerts.answers = {AlertAnswer {1}, AlertAnswer {1}, AlertAnswer {0}};
    panels.answers = {{}, {folder.filePath(QStringLiteral("rescued"))}};
    relaunch();
    EXPECT_EQ(alerts.requests.size(), 3);
    EXPECT_TRUE(mapText(saved).contains(Edited));
    EXPECT_TRUE(MultiWindowDocController::recentDocumentURLs().contains(saved));
    // Opened: an untitled map holding the edit, which asks before it closes; its copy is this
    // run's now.
    EXPECT_TRUE(RecoveryFiles::staleFiles().isEmpty());
    OV2EditorDocument *recovered = nullptr;
    for (OV2EditorDocument *open : editorDocuments())
        if (open->fileURL().isEmpty())
            recovered = open;
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->displayName(), QStringLiteral("trip-Recovered"));
    EXPECT_EQ(recovered->mindMap()->mainCentralTheme()->children().value(0)->text(), Edited);
    EXPECT_TRUE(recovered->isDocumentEdited());

    // Discarded: gone, and the next launch offers nothing.
    closeAll();
    ASSERT_TRUE(QFile::copy(
        saved, RecoveryFiles::directory() + QStringLiteral("/trip-Recovered~third.ovmx")));
    alerts.requests.clear();
    alerts.answers = {AlertAnswer {2}};
    relaunch();
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(recoveryCopies().isEmpty());
    alerts.requests.clear();
    relaunch();
    EXPECT_TRUE(alerts.requests.isEmpty());
}

// SIGTERM or SIGHUP (a logout) asks nothing, not even while a question about the file waits:
// what can be saved is saved, the rest is left as a copy that the next launch offers, and the
// end that follows tries no save of its own.
TEST_F(MultiWindowRecoveryTest, ATerminationSignalAsksNothingAndLeavesWhatCannotBeSaved)
{
    const struct
    {
        const char *name;
        std::function<void(OV2EditorDocument *)> block;
        // Asked when the signal comes: the question waits under it.
        bool signalWhileAsking;
    } cases[] = {
        {"replaced by another program",
         [](OV2EditorDocument *d) { replaceByAnotherProgram(d->fileURL()); }, false},
        {"folder deleted",
         [](OV2EditorDocument *d) {
             ASSERT_TRUE(QDir(QFileInfo(d->fileURL()).path()).removeRecursively());
         },
         false},
        {"full disk", [](OV2EditorDocument *) { SafeFileWriter::setWriteLimitForTesting(0); },
         false},
        {"question open", [](OV2EditorDocument *d) { replaceByAnotherProgram(d->fileURL()); },
         true},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        relaunch();
        const QString place = folder.filePath(QString::fromLatin1(entry.name).replace(u' ', u'-'));
        ASSERT_TRUE(QDir().mkpath(place));
        OV2EditorDocument *document = openEdited(QString::fromLatin1(entry.name).replace(u' ', u'-')
                                                 + u'/' + QStringLiteral("trip"));
        ASSERT_TRUE(document);
        entry.block(document);
        alerts.requests.clear();
        QString keptWhileAsking;
        if (entry.signalWhileAsking)
            alerts.scripts = {signalWhileAsking(SIGTERM, &keptWhileAsking)};
        EXPECT_TRUE(runUntilTerminated(controller.get(), [&] {
            if (entry.signalWhileAsking)
                document->saveDocument();
            else
                ::kill(::getpid(), SIGHUP);
        }));
        controller->applicationWillTerminate();
        SafeFileWriter::setWriteLimitForTesting(-1);
        EXPECT_EQ(alerts.requests.size(), entry.signalWhileAsking ? 1 : 0);
        EXPECT_EQ(keptWhileAsking.isEmpty(), !entry.signalWhileAsking);
        controller.reset();
        ASSERT_FALSE(copyHolding(Edited).isEmpty());

        alerts.requests.clear();
        alerts.answers = {AlertAnswer {2}};
        relaunch();
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_EQ(alerts.requests.constFirst().messageText,
                  QStringLiteral("Orvella kept a copy of “trip-Recovered” with changes that were "
                                 "not saved."));
        EXPECT_TRUE(recoveryCopies().isEmpty());
        closeAll();
    }
}

// A copy kept while the one-window style's quit alert waited, which a crash left, is offered
// at the next launch over the map the window reopens; saved where the user says, it opens.
TEST_F(SingleWindowRecoveryTest, ACopyTheQuitAlertKeptIsOfferedAtTheNextLaunch)
{
    openTripAndType(QStringLiteral("Tent"));
    SafeFileWriter::setWriteLimitForTesting(0);
    alerts.answers = {AlertAnswer {1}};
    EXPECT_FALSE(controller->applicationShouldTerminate());
    SafeFileWriter::setWriteLimitForTesting(-1);
    ASSERT_FALSE(copyHolding(QStringLiteral("Tent")).isEmpty());
    ASSERT_EQ(leaveCopiesAsACrashWould().size(), 1);
    // The rest of the run ends without the edit; its own copy goes with it.
    single()->updateChangeCount(ChangeCleared);
    alerts.requests.clear();

    const QString saved = folder.filePath(QStringLiteral("trip rescued.ovmx"));
    alerts.answers = {AlertAnswer {0}};
    panels.answers = {{saved}};
    relaunch();
    ASSERT_EQ(alerts.requests.size(), 1);
    const AlertRequest &offer = alerts.requests.constFirst();
    EXPECT_EQ(offer.messageText,
              QStringLiteral("Orvella kept a copy of “trip-Recovered” with changes that were not "
                             "saved."));
    EXPECT_EQ(offer.buttons,
              (QStringList {QStringLiteral("Save and Open…"), QStringLiteral("Discard"),
                            QStringLiteral("Decide Later")}));
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests.constFirst().fileName, QStringLiteral("trip-Recovered.ovmx"));
    EXPECT_TRUE(mapText(saved).contains(QStringLiteral("Tent")));
    EXPECT_TRUE(recoveryCopies().isEmpty());
    ASSERT_TRUE(single()->currentStorage());
    EXPECT_EQ(single()->documentFilePath(), saved);
    EXPECT_FALSE(mapText(tripPath).contains(QStringLiteral("Tent")));
}

// The edit is in a copy while the question about another program's file waits.
TEST_F(SingleWindowRecoveryTest, TheEditIsKeptWhileTheReplacedFileQuestionWaits)
{
    openTripAndType(QStringLiteral("Tent"));
    replaceByAnotherProgram(tripPath);
    QString keptWhileAsking;
    alerts.scripts = {[&](const AlertRequest &) {
        keptWhileAsking = copyHolding(QStringLiteral("Tent"));
    }};
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_FALSE(keptWhileAsking.isEmpty());
    EXPECT_TRUE(single()->isDocumentEdited());
}

// The file is written minutes after an edit: within a tick the edit is in a copy, which a crash
// leaves for the next launch to offer, and which goes once the map is saved.
TEST_F(SingleWindowRecoveryTest, AnEditIsInACopyWithinATickUntilTheMapIsSaved)
{
    openTripAndType(QStringLiteral("Tent"));
    clock.advance(SingleWindowEditorDocument::AutoSaveTickInterval + 1);
    ASSERT_TRUE(eventually([] { return !copyHolding(QStringLiteral("Tent")).isEmpty(); }));
    EXPECT_FALSE(mapText(tripPath).contains(QStringLiteral("Tent")));
    EXPECT_TRUE(single()->isDocumentEdited());

    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    DocumentsStorage::flushPendingWrites();
    ASSERT_TRUE(mapText(tripPath).contains(QStringLiteral("Tent")));
    clock.advance(SingleWindowEditorDocument::AutoSaveTickInterval + 1);
    EXPECT_TRUE(eventually([] { return recoveryCopies().isEmpty(); }));

    // A later edit's copy, left as a crash leaves it, is offered at the next launch.
    typeNewTopic(QStringLiteral("Stove"));
    clock.advance(SingleWindowEditorDocument::AutoSaveTickInterval + 1);
    ASSERT_TRUE(eventually([] { return !copyHolding(QStringLiteral("Stove")).isEmpty(); }));
    ASSERT_EQ(leaveCopiesAsACrashWould().size(), 1);
    single()->updateChangeCount(ChangeCleared);
    alerts.answers = {AlertAnswer {1}};
    relaunch();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.constFirst().messageText,
              QStringLiteral("Orvella kept a copy of “trip-Recovered” with changes that were not "
                             "saved."));
    // Discarded; the last run's own copy goes with its document.
    EXPECT_TRUE(eventually([] { return recoveryCopies().isEmpty(); }));
}

// A save in place that fails keeps the edit in a copy at once; one that works takes it away.
// The file is written minutes after an edit; while it cannot be, the copy follows the edits within
// a tick, so a crash takes none of them.
TEST_F(SingleWindowRecoveryTest, EditsAfterAFailedSaveJoinItsCopyWithinATick)
{
    openTripAndType(QStringLiteral("Tent"));
    SafeFileWriter::setWriteLimitForTesting(0);
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    DocumentsStorage::flushPendingWrites();
    ASSERT_FALSE(copyHolding(QStringLiteral("Tent")).isEmpty());

    typeNewTopic(QStringLiteral("Stove"));
    clock.advance(SingleWindowEditorDocument::AutoSaveTickInterval + 1);
    const QString kept = copyHolding(QStringLiteral("Stove"));
    SafeFileWriter::setWriteLimitForTesting(-1);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(mapText(kept).contains(QStringLiteral("Tent")));
}

TEST_F(SingleWindowRecoveryTest, AFailedSaveKeepsTheEditInACopyUntilTheMapIsSaved)
{
    openTripAndType(QStringLiteral("Tent"));
    SafeFileWriter::setWriteLimitForTesting(0);
    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    DocumentsStorage::flushPendingWrites();
    SafeFileWriter::setWriteLimitForTesting(-1);
    EXPECT_TRUE(single()->isDocumentEdited());
    const QString kept = copyHolding(QStringLiteral("Tent"));
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QStringLiteral("trip-Recovered~")));

    single()->performAction(QStringLiteral("saveDocument:"), nullptr);
    DocumentsStorage::flushPendingWrites();
    EXPECT_TRUE(mapText(tripPath).contains(QStringLiteral("Tent")));
    EXPECT_TRUE(recoveryCopies().isEmpty());
}
