/*
 * Checks that the menus, command tables, action bars and source text agree on which selectors
 * exist and who answers them. The fixture tests build a document controller for one window style
 * at a time, take actions from its main menu or bind their own, and validate or trigger them
 * through ActionDispatch, with scripted presenters standing in for alerts and file panels. What
 * the menu walk finds in both styles gathers in sets on the fixture and is judged afterwards
 * against the tables and a section of the README. The plain tests open no window: they compare the
 * tables with the answering declarations or scan the sources as text. A controller gets its clocks
 * before it launches and is terminated last.
 */
#include "TestSupport.h"
#include "TripMapFixture.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/ImageActionBarController.h"
#include "app/editor/actionbars/NodeActionBarController.h"
#include "app/editor/actionbars/RelationActionBarController.h"
#include "app/editor/actionbars/TextActionBarController.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/editor/text/TextViewEx.h"
#include "app/explorer/DirectoryExplorer.h"
#include "app/explorer/DocumentsExplorer.h"
#include "app/importexport/PdfPreviewManager.h"
#include "app/importexport/PdfPreviewWindowController.h"
#include "app/inspector/EmbeddedNotePanelController.h"
#include "app/inspector/InspectorViewController.h"
#include "app/inspector/icons/IconBrowserViewController.h"
#include "app/inspector/outline/OutlinerViewController.h"
#include "app/inspector/slides/SlidesViewController.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandAnswerers.h"
#include "app/kit/CommandTitles.h"
#include "app/panels/CustomStyleEditorController.h"
#include "app/shell/Document.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2EditorDocument.h"
#include "app/shell/SingleWindowDocController.h"
#include "app/shell/SingleWindowEditorDocument.h"
#include "app/storage/DocumentsStorage.h"
#include "app/window/EditorViewController.h"
#include "app/window/EditorWindowController.h"
#include "app/window/MainEditorWindowController.h"
#include "app/window/OvToolbar.h"
#include "app/window/RecentHistoryList.h"
#include "app/window/ToolbarItem.h"
#include "core/formats/MindMapProviders.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/operations/MindMapCommandTable.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <set>
#include <tuple>

// Every item of the main menu, in both window styles, reaches a receiver from the map view or
// from a topic's text being edited; the README names the items that have nothing behind them,
// and those stay disabled.

namespace {

// The selectors that the README's "What it does not do" names (`name:`).
QSet<QString> notBuiltActions()
{
    QFile readme(fixturePath(QStringLiteral("../../README.md")));
    // An unreadable README and a missing heading both give an empty set; the caller asserts that
    // the set is not empty, so neither passes unnoticed.
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QLatin1String("\n## What it does not do"));
    if (start < 0)
        return {};
    // The match at start is the line break before the section's own heading, so the search for the
    // next heading has to begin one character later or it would find the same one. A deeper
    // heading such as "\n### " does not end the section, because a space must follow the two
    // signs. When no heading follows, the length -1 makes mid() take the rest of the text.
    const qsizetype end = text.indexOf(QLatin1String("\n## "), start + 1);
    const QString section = text.mid(start, end < 0 ? -1 : end - start);
    QSet<QString> names;
    // The colon stays inside the capture so that the names compare directly with what
    // ActionDispatch::selector returns. `addChildNode:` in backquotes is taken with its colon,
    // while a backquoted word without one, or one holding a dot or a space, is passed over.
    static const QRegularExpression selector(QStringLiteral("`([A-Za-z][A-Za-z0-9]*:)`"));
    for (const QRegularExpressionMatch &match : selector.globalMatch(section))
        names.insert(match.captured(1));
    return names;
}

// The items with a selector of the menu and its submenus, each menu opened as a user opens it,
// so that the menus filled on opening count too.
void collectItems(QMenu *menu, QList<QAction *> &items)
{
    // The signal has to go out before actions() is read, since a handler may add the items only
    // then. The loop walks the list returned after that, and each submenu gets its own signal when
    // the recursion reaches it.
    Q_EMIT menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        // An item that opens a submenu is only descended into and is not collected itself, even if
        // it has a selector. Items without a selector, separators among them, are left out.
        if (action->menu())
            collectItems(action->menu(), items);
        else if (!ActionDispatch::selector(action).isEmpty())
            items.append(action);
    }
}

