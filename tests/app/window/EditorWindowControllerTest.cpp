/*
 * Opens the complete editor window on a fake document and checks how its panes, full screen, slide
 * show, read-only mode and command validation act together. Commands go in by selector through
 * performAction() and validateUserInterfaceItem(), or as key presses, and the results are read
 * from the window, the map, the document's counters and the user defaults. Those defaults carry
 * the window's state from one window to the next, so a test closes a window to have its state
 * stored and opens another to see it restored. The fixture clears them around each test.
 */
#include "app/window/EditorWindowController.h"

#include "app/editor/MindMapEditor.h"
#include "app/inspector/InspectorPageViewController.h"
#include "app/kit/ActionNames.h"
#include "app/kit/MenuDefinition.h"
#include "app/window/EditorViewController.h"
#include "core/layout/AutoFocusser.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/TopicLinkBuffer.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the document behind the window. It owns the map and the slides, which therefore
// outlive a closed window and serve the next one, and it counts the calls that tests ask about.
class FakeDocument : public EditorWindowDocument
{
public:
    FakeDocument()
        : map(&recording)
        , slidesList(&map)
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    }
    MindMap *mindMap() const override { return &map; }
    // With no storage there is nothing to link to, which is the case the validation test uses for
    // the link commands.
    MindMapStorage *currentStorage() const override { return nullptr; }
    void commitModelessEditors() override { }
    bool commitEditor() override
    {
        ++commits;
        return true;
    }
    MapSlides *slides() const override { return &slidesList; }
    bool forcedReadOnly() const override { return forced; }
    bool isInViewingMode() const override { return false; }
    QString documentFilePath() const override { return path; }
    bool shouldCloseWindow() override { return true; }
    void windowDidClose() override { ++closes; }
    void openMapFromSelection(const QByteArray &, const QString &) override { ++mapsFromSelection; }

    // Records whether the map was marked changed.
    RecordingDocument recording;
    // Members are built in the order of declaration: the map needs the recording document before
    // it and the slides need the map. Both are mutable because the const getters hand out
    // non-const pointers.
    mutable MindMap map;
    mutable MapSlides slidesList;
    QString path;
    // The window is not told when this flag changes. It takes effect at the next read-only update,
    // so a test calls updateReadOnly() or runs a read-only command after setting it.
    bool forced = false;
    int commits = 0;
    int closes = 0;
    int mapsFromSelection = 0;
};

// A window with two built pages; with `explorer`, the one-window style's sidebar too.
class TestWindow : public EditorWindowController
{
public:
    TestWindow(EditorWindowDocument *document, bool explorer, QMenu *mainMenu = nullptr)
        : EditorWindowController(document, mainMenu)
        , m_explorer(explorer)
    { }
    // Returning nullptr means the style has no explorer, and the splitter then holds two panes
    // instead of three. The override reads m_explorer, so it must not be needed while the base
    // class is still being constructed.
    QWidget *instantiateExplorerViewController() override
    {
        return m_explorer ? new QLabel(QStringLiteral("folders")) : nullptr;
    }
    // Builds two pages on purpose and leaves the others out, so tests can also ask for pages that
    // do not exist, such as the outline or the style page.
    void installInspectorPages() override
    {
        for (const QString &name : {QStringLiteral("Note"), QStringLiteral("Slides")})
            inspectorViewController()->setPage(name, new InspectorPageViewController);
    }

private:
    bool m_explorer;
};

class EditorWindowControllerTest : public ::testing::Test
{
protected:
    EditorWindowControllerTest() { forgetWindowState(); }
    ~EditorWindowControllerTest() override
    {
        // The window goes before the keys are cleared, so that nothing it might still store on its
        // way out reaches the next test.
        window.reset();
        forgetWindowState();
    }

    // Removes the stored state of both window styles, since one test may open one style after the
    // other. Without stored state the next window counts as the first ever.
    static void forgetWindowState()
    {
        for (const QString &key :
             {EditorWindowController::MainWindowFrameKey,
              EditorWindowController::SplitFramesMultiWindowKey,
              EditorWindowController::SplitFramesSingleWindowKey,
              EditorWindowController::InspectorClosedKey,
              EditorWindowController::InspectorActiveTabKey,
              EditorWindowController::ExplorerClosedKey,
              EditorWindowController::AutoHideToolbarFullScreenKey})
            UserDefaults::standardUserDefaults().removeObjectForKey(key);
    }

