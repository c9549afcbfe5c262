#include "MultiWindowFixture.h"
#include "TestSupport.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/editor/text/TextViewEx.h"
#include "app/inspector/EmbeddedNotePanelController.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/UIValidator.h"
#include "app/shell/KDUndoManager.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2EditorDocument.h"
#include "app/window/EditorWindowController.h"
#include "app/window/MapTabWindow.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

// Maps opened one after another in the multi-window style, in tabs or in windows of their own.
class MapTabsTest : public MultiWindowFixture
{
protected:
    void SetUp() override
    {
        MultiWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *name : {"alpha", "beta", "gamma", "delta"}) {
            paths.append(copyTrip(QLatin1String(name)));
            ASSERT_FALSE(paths.last().isNull());
        }
    }

    void TearDown() override
    {
        MultiWindowFixture::TearDown();
        // Emptied tab windows go at the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void openInTabs(bool tabs)
    {
        UserDefaults::standardUserDefaults().setBool(tabs, QStringLiteral("openDocumentsInTabs"));
    }

    static EditorWindowController *mapWindow(const Document *document)
    {
        return qobject_cast<EditorWindowController *>(document->window());
    }

    static bool validates(EditorWindowController *window, const char *selector)
    {
        return window->validateUserInterfaceItem(UIValidator(QLatin1String(selector), 0), nullptr);
    }

    static QStringList tabTitles(const MapTabWindow *window)
    {
        QStringList titles;
        for (int i = 0; i < window->tabBar()->count(); ++i)
            titles.append(window->tabBar()->tabText(i));
        return titles;
    }

    // Quit from the menu, as the running application does it: the windows close in the event
    // loop, which goes on when the quit was cancelled.
    void quitFromTheMenu()
    {
        QTimer::singleShot(0, controller.get(), [this] {
            controller->performAction(QStringLiteral("terminate:"), nullptr);
            QCoreApplication::exit(0);
        });
        QCoreApplication::exec();
        // The last window's close asked for a quit of its own, posted for later: delivered
        // outside the loop, it would end every modal loop this process runs from then on.
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    }

    // The closed documents go once control is back in the event loop.
    void releaseClosedDocuments()
    {
        for (int turn = 0; turn < 100 && !controller->documents().isEmpty(); ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new controller, as at the next launch.
    void relaunch()
    {
        controller.reset();
        controller = std::make_unique<MultiWindowDocController>();
        controller->setClock(&clock);
        controller->setEditorClock(&clock);
        controller->applicationWillFinishLaunching();
    }

    QStringList paths;
};

// With the setting on, each map opened joins the front window as a tab; with it off, each has
// a window of its own. Either way each map keeps its own undo and edited mark.
TEST_F(MapTabsTest, MapsOpenInTabsOfTheFrontWindowOnlyWhenTheSettingIsOn)
{
    const struct
    {
        bool tabs;
        qsizetype windows;
    } cases[] = {{true, 1}, {false, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tabs ? "in tabs" : "in windows");
        openInTabs(c.tabs);
        QList<OV2EditorDocument *> documents;
        for (int i = 0; i < 3; ++i) {
            documents.append(open(paths.at(i)));
            ASSERT_TRUE(documents.last() && mapWindow(documents.last()));
        }
        EXPECT_EQ(MapTabWindow::tabbingWindows().size(), c.windows);
        MapTabWindow *tabs = MapTabWindow::holding(mapWindow(documents.first()));
        EXPECT_EQ(tabs != nullptr, c.tabs);
        for (OV2EditorDocument *document : std::as_const(documents)) {
            EXPECT_EQ(MapTabWindow::holding(mapWindow(document)), tabs);
            EXPECT_EQ(mapWindow(document)->tabbingMode()
                          == EditorWindowController::TabbingMode::Preferred,
                      c.tabs);
        }

        // An edit marks its own map and is undone there alone.
        addChild(documents.at(1));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(documents.at(i)->isDocumentEdited(), i == 1) << i;
            EXPECT_EQ(documents.at(i)->kdUndoManager()->canUndo(), i == 1) << i;
            EXPECT_EQ(mapWindow(documents.at(i))->isWindowModified(), i == 1) << i;
        }
        if (tabs) {
            ASSERT_EQ(tabs->tabs(),
                      (QList<EditorWindowController *> {mapWindow(documents.at(0)),
                                                        mapWindow(documents.at(1)),
                                                        mapWindow(documents.at(2))}));
            EXPECT_EQ(tabTitles(tabs),
                      (QStringList {QStringLiteral("alpha"), QStringLiteral("beta*"),
                                    QStringLiteral("gamma")}));
            EXPECT_EQ(tabs->tabBar()->tabToolTip(1), documents.at(1)->fileURL());
            EXPECT_TRUE(tabs->tabBar()->isVisibleTo(tabs));
            // The window shows the last map opened, and is titled by the map in view.
            EXPECT_EQ(tabs->currentTab(), mapWindow(documents.at(2)));
            EXPECT_FALSE(tabs->isWindowModified());
            tabs->setCurrentTab(mapWindow(documents.at(1)));
            EXPECT_TRUE(tabs->windowTitle().startsWith(QStringLiteral("beta")));
            EXPECT_TRUE(tabs->isWindowModified());
            EXPECT_TRUE(mapWindow(documents.at(1))->isVisible());
            EXPECT_FALSE(mapWindow(documents.at(0))->isVisible());
            // Commands of the window holding the tabs go to the map in view.
            EXPECT_EQ(ActionDispatch::windowDocument(tabs), documents.at(1));
            EXPECT_EQ(
                ActionDispatch::documentForWidget(mapWindow(documents.at(0))->mindMapEditor()),
                documents.at(0));
            // Next and previous go round.
            EditorWindowController *current = mapWindow(documents.at(1));
            ASSERT_TRUE(validates(current, "selectNextTab:"));
            current->performAction(QStringLiteral("selectNextTab:"), nullptr);
            EXPECT_EQ(tabs->currentTab(), mapWindow(documents.at(2)));
            current = tabs->currentTab();
            current->performAction(QStringLiteral("selectNextTab:"), nullptr);
            EXPECT_EQ(tabs->currentTab(), mapWindow(documents.at(0)));
            tabs->currentTab()->performAction(QStringLiteral("selectPreviousTab:"), nullptr);
            EXPECT_EQ(tabs->currentTab(), mapWindow(documents.at(2)));
        } else {
            for (OV2EditorDocument *document : std::as_const(documents)) {
                EXPECT_TRUE(mapWindow(document)->isWindow());
                for (const char *selector :
                     {"selectNextTab:", "selectPreviousTab:", "moveTabToNewWindow:"})
                    EXPECT_FALSE(validates(mapWindow(document), selector)) << selector;
            }
        }
        for (OV2EditorDocument *document : std::as_const(documents))
            document->updateChangeCount(ChangeCleared);
        for (OV2EditorDocument *document : std::as_const(documents))
            document->close();
        EXPECT_TRUE(MapTabWindow::tabbingWindows().isEmpty());
        // The closed documents go once control is back in the event loop.
        for (int turn = 0; turn < 100 && !controller->documents().isEmpty(); ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(controller->documents().isEmpty());
    }
}

// A map that joins the front window comes up with its picture: the window holding the tabs is
// shown with the new map in view, painted as it showed and kept for its first paint, not painted
// again on the screen because of changes the map still had to send out.
TEST_F(MapTabsTest, TheWindowAMapJoinsShowsWithTheMapsPicture)
{
    openInTabs(true);
    OV2EditorDocument *first = open(paths.at(0));
    OV2EditorDocument *second = open(paths.at(1));
    ASSERT_TRUE(first && second);
    MapTabWindow *tabs = MapTabWindow::holding(mapWindow(second));
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->currentTab(), mapWindow(second));
    const MindMapEditor *view = mapWindow(second)->mindMapEditor();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->holdsPictureForFirstPaint());
    for (OV2EditorDocument *document : {first, second})
        document->close();
    for (int turn = 0; turn < 100 && !controller->documents().isEmpty(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(controller->documents().isEmpty());
}

// Closing a tab asks to save an edited untitled map as closing its window does; the window goes
// with its last tab, and closing the window asks for each edited map.
TEST_F(MapTabsTest, ClosingAnEditedTabAsksAndTheWindowGoesWithItsLastTab)
{
    openInTabs(true);
    QList<OV2EditorDocument *> documents;
    for (int i = 0; i < 3; ++i) {
        documents.append(dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true)));
        ASSERT_TRUE(documents.last());
        addChild(documents.last());
        ASSERT_TRUE(documents.last()->isDocumentEdited());
    }
    QPointer<MapTabWindow> tabs = MapTabWindow::holding(mapWindow(documents.first()));
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 3);

    // The close button of the first tab: cancelled, then not saved.
    alerts.answers = {AlertAnswer {1}, AlertAnswer {2}};
    Q_EMIT tabs->tabBar()->tabCloseRequested(0);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.constFirst().style, AlertRequest::Warning);
    EXPECT_EQ(tabs->count(), 3);
    // The map that asks is the one in view.
    EXPECT_EQ(tabs->currentTab(), mapWindow(documents.first()));
    Q_EMIT tabs->tabBar()->tabCloseRequested(0);
    EXPECT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(tabs->count(), 2);

    // Closing the window asks for each edited map left; one cancel keeps the window and the
    // maps not yet asked.
    alerts.requests.clear();
    alerts.answers = {AlertAnswer {2}, AlertAnswer {1}};
    EXPECT_FALSE(tabs->close());
    EXPECT_EQ(alerts.requests.size(), 2);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_FALSE(tabs->tabBar()->isVisibleTo(tabs));
    alerts.answers = {AlertAnswer {2}};
    EXPECT_TRUE(tabs->close());
    EXPECT_EQ(alerts.requests.size(), 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tabs);
}