// Each test gets a fresh fixture, so the sets start empty. The helpers return void because ASSERT_
// macros need that; a failed one leaves only the helper, and the calling test goes on with what
// was gathered so far.
class MenuActionsTest : public TripMapFixture
{
protected:
    // Walks the controller's main menu with the document's map view focused and then with a
    // topic's text being edited; records what nothing answers, and which of those are enabled.
    void walkMenu(OVDocumentController &controller, EditorDocument &document, const char *style)
    {
        SCOPED_TRACE(style);
        auto *editor = dynamic_cast<MindMapEditor *>(document.mindMapEditor());
        ASSERT_TRUE(editor);
        ASSERT_TRUE(controller.mainMenu());
        QList<QAction *> items;
        collectItems(controller.mainMenu(), items);
        // A lower bound, not a count to keep up to date: a menu that came out empty or nearly so
        // would let the later checks pass with hardly anything to look at.
        ASSERT_GT(items.size(), 100);

        MindMap *map = document.mindMap();
        // The topic must be selected before the key is sent; Tab then starts editing text in
        // place, which the assertion below confirms. From there on the map view and the text view
        // exist together, so one pass over the items can ask for a receiver from either.
        map->setSelectedElement(map->mainCentralTheme());
        QTest::keyClick(editor, Qt::Key_Tab);
        ASSERT_TRUE(editor->isInplaceEditing());
        QWidget *textView = editor->editingView()->textView();
        for (QAction *item : std::as_const(items)) {
            const QString selector = ActionDispatch::selector(item);
            // A map command declared without a handler is run by a receiver of the application
            // (the Link menu's items) or only opens a menu (the check boxes): such an item needs
            // that receiver.
            const MindMapCommand *mapCommand = mindMapCommands().find(selector);
            if (mapCommand && !mapCommand->hasHandler()
                && !ActionDispatch::targetForAction(selector, editor))
                itemsWithoutHandler.insert(selector);
            // One answer from either starting point is enough. An editing command that only the
            // text view reaches therefore counts as answered, and so does a map command that only
            // the map view reaches.
            if (ActionDispatch::targetForAction(selector, editor)
                || ActionDispatch::targetForAction(selector, textView)) {
                handled.insert(selector);
                continue;
            }
            unhandled.insert(selector);
            // The enabled state is worked out on request, so it has to be refreshed before it is
            // read; otherwise the check would see whatever the item was left with.
            ActionDispatch::validateAction(item);
            if (item->isEnabled())
                enabledWithoutReceiver.insert(selector);
        }
        // textView is a plain pointer taken while editing was under way, so nothing may end the
        // editing until the loop is done. That is why the commit comes last.
        document.commitModelessEditors();
    }

    // Opens the trip map in the multi-window style and then in the one-window style, and hands
    // each controller and document to `run`.
    void inBothStyles(
        const std::function<void(OVDocumentController &, EditorDocument &, const char *)> &run)
    {
        {
            // The inner scope destroys this controller before the one of the other style is built,
            // so the two do not live side by side.
            MultiWindowDocController controller;
            // Both clocks are in place before launching, so that launching already runs with the
            // manual ones.
            controller.setClock(&clock);
            controller.setEditorClock(&clock);
            controller.applicationWillFinishLaunching();
            OV2EditorDocument *document = nullptr;
            // The callback writes to a local variable by reference, and the assertion after the
            // call expects it to have run by then. The pointer stays null if the document could
            // not be opened or is of another type, and both cases fail there.
            controller.openDocumentWithContentsOfURL(
                tripPath, true, [&](Document *opened, bool, const Error &) {
                    document = dynamic_cast<OV2EditorDocument *>(opened);
                });
            ASSERT_TRUE(document);
            run(controller, *document, "multi-window");
            // The walk has edited the map. Clearing the change count first means that terminating
            // finds no unsaved change to deal with.
            document->updateChangeCount(ChangeCleared);
            controller.applicationWillTerminate();
        }
        {
            SingleWindowDocController controller;
            controller.setClock(&clock);
            controller.setEditorClock(&clock);
            controller.applicationWillFinishLaunching();
            controller.postApplicationDidFinishLaunching();
            controller.openDocumentWithContentsOfURL(tripPath, true, {});
            SingleWindowEditorDocument *document = controller.singletonDocument();
            // In this style the document exists even when no map is open, with a null storage, so
            // the pointer alone proves nothing. The storage is what shows that the trip map was
            // opened.
            ASSERT_TRUE(document && document->currentStorage());
            run(controller, *document, "one-window");
            controller.applicationWillTerminate();
        }
    }

    // The controllers are handed the address of this clock and are local to a test or helper, so
    // as a member of the fixture it outlives them.
    ManualClock clock;
    ScriptedAlertPresenter alerts;
    ScriptedFilePanelPresenter panels;
    QSet<QString> handled;
    // Filled from both styles without telling them apart. A selector answered in the one-window
    // style but not in the multi-window style is put here by the first walk and stays, so it has
    // to be named in the README.
    QSet<QString> unhandled;
    QSet<QString> enabledWithoutReceiver;
    QSet<QString> itemsWithoutHandler;
};

} // namespace

