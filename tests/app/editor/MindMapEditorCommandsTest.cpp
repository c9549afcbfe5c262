/*
 * Drives a mind map editor view through one shared fixture: a map with a selected topic, the view
 * showing it, and recorders for menus and messages. The tests set a selection and a read-only
 * state, act through validation queries, dispatched selectors, input events or direct calls, and
 * then check the map, the undo count and the recorders. Selectors sent without an explicit target
 * are resolved from the focus, so those tests first show, activate and focus the view. Undo may
 * replace topic objects, so tests that go on using topics after an undo fetch their pointers
 * again. Hooks installed in shared places point into the fixture and must be taken out before it
 * dies.
 */
#include "app/editor/MindMapEditor.h"

#include "app/ScriptedPresenters.h"
#include "app/editor/Popover.h"
#include "app/editor/actionbars/CheckboxMenuHandler.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/editor/text/SpellingPanel.h"
#include "app/editor/text/TextViewSpellOptions.h"
#include "app/importexport/PdfPreviewManager.h"
#include "app/importexport/PdfPreviewWindowController.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/LinkOpeningPolicy.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/operations/MindMapCommandTable.h"
#include "core/operations/NodeCreatorTools.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <tuple>

#include "app/RecordingLinkOpener.h"

#include <gtest/gtest.h>

namespace {

// Spelling panel without a window. Visibility is a plain flag, and the words the checker reports
// are logged in order, so a test can read the course of a check afterwards.
class FakePanel : public SpellingPanel
{
public:
    void orderFront() override { visible = true; }
    bool isPanelVisible() const override { return visible; }
    void closePanel() override
    {
        // The flag falls before panelWillClose() runs, so code reached from there that asks
        // isPanelVisible() already gets false.
        visible = false;
        panelWillClose();
    }
    // Appends instead of replacing, and logs empty words as well: an empty last entry is how the
    // spelling test recognises that the check ran out of words.
    void updateSpellingPanelWithMisspelledWord(const QString &word) override { words.append(word); }
    bool visible = false;
    QStringList words;
};

// A theme "Main" with one child "a" (selected) in an 800 x 600 editor view; the context menus
// copy the small menus below instead of the application's.
class MindMapEditorCommandsTest : public ::testing::Test
{
protected:
    // Builds the map completely before the view gets it, then installs the shared hooks. Tests
    // rely on the state left here: "a" selected, the theme centred and the undo history empty.
    MindMapEditorCommandsTest()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        child = addChild(map, theme, QStringLiteral("a"));
        child->setLocation({0, 150});
        map.setSelectedElement(child);
        map.validateElementStates();
        // Drops the steps the setup may have registered, so the undoCount() values in the tests
        // count just what the test itself does.
        map.undoManager()->removeAllActions();
        // The size has to be known before scrollElementToCenter(), which places the theme relative
        // to the view's extent. The keyboard menu test depends on the theme lying at the centre.
        view.resize(800, 600);
        view.setMindMap(&map);
        view.scrollElementToCenter(theme);

        // Each source menu holds a single item, which keeps the expected selector lists short. The
        // titles matter too: the read-only menu shows the expansion and zoom menus as submenus
        // under them.
        editMenu.setTitle(QStringLiteral("Edit"));
        ActionDispatch::bindAction(editMenu.addAction(QStringLiteral("Delete")),
                                   QStringLiteral("delete:"));
        styleMenu.setTitle(QStringLiteral("Style"));
        ActionDispatch::bindAction(styleMenu.addAction(QStringLiteral("Bold")),
                                   QStringLiteral("toggleBold:"));
        expansionMenu.setTitle(QStringLiteral("Collapse / Expand"));
        ActionDispatch::bindAction(expansionMenu.addAction(QStringLiteral("Expand all")),
                                   QStringLiteral("fullExpand:"));
        zoomMenu.setTitle(QStringLiteral("Zoom"));
        ActionDispatch::bindAction(zoomMenu.addAction(QStringLiteral("Zoom in")),
                                   QStringLiteral("zoomIn:"));
        // The source is static and so shared by editors, while the lambda captures this fixture;
        // the destructor therefore has to remove it. Names other than these four yield null.
        MindMapEditor::setSubmenuSource([this](const QString &name) -> QMenu * {
            if (name == QLatin1String("edit"))
                return &editMenu;
            if (name == QLatin1String("style"))
                return &styleMenu;
            if (name == QLatin1String("expansion"))
                return &expansionMenu;
            return name == QLatin1String("zoom") ? &zoomMenu : nullptr;
        });
        // The shared feedback center keeps a pointer to a member of this fixture, which is why the
        // destructor sets it back to null.
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
    }

    // The body runs while the members still exist, so the hooks and the view let go of the menus,
    // the recorder and the map before any of these is destroyed.
    ~MindMapEditorCommandsTest() override
    {
        FeedbackCenter::feedbackCenter().setDelegate(nullptr);
        MindMapEditor::setSubmenuSource({});
        view.setMindMap(nullptr);
    }

    // Asks the view itself and skips the target lookup of ActionDispatch, so the answer shows the
    // view's own rule for the selector.
    bool validate(const char *action) const
    {
        UserInterfaceItem item;
        item.action = QLatin1String(action);
        return view.validateUserInterfaceItem(item);
    }

    // Turns a menu into a list that can be compared in one step: a submenu becomes its title in
    // brackets, such as "[Zoom]", another item its selector, and an item without a selector an
    // empty string.
    QStringList selectors(const QMenu *menu) const
    {
        QStringList list;
        for (const QAction *action : menu->actions())
            list.append(action->menu() ? QLatin1String("[") + action->text() + QLatin1String("]")
                                       : ActionDispatch::selector(action));
        return list;
    }

