/*
 * Drives whole document windows through the application's own controller and checks what reaches
 * the map file, the window and the user's alerts. Each test starts with a fresh copy of a sample
 * map; alerts, file panels and dialogs get scripted answers queued before the action that asks,
 * and what was asked is recorded for the expectations. Autosaves and reminders follow a fake clock
 * that the test advances, whereas worker threads and file watching need the event loop, which
 * waitFor turns. Several tests change process-wide state, such as the write limit, the background
 * threshold, user defaults or signal handlers, and put it back for the tests that follow.
 */
#include "MultiWindowFixture.h"
#include "TestSupport.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/MindMapViewer.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/explorer/FavoritesViewController.h"
#include "app/explorer/OV2SearchWindowController.h"
#include "app/importexport/ExportTask.h"
#include "app/importexport/TiledMindMapRenderingView.h"
#include "app/inspector/InspectorViewController.h"
#include "app/inspector/slides/SlidesViewController.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/FileNameDialog.h"
#include "app/kit/MenuDefinition.h"
#include "app/kit/ModalPanelController.h"
#include "app/panels/MailOptionsViewController.h"
#include "app/panels/OV2DefaultActionPanel.h"
#include "app/panels/OV2ImageLinkPanelController.h"
#include "app/panels/OutlineOptionsViewController.h"
#include "app/panels/SharingService.h"
#include "app/panels/WebLinkPanelController.h"
#include "app/shell/AppModelDialogs.h"
#include "app/shell/DocumentWindow.h"
#include "app/shell/EditorDocument.h"
#include "app/shell/KDUndoManager.h"
#include "app/shell/MapViewFactory.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2EditorDocument.h"
#include "app/shell/OV2MenuHandler.h"
#include "app/shell/OrvellaDocument.h"
#include "app/shell/TerminationSignals.h"
#include "app/shell/VersionInfoUtils.h"
#include "app/storage/ExternalProvider.h"
#include "app/storage/FavoritesStore.h"
#include "app/storage/FileListItem.h"
#include "app/storage/OV2DocumentStorage.h"
#include "app/storage/RecoveryFiles.h"
#include "app/storage/SafeFileWriter.h"
#include "app/window/EditorWindowController.h"
#include "app/window/HistoryStack.h"
#include "app/window/NotificationViewController.h"
#include "app/window/OV2EditorWindowController.h"
#include "app/window/WelcomeMap.h"
#include "app/window/WindowPlacement.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxDataCache.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/layout/AutoFocusser.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/MindMapSearchData.h"
#include "core/model/ServiceFakes.h"
#include "core/model/TopicRelease.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/interfaces/MindMapRenderingView.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "core/render/OffscreenRenderer.h"
#include "core/styles/NodeStyle.h"
#include "core/support/AppPaths.h"
#include "core/support/ArchiveBase.h"
#include "core/support/SaveJournal.h"
#include "core/support/ZipArchive.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/CalendarStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A file that is absent or cannot be read gives the same empty array as an empty file. Comparing
// the result with known, non-empty content therefore also proves that the file is there.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The map document inside a native container.
QByteArray mapXml(const QByteArray &container)
{
    // Bytes that are no container give an empty result instead of a failure. Tests compare this
    // inner document rather than the container, because zip entries carry dates and two containers
    // of the same map may differ in them.
    const auto archive = OvmxArchiveReader::createWithData(container);
    return archive ? archive->extractMindMapDocument() : QByteArray();
}

// Opens the existing file and truncates it, so the path keeps the same file underneath. Tests that
// need a different file under the same name rename one over it instead. A short write counts as
// failure, and the file is closed on return.
bool writeBytes(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Processes events until the condition holds or a generous limit passes.
template<typename Condition> bool waitFor(Condition condition)
{
    // Measures real time, at most five seconds, because the tests' own clock stands still unless
    // it is advanced. The condition is asked once more after the loop, so a change made by the
    // last round of events still counts, and a timeout returns false to the caller.
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Acts on a panel once it runs modally, as the user would.
template<typename Panel> void whenPanelOpens(std::function<void(Panel *)> act)
{
    // Must be called before the action that opens the panel, since that action does not return
    // until the panel's modal loop ends; the timer fires inside that loop.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *panel = qobject_cast<Panel *>(QApplication::activeModalWidget())) {
            // Stopped before act runs: act may start an event loop of its own, in which another
            // timeout would call it a second time. The timer is inside its own signal here, so it
            // is released with deleteLater and not deleted directly.
            timer->stop();
            timer->deleteLater();
            act(panel);
        }
    });
    timer->start(10);
}

// Reduces a topic's link to one string for comparison: the address for a web link, and two fixed
// words for no link and for a link of another kind. The words are in angle brackets and so cannot
// be mistaken for an address.
QString webLink(const MindMapNode *node)
{
    const DiagramLink *link = node->diagramLink();
    if (!link)
        return QStringLiteral("<none>");
    return link->linkType() == DiagramLink::LinkTypeURL ? link->linkID()
                                                        : QStringLiteral("<other>");
}

// A document whose editor is busy (in-place editing) until told otherwise.
class BusyDocument : public OV2EditorDocument
{
public:
    bool canAutoSave() const override { return !busy; }
    // Starts busy, so a save in place is held back until a test clears the flag. Tests that just
    // need a document whose edits stay unsaved leave it as it is.
    bool busy = true;
};

// Extends the common fixture with the sample map's copy and the questions the tests share. The
// copy is made after the base class has set up its folder, and the write limit is lifted before
// the base class takes the windows down, so that nothing written on the way out is cut short.
class MultiWindowDocumentTest : public MultiWindowFixture
{
protected:
    void SetUp() override
    {
        MultiWindowFixture::SetUp();
        // A failed ASSERT in the base class returns from its own SetUp and not from this one, so
        // the result has to be asked for before going on.
        if (HasFatalFailure())
            return;
        tripPath = copyTrip(QStringLiteral("trip"));
        ASSERT_FALSE(tripPath.isNull());
    }

    void TearDown() override
    {
        // A limit of -1 means that writes are not limited. It is restored here as well as in the
        // tests, because a test that stops at an ASSERT does not reach its own line.
        SafeFileWriter::setWriteLimitForTesting(-1);
        MultiWindowFixture::TearDown();
    }

    // Keeps the controller's order, in which documents stand as they were opened. Tests rely on
    // that when they take the first or the last one.
    QList<OV2EditorDocument *> editorDocuments() const
    {
        QList<OV2EditorDocument *> result;
        for (const std::shared_ptr<Document> &document : controller->documents()) {
            if (auto *editor = dynamic_cast<OV2EditorDocument *>(document.get()))
                result.append(editor);
        }
        return result;
    }

    // Reads the file into a new document, so it counts what is stored and not what a window shows.
    // An unreadable file gives -1, which cannot equal a real count and so fails any comparison.
    static qsizetype topicCount(const QString &path)
    {
        Error error;
        const std::shared_ptr<OV2EditorDocument> document
            = OV2EditorDocument::createWithContentsOfURL(path, &error);
        return document ? document->mindMap()->nodes().size() : -1;
    }

    // Counts the errors among the recorded alerts. Questions, which use another style, are left
    // out, so a test can allow a question and still demand that no save failed.
    qsizetype criticalAlerts() const
    {
        return std::count_if(
            alerts.requests.cbegin(), alerts.requests.cend(),
            [](const AlertRequest &r) { return r.style == AlertRequest::Critical; });
    }

    // The start panel is a dialog: run from a script, never in a modal loop.
    ScriptedModalDialogPresenter startPanels;
    QString tripPath;
};

// The main menu's item of that title, or null.
QAction *menuItemTitled(const QMenu &menu, const char *title)
{
    // Looks at any depth and compares the whole text as it stands in the menu. The title is taken
    // as Latin-1, which has no ellipsis character, so a title that ends in one cannot be found
    // this way.
    for (QAction *action : menu.findChildren<QAction *>()) {
        if (action->text() == QLatin1String(title))
            return action;
    }
    return nullptr;
}

} // namespace

// Follows a file from opening to the second opening and to one that cannot be read. The document
// is known by its absolute path, which also serves as the storage's id, and that path is what lets
// the controller find it again.
TEST_F(MultiWindowDocumentTest, NativeFileOpensInItsOwnWindowOnce)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->window());
    EXPECT_TRUE(document->window()->isVisible());
    EXPECT_TRUE(document->window()->windowTitle().startsWith(QStringLiteral("trip")));
    EXPECT_EQ(document->fileURL(), QFileInfo(tripPath).absoluteFilePath());
    ASSERT_TRUE(document->currentStorage());
    EXPECT_EQ(document->currentStorage()->id(), document->fileURL());
    EXPECT_GT(document->mindMap()->nodes().size(), 1);
    EXPECT_FALSE(document->isDocumentEdited());
    // Opened from a file: it has a back stack.
    EXPECT_TRUE(document->backwardStack());
    EXPECT_TRUE(document->editorId().startsWith(QStringLiteral("EditorDocument_")));

    // The completion gets a flag telling that the file was open already. With the count still at
    // one this shows that the second opening led to the existing document and made no second
    // window.
    bool wasOpen = false;
    controller->openDocumentWithContentsOfURL(
        tripPath, true, [&](Document *, bool open, const Error &) { wasOpen = open; });
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(controller->documents().size(), 1);
    EXPECT_EQ(MultiWindowDocController::recentDocumentURLs().value(0), document->fileURL());

    // An unreadable file is refused with an error that names it and says why.
    const QString broken = folder.filePath(QStringLiteral("broken.ovmx"));
    // The content begins with the zip signature and so looks like a container at first sight. The
    // refusal must come from reading it, not from the file's name or first bytes.
    ASSERT_TRUE(writeBytes(broken, "PK\x03\x04 not really a container"));
    Error error;
    controller->openDocumentWithContentsOfURL(broken, true,
                                              [&](Document *opened, bool, const Error &failure) {
                                                  EXPECT_FALSE(opened);
                                                  error = failure;
                                              });
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("broken.ovmx")));
    // The two texts have different tasks: the description names the file, the reason says what is
    // wrong with it. If they were equal the user would read the same sentence twice.
    EXPECT_NE(error.localizedFailureReason(), error.localizedDescription());
    EXPECT_EQ(controller->documents().size(), 1);
}

TEST_F(MultiWindowDocumentTest, AnEditIsSavedInPlaceOnceTheEditorIsFree)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const qsizetype before = document->mindMap()->nodes().size();
    const QByteArray original = fileBytes(tripPath);
    addChild(document);
    ASSERT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->isAutosaveScheduled());
    // Tests both sides of the limit: one second short of the delay the file still has its old
    // bytes, and the last second brings the save. The clock runs what is due inside advance, so no
    // event loop is needed before the file is read.
    clock.advance(OV2EditorDocument::AutosaveDelay - 1);
    EXPECT_EQ(fileBytes(tripPath), original);
    clock.advance(1);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(topicCount(tripPath), before + 1);
    EXPECT_EQ(criticalAlerts(), 0);

    // While the editor is busy the save in place is put off quietly.
    BusyDocument busy;
    // This document lives on the stack and was not opened through the controller, so nothing else
    // gives it the test's clock. It is set before the map is read.
    busy.setClock(&clock);
    ASSERT_TRUE(busy.readFromURL(tripPath, nullptr));
    const QByteArray saved = fileBytes(tripPath);
    busy.mindMap()->setSelectedElement(busy.mindMap()->mainCentralTheme());
    // Folding changes the file but not the number of topics. That is why the checks below expect
    // different bytes and still the same count, before + 1, once the save has gone through.
    busy.performAction(QStringLiteral("fullCollapse:"), nullptr);
    ASSERT_TRUE(busy.isDocumentEdited());
    clock.advance(OV2EditorDocument::AutosaveDelay);
    EXPECT_EQ(fileBytes(tripPath), saved);
    EXPECT_TRUE(busy.isDocumentEdited());
    // A save that is put off arms the timer again. Without this the edit would wait for the user's
    // next change, as nothing else would start another attempt.
    EXPECT_TRUE(busy.isAutosaveScheduled());
    EXPECT_EQ(criticalAlerts(), 0);
    busy.busy = false;
    clock.advance(OV2EditorDocument::AutosaveDelay);
    EXPECT_FALSE(busy.isDocumentEdited());
    EXPECT_NE(fileBytes(tripPath), saved);
    EXPECT_EQ(topicCount(tripPath), before + 1);
}

// Runs the same fixture with saves in place done on a worker thread. The threshold is a static of
// the document class shared by the whole process, so it is set for each test and put back before
// the base class closes the windows.
class BackgroundSaveTest : public MultiWindowDocumentTest
{
protected:
    void SetUp() override
    {
        MultiWindowDocumentTest::SetUp();
        // Every map is large enough to be written on the worker.
        OV2EditorDocument::BackgroundSaveTopicCount = 0;
    }

    void TearDown() override
    {
        OV2EditorDocument::BackgroundSaveTopicCount = threshold;
        MultiWindowDocumentTest::TearDown();
    }

    // The end of a background save reaches the document through the event loop, so waiting has to
    // process events; sleeping would not help. A false result means that five seconds passed
    // without the report.
    static bool savedInBackground(OV2EditorDocument *document)
    {
        return waitFor([document] { return !document->isSavingInBackground(); });
    }

    // Initialised when the test object is built, before SetUp lowers the static, so it holds the
    // program's own value for TearDown.
    const qsizetype threshold = OV2EditorDocument::BackgroundSaveTopicCount;
};

TEST_F(BackgroundSaveTest, ASaveInPlaceOnTheWorkerWritesWhatASaveWrites)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const qsizetype before = document->mindMap()->nodes().size();
    addChild(document);
    clock.advance(OV2EditorDocument::AutosaveDelay);
    // The document stays in this state until the event loop delivers the worker's report. However
    // fast the worker is, the check cannot come too late, because advance does not turn the loop.
    EXPECT_TRUE(document->isSavingInBackground());
    // The map as a save on the window's thread writes it, before the view moves on.
    const QByteArray expected = OvmxMindMapWriter::writeMindMap(document->mindMap());
    ASSERT_TRUE(savedInBackground(document));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(topicCount(tripPath), before + 1);
    ASSERT_FALSE(expected.isEmpty());
    // Compares the XML inside the container with what the ordinary writer made from the same map.
    // The worker's route must not lose or reorder anything on the way.
    EXPECT_EQ(mapXml(fileBytes(tripPath)), expected);

    // An edit made while the file is written stays unsaved until the next save in place.
    addChild(document);
    clock.advance(OV2EditorDocument::AutosaveDelay);
    ASSERT_TRUE(document->isSavingInBackground());
    // The worker writes the map as it was when the save began. The second child, added before the
    // report is processed, is therefore not in the file: it holds before + 2 topics while the
    // window has before + 3, and the document has to count as edited still.
    addChild(document);
    ASSERT_TRUE(savedInBackground(document));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->isAutosaveScheduled());
    EXPECT_EQ(topicCount(tripPath), before + 2);
    // The autosave armed for the late edit writes it, which brings the file to before + 3. If the
    // first save had cleared the edited state, this topic would have stayed in the window alone.
    clock.advance(OV2EditorDocument::AutosaveDelay);
    ASSERT_TRUE(savedInBackground(document));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(topicCount(tripPath), before + 3);
    EXPECT_EQ(criticalAlerts(), 0);
}

TEST_F(BackgroundSaveTest, ASaveOrACloseWaitsForTheSaveOnTheWorker)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const qsizetype before = document->mindMap()->nodes().size();
    addChild(document);
    clock.advance(OV2EditorDocument::AutosaveDelay);
    ASSERT_TRUE(document->isSavingInBackground());
    addChild(document);
    // A save by the user during the background save first lets the worker finish and then writes
    // the newer state. It returns with both topics in the file and the background save over,
    // although no events were processed in between.
    document->saveDocument();
    EXPECT_FALSE(document->isSavingInBackground());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(topicCount(tripPath), before + 2);
    // The worker's queued report finds nothing left to do.
    QCoreApplication::processEvents();
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(criticalAlerts(), 0);

    addChild(document);
    clock.advance(OV2EditorDocument::AutosaveDelay);
    ASSERT_TRUE(document->isSavingInBackground());
    // Closing at this moment must not drop the running save. Three children have been added in
    // this test, so the file has to hold before + 3 topics once the document is gone.
    document->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(topicCount(tripPath), before + 3);
    EXPECT_EQ(criticalAlerts(), 0);
}

TEST_F(MultiWindowDocumentTest, ASlideShowsFoldingZoomAndScrollNeverReachTheFile)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    MindMapNode *theme = map->mainCentralTheme();
    MindMapNode *packing = theme->children().at(0);
    // Gives the branch a child, so that folding it hides something and the folded state means
    // something in the map and on the slide.
    map->addMindMapNodeAsChild(packing, QPointF(500, -200));
    // A saved map with a slide that folds the branch.
    packing->setCollapsed(true);
    // The slide takes over the folding as it is at this moment. The branch is folded just for this
    // line, so the saved file has an open branch together with a slide that folds it.
    document->slides()->add()->captureState({theme});
    packing->setCollapsed(false);
    map->validateElementStates();
    Error error;
    ASSERT_TRUE(document->saveToURL(document->fileURL(), false, &error));
    // Taken after the slide is stored, so any later difference in the file comes from a save made
    // during the show.
    const QByteArray saved = fileBytes(tripPath);
    const qsizetype topics = topicCount(tripPath);

    addChild(document);
    ASSERT_TRUE(document->isDocumentEdited());
    map->setSelectedElement(packing);
    auto *window = qobject_cast<EditorWindowController *>(document->window());
    ASSERT_TRUE(window);
    MindMapEditor *view = window->mindMapEditor();
    // A scale that the show will not choose by itself, and one that is written as a whole
    // percentage: 0.65 is stored as 65, which the reread map is asked for below.
    view->setUserScaleFactor(0.65);
    view->scrollBy(40, 30);
    const QPointF position = view->position();

    window->performAction(Action::startSlideShow, nullptr);
    ASSERT_TRUE(window->presentingSlides());
    ASSERT_TRUE(packing->collapsed());
    // Makes sure that the show did change the zoom, the folding and the selection. If it had left
    // them alone, the checks of what is saved and restored would pass without testing anything.
    ASSERT_NE(view->userScaleFactor(), 0.65);
    // The slide shown selects nothing.
    ASSERT_EQ(map->selectedElement(), nullptr);

    // The autosave waits for the show to end.
    clock.advance(OV2EditorDocument::AutosaveDelay + 1);
    EXPECT_EQ(fileBytes(tripPath), saved);
    EXPECT_TRUE(document->isDocumentEdited());

    // Quitting saves during the show: the edit and the user's selection go, the show's folding,
    // selection and zoom do not.
    ASSERT_TRUE(document->saveToURL(document->fileURL(), false, &error));
    EXPECT_TRUE(packing->collapsed());
    EXPECT_EQ(map->selectedElement(), nullptr);
    {
        // The file is read into a second document. Its topics are other objects than the window's,
        // so the branch is looked up by its guid, which the file keeps, and the selection is
        // compared with the node found that way.
        const std::shared_ptr<OV2EditorDocument> reread
            = OV2EditorDocument::createWithContentsOfURL(tripPath, &error);
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->mindMap()->nodes().size(), topics + 1);
        const MindMapNode *stored = reread->mindMap()->nodeWithGuid(packing->guid());
        ASSERT_TRUE(stored);
        EXPECT_FALSE(stored->collapsed());
        EXPECT_EQ(reread->mindMap()->selectedElement(), stored);
        ASSERT_TRUE(reread->mindMap()->loadedEditorScrollState());
        EXPECT_EQ(reread->mindMap()->loadedEditorScrollState()->zoomPercentage(), 65);
    }

    // When the show ends the map is folded, selected, zoomed and scrolled as before it.
    window->toggleFullScreen();
    // Leaving full screen ends the show. The position and scale are compared exactly, so the view
    // has to put back the values it kept and not compute them anew. The document stays unedited,
    // because the edit was saved during the show and the return is no change.
    EXPECT_FALSE(window->presentingSlides());
    EXPECT_FALSE(packing->collapsed());
    EXPECT_EQ(map->selectedElement(), packing);
    EXPECT_EQ(view->userScaleFactor(), 0.65);
    EXPECT_EQ(view->position(), position);
    EXPECT_FALSE(document->isDocumentEdited());
}