    // Loading is a step of its own because the overridden hooks can be reached only once the
    // object is fully constructed. The size is set after loading and so replaces a restored frame;
    // a test about the frame has to build its window itself. An earlier window should be closed
    // first, because the assignment constructs the new one before it destroys the old.
    EditorWindowController *open(bool explorer = false, QMenu *mainMenu = nullptr)
    {
        window = std::make_unique<TestWindow>(&document, explorer, mainMenu);
        window->windowDidLoad();
        window->resize(1000, 700);
        window->show();
        return window.get();
    }

    // Going through close() runs the handling that stores the state and tells the document. The
    // object is then destroyed, so no pointer taken from the window may be used afterwards.
    void closeWindow()
    {
        window->close();
        window.reset();
    }

    // Without an item the call asks as a toolbar control would. With one, validation may also set
    // the item's text, check mark or visibility, and some rules then answer differently.
    bool validate(const QString &selector, QAction *item = nullptr)
    {
        return window->validateUserInterfaceItem(UIValidator(selector, 0), item);
    }

    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    FakeDocument document;
    std::unique_ptr<EditorWindowController> window;
};

TEST_F(EditorWindowControllerTest, ComposesEditorAndInspectorAndTheExplorerOnlyWhereTheStyleHasOne)
{
    open();
    EXPECT_EQ(window->mainSplitView()->count(), 2);
    EXPECT_FALSE(window->hasExplorer());
    ASSERT_NE(window->mindMapEditor(), nullptr);
    EXPECT_EQ(window->mindMapEditor()->mindMap(), &document.map);
    EXPECT_EQ(document.slidesList.presenter(), window->mindMapEditor());
    // First window ever: the inspector starts closed.
    EXPECT_FALSE(window->isInspectorVisible());
    closeWindow();
    // The slides belong to the document and live on, so the closing window must take its editor
    // back as presenter or they would keep a pointer to a destroyed view.
    EXPECT_EQ(document.slidesList.presenter(), nullptr);
    EXPECT_EQ(document.closes, 1);

    // The window just closed has stored its state; clearing it makes the next one a first window
    // again.
    forgetWindowState();
    open(true);
    EXPECT_EQ(window->mainSplitView()->count(), 3);
    EXPECT_EQ(window->mainSplitView()->widget(0), window->explorerViewController());
    EXPECT_TRUE(window->isExplorerVisible());
    EXPECT_FALSE(window->isInspectorVisible());
}

TEST_F(EditorWindowControllerTest, PanesAndThePageSurviveClosingAndReopening)
{
    open(true);
    window->inspectorViewController()->showNotePanel();
    EXPECT_TRUE(window->isInspectorVisible());
    window->toggleMindMapExplorer();
    EXPECT_FALSE(window->isExplorerVisible());
    // Measured after the explorer is gone, because closing a pane can change the widths of the
    // others and this last layout is the one to be restored.
    const int inspectorWidth = window->inspectorViewController()->width();
    closeWindow();
    EXPECT_FALSE(defaults().boolForKey(EditorWindowController::InspectorClosedKey));
    EXPECT_EQ(defaults().stringForKey(EditorWindowController::InspectorActiveTabKey),
              QStringLiteral("Note"));
    EXPECT_TRUE(defaults().boolForKey(EditorWindowController::ExplorerClosedKey));
    EXPECT_FALSE(defaults().dataForKey(EditorWindowController::MainWindowFrameKey).isEmpty());

    open(true);
    EXPECT_TRUE(window->isInspectorVisible());
    EXPECT_EQ(window->inspectorViewController()->selectedIdentifier(), QStringLiteral("Note"));
    EXPECT_FALSE(window->isExplorerVisible());
    EXPECT_NEAR(window->inspectorViewController()->width(), inspectorWidth, 2);
    closeWindow();

    // A page stored but not built, or a name no page has, leaves the inspector closed.
    for (const QString &name : {QStringLiteral("Style"), QStringLiteral("Nothing")}) {
        // The value comes first and the key second.
        defaults().setString(name, EditorWindowController::InspectorActiveTabKey);
        open();
        EXPECT_FALSE(window->isInspectorVisible()) << qPrintable(name);
        closeWindow();
    }
}

