/*
 * Drives the in-place text editor of MindMapEditor with synthetic keys, mouse events and menu
 * actions, then checks the text, editing state, topic count and undo steps left in the map. A
 * typical test selects an element, starts an edit by key, types into the text view and ends the
 * edit by a key or a click on empty canvas. The fixture shares one map, one view and one manual
 * clock, which the tests move on by hand. Undo replaces the map's elements, so the theme and child
 * pointers must be fetched again after it.
 */
#include "app/editor/MindMapEditor.h"

#include "app/ScriptedPresenters.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// A free-form theme "Main" with one child "a" below it, in an 800 x 600 editor view.
class InplaceEditingTest : public ::testing::Test
{
protected:
    InplaceEditingTest()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        theme->setLocation({0, 0});
        child = addChild(map, theme, QStringLiteral("a"));
        child->setLocation({0, 150});
        map.setSelectedElement(child);
        map.validateElementStates();
        // Drops undo steps that building the map may have left, so the tests can count from zero.
        map.undoManager()->removeAllActions();
        view.setClock(&clock);
        view.resize(800, 600);
        view.setMindMap(&map);
        view.scrollElementToCenter(theme);
    }

    // Detaches the map before any member goes away. The view is declared after the clock and the
    // map, so both outlive it.
    ~InplaceEditingTest() override { view.setMindMap(nullptr); }

    void keyToView(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&view, &event);
    }
    // Null while no edit is open. The helpers type and keyToEditor pass the result on unchecked,
    // so they need an open edit.
    InplaceEditorTextView *textView() const
    {
        return view.editingView() ? view.editingView()->textView() : nullptr;
    }
    void type(const QString &text) { QTest::keyClicks(textView(), text); }
    void keyToEditor(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(textView(), key, modifiers);
    }
    void mouse(QEvent::Type type, const QPointF &point)
    {
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, point, view.mapToGlobal(point), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    // Sends the sequence Qt gives for a real double click: a full press and release come first,
    // and the double-click event takes the place of the second press.
    void doubleClick(const MindMapElement *element)
    {
        const QPointF point = view.mapToViewSpace(element->location());
        mouse(QEvent::MouseButtonPress, point);
        mouse(QEvent::MouseButtonRelease, point);
        mouse(QEvent::MouseButtonDblClick, point);
        mouse(QEvent::MouseButtonRelease, point);
    }
    void clickEmptyCanvas()
    {
        // This point lies up and to the right of both topics, which sit at (0, 0) and (0, 150).
        const QPointF point = view.mapToViewSpace({300, -200});
        mouse(QEvent::MouseButtonPress, point);
        mouse(QEvent::MouseButtonRelease, point);
    }
    int topicCount() const { return int(theme->children().size()); }
    qsizetype undoSteps() const { return map.undoManager()->undoCount(); }

    ManualClock clock;
    MindMap map;
    MindMapEditor view;
    MindMapNode *theme = nullptr;
    MindMapNode *child = nullptr;
};

enum class Entry { Tab, Return, DoubleClick, F2 };
enum class Ending { Escape, Return, ClickAway, Tab };

struct EndCase
{
    const char *name;
    Entry entry;
    const char *typed;
    Ending ending;
    int topicsAfter; // children of the theme after the edit
    const char *editedText; // the edited topic's text, or null when it is gone
    const char *undoName; // the one undo step's name key, or null for none
};