// A slide keeps only the folding of the topics it shows; what the show folds inside a branch the
// user had folded must come back too, in the map and in a save during the show.
TEST_F(MultiWindowDocumentTest, ASlideShowGivesBackTheFoldingInsideFoldedBranches)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    MindMapNode *theme = map->mainCentralTheme();
    MindMapNode *packing = theme->children().at(0);
    MindMapNode *bags = map->addMindMapNodeAsChild(packing, QPointF(500, -200));
    ASSERT_TRUE(bags);
    map->addMindMapNodeAsChild(bags, QPointF(600, -200));
    // The slide shows the branch with its inner topic folded; the user folds the branch only.
    bags->setCollapsed(true);
    document->slides()->add()->captureState({theme});
    bags->setCollapsed(false);
    packing->setCollapsed(true);
    map->validateElementStates();
    Error error;
    ASSERT_TRUE(document->saveToURL(document->fileURL(), false, &error));

    auto *window = qobject_cast<EditorWindowController *>(document->window());
    ASSERT_TRUE(window);
    window->performAction(Action::startSlideShow, nullptr);
    ASSERT_TRUE(window->presentingSlides());
    // The show has turned the two states round: the inner topic is folded and the branch is open,
    // the opposite of what the user left. Both are asserted, since otherwise the checks after the
    // show could hold without anything being restored.
    ASSERT_TRUE(bags->collapsed());
    ASSERT_FALSE(packing->collapsed());

    ASSERT_TRUE(document->saveToURL(document->fileURL(), false, &error));
    {
        const std::shared_ptr<OV2EditorDocument> reread
            = OV2EditorDocument::createWithContentsOfURL(tripPath, &error);
        ASSERT_TRUE(reread);
        const MindMapNode *stored = reread->mindMap()->nodeWithGuid(bags->guid());
        ASSERT_TRUE(stored);
        EXPECT_FALSE(stored->collapsed());
    }
    // Still the show's after the save.
    EXPECT_TRUE(bags->collapsed());

    window->toggleFullScreen();
    ASSERT_FALSE(window->presentingSlides());
    // The inner topic has to open again even though it lies inside a branch that is folded at the
    // same time, so its state cannot be judged by what is visible in the map.
    EXPECT_TRUE(packing->collapsed());
    EXPECT_FALSE(bags->collapsed());
    EXPECT_FALSE(document->isDocumentEdited());
}

// A slide selects its topics. A click on one of them in the map makes it the selection, and Cut
// takes that branch alone; with the list of slides focused, the map's clipboard commands are off.
TEST_F(MultiWindowDocumentTest, ACutAfterASlideTakesOnlyTheTopicClickedInTheMap)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    MindMapNode *theme = map->mainCentralTheme();
    MindMapNode *packing = theme->children().at(0);
    ASSERT_TRUE(map->addMindMapNodeAsChild(packing, QPointF(500, -200)));
    map->validateElementStates();
    const qsizetype topics = map->nodes().size();
    auto *window = qobject_cast<EditorWindowController *>(document->window());
    ASSERT_TRUE(window);
    QApplication::setActiveWindow(window);
    // Focus decides which object answers a clipboard command, so the test is meaningful just where
    // the platform lets a window become active. Elsewhere it is skipped, not failed.
    if (!window->isActiveWindow())
        GTEST_SKIP() << "the platform does not activate windows";
    window->inspectorViewController()->toggleSlidesPanel();
    auto *page = qobject_cast<SlidesViewController *>(
        window->inspectorViewController()->page(QStringLiteral("Slides")));
    ASSERT_TRUE(page);
    page->performAction(SlidesAction::addDefaultSlides, nullptr);
    ASSERT_EQ(document->slides()->count(), 2);
    QApplication::processEvents();

    // Slide row 1, chosen in the list: the theme with its children.
    page->selectSlideAtIndex(1, true);
    page->selectSlideAtIndex(0, true);
    // The slide selects the theme and its children at once. This wide selection is what a cut
    // would take if the later click did not replace it.
    ASSERT_EQ(map->selection().size(), 1 + theme->childCount());
    QListView *list = page->tableView();
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    QAction cut, copy, remove;
    ActionDispatch::bindAction(&cut, CommandId(Action::cut));
    ActionDispatch::bindAction(&copy, CommandId(Action::copy));
    ActionDispatch::bindAction(&remove, CommandId(Action::delete_));
    // A disabled item cannot be triggered, so the command is also sent directly. The unchanged
    // number of topics then shows that the list swallows the command or leaves it unanswered, and
    // does not pass it on to the map.
    for (QAction *item : {&cut, &copy, &remove}) {
        ActionDispatch::validateAction(item);
        EXPECT_FALSE(item->isEnabled()) << qPrintable(ActionDispatch::selector(item));
        ActionDispatch::sendAction(ActionDispatch::command(item));
    }
    EXPECT_EQ(map->nodes().size(), topics);

    // A click on a topic of the slide in the map.
    MindMapEditor *view = window->mindMapEditor();
    const QPointF at = view->mapToViewSpace(packing->location());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The event carries the button that changed and the buttons still held. On release the
        // second set is empty, as Qt reports it. The position is needed twice, in the view and on
        // the screen.
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    EXPECT_EQ(map->selection(), QList<MindMapElement *>({packing}));
    ASSERT_EQ(QApplication::focusWidget(), view);
    // The item was disabled while the list had the focus. It is validated again because the answer
    // now comes from the map's view, which the click has focused.
    ActionDispatch::validateAction(&cut);
    ASSERT_TRUE(cut.isEnabled());
    cut.trigger();
    EXPECT_TRUE(alerts.requests.isEmpty());
    // The cut takes the clicked branch and the child added to it at the start, two topics. The
    // theme keeps its other four branches.
    EXPECT_EQ(map->nodes().size(), topics - 2);
    EXPECT_EQ(map->mainCentralTheme(), theme);
    EXPECT_EQ(theme->childCount(), 4);
    const QByteArray copied
        = Pasteboard::generalPasteboard().dataForType(QString::fromLatin1(MindMapPasteboardType));
    // The clipboard is searched for the name of the cut branch and for that of a sibling on the
    // same slide. The sibling's absence shows that the slide's selection was not copied.
    EXPECT_TRUE(copied.contains("Packing list"));
    EXPECT_FALSE(copied.contains("Train tickets"));
}

TEST_F(MultiWindowDocumentTest, AnOutsideChangeRevertsACleanDocumentFromHalfASecondOn)
{
    // A version of the map with one more topic, as another program would write it.
    QByteArray changed;
    {
        Error error;
        auto other = OV2EditorDocument::createWithContentsOfURL(tripPath, &error);
        ASSERT_TRUE(other);
        addChild(other.get());
        // The bytes are made in memory from a second document, so the file on disk stays as it was
        // and each case below can write them over its own copy.
        changed = other->dataOfType(EditorDocument::NativeType);
        ASSERT_FALSE(changed.isEmpty());
    }
    struct Case
    {
        qint64 offsetMs;
        bool edited;
        bool reverts;
    };
    // The offset is the distance between the file's new date and the document's. A distance of 400
    // ms is taken for the document's own save, 500 ms counts as an outside change, and -600 shows
    // that an older date counts as well. The last case is far enough away, but a document with
    // edits is not reverted.
    const Case cases[]
        = {{400, false, false}, {500, false, true}, {-600, false, true}, {2000, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offsetMs);
        const QString path = folder.filePath(QStringLiteral("case%1.ovmx").arg(c.offsetMs));
        ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("extensions/trip.ovmx")), path));
        // QFile::copy also copies the permissions. The sample may be read-only, so the owner's
        // right to write is set before the test changes the file.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        OV2EditorDocument *document = open(path);
        ASSERT_TRUE(document);
        const qsizetype before = document->mindMap()->nodes().size();
        if (c.edited) {
            addChild(document);
            ASSERT_TRUE(document->isDocumentEdited());
        }
        // Includes the topic added in the edited case. For the cases that do not revert, this is
        // the count the window must still show.
        const qsizetype expected = document->mindMap()->nodes().size();
        ASSERT_TRUE(writeBytes(path, changed));
        {
            // Writing sets the file's date to the present, so the wanted date is set afterwards.
            // It is counted from the date the document holds, which makes the offset exact
            // whatever the time of the run.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(document->currentDate().addMSecs(c.offsetMs),
                                         QFileDevice::FileModificationTime));
        }
        document->presentedItemDidChange();
        if (c.reverts) {
            // The reload is waited for with events being processed. It must bring the outside
            // topic, keep the document unedited and be marked as one that preserves the view's
            // state; in the other cases that mark stays off.
            EXPECT_TRUE(waitFor([&] { return document->mindMap()->nodes().size() == before + 1; }));
            EXPECT_TRUE(document->reloadPreservesState());
            EXPECT_FALSE(document->isDocumentEdited());
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(document->mindMap()->nodes().size(), expected);
            EXPECT_FALSE(document->reloadPreservesState());
        }
    }
}

// Relies on the real file watcher: no call to presentedItemDidChange is made here, and the change
// has to arrive through the event loop.
TEST_F(MultiWindowDocumentTest, TheFileWatcherSeesAnotherProgramsSave)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const qsizetype before = document->mindMap()->nodes().size();
    Error error;
    auto other = OV2EditorDocument::createWithContentsOfURL(tripPath, &error);
    ASSERT_TRUE(other);
    addChild(other.get());
    const QByteArray changed = other->dataOfType(EditorDocument::NativeType);
    ASSERT_TRUE(writeBytes(tripPath, changed));
    QFile file(tripPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Five seconds are well beyond the half second within which a new date is still taken for the
    // document's own save. A write soon after opening might otherwise fall inside it.
    ASSERT_TRUE(
        file.setFileTime(document->currentDate().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(waitFor([&] { return document->mindMap()->nodes().size() == before + 1; }));
}

TEST_F(MultiWindowDocumentTest, AnOutsideSaveSeenHalfWrittenIsReadOnceComplete)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const qsizetype before = document->mindMap()->nodes().size();
    Error error;
    auto other = OV2EditorDocument::createWithContentsOfURL(tripPath, &error);
    ASSERT_TRUE(other);
    addChild(other.get());
    const QByteArray changed = other->dataOfType(EditorDocument::NativeType);
    // The steps of one outside save carry dates a few milliseconds apart.
    const QDateTime saved = document->currentDate().addSecs(2);
    // Writes the content and then sets the date. The offsets used are 0, 1 and 2 ms, so each
    // report arrives with a date of its own that hardly differs from the one before.
    const auto writeAt = [&](const QByteArray &data, qint64 ms) {
        ASSERT_TRUE(writeBytes(tripPath, data));
        QFile file(tripPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(saved.addMSecs(ms), QFileDevice::FileModificationTime));
    };
    // Another program truncates the file, the watcher reports it, then the program writes.
    for (const QByteArray &partial : {QByteArray(), changed.left(changed.size() / 2)}) {
        // First an empty file, then the first half of the container. Neither can be read as a map,
        // so the window has to keep its topics and stay enabled, with no half-read state.
        SCOPED_TRACE(partial.size());
        writeAt(partial, partial.size() ? 1 : 0);
        document->presentedItemDidChange();
        QCoreApplication::processEvents();
        EXPECT_EQ(document->mindMap()->nodes().size(), before);
        EXPECT_TRUE(document->mindMap()->enabled());
    }
    // The complete file is a single millisecond younger than the half one. It must still be read:
    // a failed attempt must not make the document regard this date as dealt with.
    writeAt(changed, 2);
    document->presentedItemDidChange();
    EXPECT_TRUE(waitFor([&] { return document->mindMap()->nodes().size() == before + 1; }));
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(MultiWindowDocumentTest, AnotherProgramsSaveIsNotReplacedUnasked)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const qsizetype before = document->mindMap()->nodes().size();
    QByteArray theirs;
    {
        Error error;
        auto other = OV2EditorDocument::createWithContentsOfURL(tripPath, &error);
        ASSERT_TRUE(other);
        // The other program's map gets two topics and this window's gets one. Afterwards the count
        // alone tells whose map is in the file: before + 2 is theirs, before + 1 is ours.
        addChild(other.get());
        addChild(other.get());
        theirs = other->dataOfType(EditorDocument::NativeType);
    }
    addChild(document);
    ASSERT_TRUE(document->isAutosaveScheduled());
    // The other program saves while this window has unsaved edits: no revert, and the
    // autosave leaves their file alone.
    ASSERT_TRUE(writeBytes(tripPath, theirs));
    {
        QFile file(tripPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(document->currentDate().addSecs(3),
                                     QFileDevice::FileModificationTime));
    }
    document->presentedItemDidChange();
    // Fires the autosave directly, without moving the clock, so nothing else that waits for a time
    // is started with it.
    document->autosaveTimerFired();
    EXPECT_EQ(fileBytes(tripPath), theirs);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(criticalAlerts(), 0);

    // Saving asks; declining keeps their file and the window's edits.
    alerts.answers = {AlertAnswer {1, false}};
    document->performAction(QStringLiteral("saveDocument:"), nullptr);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().style, AlertRequest::Warning);
    EXPECT_EQ(fileBytes(tripPath), theirs);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(criticalAlerts(), 0);

    // Agreed this time, the window's map with before + 1 topics replaces the other one and the
    // document is no longer edited.
    alerts.answers = {AlertAnswer {0, false}};
    document->performAction(QStringLiteral("saveDocument:"), nullptr);
    EXPECT_EQ(topicCount(tripPath), before + 1);
    EXPECT_FALSE(document->isDocumentEdited());
    // Once replaced, later saves do not ask again.
    addChild(document);
    document->performAction(QStringLiteral("saveDocument:"), nullptr);
    EXPECT_EQ(topicCount(tripPath), before + 2);
    // Two questions in all, from the declined and the accepted save. The third save asked nothing,
    // since the file on disk was this window's own again.
    EXPECT_EQ(alerts.requests.size(), 2);
}

// Goes through twenty combinations: four ways to save, each interrupted at five steps of the
// write. At the chosen step another program's file takes the place of ours, and the outcome
// depends on whether the user agreed and on whether the replacement came before or after our own.
TEST_F(MultiWindowDocumentTest, AFileReplacedAtAnyStepOfASaveIsNeverOverwrittenUnasked)
{
    QByteArray theirs;
    {
        Error error;
        auto other = OV2EditorDocument::createWithContentsOfURL(tripPath, &error);
        ASSERT_TRUE(other);
        // Three more topics than the original, while the window adds one. The two maps cannot be
        // confused, whether by their bytes or by their count.
        addChild(other.get());
        addChild(other.get());
        addChild(other.get());
        theirs = other->dataOfType(EditorDocument::NativeType);
    }
    const QByteArray original = fileBytes(tripPath);
    const qsizetype threshold = OV2EditorDocument::BackgroundSaveTopicCount;
    // Runs however the test is left, also through a failed ASSERT. The hook holds references to
    // variables of this test and must not outlive them; the threshold would otherwise change the
    // saves of later tests.
    const auto restore = qScopeGuard([threshold] {
        SafeFileWriter::setReplaceStepHookForTesting({});
        OV2EditorDocument::BackgroundSaveTopicCount = threshold;
    });
    // Another program writes its map beside ours and renames it over ours, dated as our file
    // is: no date tolerance may take it for our own save.
    const auto replaceByTheirs = [&] {
        // The file is finished under another name and then moved with ::rename, which replaces an
        // existing target in a single step. QFile::rename would refuse because the target exists.
        const QString temporary = folder.filePath(QStringLiteral("theirs.tmp"));
        const QDateTime date = QFileInfo(tripPath).lastModified();
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly) || file.write(theirs) != theirs.size())
            return;
        file.setFileTime(date, QFileDevice::FileModificationTime);
        file.close();
        ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(tripPath).constData());
    };
    enum class Save { Autosave, BackgroundAutosave, SaveDeclined, SaveAnyway };
    using Step = SafeFileWriter::ReplaceStep;
    for (const Save save :
         {Save::Autosave, Save::BackgroundAutosave, Save::SaveDeclined, Save::SaveAnyway}) {
        for (const Step step :
             {Step::Opened, Step::Written, Step::Synced, Step::Replacing, Step::Replaced}) {
            SCOPED_TRACE(testing::Message() << "save " << int(save) << ", step " << int(step));
            // Each round starts from the original bytes, since the previous one left either map in
            // the file.
            ASSERT_TRUE(writeBytes(tripPath, original));
            alerts.requests.clear();
            OV2EditorDocument::BackgroundSaveTopicCount
                = save == Save::BackgroundAutosave ? 0 : threshold;
            OV2EditorDocument *document = open(tripPath);
            ASSERT_TRUE(document);
            addChild(document);
            const qsizetype ours = document->mindMap()->nodes().size();
            bool replaced = false;
            // The hook is called at each step of a write, and std::exchange lets the replacement
            // happen just once. An accepted save writes a second time after the question and
            // passes the same step again; a second replacement there would bring the question
            // back.
            SafeFileWriter::setReplaceStepHookForTesting([&](Step at, const QString &) {
                if (at == step && !std::exchange(replaced, true))
                    replaceByTheirs();
            });
            if (save == Save::Autosave || save == Save::BackgroundAutosave) {
                document->autosaveTimerFired();
                // Brings a save on the worker to its end before the hook is removed and the
                // results are read.
                document->finishBackgroundSave();
            } else {
                // The answer is laid ready even for the round in which the replacement comes after
                // the write. No question is asked there, as the number of requests checks.
                alerts.answers = {AlertAnswer {save == Save::SaveAnyway ? 0 : 1, false}};
                document->performAction(QStringLiteral("saveDocument:"), nullptr);
            }
            ASSERT_TRUE(replaced);
            SafeFileWriter::setReplaceStepHookForTesting({});
            // At the last step our file was already in place when theirs came over it. The save
            // itself succeeded, so the document counts as saved, although the file on disk is now
            // the other program's.
            const bool lateReplace = step == Step::Replaced;
            if (save == Save::SaveAnyway && !lateReplace) {
                // Asked once, and told to go on: ours replaces theirs.
                EXPECT_EQ(alerts.requests.size(), 1);
                EXPECT_EQ(topicCount(tripPath), ours);
                EXPECT_FALSE(document->isDocumentEdited());
            } else {
                // Theirs is still there, whether it came during the write or just after it.
                EXPECT_EQ(fileBytes(tripPath), theirs);
                // Edited unless the replacement came late: in the earlier steps nothing of ours
                // was written, so the edit must stay marked. Autosaves stop without asking; a
                // question belongs just to the save the user started.
                EXPECT_EQ(document->isDocumentEdited(), !lateReplace);
                const bool asked = !lateReplace && save == Save::SaveDeclined;
                EXPECT_EQ(alerts.requests.size(), asked ? 1 : 0);
            }
            // A file that came after our write is never taken for ours: the next edit's
            // autosave leaves it alone and the window says so.
            if (lateReplace) {
                addChild(document);
                document->autosaveTimerFired();
                document->finishBackgroundSave();
                EXPECT_EQ(fileBytes(tripPath), theirs);
                EXPECT_TRUE(document->isDocumentEdited());
                EXPECT_TRUE(document->isShowingOutsideChangeBanner());
            }
            // No temporary file is left beside the map.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList {QStringLiteral("trip.ovmx")});
            // The document may still hold the edit that was not written. Clearing the count lets
            // it close without a question, and the events let it go before the next round opens
            // the same path.
            document->updateChangeCount(ChangeCleared);
            document->close();
            QCoreApplication::processEvents();
        }
    }
}

TEST_F(MultiWindowDocumentTest, ABlockedAutosaveSaysSoOnceAndReturnDoesNotReplaceTheirFile)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    addChild(document);
    const QByteArray theirs = fileBytes(fixturePath(QStringLiteral("extensions/trip.ovmx")));
    const QString temporary = folder.filePath(QStringLiteral("theirs.tmp"));
    ASSERT_TRUE(writeBytes(temporary, theirs));
    // QFile::rename does not overwrite, so the map is removed first. The path then leads to a
    // different file, as after another program's save.
    ASSERT_TRUE(QFile::remove(tripPath) && QFile::rename(temporary, tripPath));
    NotificationViewController *banners = NotificationViewController::forWindow(document->window());

    // The autosave tries again and again; the banner says once why nothing is written.
    document->autosaveTimerFired();
    ASSERT_TRUE(banners->isShowing());
    EXPECT_TRUE(banners->captionText()->text().contains(QStringLiteral("another program")));
    EXPECT_TRUE(banners->detailsText()->text().contains(QStringLiteral("not saved automatically")));
    // Taken away as the user would, so that its return could be noticed. Two more autosaves come
    // due below and meet the same obstacle, and neither may bring it up again.
    banners->hideEditorNotification();
    clock.advance(OV2EditorDocument::AutosaveDelay);
    clock.advance(OV2EditorDocument::AutosaveDelay);
    EXPECT_FALSE(banners->isShowing());
    EXPECT_EQ(fileBytes(tripPath), theirs);
    // Nothing asks about the file (the application's own notices may come with the time).
    EXPECT_TRUE(
        std::none_of(alerts.requests.cbegin(), alerts.requests.cend(), [](const AlertRequest &r) {
            return r.messageText.contains(QStringLiteral("trip.ovmx"));
        }));
    alerts.requests.clear();

    // Saving asks; Return and Escape both keep their file.
    alerts.answers = {AlertAnswer {1, false}};
    document->performAction(QStringLiteral("saveDocument:"), nullptr);
    ASSERT_EQ(alerts.requests.size(), 1);
    // Return presses the default button and Escape the escape button. Both are Cancel, so neither
    // key replaces the other program's file by habit; saving over it takes a deliberate click.
    EXPECT_EQ(alerts.requests.first().buttons.value(alerts.requests.first().defaultButton),
              QStringLiteral("Cancel"));
    EXPECT_EQ(alerts.requests.first().escapeButton, alerts.requests.first().defaultButton);
    EXPECT_EQ(fileBytes(tripPath), theirs);

    // Saved over it on purpose: the banner goes.
    alerts.answers = {AlertAnswer {0, false}};
    // The state is still on after the save was declined, since the file has not changed. It ends
    // when the window's map is written over the file.
    EXPECT_TRUE(document->isShowingOutsideChangeBanner());
    document->performAction(QStringLiteral("saveDocument:"), nullptr);
    EXPECT_NE(fileBytes(tripPath), theirs);
    EXPECT_FALSE(document->isShowingOutsideChangeBanner());
}