    // Sends a mouse request at the element's location and returns the last menu recorded.
    // sendEvent() delivers at once, so the result is there on return. The recorder accumulates: if
    // this request shows nothing, an earlier menu is returned, and null comes back just when none
    // was ever shown.
    QMenu *contextMenuAt(const MindMapElement *element)
    {
        const QPoint point = view.mapToViewSpace(element->location()).toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.mapToGlobal(point));
        QApplication::sendEvent(&view, &event);
        return menus.menus.isEmpty() ? nullptr : menus.menus.constLast();
    }

    // Joins title and text as "title: message", so one list comparison checks the number, the
    // order and the wording of the messages.
    QStringList notificationMessages() const
    {
        QStringList list;
        for (const auto &item : feedback.shown)
            list.append(item->title() + QLatin1String(": ") + item->message());
        return list;
    }

    // Declared before the view, so it is destroyed after it; members go in reverse order of
    // declaration.
    MindMap map;
    // Neither pointer owns its topic; the map does. After an undo they may point to objects that
    // are gone, so a test must read them from the map again before using them.
    MindMapNode *theme = nullptr;
    MindMapNode *child = nullptr;
    // Outlives the view's spell checker.
    FakePanel panel;
    MindMapEditor view;
    QMenu editMenu, styleMenu, expansionMenu, zoomMenu;
    // Keeps the menus and their global positions in the order they were shown; entries stay until
    // a test clears them.
    RecordingMenuPresenter menus;
    RecordingFeedbackDelegate feedback;
};

TEST_F(MindMapEditorCommandsTest, ValidationFollowsSelectionAndReadOnlyState)
{
    // The values are used as indexes into the array selected in the loop below, so both must keep
    // the same order.
    enum Selection { Nothing, Topic, Label, Picture, Relation };
    struct Case
    {
        const char *action;
        Selection selection;
        bool readOnly;
        bool expected;
    };
    // Read-only disables the editing rows and the spelling check but leaves zoomIn: enabled.
    // addImageAsTopic: differs from the other picture commands listed: it also works with nothing
    // selected, yet not with a label or a relation. A selector nobody knows counts as disabled.
    const Case cases[] = {
        {"deleteForward:", Topic, false, true},
        {"deleteForward:", Nothing, false, false},
        {"deleteForward:", Topic, true, false},
        {"addCustomImage:", Topic, false, true},
        {"addLinkedEmbeddedImage:", Label, false, false},
        {"addEmbeddedImage:", Topic, true, false},
        {"addImageAsTopic:", Nothing, false, true},
        {"addImageAsTopic:", Topic, false, true},
        {"addImageAsTopic:", Label, false, false},
        {"addImageAsTopic:", Relation, false, false},
        {"addImageAsTopic:", Topic, true, false},
        {"editImage:", Picture, false, true},
        {"editImage:", Topic, false, false},
        {"editImage:", Picture, true, false},
        {"addCrossLink:", Topic, false, true},
        {"addCrossLink:", Label, false, false},
        {"addCrossLink:", Topic, true, false},
        {"checkSpelling:", Nothing, false, true},
        {"checkSpelling:", Topic, true, false},
        {"addChildNode:", Topic, false, true},
        {"addChildNode:", Topic, true, false},
        {"zoomIn:", Topic, true, true},
        {"unknownAction:", Topic, false, false},
    };
    view.setMindMap(nullptr);
    auto ownedLabel = MindMapText::create(child);
    // Taken before the move below, which hands the label to the topic and leaves ownedLabel empty.
    MindMapElement *label = ownedLabel.get();
    child->addContainedElement(std::move(ownedLabel));
    // The picture call names no topic, so the one meant to receive the picture is selected first.
    map.setSelectedElement(child);
    MindMapElement *picture
        = map.addCustomImageWithHash(QString(40, QLatin1Char('a')), QString(), QString(), nullptr);
    ASSERT_NE(picture, nullptr);
    view.setMindMap(&map);
    // The map answers its own commands only while its view has the focus.
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    MindMapElement *relation = addCrossLink(map, theme, child);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.action) + " selection " + std::to_string(c.selection)
                     + (c.readOnly ? " read-only" : ""));
        MindMapElement *const selected[] = {nullptr, child, label, picture, relation};
        map.setSelectedElement(selected[c.selection]);
        view.setReadOnly(c.readOnly);
        EXPECT_EQ(validate(c.action), c.expected);
    }
}