TEST_F(EditorWindowControllerTest, APaneDraggedNarrowReopensWideEnoughToRead)
{
    open();
    window->showInspectorPanel();
    // Lets the splitter finish its layout, so that the sizes read below are the real ones.
    QApplication::processEvents();
    auto *split = window->inspectorViewController()->parentWidget();
    auto *splitter = qobject_cast<QSplitter *>(split);
    ASSERT_NE(splitter, nullptr);
    QList<int> sizes = splitter->sizes();
    const int inspector = splitter->indexOf(window->inspectorViewController());
    const int editor = splitter->indexOf(window->editorViewController());
    // What the inspector loses goes to the editor, so the total stays the same. With sizes 700 and
    // 300, for example, the editor gets 700 + 300 - 60 = 940 and the inspector 60. QSplitter would
    // spread any difference in the total over the panes.
    sizes[editor] += sizes[inspector] - 60;
    sizes[inspector] = 60;
    splitter->setSizes(sizes);
    QApplication::processEvents();
    // Makes sure that the pane really became narrow; otherwise the width check after reopening
    // would prove nothing.
    ASSERT_LT(window->inspectorViewController()->width(), 100);

    window->hideInspectorPanel(nullptr);
    ASSERT_FALSE(window->isInspectorVisible());
    window->showInspectorPanel();
    QApplication::processEvents();
    EXPECT_GE(window->inspectorViewController()->width(), 240);
    // The width given back to the inspector must not squeeze the editor to nothing.
    EXPECT_GT(window->editorViewController()->width(), 0);
}