TEST_F(MultiWindowDocumentTest, AHandedOverFileThatCannotBeAMapIsRefusedFromItsFirstBytes)
{
    // The bytes this process has read so far, by any means.
    const auto bytesRead = [] {
        // The kernel counts the bytes this process has asked read calls for in the rchar line,
        // whether they came from the disk or from memory. The label is six characters long, hence
        // mid(6). A system without this file gives -1 and the test is skipped.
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
    constexpr qint64 size = qint64(64) * 1024 * 1024;
    for (const char *name : {"big.ovmx", "big.mm", "big.opml", "big.itmz", "big.pdf"}) {
        SCOPED_TRACE(name);
        // Large, with a head that no reader of that kind takes (the rest is a hole).
        const QString path = folder.filePath(QLatin1String(name));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The first 4096 bytes match no format in the list. Growing the file afterwards leaves
            // a hole, so it is 64 MiB long and takes hardly any space on the disk.
            ASSERT_TRUE(file.write(QByteArray(4096, '\x7f')) == 4096);
            ASSERT_TRUE(file.resize(size));
        }
        alerts.requests.clear();
        const qsizetype documents = controller->documents().size();
        const qint64 before = bytesRead();
        controller->openLaunchArguments({path});
        // A sixteenth of 64 MiB is 4 MiB. That leaves room for whatever else the process reads
        // while it builds the alert, and is still far below what reading the file once would take.
        EXPECT_LT(bytesRead() - before, size / 16);
        EXPECT_EQ(controller->documents().size(), documents);
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_TRUE(
            alerts.requests.first().messageText.contains(QStringLiteral("could not be opened")))
            << alerts.requests.first().messageText.toStdString();
        QFile::remove(path);
    }
}

TEST_F(MultiWindowDocumentTest, RevertToOpenedBringsBackTheMapAsOpenedUntilTheWindowCloses)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const QByteArray original = fileBytes(tripPath);
    const qsizetype before = document->mindMap()->nodes().size();
    // The document keeps a copy of the file as it was at opening. It is compared byte for byte,
    // since this copy is what the revert will put back.
    const QString copy = document->openedCopyPath();
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(fileBytes(copy), original);
    QAction revertItem;
    QAction saveItem;
    // Validation answers whether the command is possible and also sets the item's text, which is
    // why a real action is passed in and read afterwards.
    const auto revertEnabled = [&] {
        return document->validateUserInterfaceItem(
            UIValidator(QStringLiteral("revertDocumentToSaved:"), 0), &revertItem);
    };
    EXPECT_FALSE(revertEnabled());
    EXPECT_EQ(revertItem.text(), QStringLiteral("Revert to Opened"));
    // The File menu says that changes reach the file without a save.
    document->validateUserInterfaceItem(UIValidator(QStringLiteral("saveDocument:"), 0), &saveItem);
    EXPECT_TRUE(saveItem.text().contains(QStringLiteral("Saved Automatically")));

    // Saved in place: the way back stays until the window closes, also across several saves.
    addChild(document);
    clock.advance(OV2EditorDocument::AutosaveDelay);
    addChild(document);
    clock.advance(OV2EditorDocument::AutosaveDelay);
    ASSERT_FALSE(document->isDocumentEdited());
    ASSERT_EQ(topicCount(tripPath), before + 2);
    EXPECT_TRUE(revertEnabled());
    alerts.requests.clear();
    // Declined first: the file must keep both saved topics. The second answer, 0, agrees and
    // carries the revert out.
    alerts.answers = {AlertAnswer {1, false}};
    document->performAction(QStringLiteral("revertDocumentToSaved:"), nullptr);
    EXPECT_EQ(topicCount(tripPath), before + 2);
    alerts.answers = {AlertAnswer {0, false}};
    document->performAction(QStringLiteral("revertDocumentToSaved:"), nullptr);
    EXPECT_EQ(document->mindMap()->nodes().size(), before);
    // The revert also restores the file, with the very bytes it had at opening and not a newly
    // written map of the same content. Nothing is left to save, so no autosave is waiting and the
    // command is off again.
    EXPECT_EQ(fileBytes(tripPath), original);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->isAutosaveScheduled());
    EXPECT_FALSE(revertEnabled());
    EXPECT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(alerts.requests.last().messageText, QStringLiteral("Revert to Opened"));

    // An untitled map has no file to go back to.
    auto *untitled = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
    ASSERT_TRUE(untitled);
    EXPECT_TRUE(untitled->openedCopyPath().isEmpty());
    addChild(untitled);
    ASSERT_TRUE(untitled->isDocumentEdited());
    EXPECT_FALSE(untitled->validateUserInterfaceItem(
        UIValidator(QStringLiteral("revertDocumentToSaved:"), 0), &revertItem));

    document->close();
    // The copy goes when the closed document is released, which happens in the event loop. The
    // folder made for it goes as well, and the map keeps its original bytes.
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(copy); }));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).path()));
    EXPECT_EQ(fileBytes(tripPath), original);
}

TEST_F(MultiWindowDocumentTest, ClosingAfterAnotherProgramsSaveCanKeepTheirFile)
{
    QByteArray theirs;
    {
        Error error;
        auto other = OV2EditorDocument::createWithContentsOfURL(tripPath, &error);
        ASSERT_TRUE(other);
        addChild(other.get());
        theirs = other->dataOfType(EditorDocument::NativeType);
    }
    // The three counts are distinct: the original has before topics, the other program's map
    // before + 1 and this window's before + 2.
    const qsizetype before = topicCount(tripPath);
    // Cancel keeps the window; "Don't Save" closes it and leaves their file; "Save Anyway"
    // replaces it with this window's map, asking once.
    const struct
    {
        qsizetype button;
        bool closes;
        bool theirsKept;
    } cases[] = {{1, false, true}, {2, true, true}, {0, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        alerts.requests.clear();
        OV2EditorDocument *document = open(tripPath);
        ASSERT_TRUE(document);
        addChild(document);
        addChild(document);
        ASSERT_TRUE(writeBytes(tripPath, theirs));
        {
            QFile file(tripPath);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(document->currentDate().addSecs(3),
                                         QFileDevice::FileModificationTime));
        }
        alerts.answers = {AlertAnswer {c.button, false}};
        // A QPointer turns null when the window is deleted, so the test can look for that after
        // closing without touching a dangling pointer.
        const QPointer<QMainWindow> window = document->window();
        // QWidget::close tells whether the window accepted to close. The answer Cancel makes it
        // refuse, and the window and its edits stay.
        EXPECT_EQ(window->close(), c.closes);
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_EQ(alerts.requests.first().buttons.size(), 3);
        EXPECT_EQ(alerts.requests.first().buttons.value(2), QStringLiteral("Don’t Save"));
        EXPECT_EQ(fileBytes(tripPath) == theirs, c.theirsKept);
        if (!c.theirsKept) {
            EXPECT_EQ(topicCount(tripPath), before + 2);
        }
        if (!c.closes) {
            // After Cancel the window is still open. It is closed by hand with its edits dropped,
            // so that the next round opens the path anew and not this document.
            document->updateChangeCount(ChangeCleared);
            document->close();
        }
        ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
        // The file holds one of the two changed maps by now; the original is put back so that the
        // counts of the next round start from the same number.
        ASSERT_TRUE(
            writeBytes(tripPath, fileBytes(fixturePath(QStringLiteral("extensions/trip.ovmx")))));
    }
}

TEST_F(MultiWindowDocumentTest, AnUntitledMapLeftByACrashIsOfferedAtTheNextLaunch)
{
    auto *document = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
    ASSERT_TRUE(document);
    // Lets the first delay pass with nothing edited. The recovery folder must still be empty
    // afterwards: neither opening a map nor the passing of time makes a copy, just an edit that
    // has waited long enough.
    clock.advance(OV2EditorDocument::AutosaveDelay + 1);
    addChild(document);
    const qsizetype topics = document->mindMap()->nodes().size();
    ASSERT_EQ(topics, 2);
    // Hides the fixture's member of the same name. From here to the end of the test folder is the
    // path of the recovery directory, a plain string.
    const QString folder = RecoveryFiles::directory();
    const auto copies = [&] {
        return QDir(folder).entryInfoList(QDir::Files);
    };
    // Changes of a map without a file are kept in the recovery folder, newest copy only.
    EXPECT_TRUE(copies().isEmpty());
    clock.advance(OV2EditorDocument::AutosaveDelay + 1);
    ASSERT_EQ(copies().size(), 1);
    addChild(document);
    clock.advance(OV2EditorDocument::AutosaveDelay + 1);
    ASSERT_EQ(copies().size(), 1);
    EXPECT_TRUE(document->isDocumentEdited());

    // A crash leaves the copy without its owner.
    const QString leftover = folder + QStringLiteral("/Untitled~dead.ovmx");
    ASSERT_TRUE(QFile::copy(copies().first().filePath(), leftover));
    // With the count cleared, the end of this run treats the map as finished and has nothing to
    // ask. The duplicate is then the one thing left for the next launch to find.
    document->updateChangeCount(ChangeCleared);
    controller->applicationWillTerminate();
    controller.reset();
    alerts.requests.clear();

    // Opened when the user says so.
    alerts.answers = {AlertAnswer {0}};
    // A second controller plays the next launch. It starts without a clock of the test's, so both
    // clocks are set again before it is told to launch.
    controller = std::make_unique<MultiWindowDocController>();
    controller->setClock(&clock);
    controller->setEditorClock(&clock);
    controller->applicationWillFinishLaunching();
    controller->applicationDidFinishLaunching();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.constFirst().buttons.value(0), QStringLiteral("Open"));
    const QList<OV2EditorDocument *> documents = editorDocuments();
    // Removed before the assertions that could end the test early, so that a failure leaves no
    // copy behind to be offered in another run.
    RecoveryFiles::removeStaleFile(leftover);
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents.first()->displayName(), QStringLiteral("Untitled"));
    // The copy holds the newest state. Two topics were counted, then one more was added before the
    // last copy was written, which makes three.
    EXPECT_EQ(documents.first()->mindMap()->nodes().size(), topics + 1);
    EXPECT_TRUE(documents.first()->fileURL().isEmpty());
    // Closing it asks to save it.
    EXPECT_TRUE(documents.first()->isDocumentEdited());
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_EQ(criticalAlerts(), 0);
}

// Save, closing the window and Quit that cannot write the map keep the old file and say why in
// one alert: the save in place that was waiting for the edit does not say it again over it.
TEST_F(MultiWindowDocumentTest, AFailedSaveKeepsTheOldFileAndShowsTheErrorOnce)
{
    // Three obstacles are combined with three ways of saving. A full disk stops the write
    // part-way, a read-only folder stops the new file from being made, and a removed folder leaves
    // no place at all.
    enum class Cause { FullDisk, ReadOnlyFolder, FolderRemoved };
    const struct
    {
        const char *name;
        Cause cause;
    } causes[] = {{"full disk", Cause::FullDisk},
                  {"read-only folder", Cause::ReadOnlyFolder},
                  {"folder removed", Cause::FolderRemoved}};
    const struct
    {
        const char *name;
        std::function<void(OV2EditorDocument *)> save;
    } routes[] = {{"save",
                   [](OV2EditorDocument *d) {
                       d->performAction(QStringLiteral("saveDocument:"), nullptr);
                   }},
                  {"close",
                   [](OV2EditorDocument *d) {
                       // The close has to be given up when the save fails. The window must still
                       // be there afterwards, as it holds the one remaining copy of the edit.
                       d->performAction(QStringLiteral("performClose:"), nullptr);
                       EXPECT_TRUE(d->window() && d->window()->isVisible());
                   }},
                  {"quit", [this](OV2EditorDocument *) {
                       EXPECT_FALSE(controller->applicationShouldTerminate());
                   }}};
    for (const auto &c : causes) {
        // Permissions do not stop the superuser.
        if (c.cause == Cause::ReadOnlyFolder && geteuid() == 0)
            continue;
        for (const auto &route : routes) {
            SCOPED_TRACE(std::string(c.name) + ", " + route.name);
            // A folder for each round, so that taking away its permissions or removing it does not
            // touch the sample map or the next round.
            QTemporaryDir caseFolder;
            const QString path = caseFolder.filePath(QStringLiteral("map.ovmx"));
            ASSERT_TRUE(QFile::copy(tripPath, path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            OV2EditorDocument *document = open(path);
            ASSERT_TRUE(document);
            const QByteArray original = fileBytes(path);
            addChild(document);
            alerts.requests.clear();
            // The limit of 16 bytes is less than any container needs. The folder's rights of
            // reading and entering let the old file be read but no new one be created beside it,
            // even though the map itself is writable.
            if (c.cause == Cause::FullDisk)
                SafeFileWriter::setWriteLimitForTesting(16);
            else if (c.cause == Cause::ReadOnlyFolder)
                QFile::setPermissions(caseFolder.path(), QFile::ReadOwner | QFile::ExeOwner);
            else
                ASSERT_TRUE(QDir(caseFolder.path()).removeRecursively());
            route.save(document);
            // The obstacle is still in place while the clock passes the autosave's delay. The
            // waiting save runs into it too and has to stay silent, so the limit is lifted and the
            // rights returned just after this.
            clock.advance(OV2EditorDocument::AutosaveDelay + 1);
            QCoreApplication::processEvents();
            SafeFileWriter::setWriteLimitForTesting(-1);
            QFile::setPermissions(caseFolder.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (c.cause != Cause::FolderRemoved) {
                EXPECT_EQ(fileBytes(path), original);
                // Lists the folder to show that the failed write left no partial file beside the
                // map.
                EXPECT_EQ(QDir(caseFolder.path()).entryList(QDir::Files), QStringList {"map.ovmx"});
            }
            EXPECT_TRUE(document->isDocumentEdited());
            EXPECT_EQ(criticalAlerts(), 1);
            document->updateChangeCount(ChangeCleared);
            document->close();
        }
    }
}

TEST_F(MultiWindowDocumentTest, ASaveThatCannotCommitOffersARecoveredCopy)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    addChild(document);
    auto *storage = dynamic_cast<OV2DocumentStorage *>(document->currentStorage());
    ASSERT_TRUE(storage);
    // The working copy is gone, so the map cannot be committed to it.
    const QString cache = storage->dataCache()->cacheDirectory();
    ASSERT_TRUE(QDir(cache).removeRecursively());
    // A plain file now occupies the path of the working folder, so the storage cannot simply
    // create the folder again and the save has to fail.
    ASSERT_TRUE(writeBytes(cache, "a file where the folder was"));
    alerts.answers = {AlertAnswer {0, false}};
    const QByteArray original = fileBytes(tripPath);
    document->performAction(QStringLiteral("saveDocument:"), nullptr);
    QFile::remove(cache);
    EXPECT_EQ(fileBytes(tripPath), original);
    // Two alerts in order: the first reports the failure, the second offers the copy, and the
    // queued answer 0 accepts the offer.
    ASSERT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(alerts.requests.at(0).messageText, localized("title_error_saving_mindmap"));
    EXPECT_EQ(alerts.requests.at(1).messageText, localized("title_error_saving_data"));
    const QList<OV2EditorDocument *> documents = editorDocuments();
    ASSERT_EQ(documents.size(), 2);
    // The recovered map opens as an untitled document beside the first. It has the same topics as
    // the window's map, the unsaved one included, while the file on disk keeps its old bytes.
    EXPECT_EQ(documents.at(1)->displayName(), QStringLiteral("trip-Recovered"));
    EXPECT_TRUE(documents.at(1)->fileURL().isEmpty());
    EXPECT_EQ(documents.at(1)->mindMap()->nodes().size(), document->mindMap()->nodes().size());
    document->updateChangeCount(ChangeCleared);
}

TEST_F(MultiWindowDocumentTest, ThePreviousSessionsDocumentsReopenAndTheQuitListIsWritten)
{
    const QString second = folder.filePath(QStringLiteral("second.ovmx"));
    ASSERT_TRUE(QFile::copy(tripPath, second));
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The list names a file that does not exist between two that do. It has to be passed over
    // without an alert, and the other two must open in the order of the list.
    defaults.setObject(QStringList {second, folder.filePath(QStringLiteral("gone.ovmx")), tripPath},
                       MultiWindowDocController::URLsToRestoreKey);
    controller->applicationDidFinishLaunching();
    QList<OV2EditorDocument *> documents = editorDocuments();
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(documents.at(0)->fileURL(), QFileInfo(second).absoluteFilePath());
    EXPECT_EQ(documents.at(1)->fileURL(), QFileInfo(tripPath).absoluteFilePath());
    EXPECT_EQ(criticalAlerts(), 0);

    // Untitled maps are not remembered; edits of the others are saved on the way out.
    ASSERT_TRUE(controller->openUntitledDocument(false));
    const qsizetype before = documents.at(1)->mindMap()->nodes().size();
    addChild(documents.at(1));
    ASSERT_TRUE(documents.at(1)->isDocumentEdited());
    // Quitting writes the edit of the map that has a file, and stores the open files for the next
    // launch. The untitled map has no path and so does not appear in the list.
    controller->applicationWillTerminate();
    EXPECT_EQ(topicCount(tripPath), before + 1);
    EXPECT_EQ(defaults.stringArrayForKey(MultiWindowDocController::URLsToRestoreKey),
              (QStringList {QFileInfo(second).absoluteFilePath(),
                            QFileInfo(tripPath).absoluteFilePath()}));
}

// The maps to reopen follow the open maps as they open, close and take another file, so that
// a run that ends without reaching the quit (killed at logout) still reopens the right files.
TEST_F(MultiWindowDocumentTest, TheMapsToReopenFollowTheOpenMapsAndTheirFiles)
{
    controller->applicationDidFinishLaunching();
    // Read from the defaults each time, so the checks see what a run that ended at this moment
    // would leave behind.
    const auto stored = [] {
        return UserDefaults::standardUserDefaults().stringArrayForKey(
            MultiWindowDocController::URLsToRestoreKey);
    };
    const QString second = copyTrip(QStringLiteral("second"));
    OV2EditorDocument *trip = open(tripPath);
    OV2EditorDocument *other = open(second);
    ASSERT_TRUE(trip && other);
    EXPECT_EQ(stored(), (QStringList {trip->fileURL(), other->fileURL()}));

    const QString renamed = folder.filePath(QStringLiteral("trip-v3.ovmx"));
    panels.answers = {{renamed}};
    trip->saveDocumentAs();
    // The new path takes the place of the old one and does not move to the end, so the windows
    // come back in the same order. An untitled map adds nothing until it gets a file, and then it
    // is appended.
    EXPECT_EQ(stored(), (QStringList {renamed, other->fileURL()}));
    auto *untitled = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
    ASSERT_TRUE(untitled);
    EXPECT_EQ(stored(), (QStringList {renamed, other->fileURL()}));
    const QString named = folder.filePath(QStringLiteral("named.ovmx"));
    panels.answers = {{named}};
    untitled->saveDocumentAs();
    EXPECT_EQ(stored(), (QStringList {renamed, other->fileURL(), named}));

    other->close();
    // Closing finishes in the event loop. The loop stops as soon as two documents are left and
    // gives up after a hundred turns, so a document that does not go fails the check below and
    // does not hang the test.
    for (int turn = 0; turn < 100 && controller->documents().size() > 2; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(stored(), (QStringList {renamed, named}));
}

// SIGTERM and SIGHUP end the run as Quit does, without a question: text still being typed into
// a map with a file is saved in place, an edited untitled map stays as a recovery copy, and the
// next launch opens both. The signal's handlers go with their owner.
TEST_F(MultiWindowDocumentTest, ATerminationSignalEndsTheRunKeepingEveryEdit)
{
    const auto launch = [this] {
        controller = std::make_unique<MultiWindowDocController>();
        controller->setClock(&clock);
        controller->setEditorClock(&clock);
        controller->applicationWillFinishLaunching();
        controller->applicationDidFinishLaunching();
    };
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        // The old controller goes first and the defaults are cleared after it, so that nothing it
        // stores on its way out is found by the launch that follows.
        controller.reset();
        clearDefaults();
        launch();
        alerts.requests.clear();
        const QString path = copyTripWithIdentities(QStringLiteral("signal%1").arg(signalNumber));
        ASSERT_FALSE(path.isEmpty());
        OV2EditorDocument *document = open(path);
        ASSERT_TRUE(document);
        // Leaves the topic's editor open with the typed text in it. The signal has to commit this
        // text as well, so the file must end with "Packing list edited".
        ASSERT_TRUE(typeIntoTopic(document,
                                  document->mindMap()->mainCentralTheme()->children().value(0),
                                  QStringLiteral(" edited")));
        auto *untitled = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
        ASSERT_TRUE(untitled);
        MindMap *untitledMap = untitled->mindMap();
        untitledMap->setSelectedElement(untitledMap->mainCentralTheme());
        untitled->performAction(QStringLiteral("addChildNode:"), nullptr);
        auto *editor = dynamic_cast<MindMapEditor *>(untitledMap->nodeEditor());
        ASSERT_TRUE(editor && editor->editingView());
        // The same for the untitled map: a new topic is being named and its editing is not
        // finished when the signal comes.
        QTest::keyClicks(editor->editingView()->textView(), QStringLiteral("Sun hat"));

        // The handler in place before is recorded. After the inner block has destroyed the
        // TerminationSignals object the same one must be installed again.
        struct sigaction before = {};
        ::sigaction(signalNumber, nullptr, &before);
        {
            TerminationSignals terminationSignals;
            ASSERT_TRUE(terminationSignals.isInstalled());
            int received = 0;
            QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested,
                             controller.get(), [&](int number) {
                                 received = number;
                                 controller->terminateWithoutQuestions();
                             });
            // The end comes in the event loop, as in the running application.
            QTimer::singleShot(0, [signalNumber] { ::kill(::getpid(), signalNumber); });
            // If the signal did not end the loop, the test would hang. After five seconds the loop
            // is left with code 1, which fails the check; a normal end gives 0.
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
            limit.start(5000);
            EXPECT_EQ(QCoreApplication::exec(), 0);
            EXPECT_EQ(received, signalNumber);
        }
        struct sigaction after = {};
        ::sigaction(signalNumber, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
        EXPECT_TRUE(alerts.requests.isEmpty());
        // Goes through the rest of an ordinary exit and then launches again with the same
        // defaults, so that the next run finds the saved file's path and the recovery copy.
        controller->applicationWillTerminate();
        controller.reset();

        // The untitled map is offered, and opened.
        alerts.answers = {AlertAnswer {0}};
        launch();
        EXPECT_EQ(alerts.requests.size(), 1);
        const std::shared_ptr<OV2EditorDocument> saved = reread(path);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->mindMap()->mainCentralTheme()->children().value(0)->text(),
                  QStringLiteral("Packing list edited"));
        QStringList reopened;
        QString untitledTopic;
        for (OV2EditorDocument *editorDocument : editorDocuments()) {
            reopened.append(editorDocument->displayName());
            const MindMapNode *child
                = editorDocument->mindMap()->mainCentralTheme()->children().value(0);
            if (editorDocument->fileURL().isEmpty() && child)
                untitledTopic = child->text();
            editorDocument->updateChangeCount(ChangeCleared);
        }
        // The recovered map opens first and the remembered file after it. Its topic must carry the
        // text that was typed but not confirmed.
        EXPECT_EQ(reopened,
                  (QStringList {QStringLiteral("Untitled"), QFileInfo(path).completeBaseName()}));
        EXPECT_EQ(untitledTopic, QStringLiteral("Sun hat"));
        for (OV2EditorDocument *editorDocument : editorDocuments())
            editorDocument->close();
        for (int turn = 0; turn < 100 && !controller->documents().isEmpty(); ++turn)
            QCoreApplication::processEvents();
    }
}

// Save All is always offered. It saves every edited map as Save would, asking where for an
// untitled one (a cancelled panel leaves that map alone), and with nothing edited does nothing.
TEST_F(MultiWindowDocumentTest, SaveAllSavesEveryEditedMap)
{
    controller->applicationDidFinishLaunching();
    const QString second = copyTrip(QStringLiteral("second"));
    OV2EditorDocument *trip = open(tripPath);
    OV2EditorDocument *other = open(second);
    ASSERT_TRUE(trip && other);
    QAction item;
    ActionDispatch::bindAction(&item, QStringLiteral("saveAllDocuments:"));
    ActionDispatch::validateAction(&item);
    EXPECT_TRUE(item.isEnabled());
    const QByteArray unchanged = fileBytes(tripPath);
    // With no edits the command is still enabled but has nothing to write: the bytes stay the same
    // and no panel opens.
    item.trigger();
    EXPECT_EQ(fileBytes(tripPath), unchanged);
    EXPECT_TRUE(panels.requests.isEmpty());

    const qsizetype topics = trip->mindMap()->nodes().size();
    QList<OV2EditorDocument *> untitled;
    for (int i = 0; i < 2; ++i) {
        untitled.append(dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true)));
        ASSERT_TRUE(untitled.last());
        addChild(untitled.last());
    }
    addChild(trip);
    addChild(other);
    const QString chosen = folder.filePath(QStringLiteral("new.ovmx"));
    // One answer for each untitled map in the order they were made: a path for the first, and an
    // empty list, which is a cancelled panel, for the second.
    panels.answers = {{chosen}, {}};
    ActionDispatch::validateAction(&item);
    EXPECT_TRUE(item.isEnabled());
    item.trigger();
    // Four maps were edited but two panels were shown, since a map that has a file is saved there
    // without asking.
    EXPECT_EQ(panels.requests.size(), 2);
    EXPECT_EQ(topicCount(tripPath), topics + 1);
    EXPECT_EQ(topicCount(second), topics + 1);
    EXPECT_EQ(untitled.at(0)->fileURL(), QFileInfo(chosen).absoluteFilePath());
    EXPECT_TRUE(untitled.at(1)->fileURL().isEmpty());
    // The map whose panel was cancelled keeps its edits, and that must not stop the saving of the
    // others.
    for (OV2EditorDocument *document : {trip, other, untitled.at(0), untitled.at(1)})
        EXPECT_EQ(document->isDocumentEdited(), document == untitled.at(1));
    EXPECT_EQ(criticalAlerts(), 0);
    untitled.at(1)->updateChangeCount(ChangeCleared);
}