// The comparison with the README runs both ways: a selector that nothing answers must be listed
// there, and a listed selector must have gone unanswered in at least one style. A new menu item
// thus needs a receiver in both styles or an entry in the README, and an entry has to go once both
// styles answer it.
TEST_F(MenuActionsTest, EveryItemReachesAReceiverOrIsNamedAsNotBuilt)
{
    inBothStyles([&](OVDocumentController &controller, EditorDocument &document,
                     const char *style) {
        walkMenu(controller, document, style);
        // Answered, so that the item stays in place, and never enabled: it runs nothing.
        if (dynamic_cast<OV2EditorDocument *>(&document)) {
            EXPECT_TRUE(document.respondsToAction(Action::deleteDocument));
            EXPECT_FALSE(document.validateUserInterfaceItem(UIValidator(Action::deleteDocument, 0),
                                                            nullptr));
        }
    });

    const QSet<QString> notBuilt = notBuiltActions();
    // With an empty list the last loop of this test would have nothing to check and would pass.
    ASSERT_FALSE(notBuilt.isEmpty()) << "the README lists no menu actions";
    // An action that nothing answers is either a typing mistake or a feature not built yet.
    for (const QString &selector : std::as_const(unhandled))
        EXPECT_TRUE(notBuilt.contains(selector)) << qPrintable(selector);
    // Never an enabled item with nothing behind it.
    EXPECT_TRUE(enabledWithoutReceiver.isEmpty())
        << qPrintable(QStringList(enabledWithoutReceiver.values()).join(u' '));
    EXPECT_TRUE(itemsWithoutHandler.isEmpty())
        << qPrintable(QStringList(itemsWithoutHandler.values()).join(u' '));
    // The menu walk sees only selectors that stand in a menu. These loops go through the tables
    // themselves, so a row without a handler is found even when no menu item names it.
    for (const EditorWindowCommand &command : EditorWindowController::commands().rows())
        EXPECT_TRUE(command.hasHandler()) << qPrintable(QString(command.selector));
    for (const DocumentControllerCommand &command : DocumentController::commands().rows())
        EXPECT_TRUE(command.hasHandler()) << qPrintable(QString(command.selector));
    for (const MultiWindowCommand &command : MultiWindowDocController::commands().rows())
        EXPECT_TRUE(command.hasHandler()) << qPrintable(QString(command.selector));
    for (const SingleWindowCommand &command : SingleWindowDocController::commands().rows())
        EXPECT_TRUE(command.hasHandler()) << qPrintable(QString(command.selector));
    for (const ApplicationCommand &command : OVDocumentController::commands().rows())
        EXPECT_TRUE(command.hasHandler()) << qPrintable(QString(command.selector));
    for (const MainWindowCommand &command : MainEditorWindowController::commands().rows())
        EXPECT_TRUE(command.hasHandler()) << qPrintable(QString(command.selector));
    for (const EditorViewCommand &command : EditorViewController::commands().rows())
        EXPECT_TRUE(command.hasHandler()) << qPrintable(QString(command.selector));
    for (const SingleWindowDocumentCommand &command : SingleWindowEditorDocument::commands().rows())
        EXPECT_TRUE(command.hasHandler()) << qPrintable(QString(command.selector));
    // deleteDocument is the one row of this table that may lack a handler. The document answers
    // it, which keeps its item in place, while its validation refuses it, as checked during the
    // walk above.
    for (const OV2EditorDocumentCommand &command : OV2EditorDocument::commands().rows())
        EXPECT_TRUE(command.hasHandler() || command.selector == Action::deleteDocument)
            << qPrintable(QString(command.selector));
    // From this table on a row needs a validate function as well as a handler. For the tables
    // above, a missing validate function is accepted.
    for (const SlidesCommand &command : SlidesViewController::commands().rows())
        EXPECT_TRUE(command.hasHandler() && command.validate)
            << qPrintable(QString(command.selector));
    for (const OutlinerCommand &command : OutlinerViewController::commands().rows())
        EXPECT_TRUE(command.hasHandler() && command.validate)
            << qPrintable(QString(command.selector));
    for (const TextViewCommand &command : TextViewEx::commands().rows())
        EXPECT_TRUE(command.hasHandler() && command.validate)
            << qPrintable(QString(command.selector));
    for (const InplaceEditingCommand &command : InplaceEditingView::commands().rows())
        EXPECT_TRUE(command.hasHandler() && command.validate)
            << qPrintable(QString(command.selector));
    for (const DocumentCommand &command : Document::commands().rows())
        EXPECT_TRUE(command.hasHandler() && command.validate)
            << qPrintable(QString(command.selector));
    for (const NoteMemoCommand &command : EmbeddedNotePanelController::noteMemoCommands().rows())
        EXPECT_TRUE(command.hasHandler() && command.validate)
            << qPrintable(QString(command.selector));
    // These rows must also carry a title key.
    for (const CustomStyleEditorCommand &command : CustomStyleEditorController::commands().rows())
        EXPECT_TRUE(command.hasHandler() && command.validate && command.title.key)
            << qPrintable(QString(command.selector));
    // The action bars send commands that the map, its view or its window declare.
    NodeActionBarController node;
    RelationActionBarController relation;
    TextActionBarController text;
    ImageActionBarController image;
    // The order of evaluation matters: each condition calls view() before the controls are asked
    // for, and a braced list is evaluated from left to right, so node.bottomTools() comes after
    // node.view() too. A bar whose view is null contributes a null control, which fails the
    // assertion in the loop.
    const QList<std::pair<EditorActionBarController *, QList<ActionBarSegments *>>> bars {
        {&node, {node.view() ? node.topTools() : nullptr, node.bottomTools()}},
        {&relation, {relation.view() ? relation.tools() : nullptr}},
        {&text, {text.view() ? text.tools() : nullptr}},
        {&image, {image.view() ? image.tools() : nullptr}},
    };
    for (const auto &[bar, controls] : bars) {
        for (ActionBarSegments *control : controls) {
            ASSERT_TRUE(control);
            // An empty bar would skip the inner loop and pass without a single segment looked at.
            EXPECT_FALSE(bar->segmentsOf(control).empty());
            int index = 0;
            for (const ActionBarSegment &segment : bar->segmentsOf(control)) {
                const QString selector = segment.action;
                // The index moves on before the segments without an action are skipped, so it
                // stays the segment's position in the control. With an action, a gap and another
                // action, the second action asks for the tool tip at 2, not at 1.
                const int at = index++;
                if (selector.isEmpty())
                    continue;
                EXPECT_TRUE(mindMapCommands().find(selector)
                            || MindMapEditor::commands().find(selector)
                            || EditorWindowController::commands().find(selector))
                    << qPrintable(selector);
                // Its tool tip is the title of the command's row.
                EXPECT_FALSE(segment.toolTipKey) << qPrintable(selector);
                // The label is checked on its own first, because the comparison below would also
                // hold if both texts were empty.
                EXPECT_FALSE(CommandTitles::label(selector).isEmpty()) << qPrintable(selector);
                EXPECT_EQ(control->toolTipForSegment(at), CommandTitles::label(selector));
            }
        }
    }
    // Commands placed only for their titles are answered by nothing.
    for (const ApplicationCommand &command : OVDocumentController::unansweredCommands().rows()) {
        // Such a row must have neither a handler nor a validate function, and its selector must
        // have turned up unanswered in the walk. A row here that no menu item uses fails as well.
        EXPECT_FALSE(command.hasHandler() || command.validate);
        EXPECT_TRUE(unhandled.contains(QString(command.selector)))
            << qPrintable(QString(command.selector));
    }
    // The README's list follows the code: what a receiver now answers in both styles leaves it.
    for (const QString &selector : notBuilt)
        EXPECT_TRUE(unhandled.contains(selector)) << qPrintable(selector);
}