// Closing a tab out of view, with its close button or the middle button, leaves the map in view
// where it is.
TEST_F(MapTabsTest, ClosingATabOutOfViewKeepsTheMapInView)
{
    openInTabs(true);
    QList<EditorWindowController *> windows;
    for (int i = 0; i < 4; ++i) {
        OV2EditorDocument *document = open(paths.at(i));
        ASSERT_TRUE(document);
        windows.append(mapWindow(document));
    }
    MapTabWindow *tabs = MapTabWindow::holding(windows.first());
    ASSERT_TRUE(tabs);
    tabs->setCurrentTab(windows.at(2));
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(tabs->tabs(),
              (QList<EditorWindowController *> {windows.at(1), windows.at(2), windows.at(3)}));
    EXPECT_EQ(tabs->currentTab(), windows.at(2));
    Q_EMIT bar->tabCloseRequested(2);
    EXPECT_EQ(tabs->tabs(), (QList<EditorWindowController *> {windows.at(1), windows.at(2)}));
    EXPECT_EQ(tabs->currentTab(), windows.at(2));
    EXPECT_TRUE(alerts.requests.isEmpty());
}

// A tab moves into a window of its own, and the windows merge back into one; both are offered
// only when there is something to do.
TEST_F(MapTabsTest, ATabMovesIntoItsOwnWindowAndWindowsMergeBack)
{
    openInTabs(true);
    QList<EditorWindowController *> windows;
    for (int i = 0; i < 3; ++i) {
        OV2EditorDocument *document = open(paths.at(i));
        ASSERT_TRUE(document);
        windows.append(mapWindow(document));
    }
    MapTabWindow *tabs = MapTabWindow::holding(windows.first());
    ASSERT_TRUE(tabs);
    EXPECT_FALSE(validates(windows.at(1), "mergeAllWindows:"));

    tabs->setCurrentTab(windows.at(1));
    ASSERT_TRUE(validates(windows.at(1), "moveTabToNewWindow:"));
    // From a window as large as the screen allows, the new window still lies on the screen.
    const QRect available = tabs->screen()->availableGeometry();
    tabs->setGeometry(available.adjusted(1, 28, -1, -1));
    windows.at(1)->performAction(QStringLiteral("moveTabToNewWindow:"), nullptr);
    EXPECT_EQ(MapTabWindow::tabbingWindows().size(), 2);
    EXPECT_TRUE(windows.at(1)->isWindow());
    EXPECT_TRUE(windows.at(1)->isVisible());
    EXPECT_TRUE(available.contains(windows.at(1)->frameGeometry()))
        << windows.at(1)->frameGeometry().x() << "," << windows.at(1)->frameGeometry().y();
    EXPECT_EQ(MapTabWindow::holding(windows.at(1)), nullptr);
    EXPECT_EQ(tabs->tabs(), (QList<EditorWindowController *> {windows.at(0), windows.at(2)}));
    // Alone, it has no tab to move; two windows can merge.
    EXPECT_FALSE(validates(windows.at(1), "moveTabToNewWindow:"));
    EXPECT_TRUE(validates(windows.at(1), "mergeAllWindows:"));
    // The setting off, the next map opens in its own window too.
    openInTabs(false);
    OV2EditorDocument *fourth = open(paths.at(3));
    ASSERT_TRUE(fourth);
    windows.append(mapWindow(fourth));
    EXPECT_TRUE(windows.last()->isWindow());
    EXPECT_EQ(MapTabWindow::tabbingWindows().size(), 3);

    // Merging from the lone window gathers every map into the window it is in.
    windows.at(1)->performAction(QStringLiteral("mergeAllWindows:"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QWidget *> remaining = MapTabWindow::tabbingWindows();
    ASSERT_EQ(remaining.size(), 1);
    auto *merged = qobject_cast<MapTabWindow *>(remaining.constFirst());
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->count(), 4);
    EXPECT_EQ(merged->currentTab(), windows.at(1));
    for (EditorWindowController *window : std::as_const(windows))
        EXPECT_EQ(MapTabWindow::holding(window), merged);
    EXPECT_FALSE(validates(windows.at(1), "mergeAllWindows:"));

    // Full screen is the whole window's, with only the map in view and no switching.
    windows.at(1)->toggleFullScreen();
    EXPECT_TRUE(merged->isFullScreen());
    EXPECT_TRUE(windows.at(1)->isFullScreen());
    EXPECT_FALSE(merged->tabBar()->isVisibleTo(merged));
    for (const char *selector : {"selectNextTab:", "moveTabToNewWindow:"})
        EXPECT_FALSE(validates(windows.at(1), selector)) << selector;
    windows.at(1)->toggleFullScreen();
    EXPECT_FALSE(windows.at(1)->isFullScreen());
    EXPECT_TRUE(merged->tabBar()->isVisibleTo(merged));

    // A slide show is the slides alone: no menus, no tabs, until it ends.
    MindMap *map = windows.at(1)->mindMap();
    ASSERT_TRUE(windows.at(1)->editorDocument() && windows.at(1)->editorDocument()->slides());
    windows.at(1)->editorDocument()->slides()->insertAtIndex(0)->captureState(
        {map->centralThemes().constFirst().get()});
    windows.at(1)->setPresentingSlides(true);
    EXPECT_TRUE(merged->isFullScreen());
    EXPECT_FALSE(merged->tabBar()->isVisibleTo(merged));
    EXPECT_FALSE(merged->menuWidget()->isVisibleTo(merged));
    windows.at(1)->setPresentingSlides(false);
    EXPECT_FALSE(merged->isFullScreen());
    EXPECT_TRUE(merged->tabBar()->isVisibleTo(merged));
    EXPECT_TRUE(merged->menuWidget()->isVisibleTo(merged));
}

// The Window menu names every map, those in tabs out of view too, and brings the chosen one
// forward in its tab.
TEST_F(MapTabsTest, TheWindowListNamesEveryTab)
{
    openInTabs(true);
    QList<OV2EditorDocument *> documents;
    for (int i = 0; i < 3; ++i)
        documents.append(open(paths.at(i)));
    MapTabWindow *tabs = MapTabWindow::holding(mapWindow(documents.first()));
    ASSERT_TRUE(tabs);
    QMenu *windowMenu = nullptr;
    for (QMenu *menu : controller->mainMenu()->findChildren<QMenu *>()) {
        for (QAction *item : menu->actions()) {
            if (ActionDispatch::selector(item) == QLatin1String("arrangeInFront:"))
                windowMenu = menu;
        }
    }
    ASSERT_TRUE(windowMenu);
    Q_EMIT windowMenu->aboutToShow();
    QAction *beta = nullptr;
    QStringList listed;
    for (QAction *item : windowMenu->actions()) {
        if (item->isCheckable() && ActionDispatch::selector(item).isEmpty()) {
            listed.append(item->text());
            if (item->text() == QLatin1String("beta"))
                beta = item;
        }
    }
    EXPECT_EQ(
        listed,
        (QStringList {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    ASSERT_TRUE(beta);
    beta->trigger();
    EXPECT_EQ(tabs->currentTab(), mapWindow(documents.at(1)));
}

// Quitting asks about the edited untitled map before any window closes: a cancel leaves every
// map open, in tabs or in windows; a quit that goes through asks nothing twice and reopens at the
// next launch every map that was open, the one saved on the way out too.
TEST_F(MapTabsTest, AQuitAsksBeforeAnyWindowClosesAndRemembersEveryMap)
{
    const struct
    {
        bool tabs;
        int answer; // to the second question: 0 save, 2 do not save
    } cases[] = {{true, 0}, {true, 2}, {false, 0}, {false, 2}};
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tabs ? "in tabs" : "in windows")
                     + (c.answer == 0 ? ", saved" : ", not saved"));
        controller.reset();
        clearDefaults();
        controller = std::make_unique<MultiWindowDocController>();
        controller->setClock(&clock);
        controller->setEditorClock(&clock);
        controller->applicationWillFinishLaunching();
        alerts.requests.clear();
        openInTabs(c.tabs);
        OV2EditorDocument *first = open(paths.at(0));
        OV2EditorDocument *second = open(paths.at(1));
        auto *untitled = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
        ASSERT_TRUE(first && second && untitled);
        addChild(untitled);
        const QList<QPointer<EditorWindowController>> windows
            = {mapWindow(first), mapWindow(second), mapWindow(untitled)};
        MapTabWindow::bringForward(windows.first());

        alerts.answers = {AlertAnswer {1}};
        quitFromTheMenu();
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_EQ(controller->documents().size(), 3);
        for (const QPointer<EditorWindowController> &window : windows)
            EXPECT_TRUE(window && window->window()->isVisible());
        if (c.tabs) {
            MapTabWindow *tabs = MapTabWindow::holding(windows.first());
            ASSERT_TRUE(tabs);
            EXPECT_EQ(tabs->count(), 3);
            // The map asked about is the one in view.
            EXPECT_EQ(tabs->currentTab(), windows.last());
        }
        EXPECT_TRUE(untitled->isDocumentEdited());

        const QString saved = folder.filePath(QStringLiteral("saved%1.ovmx").arg(run++));
        panels.answers = {{saved}};
        alerts.answers = {AlertAnswer {c.answer}};
        quitFromTheMenu();
        EXPECT_EQ(alerts.requests.size(), 2);
        for (const QPointer<EditorWindowController> &window : windows)
            EXPECT_FALSE(window && window->window()->isVisible());
        controller->applicationWillTerminate();
        QStringList expected = {QFileInfo(paths.at(0)).absoluteFilePath(),
                                QFileInfo(paths.at(1)).absoluteFilePath()};
        if (c.answer == 0)
            expected.append(QFileInfo(saved).absoluteFilePath());
        EXPECT_EQ(UserDefaults::standardUserDefaults().stringArrayForKey(
                      MultiWindowDocController::URLsToRestoreKey),
                  expected);
        EXPECT_EQ(QFileInfo(saved).isFile(), c.answer == 0);
        releaseClosedDocuments();
    }
}

// New maps are numbered as they open, "Untitled", "Untitled 2"...; a number is free again once
// its map has closed or been saved under a name of its own.
TEST_F(MapTabsTest, NewMapsAreNumbered)
{
    openInTabs(true);
    QList<OV2EditorDocument *> documents;
    for (int i = 0; i < 3; ++i) {
        documents.append(dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true)));
        ASSERT_TRUE(documents.last());
    }
    MapTabWindow *tabs = MapTabWindow::holding(mapWindow(documents.first()));
    ASSERT_TRUE(tabs);
    QStringList titles = tabTitles(tabs);
    titles.replaceInStrings(QStringLiteral("*"), QString());
    EXPECT_EQ(titles,
              (QStringList {QStringLiteral("Untitled"), QStringLiteral("Untitled 2"),
                            QStringLiteral("Untitled 3")}));

    documents.at(1)->updateChangeCount(ChangeCleared);
    documents.at(1)->close();
    for (int turn = 0; turn < 100 && controller->documents().size() > 2; ++turn)
        QCoreApplication::processEvents();
    panels.answers = {{folder.filePath(QStringLiteral("plan.ovmx"))}};
    documents.at(0)->saveDocumentAs();
    EXPECT_EQ(documents.at(0)->displayName(), QStringLiteral("plan"));
    for (const char *name : {"Untitled", "Untitled 2", "Untitled 4"}) {
        auto *added = dynamic_cast<OV2EditorDocument *>(controller->openUntitledDocument(true));
        ASSERT_TRUE(added);
        EXPECT_EQ(added->displayName(), QLatin1String(name));
        EXPECT_TRUE(mapWindow(added)->windowTitle().startsWith(QLatin1String(name)));
    }
    for (const std::shared_ptr<Document> &document : controller->documents())
        dynamic_cast<OV2EditorDocument *>(document.get())->updateChangeCount(ChangeCleared);
}