TEST_F(MultiWindowDocumentTest, LaunchChoosesBetweenRestoringTheWelcomeMapAndTheStartPanel)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        qsizetype documents;
        qsizetype panels;
    };
    const QString gone = folder.filePath(QStringLiteral("gone.ovmx"));
    // Each case prepares the defaults or the files handed over, and names the number of documents
    // and of notices the launch must end with. For instance, a first launch opens one map and
    // shows nothing else, while a welcome map already made leaves no document and brings the start
    // panel.
    const Case cases[] = {
        {"first launch", [] {}, 1, 0},
        {"welcome map already made",
         [&] { defaults.setBool(true, QStringLiteral("ov2.welcome_created")); }, 0, 1},
        {"no recent documents kept",
         [&] {
             defaults.setBool(true, QStringLiteral("ov2.welcome_created"));
             defaults.setInteger(0, MultiWindowDocController::RecentDocumentsLimitKey);
         },
         0, 0},
        {"only missing files to restore",
         [&] {
             defaults.setObject(QStringList {gone}, MultiWindowDocController::URLsToRestoreKey);
         },
         0, 1},
        // The settings file gives a list of one path back as that path, an empty one as "".
        {"one path as the settings file reads it",
         [&] { defaults.setString(tripPath, MultiWindowDocController::URLsToRestoreKey); }, 1, 0},
        {"empty list as the settings file reads it",
         [&] {
             defaults.setString(QStringLiteral(""), MultiWindowDocController::URLsToRestoreKey);
             MultiWindowDocController::noteNewRecentDocumentURL(tripPath);
         },
         0, 1},
        {"file opened by the system",
         [&] {
             defaults.setObject(QStringList {gone}, MultiWindowDocController::URLsToRestoreKey);
             open(tripPath);
         },
         1, 0},
        // A file that cannot be opened shows its error, then the launch goes on as usual
        // instead of leaving the application running without any window.
        {"damaged file handed over at launch",
         [&] {
             const QString damaged = folder.filePath(QStringLiteral("damaged.ovmx"));
             writeBytes(damaged, fileBytes(tripPath).left(200));
             defaults.setObject(QStringList {tripPath}, MultiWindowDocController::URLsToRestoreKey);
             controller->openLaunchArguments({damaged});
         },
         1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        clearDefaults();
        alerts.requests.clear();
        startPanels.titles.clear();
        controller = std::make_unique<MultiWindowDocController>();
        controller->setClock(&clock);
        controller->setEditorClock(&clock);
        // The launch has two stages. The case is prepared between them, where files handed over by
        // the system arrive, so the second stage sees what has been opened already.
        controller->applicationWillFinishLaunching();
        c.prepare();
        controller->applicationDidFinishLaunching();
        EXPECT_EQ(controller->documents().size(), c.documents);
        // What the user is shown: the start panel, or an alert about a file.
        EXPECT_EQ(alerts.requests.size() + startPanels.titles.size(), c.panels);
        // The sum above does not tell a start panel from an alert. Where a notice comes without
        // any document it has to be the panel, which is titled with the application's name.
        if (c.panels == 1 && c.documents == 0) {
            EXPECT_EQ(startPanels.titles, QStringList(QCoreApplication::applicationName()));
        }
        if (QLatin1String(c.name) == QLatin1String("first launch")) {
            const QList<OV2EditorDocument *> documents = editorDocuments();
            ASSERT_EQ(documents.size(), 1);
            EXPECT_EQ(documents.first()->displayName(),
                      localized("getting_started_getting_started"));
            EXPECT_TRUE(documents.first()->fileURL().isEmpty());
            EXPECT_GT(documents.first()->mindMap()->nodes().size(), 1);
            // The mark is what keeps the welcome map from being made again; the second case above
            // sets it by hand.
            EXPECT_TRUE(defaults.boolForKey(MultiWindowDocController::WelcomeCreatedKey));
        }
        controller->applicationWillTerminate();
        // The edits are dropped so that the controller can be replaced in the next round without
        // saving or asking.
        for (OV2EditorDocument *document : editorDocuments())
            document->updateChangeCount(ChangeCleared);
    }
}

TEST_F(MultiWindowDocumentTest, FormatsAreDetectedByExtensionThenType)
{
    struct Case
    {
        const char *file;
        const char *type;
        qint32 format;
    };
    // The extension decides first and in any case of letters, so Notes.TXT is 6. With the unknown
    // extension .dat the type decides: a subtype of text gives the same 6, com.adobe.pdf gives 7
    // like the file a.pdf, and a type that is not known gives 0.
    const Case cases[] = {
        {"Notes.TXT", "text/plain", 6},
        {"a.opml", "text/x-opml+xml", 3},
        {"a.mm", "application/x-freemind", 4},
        {"a.itmz", "application/zip", 5},
        {"a.pdf", "application/pdf", 7},
        {"a.ovmx", "com.brindlecraft.orvella.mindmapx", 1},
        {"a.dat", "text/x-csrc", 6},
        {"a.dat", "public.plain-text", 6},
        {"a.dat", "image/png", 0},
        {"a.dat", "com.adobe.pdf", 7},
        {"a.dat", "no/such-type", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.type);
        EXPECT_EQ(MultiWindowDocController::detectFormat(QString::fromLatin1(c.file),
                                                         QString::fromLatin1(c.type)),
                  c.format);
    }
    EXPECT_EQ(OrvellaDocument::getMindMapFileFormatForTypeName(QStringLiteral("public.png")), 0);
}

TEST_F(MultiWindowDocumentTest, AFileThatCannotBeOpenedGivesOneAlertNamingItAndWhy)
{
    // A directory whose name ends like a map, so the refusal has to come from looking at what the
    // path is.
    QDir(folder.path()).mkdir(QStringLiteral("maps.ovmx"));
    ASSERT_TRUE(writeBytes(folder.filePath(QStringLiteral("empty.ovmx")), QByteArray()));
    ASSERT_TRUE(
        writeBytes(folder.filePath(QStringLiteral("notes.ovmx")), "<?xml version=\"1.0\"?>"));
    ASSERT_TRUE(writeBytes(folder.filePath(QStringLiteral("page.html")),
                           "<!DOCTYPE html>\n<html><head><title>Page</title></head>\n"
                           "<body><p>Hello</p></body></html>\n"));
    ASSERT_TRUE(
        writeBytes(folder.filePath(QStringLiteral("paper.pdf")),
                   "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << >>\n%%EOF\n"));
    // Not ordinary files: a named pipe, and a file of the system that reports a size of 0 and
    // never ends; a sparse file over the size limit.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.ovmx"))).constData(), 0600),
        0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"),
                            folder.filePath(QStringLiteral("system.ovmx"))));
    // A note over the text limit.
    ASSERT_TRUE(writeBytes(folder.filePath(QStringLiteral("long-note.ovmx")),
                           "<?xml version=\"1.0\"?><orvella-mindmaps doc-version=\"3\"><mindmap>"
                           "<topics><topic id=\"0\"><note>"
                               + QByteArray(MaximumDocumentTextLength + 1, 'n')
                               + "</note></topic></topics></mindmap></orvella-mindmaps>"));
    // A container whose directory lists more entries than are read (its zip64 end record says
    // so; nothing else in it matters).
    {
        // Four bytes of signature and 26 zeros make 30 bytes, the fixed part of a zip entry's
        // header. The record that follows therefore begins at offset 30, which is kept in record
        // for the locator to point back to.
        QByteArray zip("PK\x03\x04", 4);
        zip.append(26, '\0');
        // Zip numbers are stored with the lowest byte first. For example, 44 in eight bytes
        // becomes 0x2c followed by seven zeros.
        const auto little = [&zip](quint64 value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                zip.append(char((value >> (8 * i)) & 0xff));
        };
        const quint64 entries = quint64(MaximumArchiveEntryCount) + 1;
        const quint64 record = quint64(zip.size());
        little(0x06064b50, 4); // zip64 end of central directory
        // The zip64 end record states its own size without the first twelve bytes: 56 - 12 = 44.
        little(44, 8);
        little(45, 2);
        little(45, 2);
        little(0, 4);
        little(0, 4);
        little(entries, 8);
        little(entries, 8);
        little(0, 8);
        little(0, 8);
        little(0x07064b50, 4); // its locator
        little(0, 4);
        little(record, 8);
        little(1, 4);
        little(0x06054b50, 4); // end of central directory, pointing on
        little(0, 2);
        little(0, 2);
        // Fields filled with ones tell a reader that the true number did not fit here and stands
        // in the zip64 record. This is how the archive can claim more entries than it contains.
        little(0xffff, 2);
        little(0xffff, 2);
        little(0xffffffff, 4);
        little(0xffffffff, 4);
        little(0, 2);
        ASSERT_TRUE(writeBytes(folder.filePath(QStringLiteral("entries.ovmx")), zip));
    }
    // Another program's map: a zip, neither our extension nor a type we read.
    ASSERT_TRUE(writeBytes(folder.filePath(QStringLiteral("plans.vym")),
                           QByteArray("PK\x03\x04", 4) + QByteArray(60, '\0')));
    // Text inside does not make it an outline: its name says whose it is.
    ASSERT_TRUE(writeBytes(folder.filePath(QStringLiteral("ideas.vym")),
                           QByteArray("Ideas\n\tFirst\n\tSecond\n")));
    {
        QFile huge(folder.filePath(QStringLiteral("huge.ovmx")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One byte more than the largest file the document accepts. The file is a hole, so it
        // takes hardly any space on the disk.
        ASSERT_TRUE(huge.resize(OV2EditorDocument::MaximumFileSize + 1));
    }
    const struct
    {
        const char *name;
        const char *reasonKey; // its text up to the first placeholder
        bool detailed; // the reader's own report follows the reason
    } cases[] = {
        {"gone.ovmx", "error_file_missing", false},
        {"maps.ovmx", "error_file_is_folder", false},
        {"empty.ovmx", "error_file_empty", false},
        {"pipe.ovmx", "error_not_a_regular_file", false},
        {"system.ovmx", "error_not_a_regular_file", false},
        {"huge.ovmx", "error_file_too_large_for_limit", false},
        {"long-note.ovmx", "document_text_too_long_for_limit", false},
        {"entries.ovmx", "archive_too_many_entries_for_limit", false},
        {"notes.ovmx", "error_damaged_document", true},
        {"page.html", "error_type_not_supported", false},
        {"plans.vym", "error_type_not_supported", false},
        {"ideas.vym", "error_type_not_supported", false},
        {"paper.pdf", "error_pdf_not_readable", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        alerts.requests.clear();
        // The path is given as the user's choice in the open panel, so the whole way from the
        // command to the alert is covered, not just the reader.
        panels.answers = {{folder.filePath(QString::fromLatin1(c.name))}};
        controller->performAction(QStringLiteral("openDocument:"), nullptr);
        ASSERT_EQ(alerts.requests.size(), 1);
        const AlertRequest &alert = alerts.requests.first();
        EXPECT_EQ(alert.messageText,
                  localizedFormat(QStringLiteral("error_cannot_open_named_document"),
                                  {QString::fromLatin1(c.name)}));
        // The localized reason may contain placeholders that are filled in for the alert. section
        // cuts it at the first one, or leaves it whole when there is none, so the fixed beginning
        // can be compared without knowing the values.
        EXPECT_TRUE(alert.informativeText.startsWith(
            localized(c.reasonKey).section(QStringLiteral("%@"), 0, 0)))
            << alert.informativeText.toStdString();
        // The reader's own report follows after an empty line. A plain refusal has none, because
        // the reason says everything there is to say.
        EXPECT_EQ(alert.informativeText.contains(QStringLiteral("\n\n")), c.detailed)
            << alert.informativeText.toStdString();
        EXPECT_TRUE(editorDocuments().isEmpty());
    }
}

TEST_F(MultiWindowDocumentTest, FilePanelsForAMapStartInItsFolder)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const QString mapFolder = QFileInfo(tripPath).absolutePath();
    for (const char *selector : {"exportDocument:", "exportOutline:", "exportAsWebsite:"}) {
        SCOPED_TRACE(selector);
        // Cleared for each command. No answer is queued, so the panel counts as cancelled and
        // nothing is exported; just the recorded request is of interest.
        panels.requests.clear();
        document->performAction(QString::fromLatin1(selector), nullptr);
        ASSERT_EQ(panels.requests.size(), 1);
        EXPECT_EQ(panels.requests.first().directory, mapFolder);
    }
}

TEST_F(MultiWindowDocumentTest, RenameAndMoveSayWhatTheyDoAndKeepTheExtension)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const qsizetype topics = document->mindMap()->nodes().size();
    // Rename… asks for a name only; typing at the end of the field lands before ".ovmx".
    QString offered;
    // The scripted user puts the cursor behind the text without selecting it, so the typed " Q2"
    // is appended to "trip". The name becomes "trip Q2" and the extension is added by the command,
    // not by the user.
    startPanels.scripts.append([&](ModalDialog *dialog) {
        auto *names = static_cast<FileNameDialog *>(dialog);
        offered = names->fileNameEdit()->text();
        names->fileNameEdit()->end(false);
        QTest::keyClicks(names->fileNameEdit(), QStringLiteral(" Q2"));
        names->okButtonClicked();
    });
    document->performAction(QStringLiteral("renameDocument:"), nullptr);
    EXPECT_EQ(startPanels.titles, QStringList {localized("file_dialog_rename_title")});
    EXPECT_EQ(offered, QStringLiteral("trip"));
    const QString renamed = folder.filePath(QStringLiteral("trip Q2.ovmx"));
    EXPECT_EQ(document->fileURL(), QFileInfo(renamed).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(tripPath));
    EXPECT_EQ(topicCount(renamed), topics);
    EXPECT_TRUE(panels.requests.isEmpty());

    // A name that is taken is refused and nothing moves.
    ASSERT_TRUE(writeBytes(folder.filePath(QStringLiteral("taken.ovmx")), "other"));
    // The name is typed without its extension as well, so the collision must be looked for with
    // the extension added: it is taken.ovmx that exists.
    startPanels.scripts.append([](ModalDialog *dialog) {
        auto *names = static_cast<FileNameDialog *>(dialog);
        names->fileNameEdit()->setText(QStringLiteral("taken"));
        names->okButtonClicked();
    });
    document->performAction(QStringLiteral("renameDocument:"), nullptr);
    EXPECT_EQ(document->fileURL(), QFileInfo(renamed).absoluteFilePath());
    // The other file must keep its content, and the document must stay at its earlier path. A
    // refused rename is reported in the alert and has no other effect.
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("taken.ovmx"))), QByteArray("other"));
    ASSERT_FALSE(alerts.requests.isEmpty());
    EXPECT_EQ(alerts.requests.last().messageText, localized("rename_name_taken_error"));

    // Move To… is a panel titled so, with a Move button.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("elsewhere")));
    // The folder changes while the name stays. The document has to follow to the new path, and the
    // old one must be gone, so this is a move and not a copy.
    const QString moved = folder.filePath(QStringLiteral("elsewhere/trip Q2.ovmx"));
    panels.answers = {{moved}};
    document->performAction(QStringLiteral("moveDocument:"), nullptr);
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests.first().title, localized("move_document_panel_title"));
    EXPECT_EQ(panels.requests.first().prompt, localized("action_move"));
    EXPECT_EQ(document->fileURL(), QFileInfo(moved).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(renamed));
    EXPECT_EQ(topicCount(moved), topics);
}

TEST_F(MultiWindowDocumentTest, AWebSiteIsMadeFromTheSavedMap)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const qsizetype topics = document->mindMap()->nodes().size();
    addChild(document);
    ASSERT_TRUE(document->isDocumentEdited());
    const QString site = folder.filePath(QStringLiteral("site.zip"));
    panels.answers = {{site}};
    document->performAction(QStringLiteral("exportAsWebsite:"), nullptr);
    // The change was saved first, since the site is made from the file.
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(topicCount(tripPath), topics + 1);
    // The site is made beside the window's thread, which is free at once; the archive comes
    // when the work is done.
    EXPECT_FALSE(QFileInfo::exists(site));
    // One task is running and its file is not there yet. The task is finished through the event
    // loop, so the two checks before the wait cannot be overtaken by a fast worker.
    EXPECT_EQ(ExportTask::runningTasks().size(), 1);
    ASSERT_TRUE(waitFor([] { return ExportTask::runningTasks().isEmpty(); }));
    EXPECT_TRUE(QFileInfo(site).size() > 0);
    EXPECT_EQ(panels.requests.last().fileName, QStringLiteral("Orvella Web site.zip"));

    // Calendars are named after the map, without the file's extension.
    document->performAction(QStringLiteral("exportToIcs:"), nullptr);
    // The panel's proposal is read from the recorded request. No answer is left in the queue, so
    // this export is cancelled once its name is known.
    EXPECT_EQ(panels.requests.last().fileName, QStringLiteral("trip.ics"));
}