// The menus keep their items between openings: what an item shows (enabled, shown, checked, its
// title) is asked anew each time and may not depend on what was asked before, nor in which order.
TEST_F(MenuActionsTest, ItemsShowTheSameAskedAgainAndInAnotherOrder)
{
    const auto check
        = [&](OVDocumentController &controller, EditorDocument &document, const char *style) {
              SCOPED_TRACE(style);
              auto *editor = dynamic_cast<MindMapEditor *>(document.mindMapEditor());
              ASSERT_TRUE(editor && controller.mainMenu());
              QList<QAction *> items;
              collectItems(controller.mainMenu(), items);
              using Shown = std::tuple<bool, bool, bool, QString>;
              // Validation and reading are two separate passes, so an item changed while a later
              // one was being validated is read in its final state. Only the validation follows
              // the asked order; results are stored by menu position. With three items, a reversed
              // round validates 2, 1, 0 but still fills shown[0] to shown[2], so two rounds
              // compare index by index.
              const auto ask = [&](bool reversed) {
                  QList<Shown> shown(items.size());
                  for (qsizetype i = 0; i < items.size(); ++i) {
                      QAction *item = items.at(reversed ? items.size() - 1 - i : i);
                      ActionDispatch::validateAction(item);
                  }
                  for (qsizetype i = 0; i < items.size(); ++i)
                      shown[i] = {items[i]->isEnabled(), items[i]->isVisible(),
                                  items[i]->isChecked(), items[i]->text()};
                  return shown;
              };
              MindMap *map = document.mindMap();
              // Each state sets both the selection and the focus, so it can be entered from any
              // other one. The second round depends on this, since it enters them in the opposite
              // order.
              const std::function<void()> states[] = {
                  [&] {
                      map->setSelectedElement(map->mainCentralTheme());
                      editor->setFocus();
                  },
                  [&] {
                      map->setSelectedElement(nullptr);
                      editor->setFocus();
                  },
                  [&] {
                      MindMapNode *theme = map->mainCentralTheme();
                      // Falls back on the central topic when the map has no other topics below it,
                      // as there is no child at index 0 then.
                      map->setSelectedElement(theme->childCount() ? theme->childAtIndex(0) : theme);
                      editor->clearFocus();
                  },
              };
              // The first round goes through the states in order and validates the items from
              // first to last; its results are what the second round is measured against.
              QList<QList<Shown>> first;
              for (const auto &enter : states) {
                  enter();
                  first.append(ask(false));
              }
              // Runs through the states 2, 1, 0, so the middle one is now entered from the last
              // state rather than from the first, and the items are validated from last to first.
              // An answer that leans on what was asked before would differ here. The index is
              // signed so that it can reach -1 and end the loop.
              for (qsizetype s = qsizetype(std::size(states)) - 1; s >= 0; --s) {
                  states[s]();
                  const QList<Shown> again = ask(true);
                  for (qsizetype i = 0; i < items.size(); ++i)
                      EXPECT_EQ(again[i], first[s][i])
                          << s << ' ' << qPrintable(ActionDispatch::selector(items[i]));
              }
          };
    inBothStyles(check);
}