// A new topic goes away on Escape, and also when a click or Tab leaves it empty; Return keeps it
// even when empty. An existing topic stays in place: typed text goes after the old one, so Return
// makes "a" plus "bc" into "abc", while Escape puts "a" back but still leaves one undo step.
TEST_F(InplaceEditingTest, EntryPointsAndEndModesGiveOneUndoStepOrNone)
{
    const EndCase cases[] = {
        {"new child typed, Return", Entry::Tab, "xy", Ending::Return, 2, "xy", "action_add_topic"},
        {"new child, Escape", Entry::Tab, "xy", Ending::Escape, 1, nullptr, nullptr},
        {"new child empty, click away", Entry::Tab, "", Ending::ClickAway, 1, nullptr, nullptr},
        {"new child empty, Return", Entry::Tab, "", Ending::Return, 2, "", "action_add_topic"},
        {"new child typed, click away", Entry::Tab, "z", Ending::ClickAway, 2, "z",
         "action_add_topic"},
        {"new child typed, Tab", Entry::Tab, "t", Ending::Tab, 2, "t", "action_add_topic"},
        {"new child empty, Tab", Entry::Tab, "", Ending::Tab, 1, nullptr, nullptr},
        {"new sibling typed, Return", Entry::Return, "s", Ending::Return, 2, "s",
         "action_add_topic"},
        {"new sibling, Escape", Entry::Return, "s", Ending::Escape, 1, nullptr, nullptr},
        {"existing, Return", Entry::DoubleClick, "bc", Ending::Return, 1, "abc",
         "undoable_op_edit_text"},
        {"existing, Escape", Entry::DoubleClick, "bc", Ending::Escape, 1, "a",
         "undoable_op_edit_text"},
        {"existing emptied, click away", Entry::F2, "\b", Ending::ClickAway, 1, "",
         "undoable_op_edit_text"},
    };
    for (const EndCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Tab adds a child of the theme, Return a sibling of "a".
        map.setSelectedElement(c.entry == Entry::Tab ? static_cast<MindMapNode *>(theme) : child);
        switch (c.entry) {
        case Entry::Tab:
            keyToView(Qt::Key_Tab);
            break;
        case Entry::Return:
            keyToView(Qt::Key_Return);
            break;
        case Entry::DoubleClick:
            doubleClick(child);
            break;
        case Entry::F2:
            keyToView(Qt::Key_F2);
            break;
        }
        ASSERT_TRUE(view.isInplaceEditing());
        MindMapNode *edited = static_cast<MindMapNode *>(view.editingElement());
        const bool isNew = c.entry == Entry::Tab || c.entry == Entry::Return;
        EXPECT_EQ(edited != child, isNew);
        // A topic under edit is in state 3 when the edit created it and in state 2 when it was
        // there before; a finished edit puts it back to 0.
        EXPECT_EQ(edited->editingState(), isNew ? 3 : 2);
        // A cancelled new topic may be destroyed with its edit. The weak pointer does not keep it
        // alive, and it tells below whether edited may still be used.
        std::weak_ptr<MindMapElement> watch = edited->weak_from_this();
        if (QString::fromLatin1(c.typed) == QLatin1String("\b")) {
            keyToEditor(Qt::Key_Backspace); // the whole text is selected at the start
            // Removes what the Backspace may have left, so the text is empty wherever the caret
            // was.
            QTextCursor cursor = textView()->textCursor();
            cursor.select(QTextCursor::Document);
            cursor.removeSelectedText();
        } else {
            type(QString::fromLatin1(c.typed));
        }
        switch (c.ending) {
        case Ending::Escape:
            keyToEditor(Qt::Key_Escape);
            break;
        case Ending::Return:
            keyToEditor(Qt::Key_Return);
            break;
        case Ending::ClickAway:
            clickEmptyCanvas();
            break;
        case Ending::Tab:
            keyToEditor(Qt::Key_Tab);
            break;
        }
        EXPECT_FALSE(view.isInplaceEditing());
        EXPECT_EQ(topicCount(), c.topicsAfter);
        if (c.editedText) {
            ASSERT_FALSE(watch.expired());
            EXPECT_EQ(edited->text(), QString::fromLatin1(c.editedText));
            EXPECT_EQ(edited->editingState(), 0);
        }
        if (c.undoName) {
            ASSERT_EQ(undoSteps(), 1);
            EXPECT_EQ(map.undoManager()->undoActionName(), localized(c.undoName));
            map.undoManager()->undo();
            // Undo puts new element objects into the map, so both pointers are read again before
            // the next round uses them.
            theme = map.centralThemes().constFirst().get();
            child = theme->children().constFirst();
            EXPECT_EQ(topicCount(), 1);
            EXPECT_EQ(child->text(), QStringLiteral("a"));
        } else {
            EXPECT_EQ(undoSteps(), 0);
        }
        // Clears what the undo leaves behind, and moves the clock on so that work put off by the
        // ended edit does not run in the next round.
        map.undoManager()->removeAllActions();
        clock.advance(1);
    }
}