TEST_F(MultiWindowDocumentTest, AnExportsBannerShowsInTheWindowItCameFrom)
{
    // The map exported was opened first; the other one is in front when the banner comes.
    const QString otherPath = folder.filePath(QStringLiteral("other.ovmx"));
    ASSERT_TRUE(QFile::copy(tripPath, otherPath));
    OV2EditorDocument *exported = open(tripPath);
    OV2EditorDocument *other = open(otherPath);
    ASSERT_TRUE(exported && other);
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QTemporaryDir calendars;
    // Calendar and reminder files are directed to a temporary folder through the defaults, so the
    // exports do not touch the user's own. Both defaults are removed at the end of the test.
    defaults.setString(calendars.filePath(QStringLiteral("events")),
                       QString::fromLatin1(CalendarsFolderDefaultsKey));
    defaults.setString(calendars.filePath(QStringLiteral("tasks")),
                       QString::fromLatin1(RemindersFolderDefaultsKey));
    // Gives the details of the banner shown in a document's window, or an empty text when there is
    // none or it is hidden. The two windows can thus be compared in the same way.
    const auto banner = [](OV2EditorDocument *document) {
        auto *banners = document->window()->findChild<NotificationViewController *>();
        return banners && banners->isShowing() ? banners->detailsText()->text().toStdString()
                                               : std::string();
    };
    // The map has neither dates nor checkboxes: each export ends in its error banner.
    struct Case
    {
        const char *selector;
        const char *messageKey;
    };
    for (const Case &c :
         {Case {"exportToIcs:", "calendar_export_error_no_dates_found"},
          Case {"exportToCalendar:", "calendar_export_error_no_dates_found"},
          Case {"exportToReminders:", "reminder_export_error_no_checkboxes_found"}}) {
        SCOPED_TRACE(c.selector);
        // Hides what the previous round left in both windows, so that the texts read below belong
        // to this export.
        for (OV2EditorDocument *document : {exported, other}) {
            if (auto *banners = document->window()->findChild<NotificationViewController *>())
                banners->hideEditorNotification();
        }
        // Answers are laid ready for a file panel, an alert and a dialog alike. They are assigned
        // and not appended, so one that a round does not use is replaced in the next.
        panels.answers = {{folder.filePath(QStringLiteral("trip.ics"))}};
        alerts.answers = {AlertAnswer {0}};
        startPanels.scripts = {[](ModalDialog *dialog) {
            static_cast<ModalPanelController *>(dialog)->okButton()->click();
        }};
        exported->performAction(QString::fromLatin1(c.selector), nullptr);
        EXPECT_EQ(banner(exported), localized(c.messageKey).toStdString());
        EXPECT_EQ(banner(other), std::string());
    }
    defaults.removeObjectForKey(QString::fromLatin1(CalendarsFolderDefaultsKey));
    defaults.removeObjectForKey(QString::fromLatin1(RemindersFolderDefaultsKey));
}

TEST_F(MultiWindowDocumentTest, LongExportsRunBesideTheWindowAndACancelLeavesNothing)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    // Registers the renderer that draws pictures without a screen. The registration lasts as long
    // as this object, so it is withdrawn however the test ends.
    const ScopedServiceRegistration<MindMapRenderingView> renderer(&OffscreenRenderer::instance());
    // A file the map links to outside its folder is listed before it is copied; unticked, it
    // stays out of the site.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("budget.txt"));
    ASSERT_TRUE(writeBytes(outside, "private numbers"));
    MindMap *map = document->mindMap();
    map->linkNode(map->mainCentralTheme(), outside);
    addChild(document);
    const QString site = folder.filePath(QStringLiteral("site.zip"));
    QStringList listed;
    // The script runs while the question is open. It reads the list that the alert carries, then
    // unticks the rows, which is how the user keeps a linked file out of the site.
    alerts.scripts = {[&listed](const AlertRequest &request) {
        // The question stands alone: no progress dialog comes up over it while the user reads.
        QTest::qWait(800);
        for (QWidget *widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QProgressDialog *>(widget) && widget->isVisible());
        auto *list = qobject_cast<QListWidget *>(request.accessoryView);
        ASSERT_TRUE(list);
        for (int row = 0; row < list->count(); ++row) {
            listed.append(list->item(row)->text());
            list->item(row)->setCheckState(Qt::Unchecked);
        }
    }};
    alerts.answers = {AlertAnswer {0}};
    panels.answers = {{site}};
    document->performAction(QStringLiteral("exportAsWebsite:"), nullptr);
    ASSERT_TRUE(waitFor([] { return ExportTask::runningTasks().isEmpty(); }));
    // The question lists the file by its canonical path, with links resolved, so the expected
    // value is built the same way; a temporary folder may itself be reached through a link.
    EXPECT_EQ(listed, QStringList {QFileInfo(outside).canonicalFilePath()});
    // A zip archive stores the names of its entries uncompressed, so searching its bytes for the
    // file's name shows whether it was packed.
    EXPECT_FALSE(fileBytes(site).contains("budget"));
    EXPECT_FALSE(fileBytes(site).isEmpty());

    // Cancelled, a picture or a site leaves no file and no staging folder; a previous file stays.
    struct Case
    {
        const char *selector;
        const char *file;
    };
    // Two kinds of picture and a web site are cancelled in turn. Each must have a task with a
    // folder for unfinished work while it runs, and neither that folder nor a result afterwards.
    for (const Case &c : {Case {"exportDocument:", "map.png"}, Case {"exportDocument:", "map.tiff"},
                          Case {"exportAsWebsite:", "again.zip"}}) {
        SCOPED_TRACE(c.file);
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        panels.answers = {{path}};
        alerts.requests.clear();
        document->performAction(QString::fromLatin1(c.selector), nullptr);
        ASSERT_EQ(ExportTask::runningTasks().size(), 1);
        ExportTask *task = ExportTask::runningTasks().first();
        const QString staging = task->stagingFolder();
        EXPECT_TRUE(QFileInfo(staging).isDir());
        // The Cancel button of the progress dialog, as the user presses it.
        QPushButton *cancel = task->progressDialog()->findChild<QPushButton *>();
        ASSERT_TRUE(cancel);
        cancel->click();
        ASSERT_TRUE(waitFor([] { return ExportTask::runningTasks().isEmpty(); }));
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_FALSE(QFileInfo::exists(staging));
        // A cancel is the user's own wish and needs no message. Any alert is reported with its
        // texts, so that the failure says what was shown.
        for (const AlertRequest &request : alerts.requests)
            ADD_FAILURE() << request.messageText.toStdString() << " "
                          << request.informativeText.toStdString();
    }
    // Not cancelled, the picture comes in place and the completion alert follows.
    const QString picture = folder.filePath(QStringLiteral("map.png"));
    panels.answers = {{picture}};
    document->performAction(QStringLiteral("exportDocument:"), nullptr);
    // Directly after the command the export is still at work, so nothing can have failed yet. The
    // alert that counts is the single one checked after the wait.
    EXPECT_EQ(criticalAlerts(), 0);
    ASSERT_TRUE(waitFor([] { return ExportTask::runningTasks().isEmpty(); }));
    EXPECT_TRUE(fileBytes(picture).startsWith("\x89PNG"));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().messageText, localized("export_complete_message"));
    // Nothing of the exports stays in the working folder.
    EXPECT_TRUE(QDir(ExternalProvider::providerCacheRootDirectory())
                    .entryList({QStringLiteral("site-*")}, QDir::Dirs)
                    .isEmpty());
}

// Cancelled while the worker still reads and lays out the map's copy, before any band of the
// picture is painted, the export ends at once: the window does not wait for the worker, and
// neither the staging folder nor a file stays, then or when the worker ends.
TEST_F(MultiWindowDocumentTest, ACancelBeforeThePictureIsPaintedEndsTheExportAtOnce)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const ScopedServiceRegistration<MindMapRenderingView> renderer(&OffscreenRenderer::instance());
    MindMap *map = document->mindMap();
    // Big enough that reading its copy keeps the worker busy for a while.
    map->beginUpdate();
    MindMapNode *parent = map->mainCentralTheme();
    // Each tenth topic becomes the parent of the ten that follow: topic 9 gets topics 10 to 19,
    // topic 19 the next ten. The 3000 topics thus form a chain of 300 levels, which takes time to
    // read and lay out.
    for (int i = 0; i < 3000; ++i) {
        MindMapNode *topic = map->addMindMapNodeAsChild(parent, QPointF(200, i * 30.0));
        topic->setText(QStringLiteral("Topic ") + QString::number(i), 1);
        if (i % 10 == 9)
            parent = topic;
    }
    map->endUpdate();
    const QString path = folder.filePath(QStringLiteral("big.png"));
    panels.answers = {{path}};
    alerts.requests.clear();
    document->performAction(QStringLiteral("exportDocument:"), nullptr);
    ASSERT_EQ(ExportTask::runningTasks().size(), 1);
    ExportTask *task = ExportTask::runningTasks().first();
    const QString staging = task->stagingFolder();
    QPushButton *cancel = task->progressDialog()->findChild<QPushButton *>();
    ASSERT_TRUE(cancel);
    cancel->click();
    // Only what the window's thread has to do, without waiting for the worker.
    QCoreApplication::processEvents();
    // The task is gone from the list after one round of events, and its folder with it, although
    // the worker may still be reading its copy of the map.
    EXPECT_TRUE(ExportTask::runningTasks().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(staging));
    // Now the worker is allowed to finish, and what it queued is delivered. It must find its task
    // ended and create neither the picture nor the folder again.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(staging));
    for (const AlertRequest &request : alerts.requests)
        ADD_FAILURE() << request.messageText.toStdString() << " "
                      << request.informativeText.toStdString();
}

TEST_F(MultiWindowDocumentTest, OpeningAMapRemovesWhatACutSaveLeftBesideIt)
{
    QTemporaryDir journal;
    SaveJournal::setFolder(journal.path());
    // A name such as an interrupted save leaves: the map's name followed by a dot and six
    // characters.
    const QString leftover = tripPath + QStringLiteral(".Zq81Lm");
    {
        // The entry notes in the journal that a save of this map has begun. Being abandoned, it
        // stays noted after the block ends, as it would if the process had stopped in the middle
        // of the save.
        const SaveJournal::Entry save(tripPath);
        SaveJournal::abandonLastForTesting();
        ASSERT_TRUE(writeBytes(leftover, "PK"));
    }
    // A symbolic link whose name has the same form as the leftover and which points to the map
    // itself. It must survive the clearing.
    const QString lookAlike = tripPath + QStringLiteral(".Zq81Ln");
    ASSERT_TRUE(QFile::link(tripPath, lookAlike));
    EXPECT_TRUE(open(tripPath));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    // A link is never one of ours.
    EXPECT_TRUE(QFileInfo(lookAlike).isSymLink());
    SaveJournal::setFolder(QString());
}

TEST_F(MultiWindowDocumentTest, AnIThoughtsMapOrAPdfOpensAsANewMapBesideIt)
{
    const QString itmz = folder.filePath(QStringLiteral("Plan.itmz"));
    {
        // Builds the smallest source map by hand: one topic with a child, so two topics are
        // expected from the import.
        ZipArchive archive;
        ASSERT_TRUE(archive.CreateZipFile2(itmz));
        ASSERT_TRUE(archive.addDataToZip(
            "<iThoughts><topics><topic text=\"Plan\"><topic text=\"Step\"/></topic></topics>"
            "</iThoughts>",
            QDateTime::currentDateTime(), QStringLiteral("mapdata.xml")));
        ASSERT_TRUE(archive.CloseZipFile2());
    }
    // Pairs a source with the number of topics it must give. The PDF adds a case of three, the
    // theme and one topic for each of its two bookmarks.
    QList<std::pair<QString, qsizetype>> sources = {{itmz, 2}};
    // A PDF of two pages with a bookmark each, when Ghostscript is there to make it.
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    const QString postScript = folder.filePath(QStringLiteral("paper.ps"));
    const QString pdf = folder.filePath(QStringLiteral("Paper.pdf"));
    // The conditions are tried in turn, so the PDF case joins the list just when the program is
    // found, the source is written and the conversion ends with code 0. Otherwise the first case
    // runs alone.
    if (!gs.isEmpty()
        && writeBytes(postScript,
                      "%!PS\nshowpage showpage\n"
                      "[/Page 1 /Title (One) /OUT pdfmark\n"
                      "[/Page 2 /Title (Two) /OUT pdfmark\n")
        && QProcess::execute(gs,
                             {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                              QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                              QStringLiteral("-sDEVICE=pdfwrite"),
                              QStringLiteral("-sOutputFile=") + pdf, postScript})
            == 0)
        sources.append({pdf, 3});
    for (const auto &[source, topics] : sources) {
        SCOPED_TRACE(source.toStdString());
        const QFileInfo info(source);
        const QString written = info.dir().filePath(info.completeBaseName() + ".ovmx");
        // A map of the same name beside it is kept.
        ASSERT_TRUE(writeBytes(written, "keep"));
        controller->openDocumentWithContentsOfURL(source, true, {});
        // The name Plan.ovmx is taken, so the imported map goes to "Plan (1).ovmx". The existing
        // file must still hold its four letters afterwards.
        const QString beside = info.dir().filePath(info.completeBaseName() + " (1).ovmx");
        auto *document = dynamic_cast<OV2EditorDocument *>(controller->documentForURL(beside));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->mindMap()->nodes().size(), topics);
        QFile kept(written);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    }
    EXPECT_EQ(criticalAlerts(), 0);
}

TEST_F(MultiWindowDocumentTest, ForeignOutlinesAreImportedIntoUntitledDocuments)
{
    const QString notes = folder.filePath(QStringLiteral("Notes.TXT"));
    // A tab marks a level: the first line becomes the theme and the two indented lines its
    // children, three topics in all.
    ASSERT_TRUE(writeBytes(notes, "Trip\n\tTickets\n\tHotel\n"));
    Error error;
    bool called = false;
    controller->openDocumentWithContentsOfURL(notes, true,
                                              [&](Document *document, bool, const Error &e) {
                                                  called = true;
                                                  EXPECT_FALSE(document);
                                                  error = e;
                                              });
    ASSERT_TRUE(called);
    // The caller gets no document and this code, which is later treated as a cancelled opening.
    // The imported map was opened as an untitled document of its own, so there is nothing to hand
    // over under the path asked for.
    EXPECT_EQ(error.code(), 3072);
    EXPECT_TRUE(controller->initialDocumentOpened());
    const QList<OV2EditorDocument *> documents = editorDocuments();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents.first()->displayName(), QStringLiteral("Notes"));
    EXPECT_TRUE(documents.first()->fileURL().isEmpty());
    EXPECT_EQ(documents.first()->mindMap()->nodes().size(), 3);
    // The source is left alone and nothing is written beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);

    // Once the window shows, a recovery copy of the imported map is kept under its name; it
    // holds the map as imported, and goes with the document.
    const QDir recovery(RecoveryFiles::directory());
    // Selects the copies by the name of the imported notes, so that recovery files of other maps
    // do not count.
    const auto copies = [&] {
        return recovery.entryList({QStringLiteral("Notes*")}, QDir::Files);
    };
    EXPECT_TRUE(copies().isEmpty());
    // Goes just past the delay. The copy may appear a little later in real time, so its arrival is
    // awaited with a macro that processes events while it retries.
    clock.advance(OV2EditorDocument::RecoveryCopyDelay + 0.1);
    QTRY_COMPARE(copies().size(), 1);
    {
        Error copyError;
        // The copy is opened as an untitled map, as a recovery would do, and its topics are
        // compared in order. This shows that the file is complete and not merely present.
        const std::shared_ptr<OV2EditorDocument> copy = OV2EditorDocument::createUntitledCopy(
            recovery.filePath(copies().first()), QStringLiteral("copy"), nullptr, &copyError);
        ASSERT_TRUE(copy) << qPrintable(copyError.localizedDescription());
        QStringList texts;
        for (const auto &node : copy->mindMap()->nodes())
            texts.append(node->text());
        EXPECT_EQ(texts,
                  QStringList({QStringLiteral("Trip"), QStringLiteral("Tickets"),
                               QStringLiteral("Hotel")}));
    }

    // Handed over by the desktop: the import's "cancelled" answer is no error to show.
    controller->openLaunchArguments({notes});
    // The same file handed over again is imported again: an untitled map has no path by which it
    // could be recognised as open.
    EXPECT_EQ(editorDocuments().size(), 2);
    EXPECT_EQ(criticalAlerts(), 0);

    controller->applicationWillTerminate();
    controller.reset();
    // The imported map has no file of its own, yet an orderly end removes its recovery copy. The
    // copy is there for a crash and not for the next launch after a normal exit.
    QTRY_VERIFY(copies().isEmpty());
}

TEST_F(MultiWindowDocumentTest, ANewMapHasOneThemeAndTheCurrentMapsStyleSheet)
{
    OV2EditorDocument *current = open(tripPath);
    ASSERT_TRUE(current);
    // The new map takes its style sheet from the map in front, so the window has to be the active
    // one when the command runs.
    QApplication::setActiveWindow(current->window());
    auto *created = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->mindMap()->nodes().size(), 1);
    EXPECT_TRUE(created->fileURL().isEmpty());
    EXPECT_FALSE(created->backwardStack());
    EXPECT_EQ(created->mindMap()->styleSheet(), current->mindMap()->styleSheet());

    // Saving the untitled map proposes its export name and takes the chosen file.
    const QString target = folder.filePath(QStringLiteral("new"));
    // The chosen name has no extension. The document adds .ovmx, and its path has to include it,
    // since that is the file actually written.
    panels.answers = {{target}};
    created->performAction(QStringLiteral("saveDocument:"), nullptr);
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests.first().fileName,
              created->mindMap()->exportFileName() + QStringLiteral(".ovmx"));
    EXPECT_EQ(created->fileURL(), QFileInfo(target + QStringLiteral(".ovmx")).absoluteFilePath());
    EXPECT_EQ(topicCount(created->fileURL()), 1);
}

TEST_F(MultiWindowDocumentTest, ValidationFollowsStorageFileAndSlides)
{
    OV2EditorDocument *titled = open(tripPath);
    ASSERT_TRUE(titled);
    auto *untitled = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
    ASSERT_TRUE(untitled);
    // Drops any edit the new map may count already, so that it is not asked about when it goes.
    untitled->updateChangeCount(ChangeCleared);
    // Asks as a menu would before it opens. The item may be null, in which case just the answer is
    // wanted and no text or check mark is set.
    auto enabled = [](EditorDocument *document, const char *selector) {
        return document->validateUserInterfaceItem(UIValidator(QString::fromLatin1(selector), 0),
                                                   nullptr);
    };
    for (const char *selector : {"addToTemplates:", "addToFavorites:", "exportAsWebsite:"}) {
        SCOPED_TRACE(selector);
        EXPECT_TRUE(enabled(titled, selector));
        EXPECT_FALSE(enabled(untitled, selector));
    }
    for (const char *selector : {"printDocument:", "exportDocument:", "exportToIcs:",
                                 "selectAllNodes:", "saveDocumentAs:", "duplicateDocument:"})
        EXPECT_TRUE(enabled(titled, selector)) << selector;
    // Three commands that wait for something: saving needs an edit, deleting is not offered for
    // this file, and going back needs an earlier state on the stack.
    EXPECT_FALSE(enabled(titled, "saveDocument:"));
    EXPECT_FALSE(enabled(titled, "deleteDocument:"));
    EXPECT_FALSE(enabled(titled, "navigateBackward:"));

    ASSERT_TRUE(titled->mindMapViewer());
    // Presenting is switched on in the view alone. Commands that would change the selection are
    // off during a show, while printing remains possible.
    titled->mindMapViewer()->setPresentingSlides(true);
    for (const char *selector : {"selectAllNodes:", "selectAllImages:", "selectSearchMatches:"})
        EXPECT_FALSE(enabled(titled, selector)) << selector;
    EXPECT_TRUE(enabled(titled, "printDocument:"));
    titled->mindMapViewer()->setPresentingSlides(false);

    // Comes last because the document has no storage afterwards. Commands that read the map are
    // off as well as those that change it.
    titled->detachFromStorage();
    for (const char *selector : {"selectAllNodes:", "printDocument:", "addChildNode:", "copy:"})
        EXPECT_FALSE(enabled(titled, selector)) << selector;
}

TEST_F(MultiWindowDocumentTest, SelectSearchMatchesWantsASearchThatFindsATopic)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    const auto enabled = [document] {
        return document->validateUserInterfaceItem(
            UIValidator(QStringLiteral("selectSearchMatches:"), 0), nullptr);
    };
    EXPECT_FALSE(enabled());
    // The search object belongs to the test and the map gets its address, so the map's reference
    // is set to null again before the test ends.
    MindMapSearchData search(QStringLiteral("no topic says this"));
    search.setScope(MindMapSearchData::ScopeText);
    map->setSearchData(&search);
    EXPECT_FALSE(enabled());
    // The text of the search is changed and the search handed to the map again, which lets the map
    // evaluate the new text. The theme's own text is sure to be found.
    search.setSearchText(map->mainCentralTheme()->textAsPlainText());
    map->setSearchData(&search);
    EXPECT_TRUE(enabled());
    map->setSearchData(nullptr);
    EXPECT_FALSE(enabled());
}