// A command that the tables of several places declare says in one declaration which of them
// answers it where; the declaration names exactly those places, and no command of one place.
TEST(CommandAnsweringTest, EveryCommandOfSeveralPlacesDeclaresWhoAnswersIt)
{
    QHash<QString, std::set<CommandPlace>> places;
    // Tables of one object count each: a command of two tables of the document is declared
    // too, so that no table is asked in turn without a declaration.
    QHash<QString, int> tables;
    const auto add = [&places, &tables](CommandPlace place, const auto &table) {
        for (const auto &row : table.rows()) {
            // The set keeps a place once, while the counter grows with every row. A selector in
            // the tables of both EditorWindowController and MainEditorWindowController ends with
            // the single place Window but a count of 2, and the count is what makes a declaration
            // necessary.
            places[QString(row.selector)].insert(place);
            ++tables[QString(row.selector)];
        }
    };
    using P = CommandPlace;
    add(P::TextView, TextViewEx::commands());
    add(P::MapView, MindMapEditor::commands());
    add(P::Outline, OutlinerViewController::commands());
    add(P::Note, EmbeddedNotePanelController::noteMemoCommands());
    add(P::ViewPane, EditorViewController::commands());
    add(P::Window, EditorWindowController::commands());
    add(P::Window, MainEditorWindowController::commands());
    add(P::Document, Document::commands());
    add(P::Document, EditorDocument::commands());
    add(P::Document, OV2EditorDocument::commands());
    add(P::Document, SingleWindowEditorDocument::commands());
    add(P::Application, DocumentController::commands());
    add(P::Application, OVDocumentController::commands());
    add(P::Application, MultiWindowDocController::commands());
    add(P::Application, SingleWindowDocController::commands());
    add(P::Explorer, DirectoryExplorer::commands());
    add(P::Explorer, DocumentsExplorer::commands());
    add(P::Slides, SlidesViewController::commands());
    add(P::Other, CustomStyleEditorController::commands());
    // The document runs the map's commands that have a handler; the others are run elsewhere.
    for (const MindMapCommand &row : mindMapCommands().rows()) {
        // These rows count as one more table of the document. A map command with a handler that
        // Document::commands() lists too has one place but a count of 2, so it must be declared.
        if (row.hasHandler()) {
            places[QString(row.selector)].insert(P::Document);
            ++tables[QString(row.selector)];
        }
    }
    // No table is added for text fields, so their place is entered by hand. The count is left
    // alone: a second place is already enough to call for a declaration.
    for (const QLatin1String selector : {Action::cut, Action::copy, Action::paste, Action::delete_})
        places[QString(selector)].insert(P::TextField);
    // The Slides page refuses the map's clipboard commands while its list is focused.
    for (const QLatin1String selector : {Action::cut, Action::copy, Action::delete_})
        places[QString(selector)].insert(P::Slides);

    QSet<QString> declared;
    for (const CommandAnswerers &answerers : CommandAnswering::declarations()) {
        const QString selector(answerers.selector);
        SCOPED_TRACE(qPrintable(selector));
        declared.insert(selector);
        // Addresses are compared, not contents: the lookup has to return this very entry. Two
        // declarations of the same selector would fail here, because the lookup can return only
        // one of them.
        EXPECT_EQ(CommandAnswering::find(CommandId(selector)), &answerers);
        // Several rules may name the same answerer, for different situations. The set folds them
        // together, since only the places count here.
        std::set<CommandPlace> named;
        for (const CommandAnswerer &rule : answerers.rules)
            named.insert(rule.answerer);
        // Names are compared instead of enum values so that a failure prints readable places. A
        // declared selector that no table knows has an empty set of places, so its expected list
        // is empty and the comparison fails.
        QStringList expected, found;
        for (const CommandPlace place : places.value(selector))
            expected.append(QString::fromLatin1(CommandAnswering::placeName(place)));
        for (const CommandPlace place : named)
            found.append(QString::fromLatin1(CommandAnswering::placeName(place)));
        expected.sort();
        found.sort();
        EXPECT_EQ(found, expected);
        // Refuses a needless declaration: a selector with one place and one row has nobody to
        // choose between.
        EXPECT_TRUE(places.value(selector).size() > 1 || tables.value(selector) > 1);
    }
    // The opposite direction: whatever the tables share must be among the declarations just
    // visited.
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        if (it.value().size() > 1 || tables.value(it.key()) > 1) {
            EXPECT_TRUE(declared.contains(it.key())) << qPrintable(it.key());
        }
    }
}