// Tab typed right after the Return that ends an edit opens the new child's text; the late return
// of the focus to the map, which the ended edit asked for, leaves it open for typing.
TEST_F(InplaceEditingTest, ATabRightAfterAnEditEndedOpensTheNewChildForTyping)
{
    view.show();
    view.activateWindow();
    // Keyboard focus moves only inside an active window, so this test needs a real one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    keyToView(Qt::Key_F2);
    ASSERT_TRUE(textView());
    type(QStringLiteral("b"));
    keyToEditor(Qt::Key_Return);
    ASSERT_EQ(view.editingView(), nullptr);
    // The clock has not moved since the Return, so the return of the focus is still waiting when
    // this Tab opens the next edit.
    keyToView(Qt::Key_Tab);
    ASSERT_TRUE(textView());
    // Lets the waiting focus change run now, while the new edit is open; the text view must
    // survive it.
    clock.advance(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(textView());
    type(QStringLiteral("c"));
    keyToEditor(Qt::Key_Return);
    // The edited topic stayed selected, so the Tab added the new one below it and not below the
    // theme.
    ASSERT_EQ(child->children().size(), 1);
    EXPECT_EQ(child->text(), QStringLiteral("ab"));
    EXPECT_EQ(child->children().constFirst()->text(), QStringLiteral("c"));
}

// Escape drops a new label even with text, and a click elsewhere drops an empty one, while Return
// keeps a label even when empty. A dropped label leaves no undo step and a kept one leaves exactly
// one.
TEST_F(InplaceEditingTest, ANewLabelStaysOnlyWhenCommittedWithText)
{
    const struct
    {
        const char *typed;
        Ending ending;
        bool kept;
    } cases[] = {{"tag", Ending::Escape, false},
                 {"", Ending::ClickAway, false},
                 {"tag", Ending::ClickAway, true},
                 {"", Ending::Return, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << int(c.ending));
        map.setSelectedElement(child);
        map.addLabel();
        ASSERT_TRUE(view.isInplaceEditing());
        ASSERT_EQ(view.editingElement()->elementType(), ElementTypeText);
        type(QString::fromLatin1(c.typed));
        if (c.ending == Ending::Escape)
            keyToEditor(Qt::Key_Escape);
        else if (c.ending == Ending::Return)
            keyToEditor(Qt::Key_Return);
        else
            clickEmptyCanvas();
        ASSERT_EQ(child->containedElements().size(), c.kept ? 1 : 0);
        EXPECT_EQ(undoSteps(), c.kept ? 1 : 0);
        if (c.kept) {
            auto *label = static_cast<MindMapText *>(child->containedElements().constFirst().get());
            EXPECT_EQ(label->text(), QString::fromLatin1(c.typed));
            EXPECT_EQ(label->editingState(), 0);
            EXPECT_EQ(map.undoManager()->undoActionName(), localized("topic_menu_add_label"));
            map.undoManager()->undo();
            theme = map.centralThemes().constFirst().get();
            child = theme->children().constFirst();
            EXPECT_FALSE(child->hasContainedElements());
        }
        map.undoManager()->removeAllActions();
        clock.advance(1);
    }
}

// The setting decides whether line breaks are put into the committed text. The simplified call
// turns a break back into a space, so the second check proves that wrapping changed no words.
TEST_F(InplaceEditingTest, ANewLabelTakesTheDefaultWordWrapLikeANewTopic)
{
    const QString longLine = QStringLiteral(
        "a rather long remark that goes on and on with many words in one single line of text");
    for (const bool wanted : {false, true}) {
        SCOPED_TRACE(wanted);
        // These defaults are shared and outlive the test, so the key is removed again at its end.
        UserDefaults::standardUserDefaults().setBool(wanted,
                                                     QStringLiteral("applyDefaultWordWrap"));
        map.setSelectedElement(child);
        map.addLabel();
        ASSERT_TRUE(textView());
        type(longLine);
        keyToEditor(Qt::Key_Return);
        ASSERT_EQ(child->containedElements().size(), 1);
        auto *label = static_cast<MindMapText *>(child->containedElements().constFirst().get());
        EXPECT_EQ(label->text().contains(u'\n'), wanted);
        EXPECT_EQ(label->text().simplified(), longLine);
        map.removeContainedElement(label);
        clock.advance(1);
    }
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("applyDefaultWordWrap"));
}

// Escape would remove a new child topic, but this one is the map's only central theme, and the map
// must keep it.
TEST_F(InplaceEditingTest, TheOnlyCentralThemeIsKeptWhenANewOneIsCancelled)
{
    MindMap empty;
    empty.newMindMap(QStringLiteral("e"), false, QString());
    view.setMindMap(&empty);
    empty.addCentralThemeAtLocation({0, 0});
    ASSERT_TRUE(view.isInplaceEditing());
    keyToEditor(Qt::Key_Escape);
    EXPECT_EQ(empty.centralThemes().size(), 1);
    // The local map is destroyed at the end of this test, before the fixture's view, so the view
    // must let go of it here.
    view.setMindMap(nullptr);
}