TEST_F(MultiWindowDocumentTest, ActionsReachTheMapAndGoingBackRestoresTheSelection)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    // A lower bound, so that commands may be added freely while an emptied table is still noticed.
    EXPECT_GE(EditorDocument::forwardedActions().size(), 70);
    document->performAction(QStringLiteral("selectAllNodes:"), nullptr);
    EXPECT_EQ(map->selection().size(), map->nodes().size());

    MindMapNode *theme = map->mainCentralTheme();
    ASSERT_TRUE(theme);
    map->setSelectedElement(theme);
    // Puts the present selection on the back stack. The selection then moves to another topic, and
    // going back has to bring the theme back and use up the one entry.
    document->pushCurrentState();
    EXPECT_TRUE(document->validateUserInterfaceItem(
        UIValidator(QStringLiteral("navigateBackward:"), 0), nullptr));
    map->setSelectedElement(map->nodes().last().get());
    document->performAction(QStringLiteral("navigateBackward:"), nullptr);
    EXPECT_EQ(map->selectedElement(), theme);
    EXPECT_EQ(document->backwardStack()->count(), 0);
}

// The document answers its own rows and the map's rows that run something; the check-box row
// is enabled for a topic (its item opens the check-box menu) and sending it changes nothing.
TEST_F(MultiWindowDocumentTest, TheDocumentAnswersItsRowsAndTheCheckboxRowRunsNothing)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    // Each row in the table must be answered by the document. A row without a handler would show
    // as a menu item that stays disabled, and the selector in the message names it.
    for (const EditorDocumentCommand &row : EditorDocument::commands().rows())
        EXPECT_TRUE(document->respondsToAction(QString(row.selector)))
            << qPrintable(QString(row.selector));
    for (const QString &selector : EditorDocument::forwardedActions())
        EXPECT_TRUE(document->respondsToAction(selector)) << qPrintable(selector);

    MindMap *map = document->mindMap();
    map->setSelectedElement(map->mainCentralTheme());
    auto *editor = dynamic_cast<MindMapEditor *>(document->mindMapEditor());
    ASSERT_TRUE(editor);
    editor->window()->activateWindow();
    editor->setFocus();
    QApplication::processEvents();
    if (!editor->hasFocus())
        GTEST_SKIP() << "the platform gives the view no focus";
    const UIValidator checkboxes(QStringLiteral("setupCheckboxes:"), 0);
    EXPECT_TRUE(document->validateUserInterfaceItem(checkboxes, nullptr));
    document->performAction(checkboxes.action(), nullptr);
    // Sending the command leaves no undo step and no edit. The menu it stands for is opened by the
    // item itself, so the command has nothing to run.
    EXPECT_EQ(map->undoManager()->undoCount(), 0);
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(MultiWindowDocumentTest, ExportWritesTheChosenFormatOrFailsWithItsCode)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    struct Case
    {
        const char *file;
        qint64 code; // 0: written
        const char *starts;
    };
    // Pictures are drawn by the off-screen renderer, as in the program.
    const ScopedServiceRegistration<MindMapRenderingView> renderer(&OffscreenRenderer::instance());
    // The extension decides the format, in any case of letters, and an unknown one fails with code
    // 3 before a file appears. "PK" begins a zip container, and "II*" begins a TIFF file with the
    // low byte first.
    const Case cases[] = {
        {"out.xyz", 3, ""}, {"out.ovmx", 0, "PK"}, {"out.opml", 0, "<opml"}, {"out.TIF", 0, "II*"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        Error error;
        const bool written = document->writeExport(path, false, 1.0, false, &error);
        EXPECT_EQ(written, c.code == 0);
        EXPECT_EQ(QFileInfo::exists(path), c.code == 0);
        if (c.code) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(error.localizedFailureReason(),
                      localized("share_handler_unsupported_format_error"));
        } else {
            // The marker is searched for and not expected at the very start, because the XML
            // declaration comes before the <opml element.
            EXPECT_TRUE(fileBytes(path).contains(c.starts))
                << fileBytes(path).left(200).constData();
        }
    }
    // The exported map is opened again to show that it is a complete map with the same number of
    // topics and not just a file with the right beginning.
    EXPECT_EQ(topicCount(folder.filePath(QStringLiteral("out.ovmx"))),
              document->mindMap()->nodes().size());
}

// Pictures are streamed into the file band by band: an export that fails part-way (a full disk)
// or is refused (a side too long) leaves the previous file as it was and no temporary file.
TEST_F(MultiWindowDocumentTest, AFailedPictureExportKeepsThePreviousFile)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const ScopedServiceRegistration<MindMapRenderingView> renderer(&OffscreenRenderer::instance());
    QTemporaryDir caseFolder;
    ASSERT_TRUE(caseFolder.isValid());
    struct Case
    {
        const char *file;
        double scale;
        qint64 writeLimit;
        const char *reason;
    };
    // The first two cases fail while writing, after 64 bytes. The third has no limit but a scale
    // of a thousand million, which makes the picture wider than can be written and is refused with
    // a reason that speaks of its width.
    const Case cases[] = {
        {"old.png", 1.0, 64, ""}, {"old.tiff", 1.0, 64, ""}, {"old.png", 1e9, -1, "pixels wide"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file + std::string(" at ") + std::to_string(c.scale));
        const QString path = caseFolder.filePath(QString::fromLatin1(c.file));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous picture");
        old.close();
        SafeFileWriter::setWriteLimitForTesting(c.writeLimit);
        Error error;
        EXPECT_FALSE(document->writeExport(path, false, c.scale, false, &error));
        // Lifted before the results are examined, so that the limit holds for this export and
        // nothing else.
        SafeFileWriter::setWriteLimitForTesting(-1);
        EXPECT_EQ(fileBytes(path), QByteArray("the previous picture"));
        // The folder must contain the old picture and nothing else: the unfinished one is written
        // under another name and has to be removed.
        EXPECT_EQ(QDir(caseFolder.path()).entryList(QDir::Files),
                  QStringList {QString::fromLatin1(c.file)});
        EXPECT_TRUE(error.localizedFailureReason().contains(QLatin1String(c.reason)))
            << error.localizedFailureReason().toStdString();
        QFile::remove(path);
    }
    // Written whole, the picture replaces the previous file.
    const QString path = caseFolder.filePath(QStringLiteral("old.png"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous picture");
    old.close();
    ASSERT_TRUE(document->writeExport(path, false, 1.0, false, nullptr));
    EXPECT_TRUE(fileBytes(path).startsWith("\x89PNG"));
}

TEST_F(MultiWindowDocumentTest, UndoActsOnlyWhileTheMapHasTheFocus)
{
    // The busy document does not save by itself, so the edit and its undo step stay as they are
    // during the test.
    BusyDocument document;
    ASSERT_TRUE(document.readFromURL(tripPath, nullptr));
    document.showWindows();
    MindMap *map = document.mindMap();
    map->setSelectedElement(map->mainCentralTheme());
    document.performAction(QStringLiteral("fullCollapse:"), nullptr);
    KDUndoManager *undo = document.kdUndoManager();
    // There is something to undo. When canUndo answers false below, the missing focus is the
    // reason and not an empty stack.
    ASSERT_GT(undo->undoCount(), 0);
    MindMapViewer *viewer = document.mindMapViewer();
    ASSERT_TRUE(viewer);
    // Neither the view nor an outliner has the focus.
    viewer->clearFocus();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(
        document.validateUserInterfaceItem(UIValidator(QStringLiteral("undo:"), 0), nullptr));
}

TEST_F(MultiWindowDocumentTest, UndoAndTheMapsCommandsStayAtHandAfterAClickInTheInspector)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    auto *window = qobject_cast<EditorWindowController *>(document->window());
    ASSERT_TRUE(window);
    QApplication::setActiveWindow(window);
    if (!window->isActiveWindow())
        GTEST_SKIP() << "the platform does not activate windows";
    // Indexes the finished menu's items by selector. If two items share one, the later is kept;
    // any of them sends the same command.
    QHash<QString, QAction *> items;
    for (QMenu *menu : controller->mainMenu()->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions())
            items.insert(ActionDispatch::selector(action), action);
    }
    QAction *undo = items.value(QStringLiteral("undo:"));
    QAction *copy = items.value(QStringLiteral("copy:"));
    ASSERT_TRUE(undo && copy);
    MindMap *map = document->mindMap();
    mapViewOfWindow(window)->setFocus();
    const qsizetype topics = map->nodes().size();
    addChild(document);
    ASSERT_EQ(map->nodes().size(), topics + 1);
    InspectorViewController *inspector = window->inspectorViewController();

    for (const char *identifier : {"Style", "Stylesheet"}) {
        SCOPED_TRACE(identifier);
        ASSERT_TRUE(inspector->showInspectorPanelWithIdentifier(QLatin1String(identifier)));
        QWidget *page = inspector->page(QLatin1String(identifier));
        ASSERT_TRUE(page);
        QCoreApplication::processEvents();
        // A click on a caption of the page, which gives the focus to the page's scroll area, or
        // on a button that changes nothing in the map (the style sheets' edit mode).
        QWidget *control = nullptr;
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (!control && label->isVisible() && !label->text().isEmpty())
                control = label;
        }
        for (QPushButton *button : page->findChildren<QPushButton *>()) {
            if (!control && button->isVisible()
                && button->text() == localized("editor_menu_edit_group"))
                control = button;
        }
        ASSERT_TRUE(control);
        QTest::mouseClick(control, Qt::LeftButton);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && page->isAncestorOf(focus));
        for (QAction *item : {undo, copy}) {
            // Disabled by hand first, so an enabled item afterwards is the result of this
            // validation and not left from an earlier one.
            item->setEnabled(false);
            ActionDispatch::validateAction(item);
            EXPECT_TRUE(item->isEnabled()) << ActionDispatch::selector(item).toStdString();
        }
    }
    // The undo removes the topic added at the start although the focus is in the inspector, and
    // the focus has to remain there.
    undo->trigger();
    EXPECT_EQ(map->nodes().size(), topics);
    EXPECT_TRUE(inspector->isAncestorOf(QApplication::focusWidget()));

    // A text field of the inspector keeps its own undo.
    auto *field = new QLineEdit(inspector->page(QStringLiteral("Style")));
    field->show();
    // The field gets the focus before the typing, so the keys go into it. It is focused again
    // after addChild, since editing the map may move the focus to the view.
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, QStringLiteral("abc"));
    addChild(document);
    field->setFocus(Qt::MouseFocusReason);
    // One undo empties the field, because QLineEdit joins characters typed in a row into one step.
    // The map must keep its new topic: the key belongs to the field that has the focus.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(map->nodes().size(), topics + 1);
    delete field;
}

TEST_F(MultiWindowDocumentTest, AProcessWithoutWindowsShowsTheStartPanelAgain)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // A default choice is not marked as chosen, which stands for Cancel in the templates window.
    // The picker is replaced for the first half of the test and again below.
    OVDocumentController::setTemplatePicker([] { return OVDocumentController::TemplateChoice(); });
    // Presses New on the start panel and does nothing to any other dialog. A panel for which no
    // script is left is simply closed.
    const auto chooseNew = [](ModalDialog *dialog) {
        if (auto *panel = qobject_cast<OV2DefaultActionPanel *>(dialog))
            panel->newMindMapClicked();
    };
    // Windows other tests left on the screen would count as the application's.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();

    // The set-up window's "create new", then Cancel in the templates window: the start panel,
    // and after New there Cancel again, the panel once more until it is closed.
    MultiWindowDocController::setV1ConversionHook([] { return 2; });
    // One script for two panels. The first panel gets New, which leads to the cancelled templates
    // window; the second has no script and closes, which ends the round with two titles recorded.
    startPanels.scripts = {chooseNew};
    controller->applicationDidFinishLaunching();
    MultiWindowDocController::setV1ConversionHook({});
    EXPECT_TRUE(controller->documents().isEmpty());
    EXPECT_EQ(startPanels.titles.size(), 2);

    // A later launch without files, nothing on the screen: the start panel, whose New opens a
    // map in a window.
    startPanels.titles.clear();
    // Now a choice is made, without naming a template, so New leads to a blank map.
    OVDocumentController::setTemplatePicker([] {
        OVDocumentController::TemplateChoice blank;
        blank.chosen = true;
        return blank;
    });
    startPanels.scripts = {chooseNew};
    controller->openLaunchArguments({});
    EXPECT_EQ(startPanels.titles, QStringList(QCoreApplication::applicationName()));
    ASSERT_EQ(controller->documents().size(), 1);
    ASSERT_TRUE(controller->documents().first()->window());
    EXPECT_TRUE(controller->documents().first()->window()->isVisible());

    // With a window on the screen, even minimised, a later launch only brings it forward.
    QWidget *window = controller->documents().first()->window();
    // A minimised window still counts as a window on the screen. The launch has to restore it and
    // must show neither a panel nor another map.
    window->showMinimized();
    controller->openLaunchArguments({});
    EXPECT_EQ(startPanels.titles.size(), 1);
    EXPECT_EQ(controller->documents().size(), 1);
    EXPECT_FALSE(window->isMinimized());
    // An empty picker gives the program its own one back. This and the default removed below would
    // otherwise affect the tests that follow.
    OVDocumentController::setTemplatePicker({});
    defaults.removeObjectForKey(MultiWindowDocController::URLsToRestoreKey);
}

TEST_F(MultiWindowDocumentTest, AMapHandedOverWhileTheStartPanelWaitsOpensAndClosesThePanel)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    const QString missing = folder.filePath(QStringLiteral("missing.ovmx"));
    // Both flags start with the opposite of what is expected, so the test also fails if the script
    // does not run.
    bool stoppedByMissing = true;
    bool stoppedByMap = false;
    startPanels.scripts = {[&](ModalDialog *dialog) {
        ASSERT_TRUE(qobject_cast<OV2DefaultActionPanel *>(dialog));
        // A file that cannot open leaves the panel waiting; a map that opens ends it.
        controller->openLaunchArguments({missing});
        stoppedByMissing = dialog->modalStopped();
        controller->openLaunchArguments({tripPath});
        stoppedByMap = dialog->modalStopped();
    }};
    controller->runDefaultActionPanel();
    EXPECT_FALSE(stoppedByMissing);
    EXPECT_TRUE(stoppedByMap);
    // One panel in all: it was not opened again after the failed file, and it ended when the map
    // opened.
    EXPECT_EQ(startPanels.titles.size(), 1);
    ASSERT_EQ(controller->documents().size(), 1);
    EXPECT_EQ(controller->documents().first()->fileURL(), QFileInfo(tripPath).absoluteFilePath());
    EXPECT_TRUE(controller->documents().first()->window()->isVisible());
}

TEST_F(MultiWindowDocumentTest, RecentMapsAreOfferedInTheFileMenuAndOnTheStartPanel)
{
    const QString gone = folder.filePath(QStringLiteral("gone.ovmx"));
    MultiWindowDocController::noteNewRecentDocumentURL(gone);
    // Removes the documents directly, from the last to the first, without the questions a closing
    // window may ask. Nothing then remains open and the recent list is all that leads back to the
    // map.
    const auto closeAll = [this] {
        while (!controller->documents().isEmpty())
            controller->removeDocument(controller->documents().last().get());
    };
    ASSERT_TRUE(open(tripPath));
    closeAll();
    QMenu *recent = controller->menuHandler()->openRecentMenu();
    ASSERT_TRUE(recent);
    // The submenu is filled when it is about to show. The signal is sent by hand, as no menu is
    // opened on the screen.
    Q_EMIT recent->aboutToShow();
    // The map, a separator and Clear Menu; a file that is gone is left out.
    QList<QAction *> items = recent->actions();
    // The absent file was noted first and would be a fourth entry. It is left out of the display,
    // so the map, the separator and the clearing command remain.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.first()->text(), QStringLiteral("trip.ovmx"));
    EXPECT_TRUE(items.first()->isEnabled());
    EXPECT_EQ(items.last()->text(), localized("menu_open_recent_clear"));
    EXPECT_TRUE(items.last()->isEnabled());
    items.first()->trigger();
    ASSERT_EQ(controller->documents().size(), 1);
    EXPECT_EQ(controller->documents().first()->fileURL(), QFileInfo(tripPath).absoluteFilePath());
    closeAll();

    startPanels.scripts = {[](ModalDialog *dialog) {
        auto *panel = qobject_cast<OV2DefaultActionPanel *>(dialog);
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->recentList()->count(), 1);
        EXPECT_TRUE(panel->recentList()->isVisibleTo(panel));
        // The version with its build, as the about box gives it.
        EXPECT_EQ(panel->versionLabel()->text(),
                  QStringLiteral("Version ") + VersionInfoUtils::readibleVersionBuildNumber());
        EXPECT_TRUE(panel->versionLabel()->text().contains(QStringLiteral(" build ")));
        // Opens the entry at index 0 as a click on it would; the panel then ends and the map must
        // be open once the call below returns.
        panel->openRecentClicked(0);
    }};
    controller->runDefaultActionPanel();
    ASSERT_EQ(controller->documents().size(), 1);
    EXPECT_EQ(controller->documents().first()->fileURL(), QFileInfo(tripPath).absoluteFilePath());

    Q_EMIT recent->aboutToShow();
    recent->actions().last()->trigger();
    EXPECT_TRUE(controller->recentDocumentPaths().isEmpty());
    Q_EMIT recent->aboutToShow();
    items = recent->actions();
    // With the list empty there is no map and no separator, just the clearing command, which is
    // disabled because nothing is left to clear.
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items.first()->isEnabled());

    // A map made and saved in this run is offered at once.
    auto *made = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(false));
    ASSERT_TRUE(made);
    const QString madePath = folder.filePath(QStringLiteral("made.ovmx"));
    Error error;
    ASSERT_TRUE(made->saveToURL(madePath, false, &error));
    EXPECT_EQ(controller->recentDocumentPaths(),
              QStringList {QFileInfo(madePath).absoluteFilePath()});
}

TEST_F(MultiWindowDocumentTest, TheWindowMenuListsTheMapWindowsAndNewOnesCascade)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    {
        // Every window opens at the frame stored last.
        QWidget stored;
        stored.resize(400, 300);
        stored.move(60, 40);
        defaults.setData(stored.saveGeometry(), EditorWindowController::MainWindowFrameKey);
    }
    const QString otherPath = folder.filePath(QStringLiteral("garden.ovmx"));
    ASSERT_TRUE(QFile::copy(tripPath, otherPath));
    OV2EditorDocument *first = open(tripPath);
    OV2EditorDocument *second = open(otherPath);
    ASSERT_TRUE(first && second && first->window() && second->window());
    QWidget *a = first->window();
    QWidget *b = second->window();
    // Both windows would open at the stored frame. The second must be moved by one step to the
    // right and down, so that the title bar of the first stays visible.
    EXPECT_EQ(b->frameGeometry().topLeft(),
              a->frameGeometry().topLeft()
                  + QPoint(WindowPlacement::CascadeStep, WindowPlacement::CascadeStep));
    for (QWidget *window : {a, b})
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));

    QMenu *menu = controller->menuHandler()->windowsMenu();
    ASSERT_TRUE(menu);
    Q_EMIT menu->aboutToShow();
    QList<QAction *> listed;
    // The entries for windows are the checkable ones, which tells them from the menu's fixed
    // commands.
    for (QAction *item : menu->actions()) {
        if (item->isCheckable())
            listed.append(item);
    }
    ASSERT_EQ(listed.size(), 2);
    // The window's title contains Qt's placeholder [*] for the mark of unsaved changes.
    // windowTitle returns it as it stands, so it is taken out before the comparison.
    EXPECT_EQ(listed.at(0)->text(), a->windowTitle().remove(QStringLiteral("[*]")));
    EXPECT_EQ(listed.at(1)->text(), b->windowTitle().remove(QStringLiteral("[*]")));
    // Shown again, the menu lists them once.
    Q_EMIT menu->aboutToShow();
    listed.clear();
    for (QAction *item : menu->actions()) {
        if (item->isCheckable())
            listed.append(item);
    }
    ASSERT_EQ(listed.size(), 2);
    a->showMinimized();
    // Choosing an entry brings its window back even when it is minimised. Activation is up to the
    // window system and comes later, so it is waited for.
    listed.first()->trigger();
    EXPECT_FALSE(a->isMinimized());
    EXPECT_TRUE(waitFor([a] { return a->isActiveWindow(); }));
    defaults.removeObjectForKey(EditorWindowController::MainWindowFrameKey);
}

TEST_F(MultiWindowDocumentTest, TheDesktopActionOpensANewMap)
{
    // The desktop's shortcut menu starts the program with this argument. It has to give a new map
    // in the way the command does and must not be taken for a file name.
    controller->openLaunchArguments({QStringLiteral("--new-map")});
    const QList<OV2EditorDocument *> documents = editorDocuments();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_TRUE(documents.first()->fileURL().isEmpty());
    EXPECT_EQ(documents.first()->mindMap()->nodes().size(), 1);
    // A document opened at launch: nothing of the last run is restored over it.
    controller->applicationDidFinishLaunching();
    EXPECT_EQ(controller->documents().size(), 1);
    documents.first()->updateChangeCount(ChangeCleared);
}