// Every key the view answers with a command goes through the command's row, as its menu item
// does: where the row says disabled the key changes nothing, where it says enabled the key has
// the command's effect. Each case starts from "Main" > "a" > "b" with "a" selected.
TEST_F(MindMapEditorCommandsTest, EveryCommandKeyRunsItsRowOnlyWhereTheRowEnablesIt)
{
    // One key with the command it must resolve to and a way to make that command unavailable. The
    // loop runs each case twice, disabled and then enabled.
    struct Case
    {
        const char *key;
        const char *selector;
        // Makes the row say disabled.
        std::function<void()> disable;
    };
    const auto selectTheme = [this] {
        map.setSelectedElement(theme);
    };
    const auto selectNothing = [this] {
        map.setSelectedElement(nullptr);
    };
    const Case cases[] = {
        {"Tab", "addChildNode:",
         [this] {
             // A collapsed topic refuses a new child, so this disables the row without touching
             // the selection. The loop expands the topic again at the start of each round.
             child->setCollapsed(true);
         }},
        {"Return", "addSiblingNode:", selectTheme},
        {"Enter", "addSiblingNode:", selectTheme},
        {"Meta+Return", "insertNode:", selectTheme},
        {"Meta+Enter", "insertNode:", selectTheme},
        {"F2", "editText:",
         [this] {
             // Undone by the setReadOnly(false) that opens each round.
             view.setReadOnly(true);
         }},
        {"Del", "delete:", selectNothing},
        {"Backspace", "delete:", selectNothing},
        {"Alt+Backspace", "deleteWordBackward:", selectNothing},
    };
    // Every key a row declares has its case.
    QStringList declared;
    // Both fields may be null, and each holds a list separated by a comma and a space: "Del,
    // Backspace" would give two entries. Splitting lets each key be matched with a case of its
    // own.
    const auto collect = [&declared](const CommandTitle &title) {
        for (const char *list : {title.viewKey, title.moreViewKeys}) {
            if (list)
                declared += QString::fromLatin1(list).split(QLatin1String(", "));
        }
    };
    // Keys are declared in two tables, the map's own commands and those of the view, and both have
    // to be collected for the comparison to be complete.
    for (const MindMapCommand &row : mindMapCommands().rows())
        collect(row.title);
    for (const MindMapEditorCommand &row : MindMapEditor::commands().rows())
        collect(row.title);
    QStringList covered;
    for (const Case &c : cases)
        covered.append(QLatin1String(c.key));
    // Sorting makes the order of rows and cases irrelevant, but duplicates still count: a key
    // declared by two rows would appear twice and fail the comparison.
    declared.sort();
    covered.sort();
    EXPECT_EQ(declared, covered);

    view.show();
    QApplication::setActiveWindow(&view);
    // Counts the theme's direct children. "b" is added below "a" later on, so the number stays
    // valid for the checks after each undo.
    const int topics = map.mainCentralTheme()->childCount();
    // A lambda cannot refer to itself by name, so it receives itself as the second argument. The
    // node itself is counted, so "Main" > "a" > "b" gives 3.
    const auto countTopics = [](MindMapNode *node, const auto &self) -> int {
        int count = 1;
        for (qsizetype i = 0; i < node->childCount(); ++i)
            count += self(node->childAtIndex(i), self);
        return count;
    };
    // What a key may change: the topics, the selection, an edit begun, an undo step.
    const auto state = [&] {
        // The selection is compared by address. That works because both snapshots of a round are
        // taken before the undo, which is what may replace the objects.
        return std::make_tuple(countTopics(theme, countTopics), map.selectedElement(),
                               view.isInplaceEditing(), map.undoManager()->canUndo());
    };
    addChild(map, child, QStringLiteral("b"));
    map.validateElementStates();
    // With an empty history here, the undo loop at the end of a round stops at this tree and
    // cannot take "b" away.
    map.undoManager()->removeAllActions();
    for (const Case &c : cases) {
        // Portable text does not depend on the locale. Each case names a single key press, so the
        // first entry of the sequence is the whole of it.
        const QKeyCombination key
            = QKeySequence::fromString(QLatin1String(c.key), QKeySequence::PortableText)[0];
        EXPECT_EQ(MindMapEditor::commandForKey(key).selector(), QLatin1String(c.selector)) << c.key;
        for (const bool enabled : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (enabled ? " enabled" : " disabled"));
            // Reverts whatever disable() did in the previous round; otherwise a collapsed topic or
            // a read-only view would leak into the next case.
            view.setReadOnly(false);
            child->setCollapsed(false);
            map.setSelectedElement(child);
            if (!enabled)
                c.disable();
            view.setFocus();
            // The target is looked up, not assumed to be the view, since some of the rows belong
            // to the map's table. The validation just below shows that disable() really had its
            // effect, so an unchanged state later is no accident.
            ActionResponder *target
                = ActionDispatch::targetForAction(QLatin1String(c.selector), &view);
            ASSERT_TRUE(target);
            EXPECT_EQ(target->validateUserInterfaceItem(UIValidator(QLatin1String(c.selector), 0),
                                                        nullptr),
                      enabled);
            const auto before = state();
            QTest::keyClick(&view, key.key(), key.keyboardModifiers());
            if (enabled)
                EXPECT_NE(state(), before);
            else
                EXPECT_EQ(state(), before);
            // An edit begun by the key has to end before the undo, since a new topic's step is
            // registered only when its edit ends.
            view.stopEditing(3);
            while (map.undoManager()->canUndo())
                map.undoManager()->undo();
            // Undo may bring the topics back as new objects.
            theme = map.mainCentralTheme();
            // Fatal on purpose: the next line takes the first child, which must exist.
            ASSERT_EQ(theme->childCount(), topics);
            child = theme->childAtIndex(0);
        }
    }
    EXPECT_EQ(map.mainCentralTheme()->childCount(), topics);
}

TEST_F(MindMapEditorCommandsTest, NothingIsEnabledWhileTheMapIsDisabled)
{
    // The fixture leaves "a" selected and the view writable, so the disabled map is the one reason
    // for the refusals. Even zoomIn:, which a read-only view allows, is refused.
    map.setEnabled(false);
    for (const char *action : {"addChildNode:", "deleteForward:", "checkSpelling:", "zoomIn:"}) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(validate(action));
    }
}

TEST_F(MindMapEditorCommandsTest, ContextMenuFollowsReadOnlyForcedAndSlideState)
{
    // Indexes the array expected in the loop, which has to list the menus in the same order.
    enum Kind { ReadWrite, ReadOnly, Slides };
    struct Case
    {
        bool readOnly;
        bool forced;
        bool slides;
        Kind expected;
    };
    // Shows which flag wins: presenting slides overrides the other two, and the forced flag gives
    // a read-only view its full menu again.
    const Case cases[] = {
        {false, false, false, ReadWrite}, {true, false, false, ReadOnly},
        {true, true, false, ReadWrite},   {false, false, true, Slides},
        {true, true, true, Slides},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.readOnly << c.forced << c.slides);
        view.setReadOnly(c.readOnly);
        view.setIsForcedLocked(c.forced);
        view.setPresentingSlides(c.slides);
        // Starts from no selection, so a selected topic afterwards can only come from the click.
        map.setSelectedElement(nullptr);
        QMenu *shown = contextMenuAt(child);
        ASSERT_NE(shown, nullptr);
        // The comparison is by address: the view has to show the menu object it hands out itself,
        // not another one with the same items.
        QMenu *const expected[] = {view.contextMenu(), view.readOnlyMenu(), view.slideShowMenu()};
        EXPECT_EQ(shown, expected[c.expected]);
        // The clicked topic is selected, except while slides are presented.
        EXPECT_EQ(map.selectedElement() == child, !c.slides);
    }
    // The empty entry is the item between the edit part and the style part, which has no selector.
    // Here the source menus' items are spread directly, while the read-only menu takes its sources
    // as submenus.
    EXPECT_EQ(selectors(view.contextMenu()), (QStringList {"delete:", QString(), "toggleBold:"}));
    EXPECT_EQ(selectors(view.readOnlyMenu()), (QStringList {"[Collapse / Expand]", "[Zoom]"}));
    EXPECT_EQ(selectors(view.slideShowMenu()), QStringList {"toggleSlideShow:"});
    EXPECT_EQ(view.slideShowMenu()->actions().constFirst()->text(),
              localized("action_stop_slideshow"));
    // Copies, not the main menu's own items.
    EXPECT_NE(view.contextMenu()->actions().constFirst(), editMenu.actions().constFirst());
}