// In "hello world" position 6 is just after the space, so the split gives "hello" and "world" with
// the space dropped. The second part becomes a sibling and is selected. On a central theme the
// same key adds no topic and the edit stays open.
TEST_F(InplaceEditingTest, ShiftTabSplitsAChildAtTheCaretButNotACentralTheme)
{
    map.setSelectedElement(child);
    keyToView(Qt::Key_F2);
    textView()->selectAll();
    type(QStringLiteral("hello world"));
    QTextCursor cursor = textView()->textCursor();
    cursor.setPosition(6);
    textView()->setTextCursor(cursor);
    keyToEditor(Qt::Key_Backtab, Qt::ShiftModifier);

    EXPECT_FALSE(view.isInplaceEditing());
    ASSERT_EQ(topicCount(), 2);
    EXPECT_EQ(theme->children().at(0)->text(), QStringLiteral("hello"));
    EXPECT_EQ(theme->children().at(1)->text(), QStringLiteral("world"));
    EXPECT_EQ(map.selectedElement(), theme->children().at(1));

    map.setSelectedElement(theme);
    keyToView(Qt::Key_F2);
    ASSERT_TRUE(view.isInplaceEditing());
    keyToEditor(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(view.isInplaceEditing());
    EXPECT_EQ(topicCount(), 2);
    keyToEditor(Qt::Key_Return);
    EXPECT_EQ(theme->text(), QStringLiteral("Main"));
}

// The selection runs from position 6 to the end, so "world" moves to the new child and "hello"
// stays, without the space between them. The presenter records the menu, which lets the test look
// through it and trigger an action itself.
TEST_F(InplaceEditingTest, TheContextMenuExtractsTheSelectionIntoANewChild)
{
    RecordingMenuPresenter menus;
    map.setSelectedElement(child);
    keyToView(Qt::Key_F2);
    textView()->selectAll();
    type(QStringLiteral("hello world"));
    QTextCursor cursor = textView()->textCursor();
    cursor.setPosition(6);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    textView()->setTextCursor(cursor);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), QPoint(2, 2));
    QApplication::sendEvent(textView(), &event);
    ASSERT_EQ(menus.menus.size(), 1);

    QMenu *extraction = nullptr;
    for (QAction *action : menus.menus.constFirst()->actions())
        if (action->text() == localized("action_extract"))
            extraction = action->menu();
    ASSERT_NE(extraction, nullptr);
    QStringList enabled;
    for (QAction *action : extraction->actions())
        if (action->isEnabled())
            enabled.append(action->text());
    EXPECT_EQ(enabled,
              QStringList(
                  {localized("action_add_sibling_topic"), localized("node_editor_add_child_topic"),
                   localized("action_insert_parent_topic"), localized("action_split_as_sibling")}));
    // The index counts all the submenu's actions, disabled ones included, so it depends on their
    // order; the checks below expect the one that adds a child.
    extraction->actions().at(1)->trigger();

    EXPECT_FALSE(view.isInplaceEditing());
    EXPECT_EQ(child->text(), QStringLiteral("hello"));
    ASSERT_EQ(child->children().size(), 1);
    EXPECT_EQ(child->children().constFirst()->text(), QStringLiteral("world"));
}