TEST_F(EditorWindowControllerTest, SlideShowCollapsesAndRestoresTheInspectorInFullScreen)
{
    // A single slide is the edge case here: there is something to present but no neighbour to step
    // to.
    document.slidesList.add();
    QMenu mainMenu;
    QMenu *file = mainMenu.addMenu(QStringLiteral("File"));
    QAction *save = file->addAction(QStringLiteral("Save"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    int saves = 0;
    QObject::connect(save, &QAction::triggered, [&saves] { ++saves; });
    open(false, &mainMenu);
    QWidget *menuBar = window->menuWidget();
    ASSERT_TRUE(menuBar);
    ASSERT_TRUE(menuBar->isVisible());
    window->inspectorViewController()->showNotePanel();
    ASSERT_TRUE(window->isInspectorVisible());

    window->performAction(Action::startSlideShow, nullptr);
    EXPECT_TRUE(window->presentingSlides());
    EXPECT_FALSE(window->isInspectorVisible());
    EXPECT_TRUE(window->isFullScreen());
    // The slides alone: no menu bar, while the menus' keys still work.
    EXPECT_FALSE(menuBar->isVisible());
    // Qt does not fire the shortcut of an action whose widgets are all hidden. The window
    // therefore holds the menu actions itself while the menu bar is hidden, and gives them up when
    // the show ends.
    EXPECT_TRUE(window->actions().contains(save));
    QApplication::setActiveWindow(window.get());
    // Not every platform lets a test activate a window, and shortcuts need an active one, so the
    // key press is checked only where that worked.
    if (window->isActiveWindow()) {
        QTest::keyClick(window->mindMapEditor(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(saves, 1);
    }
    EXPECT_TRUE(window->mindMapEditor()->isReadOnly());
    // The show folded the inspector away, not the user, so the stored choice must still say that
    // it is open.
    EXPECT_FALSE(defaults().boolForKey(EditorWindowController::InspectorClosedKey));
    // One slide: it is presented, and neither slide button leads anywhere.
    EXPECT_NE(window->mindMapEditor()->presentedSlide(), nullptr);
    EXPECT_FALSE(window->editorViewController()->nextSlideButton()->isEnabled());
    EXPECT_FALSE(window->editorViewController()->previousSlideButton()->isEnabled());

    // Leaving full screen ends the slide show.
    window->toggleFullScreen();
    EXPECT_FALSE(window->presentingSlides());
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(menuBar->isVisible());
    EXPECT_FALSE(window->actions().contains(save));
    EXPECT_TRUE(window->isInspectorVisible());
    EXPECT_FALSE(window->mindMapEditor()->isReadOnly());
    EXPECT_FALSE(defaults().boolForKey(EditorWindowController::InspectorClosedKey));

    // With the inspector closed before, it stays closed.
    window->hideInspectorPanel(nullptr);
    // The show is switched on and off directly this time, without the toggle, and must still leave
    // full screen by itself.
    window->setPresentingSlides(true);
    window->setPresentingSlides(false);
    EXPECT_FALSE(window->isInspectorVisible());
    EXPECT_FALSE(window->isFullScreen());
    // Full screen without a show keeps the menus.
    window->toggleFullScreen();
    EXPECT_TRUE(menuBar->isVisible());
    window->toggleFullScreen();
    // The local menu is destroyed at the end of this function, before the fixture's members, so
    // the window that uses it has to go first.
    closeWindow();
}

TEST_F(EditorWindowControllerTest, SpaceAndArrowsStepThroughASlideShowThatEndsWithTheMapAsItWas)
{
    MindMap &map = document.map;
    MindMapNode *theme = map.mainCentralTheme();
    MindMapNode *a = addChild(map, theme, QStringLiteral("a"));
    MindMapNode *b = addChild(map, theme, QStringLiteral("b"));
    addChild(map, a, QStringLiteral("a1"));
    MindMapNode *b1 = addChild(map, b, QStringLiteral("b1"));
    // Two slides that fold the branches another way than the map shows them.
    a->setCollapsed(true);
    for (MindMapNode *shown : {a, b}) {
        // The first slide is captured with a and b both folded, the second with a folded and b
        // open. The map itself ends up with both open, so neither slide matches it.
        b->setCollapsed(shown == a);
        document.slidesList.add()->captureState({shown});
    }
    a->setCollapsed(false);
    b->setCollapsed(false);
    // This topic lies under b, which the first slide folds, so the selection is at risk during the
    // show and its return can be checked.
    map.setSelectedElement(b1);
    map.validateElementStates();
    open();
    // Building the map and the slides has been recorded as changes. Clearing the record here
    // leaves just what the show itself does for the checks at the end.
    document.recording.changes.clear();
    document.recording.edited = false;

    window->performAction(Action::startSlideShow, nullptr);
    ASSERT_TRUE(window->presentingSlides());
    MindMapEditor *view = window->mindMapEditor();
    const auto presented = [&] {
        const auto &slides = document.slidesList.slides();
        for (qsizetype i = 0; i < slides.size(); ++i) {
            if (slides.at(i).get() == view->presentedSlide())
                return i;
        }
        // A lambda with a deduced return type needs the same type in each return, so the -1 for
        // "no slide found" is converted to match the index.
        return qsizetype(-1);
    };
    ASSERT_EQ(presented(), 0);
    // Keys reach the view of the active window, as they do on screen.
    QApplication::setActiveWindow(window.get());
    view->setFocus();
    // What the slides pane does with each slide it shows.
    view->presentedSlide()->restoreState();
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(presented(), 1);
    view->presentedSlide()->restoreState();
    // The steps run 0, 1, 0, 1, 0: Space and Right go forward, Left and Shift+Space go back.
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(presented(), 0);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(presented(), 1);
    QTest::keyClick(view, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(presented(), 0);
    view->presentedSlide()->restoreState();
    // A folded branch is needed at this point, or finding it open after Escape would not show that
    // anything was restored.
    ASSERT_TRUE(a->collapsed());

    // Escape leaves full screen, which ends the show: the branches and the selection are back.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(window->presentingSlides());
    EXPECT_FALSE(a->collapsed());
    EXPECT_FALSE(b->collapsed());
    EXPECT_EQ(map.selectedElement(), b1);
    // Folding for the slides is temporary, so the show must leave neither a recorded change nor an
    // edited mark on the document.
    EXPECT_TRUE(document.recording.changes.isEmpty());
    EXPECT_FALSE(document.recording.edited);
}

TEST_F(EditorWindowControllerTest, FullScreenClosesTheExplorerAndReopensItAfterwards)
{
    open(true);
    ASSERT_TRUE(window->isExplorerVisible());
    window->toggleFullScreen();
    EXPECT_FALSE(window->isExplorerVisible());
    // Full screen closes the explorer for the time being and must not store that as the user's
    // choice.
    EXPECT_FALSE(defaults().boolForKey(EditorWindowController::ExplorerClosedKey));
    window->toggleFullScreen();
    EXPECT_TRUE(window->isExplorerVisible());

    // Now the user closes the explorer beforehand, so leaving full screen has nothing to reopen.
    window->toggleMindMapExplorer();
    window->toggleFullScreen();
    window->toggleFullScreen();
    EXPECT_FALSE(window->isExplorerVisible());
}

TEST_F(EditorWindowControllerTest, AWindowClosedDuringASlideShowComesBackInItsOwnFrame)
{
    document.slidesList.add();
    for (const bool explorer : {false, true}) {
        SCOPED_TRACE(explorer ? "one window" : "multi-window");
        forgetWindowState();
        open(explorer);
        window->inspectorViewController()->showNotePanel();
        window->setGeometry(QRect(40, 60, 600, 400));
        QApplication::processEvents();
        // Read back after the events have run, because the window system may not grant exactly the
        // requested geometry.
        const QRect frame = window->geometry();
        // The multi-window style has no explorer, so the pointer must not be used there.
        const int explorerWidth = explorer ? window->explorerViewController()->width() : 0;
        const int inspectorWidth = window->inspectorViewController()->width();

        // Quitting closes the window while the show runs in full screen.
        window->performAction(Action::startSlideShow, nullptr);
        ASSERT_TRUE(window->isFullScreen());
        closeWindow();

        // Built by hand, since open() would resize the window and hide whether the stored frame
        // came back.
        window = std::make_unique<TestWindow>(&document, explorer);
        window->windowDidLoad();
        window->show();
        QApplication::processEvents();
        EXPECT_FALSE(window->windowState().testFlag(Qt::WindowFullScreen));
        // What must be stored is the frame from before the show, not the screen-filling one the
        // window had when it closed.
        EXPECT_EQ(window->geometry(), frame);
        EXPECT_TRUE(window->isInspectorVisible());
        EXPECT_NEAR(window->inspectorViewController()->width(), inspectorWidth, 2);
        if (explorer) {
            EXPECT_TRUE(window->isExplorerVisible());
            EXPECT_NEAR(window->explorerViewController()->width(), explorerWidth, 2);
        }
        closeWindow();
    }
}

TEST_F(EditorWindowControllerTest, ReadOnlyModeCommitsFirstAndKeepsAForcedLock)
{
    open();
    QAction item;
    item.setCheckable(true);
    window->performAction(Action::toggleReadOnly, nullptr);
    // Text still being edited has to be committed while the map is writable, so switching to
    // read-only asks the document to commit first.
    EXPECT_EQ(document.commits, 1);
    EXPECT_TRUE(window->mindMapEditor()->isReadOnly());
    EXPECT_TRUE(window->inspectorViewController()->page(QStringLiteral("Note"))->readOnly());
    EXPECT_TRUE(validate(Action::toggleReadOnly, &item));
    EXPECT_TRUE(item.isChecked());
    EXPECT_FALSE(validate(Action::showBrainstormBar));

    document.forced = true;
    // This switches the user's own read-only mode off again, but the document's forced lock still
    // holds the editor.
    window->performAction(Action::toggleReadOnlyMode, nullptr);
    EXPECT_TRUE(window->mindMapEditor()->isReadOnly());
    EXPECT_TRUE(window->mindMapEditor()->isForcedLocked());
    document.forced = false;
    // With the user's mode off and the forced lock gone, no reason for a lock is left.
    window->updateReadOnly();
    EXPECT_FALSE(window->mindMapEditor()->isReadOnly());
}

TEST_F(EditorWindowControllerTest, ValidationTable)
{
    open();
    QAction menuItem;
    // The menu's slide-show item is always there and says what it will do.
    EXPECT_TRUE(validate(Action::startSlideShow, &menuItem));
    EXPECT_EQ(menuItem.text(), localized("action_start_slideshow"));
    // A toolbar control is enabled only with slides.
    EXPECT_FALSE(validate(Action::toggleSlideShow));
    document.slidesList.add();
    EXPECT_TRUE(validate(Action::toggleSlideShow));
    window->setPresentingSlides(true);
    EXPECT_TRUE(validate(Action::startSlideShow, &menuItem));
    EXPECT_EQ(menuItem.text(), localized("action_stop_slideshow"));
    EXPECT_FALSE(validate(Action::showBrainstormbar));
    EXPECT_TRUE(validate(Action::nextSlide));
    window->setPresentingSlides(false);
    EXPECT_FALSE(validate(Action::nextSlide));
    EXPECT_TRUE(validate(Action::showBrainstormbar));

    // Pages not built yet: their commands have nothing to show.
    EXPECT_TRUE(validate(Action::showNote));
    EXPECT_FALSE(validate(Action::showOutline));
    EXPECT_FALSE(validate(Action::searchMindMap));
    EXPECT_FALSE(validate(Action::showStyle));
    // This window was opened in the style without an explorer, so there is nothing to toggle.
    EXPECT_FALSE(validate(Action::toggleMindMapExplorer));
    // Hide Inspector only while there is one to hide.
    EXPECT_FALSE(validate(Action::hideInspector));
    window->inspectorViewController()->showNotePanel();
    EXPECT_TRUE(validate(Action::hideInspector));
    window->performAction(Action::hideInspector, nullptr);
    EXPECT_FALSE(window->isInspectorVisible());
    EXPECT_FALSE(validate(Action::hideInspector));

    // Find follows the matches.
    EXPECT_FALSE(validate(Action::findNext));

    // Links need a storage; without one the menu items go away.
    QAction linkItem;
    EXPECT_FALSE(validate(Action::copyLink, &linkItem));
    EXPECT_FALSE(linkItem.isVisible());
    QAction fullScreen;
    EXPECT_FALSE(validate(Action::toggleFullScreen, &fullScreen));
    EXPECT_FALSE(fullScreen.isVisible());

    // Presets need the editor's focus and a writable selection.
    document.map.setSelectedElement(document.map.mainCentralTheme());
    window->activateWindow();
    window->mindMapEditor()->setFocus();
    QApplication::processEvents();
    // The rule asks for real keyboard focus, which some platforms do not give to a test window, so
    // the checks run only where it arrived.
    if (window->mindMapEditor()->hasFocus()) {
        EXPECT_TRUE(validate(Action::applyPreset));
        // Mode 1 is read-only, so the selection is no longer writable although focus and selection
        // are unchanged.
        window->setEditorMode(1);
        EXPECT_FALSE(validate(Action::applyPreset));
    }
}

// Each command of the window is one row: something runs it and a rule enables it; the window
// answers it, the view's zoom and the auto-focus modes among them, through that row.
TEST_F(EditorWindowControllerTest, EveryCommandOfTheTableIsAnsweredRunAndValidated)
{
    open();
    for (const EditorWindowCommand &row : EditorWindowController::commands().rows()) {
        const QString selector(row.selector);
        // A row without a handler would be a command that does nothing, and one without a rule
        // could not be enabled or disabled, so both are required.
        EXPECT_TRUE(row.hasHandler() && row.validate) << qPrintable(selector);
        EXPECT_TRUE(window->respondsToAction(selector)) << qPrintable(selector);
    }
    EXPECT_FALSE(window->respondsToAction(QStringLiteral("noSuchCommand:")));
    EXPECT_FALSE(validate(QStringLiteral("noSuchCommand:")));

    window->performAction(Action::toggleReadOnly, nullptr);
    // Two selectors share one state: the first switches from 0 to 1 and the second back to 0.
    EXPECT_EQ(window->editorMode(), 1u);
    window->performAction(Action::toggleReadOnlyMode, nullptr);
    EXPECT_EQ(window->editorMode(), 0u);

    MindMapEditor *view = window->mindMapEditor();
    const double scale = view->userScaleFactor();
    window->performAction(Action::zoomIn, nullptr);
    EXPECT_GT(view->userScaleFactor(), scale);

    window->performAction(Action::autoFocusChildren, nullptr);
    EXPECT_EQ(view->autoFocusser()->autoFocusMode(), 2);
    QAction item;
    item.setCheckable(true);
    // The check mark comes from comparing the item's tag with the current auto-focus mode, which
    // is 2 after the command above.
    item.setProperty("tag", 2);
    EXPECT_TRUE(validate(Action::autoFocusChildren, &item));
    EXPECT_TRUE(item.isChecked());
}

TEST_F(EditorWindowControllerTest, ZoomTextAndZoomTags)
{
    open();
    QString shown;
    QObject::connect(window.get(), &EditorWindowController::zoomFactorTextChanged,
                     [&shown](const QString &text) { shown = text; });
    window->mindMapEditor()->zoomAtCenterPoint(0.333);
    // The text is rounded to whole percent, 0.333 to 33%, and starts with the invisible
    // left-to-right mark U+200E, so a comparison with plain "33%" would fail.
    EXPECT_EQ(shown, QString(QChar(0x200E)) + QStringLiteral("33%"));
    QAction tagged;
    // The tag is the zoom in percent, so 150 gives a scale factor of 1.5.
    tagged.setProperty("tag", 150);
    window->performAction(Action::zoomFactorSelected, &tagged);
    EXPECT_DOUBLE_EQ(window->mindMapEditor()->userScaleFactor(), 1.5);
    EXPECT_EQ(window->zoomFactorText(), QString(QChar(0x200E)) + QStringLiteral("150%"));
    // Zero is no usable zoom and is ignored; the factor stays at 1.5.
    tagged.setProperty("tag", 0);
    window->performAction(Action::zoomFactorSelected, &tagged);
    EXPECT_DOUBLE_EQ(window->mindMapEditor()->userScaleFactor(), 1.5);
}

TEST_F(EditorWindowControllerTest, ThePageShownIsStoredAsSoonAsItChanges)
{
    open();
    window->inspectorViewController()->showNotePanel();
    EXPECT_EQ(defaults().stringForKey(EditorWindowController::InspectorActiveTabKey),
              QStringLiteral("Note"));
    // Switching pages while the inspector stays open is stored too, before any close.
    window->inspectorViewController()->showInspectorPanelWithIdentifier(QStringLiteral("Slides"));
    EXPECT_EQ(defaults().stringForKey(EditorWindowController::InspectorActiveTabKey),
              QStringLiteral("Slides"));
    EXPECT_FALSE(defaults().boolForKey(EditorWindowController::InspectorClosedKey));
}

TEST_F(EditorWindowControllerTest, CtrlAndTheSegmentsNumberSwitchPagesAsTheirToolTipsSay)
{
    // The real main menu is loaded because the keys tested here come from its shortcuts.
    std::unique_ptr<QMenu> menu = MenuDefinition::loadMainMenu();
    ASSERT_TRUE(menu);
    open(false, menu.get());
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    InspectorViewController *inspector = window->inspectorViewController();
    EXPECT_TRUE(
        inspector->pageToolTip(QStringLiteral("Note")).endsWith(QStringLiteral("(Ctrl+2)")));
    EXPECT_TRUE(
        inspector->pageToolTip(QStringLiteral("Slides")).endsWith(QStringLiteral("(Ctrl+6)")));
    // Note comes up twice, so that its key is also tried while another page is showing.
    const struct
    {
        Qt::Key key;
        const char *page;
    } cases[] = {{Qt::Key_2, "Note"}, {Qt::Key_6, "Slides"}, {Qt::Key_2, "Note"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        QTest::keyClick(window->mindMapEditor(), c.key, Qt::ControlModifier);
        EXPECT_TRUE(window->isInspectorVisible());
        EXPECT_EQ(inspector->selectedIdentifier(), QLatin1String(c.page));
    }
    // The window uses the local menu and must be destroyed before it.
    window.reset();
}

TEST_F(EditorWindowControllerTest, CopiedLinkKeepsPathsWithHashQuestionMarkAndBlanks)
{
    open();
    // Left unescaped in a URL, "#" would start the fragment and cut the path off after "My maps/",
    // and "?" would start the query. The path must come back whole after parsing.
    const QString path = QStringLiteral("/home/u/My maps/#1 plan?.ovmx");
    window->copyPathBasedLink(path, QStringLiteral("ABC-123"));
    const QString text = Pasteboard::generalPasteboard().stringForType(PasteboardTypeString);
    const QUrl url(text);
    EXPECT_EQ(url.scheme(), QStringLiteral("orvella"));
    EXPECT_EQ(url.path(), path);
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("guid")), QStringLiteral("ABC-123"));
    ASSERT_TRUE(TopicLinkBuffer::instance().hasLink());
    EXPECT_EQ(TopicLinkBuffer::instance().link()->pathBasedLink(), path);
    EXPECT_EQ(TopicLinkBuffer::instance().link()->element(), QStringLiteral("ABC-123"));
    // The buffer is shared by the whole process, so a link left in it would be visible to later
    // tests.
    TopicLinkBuffer::instance().clear();
}

} // namespace