TEST_F(MindMapEditorCommandsTest, ContextMenusCheckboxItemsActOnTheMap)
{
    // The main menu's checkbox submenu is driven by its handler, as the menu bar builds it.
    auto *checkboxes = new QMenu(QStringLiteral("Checkboxes"), &editMenu);
    editMenu.addMenu(checkboxes);
    // The command is bound to the action that stands for the submenu in its parent, not to an item
    // inside it.
    ActionDispatch::setCommand(checkboxes->menuAction(),
                               CommandId(QStringLiteral("setupCheckboxes:")));
    CheckboxMenuHandler::initCheckboxSetupMenu(checkboxes);
    // The handler asks this source for the map when an item is used. The lambda captures the
    // fixture, so the test clears the source at its end.
    CheckboxMenuHandler::setMindMapSource([this] { return &map; });
    QMenu *shown = contextMenuAt(child);
    ASSERT_NE(shown, nullptr);
    // The context menu holds a copy of the submenu, recognised by its title; the items of that
    // copy are the ones tested from here on.
    QMenu *copy = nullptr;
    for (QAction *item : shown->actions())
        if (item->menu() && item->text() == checkboxes->title())
            copy = item->menu();
    ASSERT_NE(copy, nullptr);
    // Finds an item by its tag, so the test depends on neither position nor wording. Separators
    // are skipped, and a missing tag gives null, which the assertion below rules out for the three
    // tags used.
    const auto item = [copy](qint64 tag) -> QAction * {
        for (QAction *action : copy->actions())
            if (!action->isSeparator() && ActionDispatch::tag(action) == tag)
                return action;
        return nullptr;
    };
    ASSERT_TRUE(item(CheckboxMenuHandler::TagHidden) && item(CheckboxMenuHandler::TagChecked)
                && item(CheckboxMenuHandler::TagRollUp));
    // The menu is never really opened, so the signal that brings its check marks up to date is
    // sent by hand.
    Q_EMIT copy->aboutToShow();
    EXPECT_TRUE(item(CheckboxMenuHandler::TagHidden)->isChecked());
    item(CheckboxMenuHandler::TagChecked)->trigger();
    // Choosing the checked item on a topic without a checkbox does two things at once: it sets
    // mode 1 and raises the progress to 100.
    EXPECT_EQ(child->checkboxMode(), 1);
    EXPECT_EQ(child->progress(), 100);
    // The same copied item now has to act on another topic, which shows that the target is read
    // from the selection at the moment of use.
    map.setSelectedElement(theme);
    item(CheckboxMenuHandler::TagRollUp)->trigger();
    EXPECT_EQ(theme->checkboxMode(), 3);
    // Sent again because the marks still show the state of the first topic; after this they follow
    // the theme, now in mode 3.
    Q_EMIT copy->aboutToShow();
    EXPECT_TRUE(item(CheckboxMenuHandler::TagRollUp)->isChecked());
    EXPECT_FALSE(item(CheckboxMenuHandler::TagHidden)->isChecked());
    CheckboxMenuHandler::setMindMapSource({});
}

TEST_F(MindMapEditorCommandsTest, KeyboardMenuIsTheSelectionsMenuShownAtTheSelection)
{
    // The platform places a keyboard request at the view's centre, where the theme lies.
    const QPoint centre = view.rect().center();
    // Makes the loop meaningful: a handler that selected what lies under the requested point would
    // pick the theme, and the selection check below would fail.
    ASSERT_EQ(map.hitTestNodes(view.viewToMapSpace(centre), nullptr, true), theme);
    for (MindMapElement *selected :
         {static_cast<MindMapElement *>(child), static_cast<MindMapElement *>(nullptr)}) {
        SCOPED_TRACE(selected ? "topic selected" : "nothing selected");
        map.setSelectedElement(selected);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, view.mapToGlobal(centre));
        QApplication::sendEvent(&view, &event);
        ASSERT_FALSE(menus.menus.isEmpty());
        EXPECT_EQ(menus.menus.constLast(), view.contextMenu());
        EXPECT_EQ(map.selectedElement(), selected);
        // With a topic selected the menu must open within its bounds, otherwise at the requested
        // point. toAlignedRect() rounds outwards, and one more pixel on each side absorbs
        // rounding: the 1 x 1 rectangle accepts a 3 x 3 area.
        const QRect at = selected ? view.mapRectToViewRect(child->bounds()).toAlignedRect()
                                  : QRect(centre, QSize(1, 1));
        EXPECT_TRUE(
            at.adjusted(-1, -1, 1, 1).contains(view.mapFromGlobal(menus.positions.constLast())))
            << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    }
    // Shift+F10 is the same request.
    map.setSelectedElement(child);
    // Remembered because the list already holds menus from the loop; the last entry alone would
    // not prove that the key opened one.
    const qsizetype shown = menus.menus.size();
    QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(menus.menus.size(), shown + 1);
    EXPECT_EQ(menus.menus.constLast(), view.contextMenu());
    EXPECT_EQ(map.selectedElement(), child);
    // A click still selects what it hits.
    contextMenuAt(theme);
    EXPECT_EQ(map.selectedElement(), theme);
}