TEST_F(InplaceEditingTest, StartingAnEditZoomsInToAReadableScaleOnly)
{
    const struct
    {
        double zoom;
        double expected;
    } cases[] = {{0.5, MindMapEditor::MinimumEditingScale}, {0.65, 0.65}, {1.5, 1.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        view.setUserScaleFactor(c.zoom);
        map.setSelectedElement(child);
        keyToView(Qt::Key_F2);
        EXPECT_DOUBLE_EQ(view.userScaleFactor(), c.expected);
        keyToEditor(Qt::Key_Escape);
    }
}

TEST_F(InplaceEditingTest, TheEditorGrowsWithTheTextButStaysInsideTheView)
{
    map.setSelectedElement(child);
    keyToView(Qt::Key_F2);
    InplaceEditingView *editor = view.editingView();
    const QRect start = editor->geometry();
    EXPECT_EQ(start.width() % 2, 0);
    EXPECT_EQ(start.height() % 2, 0);
    type(QStringLiteral("bcdefghij"));
    const QRect wider = editor->geometry();
    EXPECT_GT(wider.width(), start.width());
    EXPECT_EQ(wider.height(), start.height()); // no wrapping by itself
    // Shift+Return breaks the line and goes on with the edit, where Return alone would commit it.
    keyToEditor(Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("x"));
    EXPECT_GT(editor->geometry().height(), wider.height());

    type(QString(300, QLatin1Char('w')));
    const QRect clamped = editor->geometry();
    // At a scale of 1 the margin is 12, so in the 800 wide view the editor may be at most 776
    // wide.
    const int margin = int(std::round(12 * view.scaleFactor()));
    EXPECT_LE(clamped.width() + 2 * margin, view.width());
    EXPECT_GE(clamped.left(), margin);
    EXPECT_LE(clamped.right() + 1 + margin, view.width());
    keyToEditor(Qt::Key_Return);
    EXPECT_TRUE(child->text().startsWith(QStringLiteral("abcdefghij\nx")));
}

// Italic text is stored in format 2, in a form that differs from the plain string. Taking the
// italics off again must bring back format 1 and the bare "a", so no formatting lingers after the
// second edit.
TEST_F(InplaceEditingTest, FormattingDecidesTheStoredTextFormat)
{
    map.setSelectedElement(child);
    keyToView(Qt::Key_F2);
    textView()->selectAll();
    textView()->toggleItalicFontStyle();
    keyToEditor(Qt::Key_Return);
    EXPECT_EQ(child->textFormat(), 2u);
    EXPECT_NE(child->text(), QStringLiteral("a"));

    keyToView(Qt::Key_F2);
    textView()->selectAll();
    textView()->toggleItalicFontStyle();
    keyToEditor(Qt::Key_Return);
    EXPECT_EQ(child->textFormat(), 1u);
    EXPECT_EQ(child->text(), QStringLiteral("a"));
}

// In state 1 the first key replaces the text, so typing gives "Plan" and not "MainPlan"; in state
// 0 typing goes after the old text. The commit ends the placeholder state.
TEST_F(InplaceEditingTest, ThePlaceholderThemeTextIsReplacedByTheFirstKey)
{
    theme->setEditingState(1);
    map.setSelectedElement(theme);
    keyToView(Qt::Key_F2);
    type(QStringLiteral("Plan"));
    keyToEditor(Qt::Key_Return);
    EXPECT_EQ(theme->text(), QStringLiteral("Plan"));
    EXPECT_EQ(theme->editingState(), 0);
}

// Whatever ends the edit, an untouched placeholder must keep its text and state 1, or the next
// typing would be added to "Main".
TEST_F(InplaceEditingTest, AnEditLeavingThePlaceholderUntypedKeepsItForTheNextKey)
{
    for (const Ending ending : {Ending::Tab, Ending::Escape, Ending::ClickAway, Ending::Return}) {
        SCOPED_TRACE(int(ending));
        theme->setText(QStringLiteral("Main"), 1);
        theme->setEditingState(1);
        map.setSelectedElement(theme);
        keyToView(Qt::Key_F2);
        ASSERT_TRUE(textView());
        if (ending == Ending::Tab)
            keyToEditor(Qt::Key_Tab);
        else if (ending == Ending::Escape)
            keyToEditor(Qt::Key_Escape);
        else if (ending == Ending::Return)
            keyToEditor(Qt::Key_Return);
        else
            clickEmptyCanvas();
        ASSERT_FALSE(view.isInplaceEditing());
        EXPECT_EQ(theme->text(), QStringLiteral("Main"));
        EXPECT_EQ(theme->editingState(), 1);

        // Typing on the map starts a new edit whose first key replaces the placeholder.
        clock.advance(1);
        map.setSelectedElement(theme);
        // All five keys go to the view. The first opens the edit, and the text "rho17" shows that
        // the rest reach the text view too.
        QTest::keyClicks(&view, QStringLiteral("rho17"));
        ASSERT_TRUE(textView());
        keyToEditor(Qt::Key_Return);
        EXPECT_EQ(theme->text(), QStringLiteral("rho17"));
        EXPECT_EQ(theme->editingState(), 0);
        EXPECT_EQ(topicCount(), 1);
        clock.advance(1);
    }
}

TEST_F(InplaceEditingTest, KeysTypedOnASelectionStartAnEditOrAreRefusedVisibly)
{
    RecordingFeedbackDelegate feedback;
    // The feedback centre is shared and would keep pointing to this local delegate, so it is reset
    // to null before the test returns.
    FeedbackCenter::feedbackCenter().setDelegate(&feedback);
    addChild(map, child, QStringLiteral("inside"));
    child->setCollapsed(true);
    map.validateElementStates();
    map.setSelectedElement(child);

    // Tab on a collapsed topic adds nothing, and says so; the letters typed next reach the
    // topic's text instead of vanishing.
    keyToView(Qt::Key_Tab);
    EXPECT_EQ(child->children().size(), 1);
    EXPECT_FALSE(view.editingView());
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.first()->state(), 2u);
    QTest::keyClicks(&view, QStringLiteral("bc"));
    ASSERT_TRUE(textView());
    keyToEditor(Qt::Key_Return);
    EXPECT_EQ(child->text(), QStringLiteral("abc"));
    EXPECT_EQ(topicCount(), 1);
    EXPECT_EQ(undoSteps(), 1);

    // Nothing selected, or a map that cannot change: the key is refused, visibly.
    map.setSelectedElement(nullptr);
    // A refused key gives one message: the count goes from 1 to 2 here and to 3 on the read-only
    // map.
    QTest::keyClicks(&view, QStringLiteral("x"));
    EXPECT_FALSE(view.editingView());
    EXPECT_EQ(feedback.shown.size(), 2);
    map.setSelectedElement(theme);
    view.setReadOnly(true);
    QTest::keyClicks(&view, QStringLiteral("x"));
    EXPECT_FALSE(view.editingView());
    EXPECT_EQ(feedback.shown.size(), 3);
    EXPECT_EQ(theme->text(), QStringLiteral("Main"));
    // Shortcuts are no typing.
    view.setReadOnly(false);
    keyToView(Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(view.editingView());
    EXPECT_EQ(feedback.shown.size(), 3);
    FeedbackCenter::feedbackCenter().setDelegate(nullptr);
}

// An edit relies on an undo state prepared when it began. Preparing another one in the middle
// takes its place, so the commit still stores "aq" but registers no step.
TEST_F(InplaceEditingTest, AnUndoStateReplacedDuringTheEditRegistersNothing)
{
    map.setSelectedElement(child);
    keyToView(Qt::Key_F2);
    type(QStringLiteral("q"));
    map.prepareDelayedUndoableOperation(QStringLiteral("other"));
    keyToEditor(Qt::Key_Return);
    EXPECT_EQ(child->text(), QStringLiteral("aq"));
    EXPECT_EQ(undoSteps(), 0);
}

// The undo takes the first edit back, from "ab" to "a". The open second edit must end with it,
// without writing "abc" into the restored topic.
TEST_F(InplaceEditingTest, AnUndoDuringAnEditDropsTheEditOfTheReplacedTopic)
{
    map.setSelectedElement(child);
    keyToView(Qt::Key_F2);
    type(QStringLiteral("b"));
    keyToEditor(Qt::Key_Return);
    ASSERT_EQ(undoSteps(), 1);
    clock.advance(1);

    keyToView(Qt::Key_F2);
    type(QStringLiteral("c"));
    map.undoManager()->undo();
    EXPECT_FALSE(view.isInplaceEditing());
    theme = map.centralThemes().constFirst().get();
    child = theme->children().constFirst();
    EXPECT_EQ(child->text(), QStringLiteral("a"));
    EXPECT_EQ(child->editingState(), 0);
    // A click like this would commit an open edit, so it shows that nothing of the dropped one is
    // left to be written.
    clickEmptyCanvas();
    EXPECT_EQ(child->text(), QStringLiteral("a"));
}

// The fixture's view is detached first so that only the new editor answers map.editText. The edit
// is killed, the map detached and then the editor destroyed, and "zz" must not reach the topic.
TEST_F(InplaceEditingTest, DestroyingTheViewDuringAnEditCommitsNothing)
{
    view.setMindMap(nullptr);
    auto editor = std::make_unique<MindMapEditor>();
    editor->setClock(&clock);
    editor->resize(400, 300);
    editor->setMindMap(&map);
    map.setSelectedElement(child);
    map.editText();
    ASSERT_TRUE(editor->isInplaceEditing());
    QTest::keyClicks(editor->editingView()->textView(), QStringLiteral("zz"));
    editor->killInplaceEditor();
    editor->setMindMap(nullptr);
    editor.reset();
    // Gives work left on the clock by the destroyed editor a chance to run; the text and the undo
    // count must still be unchanged after it.
    clock.advance(1);
    EXPECT_EQ(child->text(), QStringLiteral("a"));
    EXPECT_EQ(undoSteps(), 0);
}

} // namespace