TEST_F(MultiWindowDocumentTest, ShortcutsFollowTheEditsWithoutAMenuOpening)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    QApplication::setActiveWindow(document->window());
    if (!document->window()->isActiveWindow())
        GTEST_SKIP() << "the platform does not activate windows";
    QAction *save = nullptr;
    for (QMenu *menu : controller->mainMenu()->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (ActionDispatch::selector(action) == QLatin1String("saveDocument:"))
                save = action;
        }
    }
    ASSERT_TRUE(save);
    // The state of the last menu opening: nothing to save, nothing to undo or redo.
    for (QMenu *menu : controller->mainMenu()->findChildren<QMenu *>())
        Q_EMIT menu->aboutToShow();
    // After this the item is disabled, and Qt does not trigger a disabled action by its shortcut.
    // The key presses below work just when the items are validated again after the edits.
    EXPECT_FALSE(save->isEnabled());
    QWidget *viewer = mapViewOfWindow(document->window());
    ASSERT_TRUE(viewer);
    viewer->setFocus();
    const QByteArray original = fileBytes(tripPath);
    const qsizetype topics = document->mindMap()->nodes().size();
    addChild(document);
    addChild(document);
    ASSERT_EQ(document->mindMap()->nodes().size(), topics + 2);

    // Each shortcut acts on the state at the key press.
    QTest::keyClick(viewer, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->mindMap()->nodes().size(), topics + 1);
    // The redo follows the undo without a menu being opened in between. The number of topics goes
    // from topics + 2 to topics + 1 and back.
    QTest::keyClick(viewer, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document->mindMap()->nodes().size(), topics + 2);
    EXPECT_TRUE(document->isDocumentEdited());
    QTest::keyClick(viewer, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_NE(fileBytes(tripPath), original);
}

TEST_F(MultiWindowDocumentTest, AFileNobodyMayWriteIsShownLockedAndRefusesEdits)
{
    // Takes the right to write from everyone, the owner included. The document checks this when it
    // opens and locks the view.
    QFile::setPermissions(tripPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    auto *viewer = dynamic_cast<MindMapViewer *>(document->mindMap()->nodeEditor());
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(document->forcedReadOnly());
    EXPECT_TRUE(viewer->isForcedLocked());
    EXPECT_TRUE(viewer->readOnly());
    MindMap *map = document->mindMap();
    const qsizetype topics = map->nodes().size();
    map->setSelectedElement(map->mainCentralTheme());
    EXPECT_FALSE(document->validateUserInterfaceItem(
        UIValidator(QStringLiteral("addChildNode:"), 0), nullptr));
    // Neither the key nor the menu item adds a topic.
    QWidget *view = mapViewOfWindow(document->window());
    ASSERT_TRUE(view);
    QApplication::setActiveWindow(document->window());
    view->setFocus();
    // The key goes straight to the view and the command through the menu item, two ways that are
    // refused separately.
    QTest::keyClick(view, Qt::Key_Tab);
    QAction item;
    ActionDispatch::bindAction(&item, QStringLiteral("addChildNode:"));
    // Triggered without validation, so the item itself is enabled. The refusal must come from the
    // map's lock and not from the state of the item.
    item.trigger();
    EXPECT_EQ(map->nodes().size(), topics);
    EXPECT_FALSE(document->isDocumentEdited());

    // Made writable from outside: the file watcher's report unlocks the map.
    QFile::setPermissions(tripPath, QFile::ReadOwner | QFile::WriteOwner);
    document->presentedItemDidChange();
    EXPECT_FALSE(document->forcedReadOnly());
    EXPECT_FALSE(viewer->isForcedLocked());
    EXPECT_FALSE(viewer->readOnly());
    addChild(document);
    EXPECT_EQ(map->nodes().size(), topics + 1);
    document->updateChangeCount(ChangeCleared);
}

TEST_F(MultiWindowDocumentTest, MapLinksShowTheirTopicHereOrInTheirOwnWindow)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    auto *view = mapViewOfWindow(document->window());
    ASSERT_TRUE(view);
    MindMap *map = document->mindMap();
    MindMapNode *theme = map->mainCentralTheme();
    MindMapNode *target = map->nodes().last().get();
    ASSERT_NE(theme, target);
    // Collects the messages shown to the user. It lives on the stack, so the centre's delegate is
    // set to null again before the test ends.
    RecordingFeedbackDelegate feedback;
    FeedbackCenter::feedbackCenter().setDelegate(&feedback);

    // A topic of this very map: shown here, and going back returns to the link.
    theme->linkToCloudMap(QStringLiteral("."), QString(), target->guid());
    EXPECT_TRUE(view->handleLinkClick(theme));
    EXPECT_EQ(map->selectedElement(), target);
    EXPECT_EQ(document->backwardStack()->count(), 1);
    document->performAction(QStringLiteral("navigateBackward:"), nullptr);
    EXPECT_EQ(map->selectedElement(), theme);
    // A topic that is no longer there: nothing happens.
    theme->linkToCloudMap(QStringLiteral("."), QString(), QStringLiteral("no-such-guid"));
    // The topic is not in the map. The selection stays on the link and the back stack gets no
    // entry, as there is nowhere to return from.
    view->handleLinkClick(theme);
    EXPECT_EQ(map->selectedElement(), theme);
    EXPECT_EQ(document->backwardStack()->count(), 0);

    // Another map opens in its own window with the linked topic selected.
    const QString targetGuid = target->guid();
    Error error;
    // Saved first, so that the copied file contains the guid that the link names. The copy then
    // has the same topics under another path.
    ASSERT_TRUE(document->saveToURL(tripPath, false, &error));
    const QString otherPath = QFileInfo(tripPath).absolutePath() + QStringLiteral("/other.ovmx");
    ASSERT_TRUE(QFile::copy(tripPath, otherPath));
    theme->linkToCloudMap(QStringLiteral("./other.ovmx"), QString(), targetGuid);
    view->handleLinkClick(theme);
    ASSERT_EQ(editorDocuments().size(), 2);
    OV2EditorDocument *other = editorDocuments().constLast();
    EXPECT_EQ(other->fileURL(), QFileInfo(otherPath).absoluteFilePath());
    ASSERT_TRUE(other->mindMap()->selectedElement());
    ASSERT_TRUE(other->mindMap()->nodeWithGuid(targetGuid));
    // The topics of the two windows are different objects, so they are compared by guid.
    EXPECT_EQ(other->mindMap()->selectedElement()->guid(), targetGuid);

    // A document that is not there is reported with its link.
    EXPECT_TRUE(feedback.shown.isEmpty());
    theme->linkToCloudDocument(QStringLiteral("./missing.pdf"), QString());
    view->handleLinkClick(theme);
    ASSERT_EQ(feedback.shown.size(), 1);
    // The title says what failed and the message gives the link as it is stored, in its relative
    // form.
    EXPECT_EQ(feedback.shown.constFirst()->title(), localized("cannot_open_linked_document"));
    EXPECT_EQ(feedback.shown.constFirst()->message(), QStringLiteral("./missing.pdf"));
    FeedbackCenter::feedbackCenter().setDelegate(nullptr);
}

TEST_F(MultiWindowDocumentTest, TheEditingViewFindsPicturesBesideItsDocument)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    auto *view = mapViewOfWindow(document->window());
    ASSERT_TRUE(view);
    // A picture linked relative to the map is looked up through the document's storage.
    EXPECT_EQ(view->getFullSizeImagePath(QStringLiteral("cloud://./pic.png"), QString()),
              QFileInfo(tripPath).absolutePath() + QStringLiteral("/pic.png"));
}

TEST_F(MultiWindowDocumentTest, EveryUndoStepCountsAsAChangeOfTheDocument)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    const qsizetype topics = map->nodes().size();
    ASSERT_FALSE(document->isDocumentEdited());
    // A new topic opens for editing; its undo step is registered only when the editing ends.
    map->setSelectedElement(map->mainCentralTheme());
    document->performAction(QStringLiteral("addChildNode:"), nullptr);
    auto *editor = dynamic_cast<MindMapEditor *>(document->mindMapEditor());
    ASSERT_TRUE(editor && editor->isInplaceEditing());
    QTest::keyClicks(editor->editingView()->textView(), QStringLiteral("Tent"));
    // Ends the open editor. The step that adds the topic is registered at this point and not when
    // the command ran, and it has to mark the document as edited.
    document->commitModelessEditors();
    ASSERT_EQ(map->nodes().size(), topics + 1);
    EXPECT_TRUE(document->isDocumentEdited());
    // Saved, then undone: the document differs from its file again.
    document->updateChangeCount(ChangeCleared);
    // The document measures its distance from the saved state. The undo moves one step away from
    // it and counts as an edit; the redo returns to it, so the document is clean again without a
    // save.
    document->kdUndoManager()->undo();
    EXPECT_EQ(map->nodes().size(), topics);
    EXPECT_TRUE(document->isDocumentEdited());
    document->kdUndoManager()->redo();
    EXPECT_FALSE(document->isDocumentEdited());
    document->updateChangeCount(ChangeCleared);
}

TEST_F(MultiWindowDocumentTest, PrintingToAFileOnAFullDiskKeepsThePreviousFileAndSaysSo)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const QString path = folder.filePath(QStringLiteral("printed.pdf"));
    // The map and its outline print through their options panels, confirmed, and the preview,
    // which prints.
    ScriptedModalDialogPresenter dialogs;
    // Four runs are made below, two commands with and without room on the disk, and each opens one
    // dialog to be confirmed.
    for (int run = 0; run < 4; ++run) {
        dialogs.scripts.append([](ModalDialog *dialog) {
            auto *panel = qobject_cast<ModalPanelController *>(dialog);
            ASSERT_TRUE(panel);
            panel->okButtonClicked();
        });
    }
    TiledMindMapRenderingView::setPreviewRunner(
        [&path](QPrinter &printer, const std::function<void(QPrinter &)> &paint, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            paint(printer);
        });
    // Counts the notices and ignores the progress reports. Each run sets the count to zero, so one
    // failure must give exactly one notice.
    class Feedback : public FeedbackProgressDelegate
    {
    public:
        void startProgress(double, const QString &) override { }
        void progress(double, const QString &) override { }
        void endProgress() override { }
        void showEditorNotification(const std::shared_ptr<FeedbackItem> &, double) override
        {
            ++shown;
        }
        int shown = 0;
    } feedback;
    FeedbackProgressDelegate *previousDelegate = FeedbackCenter::feedbackCenter().delegate();
    FeedbackCenter::feedbackCenter().setDelegate(&feedback);
    struct sigaction ignore
    {
    };
    struct sigaction previousAction
    {
    };
    ignore.sa_handler = SIG_IGN;
    // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, the
    // write fails with an error instead, which the program sees as it would see a full disk.
    sigaction(SIGXFSZ, &ignore, &previousAction);
    rlimit previousLimit {};
    getrlimit(RLIMIT_FSIZE, &previousLimit);

    for (const char *selector : {"printDocument:", "printOutline:"}) {
        for (const bool full : {false, true}) {
            SCOPED_TRACE(std::string(selector) + (full ? " full" : " room"));
            QFile previous(path);
            ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
            previous.write("previous");
            previous.close();
            feedback.shown = 0;
            // A file size limit, its signal ignored, stands in for a full disk.
            rlimit limit = previousLimit;
            // Lowers the soft limit and leaves the hard one, so that the earlier value can be set
            // again without special rights. 1024 bytes are less than a printed page needs.
            limit.rlim_cur = 1024;
            if (full)
                setrlimit(RLIMIT_FSIZE, &limit);
            document->performAction(QString::fromLatin1(selector), nullptr);
            // Restored directly after the command, before anything else in the process writes a
            // file.
            setrlimit(RLIMIT_FSIZE, &previousLimit);
            const QByteArray written = fileBytes(path);
            if (full) {
                EXPECT_EQ(written, QByteArray("previous"));
                EXPECT_EQ(feedback.shown, 1);
            } else {
                // A PDF begins with its version and ends with the end mark. Both are checked,
                // since a file that was cut off could still begin correctly.
                EXPECT_TRUE(written.startsWith("%PDF-"));
                EXPECT_TRUE(written.trimmed().endsWith("%%EOF"));
                EXPECT_EQ(feedback.shown, 0);
            }
        }
    }
    sigaction(SIGXFSZ, &previousAction, nullptr);
    FeedbackCenter::feedbackCenter().setDelegate(previousDelegate);
    TiledMindMapRenderingView::setPreviewRunner(nullptr);
    EXPECT_EQ(dialogs.titles,
              (QStringList {
                  localized("editor_menu_print_mindmap"), localized("editor_menu_print_mindmap"),
                  localized("editor_menu_print_outline"), localized("editor_menu_print_outline")}));
    // The pattern has a star at its end as well, so it also finds a temporary file named after the
    // PDF with something appended.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files),
              QStringList {QStringLiteral("printed.pdf")});
}

// The text of a PDF, through poppler's pdftotext (a test dependency, scripts/setup).
static QString pdfText(const QString &path)
{
    // The dash sends the text to the standard output. If the program cannot be started the result
    // is empty, and the checks for a title in the text then fail.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(MultiWindowDocumentTest, TheOutlineExportKeepsToTheSelectionWhenAsked)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    MindMapNode *packing = nullptr;
    for (const auto &node : map->nodes()) {
        if (node->text() == QStringLiteral("Packing list"))
            packing = node.get();
    }
    ASSERT_TRUE(packing);
    // Picks the accessory's selection range as the user would, then answers the panel.
    class TickingPanel : public FilePanelPresenter
    {
    public:
        // Stands in for the file panel. The extra view of the request holds the export's options;
        // the radio button is set just if it can be chosen, as a user could not click a disabled
        // one.
        QStringList runPanel(const FilePanelRequest &request, QWidget *) override
        {
            if (auto *options = qobject_cast<OutlineOptionsViewController *>(request.accessoryView))
                options->rangeSelectionRadio()->setChecked(
                    tick && options->rangeSelectionRadio()->isEnabled());
            return {path};
        }
        bool tick = false;
        QString path;
        // Puts this presenter in place for as long as the panel object lives. As the last member
        // it is built after the others and destroyed before them, so it is not registered while
        // they are unusable.
        ScopedServiceRegistration<FilePanelPresenter> registration {this};
    } panel;
    const struct
    {
        bool selectionOnly;
        bool hasTheme;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selectionOnly);
        map->setSelectedElement(packing);
        panel.tick = c.selectionOnly;
        panel.path = folder.filePath(QStringLiteral("outline-%1.pdf").arg(c.selectionOnly));
        document->performAction(QStringLiteral("exportOutline:"), nullptr);
        const QByteArray pdf = fileBytes(panel.path);
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        const QString text = pdfText(panel.path);
        // The theme's text tells the two outputs apart: the whole outline contains it, the
        // selected branch does not. The branch itself has to be there in both.
        EXPECT_EQ(text.contains(QStringLiteral("Summer trip")), c.hasTheme) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Packing list"))) << text.toStdString();
    }
}

TEST_F(MultiWindowDocumentTest, LinkToWebPageSetsKeepsAndRemovesTheTopicsAddress)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    MindMapNode *topic = map->mainCentralTheme()->children().value(0);
    ASSERT_TRUE(topic);

    // The rows build on each other. The first links the topic, the second types another address
    // and cancels, so the first one stays, and the third removes it without typing.
    const struct
    {
        const char *shownFirst;
        const char *typed; // null: left as shown
        int button; // 0 OK, 1 remove, 2 cancel
        const char *linked;
    } cases[] = {
        {"https://", "https://example.org/a", 0, "https://example.org/a"},
        {"https://example.org/a", "https://example.org/b", 2, "https://example.org/a"},
        {"https://example.org/a", nullptr, 1, "<none>"},
    };
    for (const auto &c : cases) {
        map->setSelectedElement(topic);
        QString shown;
        // Set up before the command, which does not return until the panel is closed. The lambda
        // takes the row by value, because it runs later from a timer.
        whenPanelOpens<WebLinkPanelController>([&shown, c](WebLinkPanelController *panel) {
            shown = panel->urlField()->text();
            if (c.typed)
                panel->urlField()->setText(QLatin1String(c.typed));
            QPushButton *buttons[]
                = {panel->okButton(), panel->clearButton(), panel->cancelButton()};
            buttons[c.button]->click();
        });
        document->performAction(QStringLiteral("addURLLink:"), nullptr);
        // The topic is fetched again after the command and after each undo, since the pointer held
        // before need not be the topic's object any more.
        topic = map->mainCentralTheme()->children().value(0);
        EXPECT_EQ(shown, QLatin1String(c.shownFirst));
        EXPECT_EQ(webLink(topic), QLatin1String(c.linked));
    }
    // Linking and removing were one undo step each; cancelling made none.
    map->undoManager()->undo();
    topic = map->mainCentralTheme()->children().value(0);
    EXPECT_EQ(webLink(topic), QLatin1String("https://example.org/a"));
    map->undoManager()->undo();
    topic = map->mainCentralTheme()->children().value(0);
    EXPECT_EQ(webLink(topic), QLatin1String("<none>"));
}

TEST_F(MultiWindowDocumentTest, AMapFromTheSelectionOpensUntitledUnderTheBranchsOneLineName)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    MindMapNode *branch = map->mainCentralTheme()->children().value(0);
    ASSERT_TRUE(branch);
    map->setSelectedElement(branch);
    // The text has two lines. A window's name needs one, so the line break becomes a space there,
    // while the new map's theme keeps the break.
    branch->setText(QStringLiteral("Day one\nmorning"), 0);
    // Counts the branch and its children. The branch becomes the new map's theme, so the same sum
    // must be found there.
    const qsizetype branchTopics = branch->children().size() + 1;
    const qsizetype before = controller->documents().size();

    qobject_cast<EditorWindowController *>(document->window())->mindMapFromSelection();
    ASSERT_EQ(controller->documents().size(), before + 1);
    auto *copy = dynamic_cast<OV2EditorDocument *>(controller->documents().constLast().get());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->fileURL().isEmpty());
    EXPECT_EQ(copy->displayName(), QStringLiteral("Day one morning"));
    ASSERT_TRUE(copy->mindMap()->mainCentralTheme());
    EXPECT_EQ(copy->mindMap()->mainCentralTheme()->textAsPlainText(),
              QStringLiteral("Day one\nmorning"));
    EXPECT_EQ(copy->mindMap()->mainCentralTheme()->children().size() + 1, branchTopics);
    EXPECT_EQ(copy->mindMap()->styleSheet(), map->styleSheet());
    // The branch went through the clipboard, which keeps it.
    EXPECT_FALSE(Pasteboard::generalPasteboard().types().isEmpty());
}

TEST_F(MultiWindowDocumentTest, ShareWritesEachChosenFormatUnderTheMapsNameForTheService)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    QStringList started;
    // Any program asked for is reported as installed, so the test does not depend on the machine.
    SharingService::setProgramFinderForTesting(
        [](const QString &name) { return QStringLiteral("/usr/bin/") + name; });
    // Takes the place of starting a mail program. It records the arguments and reports success at
    // once, so no process runs.
    SharingService::setProgramStarterForTesting(
        [&started](const QString &, const QStringList &args,
                   const std::function<void(bool)> &finished) {
            started = args;
            finished(true);
        });
    ScriptedModalDialogPresenter dialogs;
    // Makes a script for the given formats. The inner lambda holds them by value, because it is
    // run after this call has returned.
    const auto choose = [](ExportFormatSet formats) {
        return [formats](ModalDialog *dialog) {
            auto *options = dialog->findChild<MailOptionsViewController *>();
            ASSERT_TRUE(options);
            options->setExportFormats(formats);
            static_cast<ModalPanelController *>(dialog)->okButtonClicked();
        };
    };
    dialogs.scripts.append(
        choose(includeExportFormat(includeExportFormat(0, ExportFormatOPML), ExportFormatText)));
    document->shareDocument();
    SharingService::setProgramFinderForTesting(nullptr);
    SharingService::setProgramStarterForTesting(nullptr);
    ASSERT_EQ(dialogs.titles, QStringList(localized("editor_menu_share")));
    // File paths are the arguments that contain a slash. Options and other words are filtered out,
    // whatever their number.
    const QStringList files = started.filter(QStringLiteral("/"));
    ASSERT_EQ(files.size(), 2);
    const QString name = document->mindMap()->exportFileName();
    // The text file comes first although OPML was put into the set before it. The order follows
    // the formats and not the order in which they were chosen.
    EXPECT_EQ(QFileInfo(files[0]).fileName(), name + QStringLiteral(".txt"));
    EXPECT_EQ(QFileInfo(files[1]).fileName(), name + QStringLiteral(".opml"));
    for (const QString &file : files)
        EXPECT_GT(QFileInfo(file).size(), 0) << qPrintable(file);

    // Cancelled: nothing is written or started.
    started.clear();
    // No script is left, so the dialog is cancelled. The list of arguments, emptied before, must
    // stay empty.
    document->shareDocument();
    EXPECT_TRUE(started.isEmpty());

    // The next start removes the shares' folders, and nothing else of the scratch folder.
    const QString shareFolder = QFileInfo(files[0]).absolutePath();
    const QString scratch = AppPaths::instance().scratchDirectory();
    EXPECT_EQ(QFileInfo(shareFolder).absolutePath(), scratch);
    // A folder in the same place whose name begins like a share's. It must survive, so the
    // clearing has to recognise its own folders by more than that.
    const QString other = scratch + QStringLiteral("/shared notes");
    ASSERT_TRUE(QDir().mkpath(other));
    EditorDocument::removeShareFolders();
    EXPECT_FALSE(QFileInfo::exists(shareFolder));
    EXPECT_TRUE(QFileInfo::exists(other));
    QDir(other).removeRecursively();
}