TEST_F(MindMapEditorCommandsTest, EveryLinkKindGoesThroughThePolicy)
{
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("notes.txt"));
    {
        // The block closes the file before a link to it is followed.
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes");
    }
    // From here on the addresses to be opened are collected in its list opened.
    RecordingLinkOpener opener;
    struct Case
    {
        QString link;
        QUrl opened; // empty: nothing opened
        QString error;
    };
    // Web and mail links are passed on unchanged, and a plain path becomes a file URL if the file
    // exists. A path to a missing file opens nothing and gives exactly one message.
    const Case cases[] = {
        {QStringLiteral("https://example.org/page"),
         QUrl(QStringLiteral("https://example.org/page")), QString()},
        {QStringLiteral("mailto:someone@example.org"),
         QUrl(QStringLiteral("mailto:someone@example.org")), QString()},
        {document, QUrl::fromLocalFile(document), QString()},
        {dir.filePath(QStringLiteral("missing.txt")), QUrl(),
         localized("editor_linked_invalid_doc_link")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // Both recorders accumulate, so they are emptied for each case to be compared on its own.
        opener.opened.clear();
        feedback.shown.clear();
        // The theme is selected so that the check after the click can show the selection moving to
        // the clicked topic.
        map.setSelectedElement(theme);
        child->linkToURL(c.link);
        ASSERT_TRUE(view.handleLinkClick(child));
        EXPECT_EQ(map.selectedElement(), child);
        EXPECT_EQ(opener.opened, c.opened.isEmpty() ? QList<QUrl>() : QList<QUrl> {c.opened});
        EXPECT_EQ(notificationMessages(),
                  c.error.isEmpty() ? QStringList()
                                    : QStringList {localized("editor_link_error_dialog_title")
                                                   + QLatin1String(": ") + c.error});
    }

    // A page of a PDF opens in the application's preview, not on the desktop.
    const QString pdf = dir.filePath(QStringLiteral("guide.pdf"));
    {
        // The writer starts on page 1, and newPage() adds the page 2 that the link asks for. The
        // painter is declared last and so destroyed first, which finishes the document when the
        // block ends.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        writer.newPage();
    }
    opener.opened.clear();
    child->linkToURL(pdf + QStringLiteral("#page=2"));
    ASSERT_TRUE(view.handleLinkClick(child));
    EXPECT_TRUE(opener.opened.isEmpty());
    // The preview is found under the plain file path; the "#page=2" part of the link selects the
    // page and is not part of the key.
    PdfPreviewWindowController *preview = PdfPreviewManager::instance().controllerForFile(pdf);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->currentPageNumber(), 2);
    // Closing must also remove the preview from the shared manager, so none is left over for other
    // tests.
    preview->close();
    EXPECT_FALSE(PdfPreviewManager::instance().controllerForFile(pdf));
}

TEST_F(MindMapEditorCommandsTest, MapAndCloudLinksAreReportedNotOpened)
{
    RecordingLinkOpener opener;
    child->linkToLocalMap(QStringLiteral("map-1"), QString());
    // The result tells that the click was handled, not that the link could be followed: it is true
    // here although the map is not found and a message is shown.
    EXPECT_TRUE(view.handleLinkClick(child));
    EXPECT_EQ(notificationMessages(),
              QStringList {localized("editor_link_error_dialog_title") + QLatin1String(": ")
                           + localized("editor_linked_map_not_found")});

    QVariantMap posted;
    // Listens just to notifications sent by this view. The address of posted identifies the
    // observer, and the block writes into that local variable, so the observer is removed before
    // it goes out of scope.
    NotificationCenter::defaultCenter().addObserver(
        &posted, QLatin1String(MindMapViewHandleLinkClickedNotification), &view,
        [&posted](const Notification &note) { posted = note.userInfo; });
    child->linkToCloudMap(QStringLiteral("/maps/plan.ovm"), QString(), QStringLiteral("guid-7"));
    EXPECT_TRUE(view.handleLinkClick(child));
    NotificationCenter::defaultCenter().removeObserver(&posted);
    EXPECT_EQ(posted.value(QStringLiteral("linkType")).toInt(), DiagramLink::LinkTypeCloudMap);
    EXPECT_EQ(posted.value(QStringLiteral("linkElement")).toString(), QStringLiteral("guid-7"));
    // Checks for a missing key, not for an empty value.
    EXPECT_FALSE(posted.contains(QStringLiteral("linkBookmark")));
    EXPECT_TRUE(opener.opened.isEmpty());
    // The theme has no link, so the click is left for others to handle.
    EXPECT_FALSE(view.handleLinkClick(theme));
}

TEST_F(MindMapEditorCommandsTest, SentCommandsReachTheMapAsOneUndoStepEach)
{
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    // Confirms that the focus leads to this view; otherwise the commands below could fail for a
    // reason that has nothing to do with them.
    ASSERT_EQ(ActionDispatch::targetForAction(QStringLiteral("addChildNode:")), &view);

    const qsizetype before = child->children().size();
    ASSERT_TRUE(ActionDispatch::sendAction(QStringLiteral("addChildNode:")));
    EXPECT_EQ(child->children().size(), before + 1);
    // The new topic's text is being typed: its step is registered when the edit ends (an
    // empty new topic would go away again).
    ASSERT_TRUE(view.isInplaceEditing());
    QTest::keyClicks(view.editingView()->textView(), QStringLiteral("b"));
    // Ends the edit but keeps the typed topic: the undo count of 1 below is its step.
    view.cancelEditorModes();
    EXPECT_EQ(map.undoManager()->undoCount(), 1);
    ASSERT_TRUE(ActionDispatch::sendAction(QStringLiteral("delete:")));
    EXPECT_EQ(map.undoManager()->undoCount(), 2);
    map.undoManager()->undo();
    map.undoManager()->undo();
    EXPECT_EQ(map.undoManager()->undoCount(), 0);

    // A disabled menu item does nothing, and read-only views do not change the map.
    view.setReadOnly(true);
    QAction item;
    ActionDispatch::bindAction(&item, QStringLiteral("addChildNode:"));
    // With the item as sender the result tells that nothing was sent. The call after it has no
    // sender, and there just the unchanged undo count matters.
    EXPECT_FALSE(ActionDispatch::sendAction(QStringLiteral("addChildNode:"), &item));
    ActionDispatch::sendAction(QStringLiteral("addChildNode:"));
    EXPECT_EQ(map.undoManager()->undoCount(), 0);
}

TEST_F(MindMapEditorCommandsTest, DatePopoverSetsAndClearsTheDateInOneStepEach)
{
    // Only a request of this view's own map opens it.
    MindMap other;
    NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(InvokeDatePickerNotification), &other);
    EXPECT_EQ(view.datePickerPopover(), nullptr);

    map.showDatePickerPanel();
    ASSERT_NE(view.datePickerPopover(), nullptr);
    EXPECT_TRUE(view.isActionBarVisible());
    // The picker is reached through the popover's content, as the view offers no direct access to
    // it here.
    auto *picker
        = qobject_cast<DatePickerViewController *>(view.datePickerPopover()->contentWidget());
    ASSERT_NE(picker, nullptr);
    // The topic has no date yet, so the calendar starts at the current day.
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate::currentDate());

    const QDate day(2026, 3, 14);
    // Selecting a day in the calendar does not change the topic; pickDate() writes it, as one undo
    // step, and closes the bar.
    picker->calendar()->setSelectedDate(day);
    picker->pickDate();
    EXPECT_EQ(child->date().date(), day);
    EXPECT_EQ(map.undoManager()->undoCount(), 1);
    EXPECT_FALSE(view.isActionBarVisible());

    map.showDatePickerPanel();
    // Taken again from the popover now open, since the earlier pointer belongs to a panel that has
    // been closed.
    picker = qobject_cast<DatePickerViewController *>(view.datePickerPopover()->contentWidget());
    EXPECT_EQ(picker->calendar()->selectedDate(), day);
    picker->clearDate();
    EXPECT_FALSE(child->date().isValid());
    EXPECT_EQ(map.undoManager()->undoCount(), 2);
}