// The shared list of selectors keeps only those that several files name; a selector of one
// table alone is declared beside it.
TEST(ActionNamesTest, TheSharedSelectorsAreNamedBySeveralFiles)
{
    const QDir root(fixturePath(QStringLiteral("../..")));
    QFile header(root.filePath(QStringLiteral("app/kit/ActionNames.h")));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly | QIODevice::Text));
    // Captures the name of the constant, not the selector it holds: a line with QLatin1String
    // copy("copy:") yields copy. The opening bracket and quote are part of the pattern, so a
    // parameter or variable of the same type without a literal is not taken for a declaration.
    static const QRegularExpression declaration(QStringLiteral("QLatin1String\\s+(\\w+)\\(\""));
    QStringList names;
    for (const QRegularExpressionMatch &match :
         declaration.globalMatch(QString::fromUtf8(header.readAll())))
        names.append(match.captured(1));
    // If the header came to be written in a way the pattern no longer matches, the list would run
    // dry and the final loop would check nothing. This bound catches that.
    ASSERT_GT(names.size(), 50);
    // How many files name each selector.
    QHash<QString, int> users;
    // The word boundary keeps a longer name that merely ends in Action from being counted, while a
    // qualifier before Action:: does no harm.
    static const QRegularExpression use(QStringLiteral("\\bAction::(\\w+)"));
    for (const char *folder : {"app", "tests"}) {
        QDirIterator files(root.filePath(QLatin1String(folder)), {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // The declaring header must not count as a user of its own constants. Both paths are
            // built from the same root, so they can be compared as plain strings.
            if (file.fileName() == header.fileName()
                || !file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            // Names are gathered per file first, so a constant used ten times in one file still
            // adds 1. One file under app and one under tests make 2, which is enough; a constant
            // that no file names gives 0 and fails.
            QSet<QString> named;
            for (const QRegularExpressionMatch &match :
                 use.globalMatch(QString::fromUtf8(file.readAll())))
                named.insert(match.captured(1));
            for (const QString &name : std::as_const(named))
                ++users[name];
        }
    }
    for (const QString &name : std::as_const(names))
        EXPECT_GE(users.value(name), 2) << qPrintable(name);
}

// Code names a command by its constant, declared in ActionNames.h or beside the one table that
// answers it: a selector spelt out anywhere else in the application escapes the tables.
TEST(ActionNamesTest, NoSelectorIsSpeltOutBesideTheDeclarations)
{
    const QDir root(fixturePath(QStringLiteral("../..")));
    // A string that reads as a selector ("delete:"); addresses' schemes are not selectors.
    static const QRegularExpression literal(QStringLiteral("\"([a-z][A-Za-z0-9_]*:)\""));
    // A declaration has to fill the whole trimmed line, from constexpr (or inline) to the
    // semicolon. A literal in any other kind of line is not excused by it.
    static const QRegularExpression declaration(
        QStringLiteral("^(inline )?constexpr QLatin1String \\w+\\(\"\\w+:\"\\);$"));
    const QSet<QString> schemes {"file:", "mailto:", "orvella:"};
    QStringList found;
    QDirIterator files(root.filePath(QStringLiteral("app")), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (QFileInfo(file).fileName() == QLatin1String("ActionNames.h"))
            continue;
        // A file that cannot be read is a failure here rather than skipped, since a selector spelt
        // out in it would go unseen.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        int number = 0;
        while (!file.atEnd()) {
            QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++number;
            // Cut before either pattern is tried, so a selector quoted in a comment is not
            // reported.
            if (const qsizetype comment = line.indexOf(QLatin1String("//")); comment >= 0)
                line.truncate(comment);
            if (declaration.match(line).hasMatch())
                continue;
            for (const QRegularExpressionMatch &match : literal.globalMatch(line)) {
                if (!schemes.contains(match.captured(1)))
                    found.append(root.relativeFilePath(file.fileName()) + u':'
                                 + QString::number(number) + u' ' + match.captured(1));
            }
        }
    }
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(u'\n'));
}