TEST_F(MultiWindowDocumentTest, MapAndDocumentLinksAreChosenInAPanelAndKeptRelative)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    QDir(folder.path()).mkdir(QStringLiteral("notes"));
    // Built with "./" in the middle, so that the stored link has to come out as "./notes/plan.txt"
    // whatever form the panel returns the path in.
    const QString notes = folder.filePath(QStringLiteral("./notes/plan.txt"));
    const QString other = folder.filePath(QStringLiteral("./notes/other.ovmx"));
    ASSERT_TRUE(writeBytes(notes, "plan"));
    ASSERT_TRUE(QFile::copy(tripPath, other));

    // The third row cancels the panel. The topic then has to keep the link of the second row,
    // which is why its expected kind is that of a document although a map was asked for.
    const struct
    {
        const char *action;
        QString chosen; // empty: the panel is cancelled
        qint32 type;
        const char *link;
    } cases[] = {
        {"addDiagramLink:", other, DiagramLink::LinkTypeCloudMap, "./notes/other.ovmx"},
        {"addCloudDocumentLink:", notes, DiagramLink::LinkTypeCloudDocument, "./notes/plan.txt"},
        {"addDiagramLink:", QString(), DiagramLink::LinkTypeCloudDocument, "./notes/plan.txt"},
    };
    for (const auto &c : cases) {
        map->setSelectedElement(map->mainCentralTheme()->children().value(0));
        // Answers are appended one at a time, and the cancelled row adds none. An empty queue is
        // how the scripted panel is cancelled.
        if (!c.chosen.isEmpty())
            panels.answers.append({c.chosen});
        qobject_cast<EditorWindowController *>(document->window())
            ->performAction(QLatin1String(c.action), nullptr);
        const DiagramLink *link = map->mainCentralTheme()->children().value(0)->diagramLink();
        ASSERT_TRUE(link) << c.action;
        EXPECT_EQ(link->linkType(), c.type) << c.action;
        EXPECT_EQ(link->linkID(), QLatin1String(c.link)) << c.action;
    }
    ASSERT_EQ(panels.requests.size(), 3);
    // The first panel starts in the map's own folder, from which the relative links are counted.
    EXPECT_EQ(panels.requests.constFirst().directory, folder.path());
    // Each chosen link is one undo step.
    map->undoManager()->undo();
    const DiagramLink *link = map->mainCentralTheme()->children().value(0)->diagramLink();
    ASSERT_TRUE(link);
    // One undo goes from the link to the document back to the link to the map. The cancelled panel
    // left no step that would have had to be undone first.
    EXPECT_EQ(link->linkID(), QLatin1String("./notes/other.ovmx"));
}

TEST_F(MultiWindowDocumentTest, AnUntitledMapCannotLinkRelativeToItsFile)
{
    RecordingFeedbackDelegate feedback;
    FeedbackCenter::feedbackCenter().setDelegate(&feedback);
    controller->newDocument();
    QList<OV2EditorDocument *> documents = editorDocuments();
    ASSERT_EQ(documents.size(), 1);
    OV2EditorDocument *document = documents.constFirst();
    // A new map starts with its theme being edited. The editor is closed first, so that the
    // selection and the command act on the map.
    document->commitModelessEditors();
    MindMap *map = document->mindMap();
    map->setSelectedElement(map->mainCentralTheme());
    qobject_cast<EditorWindowController *>(document->window())
        ->performAction(QStringLiteral("addCloudDocumentLink:"), nullptr);
    FeedbackCenter::feedbackCenter().setDelegate(nullptr);
    // A relative link needs the folder of the map's file, and this map has none. The user is told
    // so instead of being shown a panel whose choice could not be used.
    EXPECT_TRUE(panels.requests.isEmpty());
    EXPECT_EQ(feedback.shown.size(), 1);
    EXPECT_FALSE(map->mainCentralTheme()->diagramLink());
}

TEST_F(MultiWindowDocumentTest, ALargePictureIsAddedAsTheUserChoosesToKeepIt)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QStringList keys = {QStringLiteral("ImageLinkPanel.2.linkMode"),
                              QStringLiteral("ImageLinkPanel.2.imageSize")};
    // The panel remembers the last choice in these defaults. They are removed before the test, so
    // that the first row sees the starting values, and after it, so that later tests do too.
    for (const QString &key : keys)
        defaults.removeObjectForKey(key);
    AppModelDialogs dialogs;
    ScopedServiceRegistration<ModelDialogs> registration(&dialogs);
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    auto *editor = dynamic_cast<MindMapEditor *>(document->mindMapEditor());
    ASSERT_TRUE(editor);
    MindMap *map = document->mindMap();
    // Far above the thumbnail size: the user is asked how to keep the full size.
    const QString picturePath = folder.filePath(QStringLiteral("photo.png"));
    // 1500 by 1000 pixels, larger than both sizes used in the table, 640 and 1280.
    QImage picture(1500, 1000, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(picturePath, "PNG"));

    // Each row cancels or confirms and names what the panel must show at its start. The cancelled
    // first row leaves the starting values for the second; the second is confirmed, so the third
    // begins with its choice.
    const struct
    {
        int button; // 0 OK, 1 cancel
        int startMode;
        qint64 startSize;
        bool added;
    } cases[] = {
        {1, OV2ImageLinkPanelController::LinkSource, 640, false},
        {0, OV2ImageLinkPanelController::LinkSource, 640, true}, // chooses embed at 1280
        {1, OV2ImageLinkPanelController::Embed, 1280, false}, // the last choice comes back
    };
    for (const auto &c : cases) {
        MindMapNode *topic = map->mainCentralTheme()->children().value(0);
        ASSERT_TRUE(topic);
        // Takes back the picture of an earlier row, so that each one starts with a topic without a
        // picture.
        if (topic->hasEmbeddedImage())
            map->undoManager()->undo();
        topic = map->mainCentralTheme()->children().value(0);
        map->setSelectedElement(topic);
        panels.answers.append({picturePath});
        int startMode = -1;
        qint64 startSize = -1;
        whenPanelOpens<OV2ImageLinkPanelController>([&, c](OV2ImageLinkPanelController *panel) {
            startMode = panel->selectedLinkMode();
            startSize = panel->selectedImageSize();
            panel->modeRadio(OV2ImageLinkPanelController::Embed)->click();
            // The third entry of the list is the size 1280, as the start of the last row shows.
            panel->sizePopup()->setCurrentIndex(2);
            (c.button == 0 ? panel->okButton() : panel->cancelButton())->click();
        });
        editor->performAction(QStringLiteral("addLinkedEmbeddedImage:"), nullptr);
        EXPECT_EQ(startMode, c.startMode);
        EXPECT_EQ(startSize, c.startSize);
        // The picture is added after OK alone. A cancel leaves the topic as it was, even though
        // the choice had been changed in the panel before.
        EXPECT_EQ(map->mainCentralTheme()->children().value(0)->hasEmbeddedImage(), c.added);
    }
    for (const QString &key : keys)
        defaults.removeObjectForKey(key);
}

TEST_F(MultiWindowDocumentTest, TheFontMenuStylesTheSelectedTopicOrTheTextBeingEdited)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    MindMap *map = document->mindMap();
    auto *editor = dynamic_cast<MindMapEditor *>(document->mindMapEditor());
    ASSERT_TRUE(editor);
    std::unique_ptr<QMenu> menu = MenuDefinition::loadMainMenu();
    ASSERT_TRUE(menu);
    // Finds the command by the key the user presses. The test therefore also checks that the menu
    // binds the key to a command the map can carry out.
    const auto selectorOf = [&menu](const QKeySequence &shortcut) {
        for (QAction *action : menu->findChildren<QAction *>()) {
            if (action->shortcut() == shortcut)
                return ActionDispatch::selector(action);
        }
        return QString();
    };

    // The aspects are bits of the font style: 1 for bold, 2 for italic and 8 for underline. The
    // check below masks the style with the bit, so the other aspects do not matter.
    const struct
    {
        QKeySequence shortcut;
        quint64 aspect;
    } cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_B), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_I), 2},
        {QKeySequence(Qt::CTRL | Qt::Key_U), 8},
    };
    for (const auto &c : cases) {
        const QString selector = selectorOf(c.shortcut);
        SCOPED_TRACE(selector.toStdString());
        MindMapNode *topic = map->mainCentralTheme()->children().value(0);
        map->setSelectedElement(topic);
        // Emptied so that the single undo below can belong to no other step than this command's.
        map->undoManager()->removeAllActions();
        document->performAction(selector, nullptr);
        topic = map->mainCentralTheme()->children().value(0);
        // Bold comes from the style sheet here and goes off; the others go on.
        EXPECT_EQ(topic->style()->fontStyle() & c.aspect, c.aspect == 1 ? 0 : c.aspect);
        // The change is stored with the topic and not in the style sheet. After the undo the mark
        // has to be gone, which is more than the font looking as before.
        EXPECT_TRUE(topic->style()->isPropCustomized(NodeStylePropFont));
        ASSERT_TRUE(map->undoManager()->canUndo());
        map->undoManager()->undo();
        topic = map->mainCentralTheme()->children().value(0);
        EXPECT_FALSE(topic->style()->isPropCustomized(NodeStylePropFont));

        // While a topic's text is edited the same item styles the typed text.
        editor->startEditingExistingNode(topic);
        ASSERT_TRUE(editor->editingView());
        InplaceEditorTextView *text = editor->editingView()->textView();
        // The text view answers the same selector as the map. Whichever has the focus takes the
        // command, so one menu item can serve both.
        EXPECT_TRUE(text->respondsToAction(selector));
        editor->stopEditing(0);
    }
}

TEST_F(MultiWindowDocumentTest, TheZoomAndSpellingMenusReachTheEditingView)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    auto *editor = dynamic_cast<MindMapEditor *>(document->mindMapEditor());
    ASSERT_TRUE(editor);
    std::unique_ptr<QMenu> menu = MenuDefinition::loadMainMenu();
    ASSERT_TRUE(menu);
    const auto selectorOf = [&menu](const char *title) {
        QAction *action = menuItemTitled(*menu, title);
        return action ? ActionDispatch::selector(action) : QString();
    };
    // Titles that lead to commands of the view. A title that is not found gives an empty selector,
    // which the view does not answer, so a renamed item fails here by name.
    for (const char *title : {"Zoom In", "Zoom Out", "Zoom 100%", "Zoom Contents", "Center Map",
                              "Center Selected Element", "Check Mind Map Now"}) {
        const QString selector = selectorOf(title);
        EXPECT_TRUE(editor->respondsToAction(selector)) << title << " " << selector.toStdString();
    }
    editor->performAction(selectorOf("Zoom In"), nullptr);
    // The scale must have moved away from 1 first; otherwise the return to 100% would prove
    // nothing.
    ASSERT_NE(editor->userScaleFactor(), 1.0);
    editor->performAction(selectorOf("Zoom 100%"), nullptr);
    EXPECT_DOUBLE_EQ(editor->userScaleFactor(), 1.0);
}

TEST_F(MultiWindowDocumentTest, TheAutoFocusItemsSetAndShowTheEditingViewsMode)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    auto *editor = dynamic_cast<MindMapEditor *>(document->mindMapEditor());
    ASSERT_TRUE(editor);
    std::unique_ptr<QMenu> menu = MenuDefinition::loadMainMenu();
    ASSERT_TRUE(menu);
    const auto item = [&menu](const char *title) {
        return menuItemTitled(*menu, title);
    };
    // Validation gets the tag together with the selector, because the four mode items share their
    // way of being set and the check mark has to appear on the right one.
    const auto validate = [document](QAction *action) {
        return document->validateUserInterfaceItem(
            UIValidator(ActionDispatch::selector(action), ActionDispatch::tag(action)), action);
    };
    const bool crossLinked = AutoFocusser::includeCrossLinkedNodes();
    // The expected number is the mode the view must report after the item has been sent. The item
    // is passed along as the sender, from which its mode can be read.
    const struct
    {
        const char *title;
        int mode;
    } cases[] = {
        {"Auto Focus Selected Branch", 3},
        {"Auto Focus Selection", 1},
        {"Lock Auto Focus on Selected Branch", 4},
        {"Auto Focus Disabled", 0},
    };
    for (const auto &c : cases) {
        QAction *action = item(c.title);
        ASSERT_TRUE(action) << c.title;
        document->mindMap()->setSelectedElement(document->mindMap()->mainCentralTheme());
        document->performAction(ActionDispatch::selector(action), action);
        EXPECT_EQ(editor->autoFocusMode(), c.mode) << c.title;
        EXPECT_TRUE(validate(action));
        EXPECT_TRUE(action->isChecked()) << c.title;
    }
    QAction *crossLinks = item("Include Cross Linked Topics");
    ASSERT_TRUE(crossLinks);
    // The setting belongs to the whole process and not to a document. It is switched, its check
    // mark compared, and switched back, so later tests find the value they would have had.
    document->performAction(ActionDispatch::selector(crossLinks), crossLinks);
    EXPECT_NE(AutoFocusser::includeCrossLinkedNodes(), crossLinked);
    validate(crossLinks);
    EXPECT_EQ(crossLinks->isChecked(), !crossLinked);
    document->performAction(ActionDispatch::selector(crossLinks), crossLinks);
    EXPECT_EQ(AutoFocusser::includeCrossLinkedNodes(), crossLinked);
}

TEST_F(MultiWindowDocumentTest, FavouritesAndFolderSearchHaveWindowsOfTheirOwn)
{
    ScriptedModalDialogPresenter dialogs;
    OV2SearchWindowController::setClock(&clock);
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    document->performAction(QStringLiteral("addToFavorites:"), nullptr);
    // The favourite is stored under the map's path. The same path is looked for in the window's
    // list and removed from the store at the end.
    EXPECT_TRUE(FavoritesStore::instance().favorites().contains(tripPath));

    // Both commands belong to the controller and not to a document, so they have to be offered
    // without regard to the map in front.
    for (const char *selector : {"openFavorites:", "searchInDirectories:"}) {
        EXPECT_TRUE(controller->respondsToAction(QLatin1String(selector))) << selector;
        EXPECT_TRUE(
            controller->validateUserInterfaceItem(UIValidator(QLatin1String(selector), 0), nullptr))
            << selector;
    }
    controller->performAction(QStringLiteral("openFavorites:"), nullptr);
    OV2SearchWindowController *favorites = OV2SearchWindowController::windowForRole(false);
    ASSERT_TRUE(favorites);
    EXPECT_TRUE(favorites->isVisible());
    FavoritesViewController *page = favorites->favoritesViewController();
    const auto &items = page->fileListItems();
    ASSERT_TRUE(std::any_of(items.cbegin(), items.cend(),
                            [&](const auto &item) { return item->path() == tripPath; }));
    controller->performAction(QStringLiteral("searchInDirectories:"), nullptr);
    ASSERT_TRUE(OV2SearchWindowController::windowForRole(true));

    FavoritesStore::instance().removeFromFavorites(tripPath);
    // The two windows are found by their role and are not owned by the fixture, so they are
    // deleted here. The clock is taken back after them: it belongs to the test and is about to go.
    for (bool searching : {false, true})
        delete OV2SearchWindowController::windowForRole(searching);
    OV2SearchWindowController::setClock(nullptr);
}

TEST_F(MultiWindowDocumentTest, AnUntitledMapRemindsItsUserToSaveItUntilToldNotTo)
{
    auto *document = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
    ASSERT_TRUE(document);
    auto *window = qobject_cast<OV2EditorWindowController *>(document->window());
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->unsavedReminderArmed());
    const auto reminders = [this] {
        return std::count_if(
            alerts.requests.cbegin(), alerts.requests.cend(), [](const AlertRequest &r) {
                return r.informativeText == localized("message_save_to_avoid_data_loss");
            });
    };
    // One second before the delay nothing is asked. The next advance of two seconds passes the
    // limit by one.
    clock.advance(OV2EditorWindowController::UnsavedReminderDelay - 1);
    EXPECT_EQ(reminders(), 0);
    alerts.answers.append(AlertAnswer {1, false}); // not now
    clock.advance(2);
    ASSERT_EQ(reminders(), 1);
    EXPECT_FALSE(alerts.requests.constLast().suppressionText.isEmpty());
    EXPECT_TRUE(window->unsavedReminderArmed());
    clock.advance(OV2EditorWindowController::UnsavedReminderDelay);
    EXPECT_EQ(reminders(), 1); // the next one comes after half an hour
    alerts.answers.append(AlertAnswer {1, true}); // not now, and never again
    // The first reminder came as soon as the delay was passed, and one further delay has gone by
    // since. Adding the repeat time less that delay, plus a second, goes just beyond the repeat
    // interval, so the second reminder is due and no third one is.
    clock.advance(OV2EditorWindowController::UnsavedReminderRepeat
                  - OV2EditorWindowController::UnsavedReminderDelay + 1);
    EXPECT_EQ(reminders(), 2);
    // The ticked box is what ends the reminders. The first answer declined too, but without the
    // tick, and left them armed.
    EXPECT_FALSE(window->unsavedReminderArmed());

    // A map with a file is never reminded.
    OV2EditorDocument *saved = open(tripPath);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(
        qobject_cast<OV2EditorWindowController *>(saved->window())->unsavedReminderArmed());
    document->updateChangeCount(ChangeCleared);
}

TEST_F(MultiWindowDocumentTest, ABigMapClosesAtOnceAndItsTopicsGoBetweenEventsAfterIt)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-mindmaps "
                     "doc-version=\"3\" generator=\"OrvellaOSXN\"><mindmap><meta/><topics>\n"
                     "<topic id=\"0\" parent=\"-1\" x=\"0.00\" y=\"0.00\" text=\"Root\"/>\n";
    // Topic number id hangs below topic (id - 1) / 8, so topics 1 to 8 belong to the root, 9 to 16
    // to topic 1, and so on. The tree is wide and not deep, and parents are written before their
    // children.
    for (int id = 1; id < 12000; ++id)
        xml += "<topic id=\"" + QByteArray::number(id) + "\" parent=\""
            + QByteArray::number((id - 1) / 8) + "\" text=\"Topic " + QByteArray::number(id)
            + "\"/>\n";
    xml += "</topics></mindmap></orvella-mindmaps>\n";
    const QString path = folder.filePath(QStringLiteral("big.ovmx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is plain XML without a container. It opens as a map all the same, which the count
    // of 12000 topics confirms.
    file.write(xml);
    file.close();
    OV2EditorDocument *document = open(path);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->mindMap()->nodes().size(), 12000);
    QCoreApplication::processEvents();
    // A weak pointer sees whether the last topic has been released without keeping it alive
    // itself.
    const std::weak_ptr<MindMapNode> last = document->mindMap()->nodes().constLast();

    // Tells the release to be spread over the event loop. It is switched on for this test and off
    // again at the end, since other tests expect topics to go with their document.
    setReleaseTopicsInSlices(true);
    document->close();
    // Waits for the document alone. It must be gone within these turns, while its topics may still
    // be waiting for their release in the loop below.
    for (int turn = 0; turn < 1000 && !editorDocuments().isEmpty(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(editorDocuments().isEmpty());
    // Whatever the topics still reach when they go (styles, pictures, layout state) must
    // outlive the document: the sanitizer build would report it otherwise.
    for (int turn = 0; turn < 10000 && hasTopicsWaitingForRelease(); ++turn)
        QCoreApplication::processEvents();
    setReleaseTopicsInSlices(false);
    EXPECT_TRUE(last.expired());
}

TEST_F(MultiWindowDocumentTest, AMapFileInTheNewMapFormIsLeftAsItIsUnlessTheUserEdits)
{
    // A template in the new-map form: no topic yet, the theme made when it is opened.
    const QString path = folder.filePath(QStringLiteral("Plans.ovmx"));
    {
        std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
        ASSERT_TRUE(writer);
        // A map in this form stores its title but no topic, so whoever opens it has to make the
        // theme.
        writer->addMindMapDocumentData(OvmxMindMapWriter::getEmptyMindMapData(
            QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Plans")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writer->getArchiveData());
    }
    const auto bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());

    OV2EditorDocument *document = open(path);
    ASSERT_TRUE(document);
    // The theme is made while opening and named after the stored title. That is part of reading
    // the file, so the document does not count as edited.
    EXPECT_EQ(document->mindMap()->nodes().size(), 1);
    EXPECT_EQ(document->mindMap()->mainCentralTheme()->textAsPlainText(), QStringLiteral("Plans"));
    EXPECT_FALSE(document->isDocumentEdited());
    // Typing starts in the theme a moment later; that alone is no edit either.
    clock.advance(1.0);
    EXPECT_FALSE(document->isDocumentEdited());
    // Passes the autosave's delay and closes the window. If the theme made at opening counted as a
    // change, one of the two would have written the file.
    clock.advance(OV2EditorDocument::AutosaveDelay + 1);
    document->window()->close();
    QApplication::processEvents();
    EXPECT_EQ(bytes(), before);

    // A new map made from it is the user's new work: it asks to be saved.
    Error error;
    const std::shared_ptr<OV2EditorDocument> copy
        = OV2EditorDocument::createUntitledCopy(path, QStringLiteral("Plans"), nullptr, &error);
    ASSERT_TRUE(copy);
    // The same file opened as an untitled copy is edited from the start, because nothing of it is
    // stored under a name of its own yet. The source is not touched in either case.
    EXPECT_TRUE(copy->isDocumentEdited());
    copy->updateChangeCount(ChangeCleared);
    EXPECT_EQ(bytes(), before);
}

TEST_F(MultiWindowDocumentTest, AMapsWindowIsTitledAfterItsFileWithoutTheExtension)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    auto *window = qobject_cast<OV2EditorWindowController *>(document->window());
    ASSERT_TRUE(window);
    // The window shows the name without .ovmx, while windowFilePath keeps the full path for the
    // platform to use.
    EXPECT_EQ(window->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("trip"));
    EXPECT_EQ(window->windowFilePath(), QFileInfo(tripPath).absoluteFilePath());
}