TEST_F(MindMapEditorCommandsTest, FullSizePicturesOpenOnlyStoredFilesThroughThePolicy)
{
    RecordingLinkOpener opener;
    QTemporaryDir folder;
    // Gives the map a store in a temporary folder, so the test can place and delete the stored
    // file itself.
    map.setImageStore(std::make_shared<CustomImageStore>(folder.path()));
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    const QString path = map.imageStore()->customImageFilePath(hash);
    ASSERT_FALSE(path.isEmpty());
    // The store has so far given just a path. Its folder may not exist yet, and saving a picture
    // does not create one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path, "PNG"));

    view.setMindMap(nullptr);
    // Selected before the picture is added, so that it goes to this topic.
    map.setSelectedElement(child);
    MindMapImage *image = map.addCustomImageWithHash(hash, QString(), QString(), nullptr);
    ASSERT_NE(image, nullptr);
    view.setMindMap(&map);
    // openFullSizeImage() takes no argument; it works on the selected picture.
    map.setSelectedElement(image);

    view.openFullSizeImage();
    EXPECT_EQ(opener.opened, QList<QUrl> {QUrl::fromLocalFile(path)});
    EXPECT_EQ(view.getFullSizeImagePath(QString(), hash), path);
    // A name from the document that is not a store name finds nothing.
    EXPECT_TRUE(view.getFullSizeImagePath(QString(), QStringLiteral("../../etc/passwd")).isEmpty());

    // The document still refers to the hash while the file is gone: nothing may be opened, and
    // exactly one message appears.
    QFile::remove(path);
    opener.opened.clear();
    view.openFullSizeImage();
    EXPECT_TRUE(opener.opened.isEmpty());
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.constFirst()->title(), localized("file_not_found"));
}