// Follows one PDF through the whole chain in each style: the menu item, the file panel, the map
// written beside the PDF, the link on a topic and the page the preview shows when that link is
// clicked.
TEST_F(MenuActionsTest, PdfBookmarksImportedFromTheFileMenuLinkToThePagesOfThatPdf)
{
    // Opens the import from the File menu with the PDF chosen, and answers the map it opened.
    const auto importFromMenu = [&](OVDocumentController &controller, const QString &pdf) {
        // Searches all descendants of the main menu, submenus included, without opening any of
        // them. The item must therefore exist before its menu is first shown.
        QAction *item = nullptr;
        for (QAction *action : controller.mainMenu()->findChildren<QAction *>()) {
            if (ActionDispatch::selector(action) == Action::importPdfBookmarks)
                item = action;
        }
        EXPECT_TRUE(item);
        if (!item)
            return;
        ActionDispatch::validateAction(item);
        EXPECT_TRUE(item->isEnabled());
        // Old requests are dropped so that the count of 1 below stands for this trigger alone. The
        // answer, one reply holding one path, has to be ready beforehand, because the panel asks
        // for it while trigger() is running.
        panels.requests.clear();
        panels.answers = {{pdf}};
        item->trigger();
        ASSERT_EQ(panels.requests.size(), 1);
        EXPECT_EQ(panels.requests.first().title, localized("action_import_pdf_bookmarks"));
        // The panel offers PDF documents by that name, not as mind maps.
        EXPECT_EQ(panels.requests.first().nameFilters,
                  QStringList {localizedFormat(QStringLiteral("import_panel_pdf_filter"),
                                               {QStringLiteral("*.pdf")})});
    };
    // The map beside the PDF has the outline; the link of the bookmark to page 2, clicked in
    // the window, shows that page of that PDF.
    const auto checkMap = [&](EditorDocument *document, const QString &pdf) {
        ASSERT_TRUE(document && document->currentStorage());
        // The map has to lie in the folder of the PDF and take its base name. Both sides are made
        // absolute first, so a different spelling of the same path does not matter.
        EXPECT_EQ(QFileInfo(document->currentStorage()->id()).absoluteFilePath(),
                  QFileInfo(pdf).absoluteDir().filePath(QStringLiteral("Book.ovmx")));
        MindMapNode *part = nullptr;
        for (const auto &node : document->mindMap()->nodes()) {
            if (node->textAsPlainText() == QStringLiteral("Part"))
                part = node.get();
        }
        EXPECT_EQ(document->mindMap()->nodes().size(), 4);
        ASSERT_TRUE(part && part->diagramLink());
        // The link is relative to the map and carries the page as a fragment. Clicking it has to
        // resolve "./Book.pdf" to the full path, under which the preview is looked up below, and
        // turn "page=2" into the page shown.
        EXPECT_EQ(part->diagramLink()->linkID(), QStringLiteral("./Book.pdf#page=2"));
        auto *view = dynamic_cast<MindMapEditor *>(document->mindMapEditor());
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->handleLinkClick(part));
        PdfPreviewWindowController *preview = PdfPreviewManager::instance().controllerForFile(pdf);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->currentPageNumber(), 2);
        // The preview is reached through the manager's instance, not through the controller, so it
        // is closed here, before the controller ends and the folder with the PDF is removed.
        preview->close();
    };
    // The import writes a map next to the PDF, so it works on a copy in a temporary folder and the
    // fixtures stay as they are. QFile::copy does not overwrite, hence a new folder for each
    // style.
    const auto copyBook = [](const QTemporaryDir &books) {
        const QString pdf = QDir(books.path()).filePath(QStringLiteral("Book.pdf"));
        EXPECT_TRUE(QFile::copy(fixturePath(QStringLiteral("formats/book.pdf")), pdf));
        return pdf;
    };
    {
        SCOPED_TRACE("multi-window");
        // Declared before the controller and so destroyed after it: the folder is still there
        // while the controller holds documents from it.
        QTemporaryDir books;
        const QString pdf = copyBook(books);
        MultiWindowDocController controller;
        controller.setClock(&clock);
        controller.setEditorClock(&clock);
        controller.applicationWillFinishLaunching();
        controller.applicationDidFinishLaunching();
        importFromMenu(controller, pdf);
        // Looked up by the path the map should have been written to. If no such document is open
        // the cast gives null, and checkMap stops at its first assertion.
        checkMap(dynamic_cast<EditorDocument *>(controller.documentForURL(
                     QDir(books.path()).filePath(QStringLiteral("Book.ovmx")))),
                 pdf);
        controller.applicationWillTerminate();
    }
    {
        SCOPED_TRACE("one window");
        QTemporaryDir books;
        const QString pdf = copyBook(books);
        SingleWindowDocController controller;
        controller.setClock(&clock);
        controller.setEditorClock(&clock);
        controller.applicationWillFinishLaunching();
        controller.applicationDidFinishLaunching();
        importFromMenu(controller, pdf);
        checkMap(controller.singletonDocument(), pdf);
        controller.applicationWillTerminate();
    }
    EXPECT_TRUE(alerts.requests.isEmpty());
}