// Text still being typed (F2, End, " edited", no Return) is part of its map: quitting, closing
// the window and closing the tab keep it in the file without a question, in tabs and in windows;
// so do a topic just added with Tab and typed into, and a note being typed. While typing the
// title shows no change yet: the edit counts once it ends.
TEST_F(MapTabsTest, TextStillBeingTypedIsKeptByQuitAndClose)
{
    enum class Ending { Quit, Close, CloseTab };
    enum class Typing { TopicText, NewTopic, Note };
    const struct
    {
        bool tabs;
        Ending ending;
        Typing typing;
    } cases[] = {
        {false, Ending::Quit, Typing::TopicText},    {false, Ending::Close, Typing::TopicText},
        {true, Ending::Quit, Typing::TopicText},     {true, Ending::Close, Typing::TopicText},
        {true, Ending::CloseTab, Typing::TopicText}, {true, Ending::Quit, Typing::NewTopic},
        {false, Ending::Close, Typing::NewTopic},    {true, Ending::CloseTab, Typing::NewTopic},
        {false, Ending::Quit, Typing::Note},         {true, Ending::CloseTab, Typing::Note},
    };
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(run);
        relaunch();
        alerts.requests.clear();
        openInTabs(c.tabs);
        const QString path = copyTripWithIdentities(QStringLiteral("typed%1").arg(run++));
        ASSERT_FALSE(path.isEmpty());
        OV2EditorDocument *document = open(path);
        ASSERT_TRUE(document && open(paths.at(1)));
        MapTabWindow::bringForward(mapWindow(document));
        MindMap *map = document->mindMap();
        MindMapNode *packing = map->mainCentralTheme()->children().value(0);
        ASSERT_TRUE(packing);
        switch (c.typing) {
        case Typing::TopicText:
            ASSERT_TRUE(typeIntoTopic(document, packing, QStringLiteral(" edited")));
            EXPECT_FALSE(document->isDocumentEdited());
            EXPECT_FALSE(mapWindow(document)->isWindowModified());
            break;
        case Typing::NewTopic: {
            map->setSelectedElement(packing);
            document->performAction(QStringLiteral("addChildNode:"), nullptr);
            auto *editor = dynamic_cast<MindMapEditor *>(map->nodeEditor());
            ASSERT_TRUE(editor && editor->editingView());
            QTest::keyClicks(editor->editingView()->textView(), QStringLiteral("Sun hat"));
            break;
        }
        case Typing::Note: {
            map->setSelectedElement(packing);
            mapWindow(document)->performAction(QStringLiteral("showNotePanel:"), nullptr);
            auto *notes = mapWindow(document)->findChild<EmbeddedNotePanelController *>();
            ASSERT_TRUE(notes && notes->noteMemo());
            notes->noteMemo()->setFocus();
            QTest::keyClicks(notes->noteMemo(), QStringLiteral("Passports"));
            break;
        }
        }
        switch (c.ending) {
        case Ending::Quit:
            quitFromTheMenu();
            controller->applicationWillTerminate();
            break;
        case Ending::Close:
            document->performAction(QStringLiteral("performClose:"), nullptr);
            break;
        case Ending::CloseTab: {
            MapTabWindow *tabs = MapTabWindow::holding(mapWindow(document));
            ASSERT_TRUE(tabs);
            Q_EMIT tabs->tabBar()->tabCloseRequested(tabs->tabs().indexOf(mapWindow(document)));
            break;
        }
        }
        releaseClosedDocuments();
        EXPECT_TRUE(alerts.requests.isEmpty());
        const std::shared_ptr<OV2EditorDocument> saved = reread(path);
        ASSERT_TRUE(saved);
        const MindMapNode *savedPacking = saved->mindMap()->mainCentralTheme()->children().value(0);
        ASSERT_TRUE(savedPacking);
        switch (c.typing) {
        case Typing::TopicText:
            EXPECT_EQ(savedPacking->text(), QStringLiteral("Packing list edited"));
            break;
        case Typing::NewTopic: {
            const MindMapNode *added = savedPacking->children().value(0);
            EXPECT_EQ(added ? added->text() : QString(), QStringLiteral("Sun hat"));
            break;
        }
        case Typing::Note:
            EXPECT_EQ(savedPacking->noteAsPlainText(), QStringLiteral("Passports"));
            break;
        }
    }
}