TEST_F(MindMapEditorCommandsTest, PictureCommandsStoreTheChosenFileAsOneStep)
{
    QTemporaryDir folder;
    map.setImageStore(std::make_shared<CustomImageStore>(folder.path()));
    const QString picturePath = folder.filePath(QStringLiteral("p.png"));
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(picturePath, "PNG"));
    // The extension is that of a picture but the content is not, so the choice passes the panel
    // and has to fail when the file is read.
    const QString brokenPath = folder.filePath(QStringLiteral("broken.png"));
    {
        QFile file(brokenPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();

    // The file panel's scripted answer and the number of undo steps it has to lead to; a cancelled
    // panel and a broken file both give 0.
    struct Case
    {
        const char *action;
        QStringList answer; // empty: the panel is cancelled
        int steps;
    };
    const Case cases[] = {
        {"addEmbeddedImage:", {picturePath}, 1},
        {"addImageAsTopic:", {picturePath}, 1},
        {"addImageAsTopic:", {}, 0},
        {"addEmbeddedImage:", {brokenPath}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        // Lives for one case, so its list of requests starts empty. It hides the fixture's
        // spelling panel of the same name.
        ScriptedFilePanelPresenter panel;
        panel.answers.append(c.answer);
        map.setSelectedElement(child);
        // Emptied so that the undo count after the command equals the steps of this case alone.
        map.undoManager()->removeAllActions();
        // Children of both topics are added up, so the check holds whether the new topic lands
        // beside "a" or below it.
        const int topics = theme->children().size() + child->children().size();
        // True even when the panel is cancelled: the command has run, it just changed nothing.
        ASSERT_TRUE(ActionDispatch::sendAction(QLatin1String(c.action)));
        ASSERT_EQ(panel.requests.size(), 1);
        EXPECT_EQ(panel.requests.constFirst().title, localized("explorer_select_image_title"));
        EXPECT_EQ(map.undoManager()->undoCount(), c.steps);
        // An embedded picture goes into the topic and leaves the number of topics alone, while a
        // picture as a topic raises it by one, so the two commands need different checks.
        if (QLatin1String(c.action) == QLatin1String("addEmbeddedImage:"))
            EXPECT_EQ(child->hasEmbeddedImage(), c.steps == 1);
        else
            EXPECT_EQ(theme->children().size() + child->children().size(), topics + c.steps);
        if (c.steps) {
            // Undo reloads the map: its topics are new objects.
            map.undoManager()->undo();
            theme = map.centralThemes().constFirst().get();
            child = theme->children().constFirst();
            EXPECT_FALSE(child->hasEmbeddedImage());
        }
    }
    // Without a topic to hold it, nothing asks for a file.
    ScriptedFilePanelPresenter panel;
    map.setSelectedElement(nullptr);
    ActionDispatch::sendAction(QStringLiteral("addEmbeddedImage:"));
    EXPECT_TRUE(panel.requests.isEmpty());
}

TEST_F(MindMapEditorCommandsTest, ToolTipsNameTheLinkAndCheckboxUnderThePointer)
{
    child->linkToURL(QStringLiteral("https://example.org/plan"));
    child->setShowCheckbox(true);
    map.validateElementStates();
    // The expected texts come from the elements themselves, so the test does not depend on wording
    // or language.
    const QString linkText = child->diagramLink()->stringForToolTip();
    const QString checkboxText = child->checkbox()->stringForToolTip();
    ASSERT_FALSE(linkText.isEmpty());
    ASSERT_FALSE(checkboxText.isEmpty());
    const auto texts = [this] {
        QStringList list;
        for (const auto &area : view.toolTipAreas())
            list.append(area.text);
        return list;
    };

    // Only areas inside the view are registered.
    view.setPosition(view.position() + QPointF(400, 0));
    // The move of 400, half the width of the view, has pushed the checkbox out, and its area must
    // be gone with it.
    EXPECT_FALSE(texts().contains(checkboxText));

    // Brings the topic back into sight, so its areas are registered again.
    view.scrollElementToCenter(child);
    EXPECT_TRUE(texts().contains(checkboxText));
    // The offset of 8 moves the point from the corner of the symbol into it.
    EXPECT_EQ(view.toolTipAt(view.mapToViewSpace(child->diagramLinkOrigin() + QPointF(8, 8))),
              linkText);
    EXPECT_EQ(view.toolTipAt(view.mapToViewSpace(child->checkboxOrigin() + QPointF(8, 8))),
              checkboxText);
    EXPECT_TRUE(view.toolTipAt(QPointF(1, 1)).isEmpty());

    // The handles around the selected topic say what they do.
    map.setSelectedElement(child);
    NodeCreatorTools *tools = view.elementTools();
    ASSERT_TRUE(tools);
    tools->attachToSelection();
    ASSERT_TRUE(tools->visible());
    int named = 0;
    for (qint64 code = 0; code < tools->count(); ++code) {
        const ElementToolState state = tools->getToolStateAtIndex(code);
        if (!state.visible)
            continue;
        // The handle is laid out in map coordinates, whereas tool tips are asked for in view
        // coordinates.
        const QPointF point = view.mapToViewSpace(getElementToolLocation(state, child));
        // Handles can cover one another. Where the hit test reports a different one, the tool tip
        // belongs to that one, so the point proves nothing about this handle.
        if (tools->hitTest(view.viewToMapSpace(point)) != code)
            continue;
        EXPECT_FALSE(view.toolTipAt(point).isEmpty()) << code;
        ++named;
    }
    // Guards against a loop that passes because it skipped each handle.
    EXPECT_GE(named, 2);
}

TEST_F(MindMapEditorCommandsTest, IconAndCheckboxClicksPickTheIconOrSetUpTheCheckbox)
{
    map.setSelectedElement(child);
    for (const char *name : {"flag", "star", "smile"})
        map.selectIcon(QLatin1String(name), 1.0, true);
    ASSERT_NE(child->iconContainer(), nullptr);
    const QList<std::shared_ptr<NodeIcon>> &icons = child->iconContainer()->icons();
    ASSERT_EQ(icons.size(), 3);
    const qreal w0 = icons[0]->size().width();
    const qreal w1 = icons[1]->size().width();
    const qreal w2 = icons[2]->size().width();
    // The offsets below step 0.5 back or 1 forward from an edge; wider icons make sure that these
    // points stay inside the icon meant.
    ASSERT_GT(std::min({w0, w1, w2}), 1);
    const qreal x = child->iconOrigin().x();
    struct Case
    {
        qreal offset;
        qsizetype index;
    };
    // Each icon owns its left edge but not its right one. With three widths of 20, offsets 0 and
    // 19.5 give 0, offset 20 gives 1, offsets 41 and 59.5 give 2, and offset 60 lies behind the
    // last icon and gives -1.
    const Case cases[] = {{0, 0},           {w0 - 0.5, 0},           {w0, 1},
                          {w0 + w1 + 1, 2}, {w0 + w1 + w2 - 0.5, 2}, {w0 + w1 + w2, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(MindMapEditor::iconIndexAt(child, x + c.offset), c.index);
    }
    // Another topic is selected first, so the click can be seen to move the selection.
    map.setSelectedElement(theme);
    EXPECT_TRUE(view.handleIconClick(child, QPointF(x + w0 + w1 + 1, 0)));
    EXPECT_EQ(map.selectedElement(), child);
    view.setReadOnly(true);
    EXPECT_FALSE(view.handleIconClick(child, QPointF(x + w0 + w1 + 1, 0)));

    // Checkboxes: toggled in checkbox mode, set up in the other modes, untouched read-only.
    EXPECT_FALSE(view.handleCheckboxClick(child, QPointF()));
    view.setReadOnly(false);
    // In this mode a click switches the state at once and shows no menu, which the empty recorder
    // confirms.
    child->setCheckboxMode(1);
    const bool wasChecked = child->checkedState();
    EXPECT_TRUE(view.handleCheckboxClick(child, QPointF()));
    EXPECT_NE(child->checkedState(), wasChecked);
    EXPECT_TRUE(menus.menus.isEmpty());
    // In this mode the click opens a menu instead. The recorder was empty until now, so its single
    // entry comes from this click.
    child->setCheckboxMode(2);
    EXPECT_TRUE(view.handleCheckboxClick(child, QPointF()));
    ASSERT_EQ(menus.menus.size(), 1);
    EXPECT_FALSE(menus.menus.constFirst()->actions().isEmpty());
}

TEST_F(MindMapEditorCommandsTest, ActionBarOpensForTheSelectionAndClosesWithTheModes)
{
    view.show();
    view.invokeElementActionBar();
    EXPECT_TRUE(view.isActionBarVisible());
    view.cancelEditorModes();
    EXPECT_FALSE(view.isActionBarVisible());
    // Without a selection there is nothing the bar could act on, so the same call leaves it
    // closed.
    map.setSelectedElement(nullptr);
    view.invokeElementActionBar();
    EXPECT_FALSE(view.isActionBarVisible());
}

TEST_F(MindMapEditorCommandsTest, SpellingActionsCheckTheShownMapInOneUndoStep)
{
    // Set before the first check, so the words found go to the recording panel.
    view.setSpellingPanel(&panel);
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    child->setText(QStringLiteral("Teh plan"), 1);
    // Drops a step the new text may have registered, so the correction has to be the one counted
    // below.
    map.undoManager()->removeAllActions();

    // Without a check running, corrections do nothing.
    view.changeSpelling(QStringLiteral("The"));
    EXPECT_EQ(view.spellChecker(), nullptr);

    ASSERT_TRUE(ActionDispatch::sendAction(QStringLiteral("checkSpelling:")));
    ASSERT_NE(view.spellChecker(), nullptr);
    EXPECT_EQ(panel.words, QStringList {QStringLiteral("Teh")});
    view.changeSpelling(QStringLiteral("The"));
    const MindMapNode *changed = map.centralThemes().constFirst()->children().constFirst();
    EXPECT_EQ(changed->text(), QStringLiteral("The plan"));
    EXPECT_EQ(map.undoManager()->undoCount(), 1);

    // Change goes on to the next word: each press corrects the word the panel shows.
    child->setText(QStringLiteral("Teh plan is gud"), 1);
    // Emptied so that the positions in the list count from this check on: "Teh", then "gud", then
    // an empty word.
    panel.words.clear();
    ASSERT_TRUE(ActionDispatch::sendAction(QStringLiteral("checkSpelling:")));
    ASSERT_EQ(panel.words, QStringList {QStringLiteral("Teh")});
    view.changeSpelling(QStringLiteral("The"));
    // value() returns an empty string if the second word never came, so a failure shows up as a
    // mismatch and not as an access beyond the end.
    EXPECT_EQ(panel.words.value(1), QStringLiteral("gud"));
    view.changeSpelling(QStringLiteral("good"));
    EXPECT_EQ(child->text(), QStringLiteral("The plan is good"));
    // An empty word tells the panel that nothing misspelled is left.
    EXPECT_EQ(panel.words.last(), QString());

    view.setReadOnly(true);
    UserInterfaceItem item;
    item.action = QStringLiteral("checkSpelling:");
    EXPECT_FALSE(view.validateUserInterfaceItem(item));
}

// The Spelling menu's two options, with a topic or label selected in the map and while its text
// is edited: enabled, checked as the setting stands, and switching it for every text. Switched
// off, automatic correction leaves a typed word alone.
TEST_F(MindMapEditorCommandsTest, SpellingOptionsShowAndSwitchTheSettingFromTheMapAndTheText)
{
    // Removes both stored settings and resets the options object that reads them. It runs at the
    // start and at the end, so this test neither inherits switched options nor leaves any behind.
    const auto reset = [] {
        for (const char *key : {"continuousSpellChecking", "automaticSpellingCorrection"})
            UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
        TextViewSpellOptions::resetInstance();
    };
    reset();
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    // The items find their target through the focus, so on a platform that gives none the checks
    // below would say nothing about the options.
    if (QApplication::focusWidget() != &view)
        GTEST_SKIP() << "the platform does not focus widgets";
    // Bound after reset(), since that call resets the instance this reference stands for.
    TextViewSpellOptions &options = TextViewSpellOptions::instance();
    using Getter = bool (TextViewSpellOptions::*)() const;
    // Pairs each selector with the getter of its setting, so one loop can test both options.
    const std::pair<const char *, Getter> items[] = {
        {"toggleContinuousSpellChecking:", &TextViewSpellOptions::continuousSpellCheckEnabled},
        {"toggleAutomaticSpellingCorrection:",
         &TextViewSpellOptions::automaticSpellingCorrectionEnabled},
    };
    for (const auto &[selector, isOn] : items) {
        SCOPED_TRACE(selector);
        QAction item;
        item.setCheckable(true);
        ActionDispatch::bindAction(&item, QString::fromLatin1(selector));
        for (MindMapElement *selected : {static_cast<MindMapElement *>(child),
                                         static_cast<MindMapElement *>(child->addLabel()),
                                         static_cast<MindMapElement *>(nullptr)}) {
            map.setSelectedElement(selected);
            // Two rounds switch the option there and back, which covers both directions and leaves
            // the setting as it was.
            for (int round = 0; round < 2; ++round) {
                const bool before = (options.*isOn)();
                // Brings the item's enabled and checked state up to date, as it would be before a
                // menu is shown.
                ActionDispatch::validateAction(&item);
                EXPECT_EQ(item.isEnabled(), selected != nullptr);
                EXPECT_EQ(item.isChecked(), before);
                // With nothing selected the item is disabled, so there is nothing to trigger and a
                // second round would repeat the first.
                if (!selected)
                    break;
                item.trigger();
                EXPECT_EQ((options.*isOn)(), !before);
            }
        }
    }

    // While the topic's text is edited, the item reaches the text and says the same.
    options.setAutomaticSpellingCorrectionEnabled(true);
    map.setSelectedElement(child);
    map.editText();
    ASSERT_TRUE(view.isInplaceEditing());
    QWidget *text = view.editingView()->textView();
    // The item reaches the text only while the text has the focus; otherwise the command would go
    // to the view as before.
    text->setFocus();
    QAction correction;
    correction.setCheckable(true);
    ActionDispatch::bindAction(&correction, QStringLiteral("toggleAutomaticSpellingCorrection:"));
    ActionDispatch::validateAction(&correction);
    EXPECT_TRUE(correction.isEnabled());
    EXPECT_TRUE(correction.isChecked());
    correction.trigger();
    EXPECT_FALSE(options.automaticSpellingCorrectionEnabled());
    // The switch must reach the stored setting too, not just the object in memory.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey(
        QStringLiteral("automaticSpellingCorrection")));
    QTest::keyClick(text, Qt::Key_End);
    // The first space separates the word from the existing text, and the last one completes it,
    // which gives automatic correction its chance to act before the edit ends.
    QTest::keyClicks(text, QStringLiteral(" Jeronimos "));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_FALSE(view.isInplaceEditing());
    EXPECT_TRUE(child->text().contains(QStringLiteral("Jeronimos"))) << child->text().toStdString();
    reset();
}

} // namespace