// File > Import offers exactly the files an import reads, and imports each one picked: into new
// untitled maps in the multi-window style, into a map beside the file in the one window.
TEST_F(MenuActionsTest, ImportFromTheFileMenuReadsThePickedOutlinesIntoMaps)
{
    // The picked paths become the single reply of the scripted panel, in the order given, and the
    // multi-window part below relies on that order for the names of the new maps.
    const auto importFromMenu = [&](OVDocumentController &controller, const QStringList &picked) {
        QAction *item = nullptr;
        for (QAction *action : controller.mainMenu()->findChildren<QAction *>()) {
            if (ActionDispatch::selector(action) == QLatin1String("importDocument:"))
                item = action;
        }
        ASSERT_TRUE(item);
        ActionDispatch::validateAction(item);
        ASSERT_TRUE(item->isEnabled());
        panels.requests.clear();
        panels.answers = {picked};
        item->trigger();
        ASSERT_EQ(panels.requests.size(), 1);
        const FilePanelRequest &panel = panels.requests.first();
        EXPECT_EQ(panel.title, localized("action_import"));
        EXPECT_EQ(panel.mode, FilePanelRequest::OpenFiles);
        // One filter holds all the patterns in a fixed order, so a change to the kinds of file
        // that can be imported has to be made here too.
        EXPECT_EQ(
            panel.nameFilters,
            QStringList {localizedFormat(QStringLiteral("import_panel_filter"),
                                         {QStringLiteral("*.opml *.mm *.txt *.itmz *.pdf")})});
    };
    const auto copyInto = [](const QTemporaryDir &folder, const char *fixture, const char *name) {
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::copy(fixturePath(QString::fromLatin1(fixture)), path));
        return path;
    };
    {
        SCOPED_TRACE("multi-window");
        QTemporaryDir folder;
        const QString opml = copyInto(folder, "extensions/outline.opml", "Garden.opml");
        // The upper-case extension must be recognised like the lower-case one and dropped from the
        // name: the map is expected to be called Trip.
        const QString freemind = copyInto(folder, "formats/mindmapper-trip.mm", "Trip.MM");
        MultiWindowDocController controller;
        controller.setClock(&clock);
        controller.setEditorClock(&clock);
        controller.applicationWillFinishLaunching();
        controller.applicationDidFinishLaunching();
        // Launching may already have opened documents. Only those from this index on belong to the
        // import.
        const qsizetype before = controller.documents().size();
        importFromMenu(controller, {opml, freemind});
        ASSERT_EQ(controller.documents().size(), before + 2);
        QStringList names;
        for (qsizetype i = before; i < controller.documents().size(); ++i) {
            const std::shared_ptr<Document> &document = controller.documents().at(i);
            // An imported map has no file of its own yet, but it takes its display name from the
            // source, as the list of names below shows.
            EXPECT_TRUE(document->fileURL().isEmpty());
            ASSERT_TRUE(document->mindMap());
            EXPECT_GT(document->mindMap()->nodes().size(), 2);
            names.append(document->displayName());
        }
        EXPECT_EQ(names, QStringList({"Garden", "Trip"}));
        // Nothing written beside the sources.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
        controller.applicationWillTerminate();
    }
    {
        SCOPED_TRACE("one window");
        QTemporaryDir folder;
        const QString opml = copyInto(folder, "extensions/outline.opml", "Garden.opml");
        SingleWindowDocController controller;
        controller.setClock(&clock);
        controller.setEditorClock(&clock);
        controller.applicationWillFinishLaunching();
        controller.applicationDidFinishLaunching();
        importFromMenu(controller, {opml});
        const QString written = QDir(folder.path()).filePath(QStringLiteral("Garden.ovmx"));
        EXPECT_TRUE(QFile::exists(written));
        ASSERT_TRUE(controller.singletonDocument());
        ASSERT_TRUE(controller.singletonDocument()->currentStorage());
        // The file on disk alone is not enough: the one window must also have switched to the new
        // map, which its current storage shows.
        EXPECT_EQ(
            QFileInfo(controller.singletonDocument()->currentStorage()->id()).absoluteFilePath(),
            written);
        controller.applicationWillTerminate();
    }
    EXPECT_TRUE(alerts.requests.isEmpty());
}

// Launches the one-window style without opening anything, then checks that menu items, toolbar and
// icon picker all refuse. The null storage asserted below is the condition the rest stands on.
TEST_F(MenuActionsTest, WithNoMapOpenTheOneWindowOffersNothingThatNeedsAMap)
{
    SingleWindowDocController controller;
    controller.setClock(&clock);
    controller.setEditorClock(&clock);
    controller.applicationWillFinishLaunching();
    controller.postApplicationDidFinishLaunching();
    SingleWindowEditorDocument *document = controller.singletonDocument();
    ASSERT_TRUE(document);
    ASSERT_EQ(document->currentStorage(), nullptr);
    auto *window = dynamic_cast<EditorWindowController *>(document->window());
    ASSERT_TRUE(window);
    window->show();
    window->activateWindow();
    // A widget gets the keyboard focus only once its window is active, so the wait has to come
    // before setFocus(). Otherwise the items below could be validated with another widget, or
    // none, in focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *editor = dynamic_cast<MindMapEditor *>(document->mindMapEditor());
    ASSERT_TRUE(editor);
    editor->setFocus();

    // Menu items, as the map view asks its receivers.
    for (const char *name : {"showBrainstormBar:", "showIconPickerPanel:", "startSlideShow:",
                             "selectSearchMatches:", "addChildNode:", "saveAllDocuments:"}) {
        SCOPED_TRACE(name);
        // A new QAction is enabled by default, so finding it disabled shows that the validation
        // did it.
        QAction item;
        ActionDispatch::bindAction(&item, QString::fromLatin1(name));
        ActionDispatch::validateAction(&item);
        EXPECT_FALSE(item.isEnabled());
    }
    // The toolbar's add button only opens a menu of commands that all want a map.
    ASSERT_TRUE(window->toolbar());
    ToolbarItem *add = window->toolbar()->itemWithIdentifier(QStringLiteral("Add Commands"));
    ASSERT_TRUE(add);
    // Validated by hand, so that the segment is read in a state worked out for the window without
    // a map.
    add->validate();
    auto *addControl = qobject_cast<SegmentedControl *>(add->view());
    ASSERT_TRUE(addControl);
    EXPECT_FALSE(addControl->isEnabledForSegment(0));
    // The icon picker's grids take no picks, and show it.
    window->inspectorViewController()->showIconPickerPanel();
    // Searched only after the panel has been shown, so that browsers created on showing are found.
    // The assertion that follows keeps the loop from passing with none.
    const QList<IconBrowserViewController *> browsers
        = window->findChildren<IconBrowserViewController *>();
    ASSERT_FALSE(browsers.isEmpty());
    for (IconBrowserViewController *browser : browsers) {
        // Both levels are checked: the controller must refuse picks, and the grid itself must be
        // disabled so that the user can see it.
        EXPECT_FALSE(browser->enabled());
        EXPECT_FALSE(browser->browserView()->isEnabled());
    }
    controller.applicationWillTerminate();
}