// Reverting and moving a tab into a window of its own end the text being typed first: Revert,
// offered while typing, takes it back; the moved map keeps it as a change.
TEST_F(MapTabsTest, RevertingOrMovingATabEndsTheTextBeingTyped)
{
    openInTabs(true);
    const QString path = copyTripWithIdentities(QStringLiteral("moved"));
    ASSERT_FALSE(path.isEmpty());
    OV2EditorDocument *document = open(path);
    ASSERT_TRUE(document && open(paths.at(1)));
    MapTabWindow::bringForward(mapWindow(document));
    MindMap *map = document->mindMap();
    const auto packing = [map] {
        return map->mainCentralTheme()->children().value(0);
    };
    auto *editor = dynamic_cast<MindMapEditor *>(map->nodeEditor());
    ASSERT_TRUE(editor);

    ASSERT_TRUE(typeIntoTopic(document, packing(), QStringLiteral(" edited")));
    EXPECT_TRUE(document->validateUserInterfaceItem(
        UIValidator(QStringLiteral("revertDocumentToSaved:"), 0), nullptr));
    alerts.answers = {AlertAnswer {0}};
    document->performAction(QStringLiteral("revertDocumentToSaved:"), nullptr);
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_FALSE(editor->isInplaceEditing());
    EXPECT_EQ(packing()->text(), QStringLiteral("Packing list"));
    EXPECT_FALSE(document->isDocumentEdited());

    ASSERT_TRUE(typeIntoTopic(document, packing(), QStringLiteral(" edited")));
    mapWindow(document)->performAction(QStringLiteral("moveTabToNewWindow:"), nullptr);
    EXPECT_EQ(MapTabWindow::holding(mapWindow(document)), nullptr);
    EXPECT_FALSE(editor->isInplaceEditing());
    EXPECT_EQ(packing()->text(), QStringLiteral("Packing list edited"));
    EXPECT_TRUE(document->isDocumentEdited());
}

} // namespace