// Each command of the view is one row with a handler and a rule; on a read-only view the rows
// that change the map run nothing even when sent straight to the view.
TEST_F(MindMapEditorCommandsTest, EveryCommandOfTheViewIsARowAndReadOnlyRowsChangeNothing)
{
    for (const MindMapEditorCommand &row : MindMapEditor::commands().rows()) {
        const QString selector(row.selector);
        // Both parts are needed: the handler carries the command out, and the rule decides whether
        // it may run.
        EXPECT_TRUE(row.hasHandler() && row.validate) << qPrintable(selector);
        EXPECT_TRUE(view.respondsToAction(selector)) << qPrintable(selector);
    }
    // A command outside the view's table must not be claimed, so that the lookup can go on to
    // another target.
    EXPECT_FALSE(view.respondsToAction(QStringLiteral("copy:")));

    map.setSelectedElement(child);
    view.setReadOnly(true);
    const qsizetype before = child->children().size();
    // performAction() is called directly, without asking for validation first, so the rows
    // themselves have to hold back on a read-only view.
    for (const char *selector : {"addChildNode:", "addLabel:", "delete:", "addCustomImage:"})
        view.performAction(QLatin1String(selector), nullptr);
    // The number of children shows an added or removed topic. The undo count catches changes it
    // would miss, such as a label or a picture.
    EXPECT_EQ(child->children().size(), before);
    EXPECT_EQ(map.undoManager()->undoCount(), 0);
}
