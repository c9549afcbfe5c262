/*
 * Tests the editor window's toolbar: the items each window style offers, their labels and menus,
 * the way a click travels to its receiver, the saving of a customised arrangement and the
 * separators that follow the split view. FakeHost plays the window and hands out two recording
 * responders, one as controller and one as document. A test sets the selectors they answer, clicks
 * or ticks, and then reads what they performed. Arrangements live in the shared user defaults, so
 * the fixture clears them around each of its tests. Tests of positions show real windows, because
 * they need a finished layout.
 */
#include "app/window/OvProToolbar.h"

#include "TestSupport.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/SegmentedControlItem.h"
#include "app/editor/SegmentedToolbarItem.h"
#include "app/editor/ToolbarSegment.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/WindowUpdateTick.h"
#include "app/window/OvToolbarHost.h"
#include "app/window/ToolbarCustomizationDialog.h"
#include "app/window/ToolbarItem.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The invisible left-to-right mark, with which the zoom texts are expected to begin.
const QString Lrm(QChar(0x200e));

// A receiver that answers the actions it is given and records what it performed.
class RecordingResponder : public ActionResponder
{
public:
    bool respondsToAction(CommandId selector) const override
    {
        // Answers nothing until a test fills the set, so each test names the commands that have a
        // receiver.
        return answers.contains(selector.selector());
    }
    void performAction(CommandId selector, QObject *sender) override
    {
        const auto *action = qobject_cast<const QAction *>(sender);
        // Records -1 for a sender that is no QAction, which tells a click on a segment from a menu
        // entry with its tag.
        performed.append({selector.selector(), action ? ActionDispatch::tag(action) : -1});
    }
    bool validateUserInterfaceItem(const UIValidator &item, QAction *) override
    {
        // Valid unless listed, so a test names just the exceptions.
        return !disabled.contains(item.action());
    }

    QSet<QString> answers;
    QSet<QString> disabled;
    QList<QPair<QString, qint64>> performed;
};

// The window's side of the toolbar. The fields are public so that a test can change the zoom text
// or the split view while a toolbar exists, and the two counters show how often the toolbar asked
// for palette copies and for synchronised segments.
class FakeHost : public OvToolbarHost
{
public:
    ActionResponder *toolbarController() override { return &controller; }
    ActionResponder *toolbarDocument() override { return &document; }
    QSplitter *mainSplitView() const override { return splitView; }
    SegmentedControl *buildInspectorTabBar(bool forPalette) override
    {
        paletteBuilds += forPalette ? 1 : 0;
        // The host keeps no pointer to the control, so the caller has to take it over.
        auto *control = new SegmentedControl;
        control->setTrackingMode(SegmentedControl::SelectOne);
        control->setSegmentCount(6);
        return control;
    }
    void syncInspectorSegments() override { ++syncs; }
    void zoomFactorChangedNotification(QObject *sender) override
    {
        // The toolbar passes itself as the sender and gets the current text written back. Other
        // senders are ignored.
        if (auto *toolbar = qobject_cast<OvToolbar *>(sender))
            toolbar->setZoomFactorText(zoomText);
    }

    RecordingResponder controller;
    RecordingResponder document;
    QSplitter *splitView = nullptr;
    QString zoomText = Lrm + QStringLiteral("37%");
    int paletteBuilds = 0;
    int syncs = 0;
};

// The order counts, since the tests compare the whole list. "Space" occurs twice, so indexOf()
// would find just the first.
const QStringList multiWindowDefaults {
    "Save",          "Share",
    "Navigate",      "Space",
    "Undo Commands", "Add Commands",
    "Delete",        "Layout",
    "Space",         "Zoom",
    "Search",        "AutoFocus",
    "Brainstorm",    "InspectorTracker",
    "FlexibleSpace", "InspectorTabBar",
};

class OvToolbarTest : public ::testing::Test
{
protected:
    // Cleared beforehand too, because an arrangement left by a run that was broken off would take
    // the place of the defaults.
    OvToolbarTest() { clearSaved(); }
    ~OvToolbarTest() override { clearSaved(); }

    static void clearSaved()
    {
        UserDefaults::standardUserDefaults().removeObjectForKey(
            OvProToolbar::MultiWindowIdentifier);
        UserDefaults::standardUserDefaults().removeObjectForKey(
            OvProToolbar::SingleWindowIdentifier);
    }

    // Null if the item is not on the toolbar or has no segments. The tests use the result
    // unchecked, so they may ask for segmented items on the toolbar and no others.
    SegmentedControl *control(OvToolbar &toolbar, const QString &identifier)
    {
        ToolbarItem *item = toolbar.itemWithIdentifier(identifier);
        return item && item->segmentedItem() ? item->segmentedItem()->segmentedControl() : nullptr;
    }

    FakeHost host;
};

TEST_F(OvToolbarTest, EachWindowStyleStartsWithItsDefaultItems)
{
    QStringList singleWindowDefaults = multiWindowDefaults;
    // Inserting at 0, 1, 2 and 3 in turn puts these four in this order before "Save".
    singleWindowDefaults.insert(0, "FlexibleSpace");
    singleWindowDefaults.insert(1, "MindMaps");
    singleWindowDefaults.insert(2, "SidebarTrackingSeparator");
    singleWindowDefaults.insert(3, "FlexibleSpace");

    const struct
    {
        bool singleWindow;
        QString identifier;
        QStringList items;
    } cases[] = {
        {false, "com.brindlecraft.oveditor.pro.mw.toolbar1", multiWindowDefaults},
        {true, "com.brindlecraft.oveditor.pro.sw.toolbar1", singleWindowDefaults},
    };
    for (const auto &style : cases) {
        SCOPED_TRACE(style.singleWindow ? "single-window" : "multi-window");
        OvProToolbar toolbar(&host, style.singleWindow);
        EXPECT_EQ(toolbar.identifier(), style.identifier);
        // Compares the identifiers in order; the size check below adds that none of them was left
        // without an item.
        EXPECT_EQ(toolbar.itemIdentifiers(), style.items);
        // Every default item was built.
        EXPECT_EQ(toolbar.items().size(), style.items.size());
        EXPECT_EQ(toolbar.toolbarImmovableItemIdentifiers(),
                  QSet<QString>({"InspectorTabBar", "InspectorTracker"}));
        EXPECT_EQ(toolbar.toolbarAllowedItemIdentifiers().contains("MindMaps"), style.singleWindow);
        // With the multi-window style, a request for either of these two has to yield nothing,
        // even when made directly.
        EXPECT_EQ(bool(toolbar.toolbarItemForItemIdentifier("MindMaps", false)),
                  style.singleWindow);
        EXPECT_EQ(bool(toolbar.toolbarItemForItemIdentifier("SidebarTrackingSeparator", false)),
                  style.singleWindow);
        EXPECT_FALSE(toolbar.toolbarItemForItemIdentifier("Unknown", true));
        // Every allowed item can be built, with a palette label.
        for (const QString &identifier : toolbar.toolbarAllowedItemIdentifiers()) {
            const auto item = toolbar.toolbarItemForItemIdentifier(identifier, false);
            ASSERT_TRUE(item) << identifier.toStdString();
            EXPECT_FALSE(item->paletteLabel().isEmpty()) << identifier.toStdString();
        }
    }
}

namespace {

// One line per menu item: where it sits, its text, selector, tag and check mark.
void dumpToolbarMenu(const QMenu *menu, const QString &path, QStringList &lines)
{
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            lines.append(path + QStringLiteral(" | ---"));
            continue;
        }
        // The fixture file holds lines in this very layout, so a change to the columns here needs
        // the same change there.
        lines.append(path + QStringLiteral(" | ") + action->text() + QStringLiteral(" | ")
                     + ActionDispatch::selector(action) + QStringLiteral(" | ")
                     + QString::number(ActionDispatch::tag(action))
                     + (action->isCheckable() ? QStringLiteral(" | checkable") : QString()));
        // A submenu's own line comes first and its entries follow under the longer path, so the
        // dump keeps the order of the menu, depth first.
        if (action->menu())
            dumpToolbarMenu(action->menu(), path + u'/' + action->menu()->title(), lines);
    }
}

} // namespace

// Every item the toolbar offers, as the user sees it in both window styles: label, palette
// label, each segment's tool tip and command, and the items of its menus.
TEST_F(OvToolbarTest, TheItemsShowTheLabelsTheyAlwaysHad)
{
    QStringList lines;
    for (const bool singleWindow : {false, true}) {
        OvProToolbar toolbar(&host, singleWindow);
        const QString style = singleWindow ? QStringLiteral("one-window") : QStringLiteral("multi");
        for (const QString &identifier : toolbar.toolbarAllowedItemIdentifiers()) {
            const auto item = toolbar.toolbarItemForItemIdentifier(identifier, false);
            ASSERT_TRUE(item) << identifier.toStdString();
            const QString place = style + u'/' + identifier;
            lines.append(place + QStringLiteral(" | ") + item->label() + QStringLiteral(" | ")
                         + item->paletteLabel());
            // Items without segments are done with their label line.
            if (!item->segmentedItem())
                continue;
            const SegmentedControlItem::Segments &segments
                = item->segmentedItem()->controlItem()->segments();
            SegmentedControl *control = item->segmentedItem()->segmentedControl();
            for (int i = 0; i < segments.size(); ++i) {
                // Gives lines such as "multi/Save/0 | tool tip | selector". The entries of a
                // segment's menu follow with the same path in front.
                const QString segment = place + u'/' + QString::number(i);
                lines.append(segment + QStringLiteral(" | ") + control->toolTip(i)
                             + QStringLiteral(" | ") + segments.at(i)->action());
                if (QMenu *menu = control->menu(i))
                    dumpToolbarMenu(menu, segment, lines);
            }
        }
    }
    const QString expectedPath = fixturePath(QStringLiteral("menus/toolbar.txt"));
    QFile expected(expectedPath);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly | QIODevice::Text)) << expectedPath.toStdString();
    // Dropping empty parts removes the one after the final newline, which would otherwise count as
    // a line too many.
    const QStringList expectedLines
        = QString::fromUtf8(expected.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Leaves the current lines in the temporary folder, in the fixture's format, so that the two
    // files can be compared. If that fails, the expectation below still reports the difference.
    if (lines != expectedLines) {
        QFile actual(QDir::temp().filePath(QStringLiteral("toolbar.actual.txt")));
        if (actual.open(QIODevice::WriteOnly | QIODevice::Text))
            actual.write(lines.join(u'\n').toUtf8() + '\n');
    }
    EXPECT_EQ(lines, expectedLines);
}

namespace {

// Every item of the menu and its submenus that sends a command shows the command's title.
void expectCommandTitles(const QMenu *menu)
{
    for (const QAction *action : menu->actions()) {
        // Having a submenu does not exempt an entry: its own selector, if it has one, is checked
        // afterwards.
        if (action->menu())
            expectCommandTitles(action->menu());
        const QString selector = ActionDispatch::selector(action);
        if (selector.isEmpty())
            continue;
        SCOPED_TRACE(qPrintable(selector));
        // Checked apart from the comparison, because an entry without text would otherwise match a
        // command without a title.
        EXPECT_FALSE(CommandTitles::label(selector).isEmpty());
        // Converted to std::string so that a failure prints readable text.
        EXPECT_EQ(action->text().toStdString(), CommandTitles::label(selector).toStdString());
    }
}

} // namespace

// A toolbar item that sends a command is labelled by the command's row: its tool tip is the
// title, the label under it the short title; so are the items of the toolbar's menus. The share,
// zoom and (in one window) history buttons open menus and name themselves.
TEST_F(OvToolbarTest, CommandItemsShowTheTitlesOfTheirRows)
{
    for (const bool singleWindow : {false, true}) {
        SCOPED_TRACE(singleWindow ? "one-window" : "multi-window");
        OvProToolbar toolbar(&host, singleWindow);
        QStringList ownNames = {"Share", "Zoom"};
        if (singleWindow)
            ownNames.append("Navigate");
        for (const QString &identifier : toolbar.toolbarAllowedItemIdentifiers()) {
            SCOPED_TRACE(qPrintable(identifier));
            const auto item = toolbar.toolbarItemForItemIdentifier(identifier, false);
            ASSERT_TRUE(item);
            if (!item->segmentedItem())
                continue;
            const SegmentedControlItem::Segments &segments
                = item->segmentedItem()->controlItem()->segments();
            SegmentedControl *control = item->segmentedItem()->segmentedControl();
            for (int i = 0; i < segments.size(); ++i) {
                // Comes before the skip below, so the menus of the buttons that name themselves
                // are checked as well.
                if (QMenu *menu = control->menu(i))
                    expectCommandTitles(menu);
                const QString action = segments.at(i)->action();
                if (action.isEmpty() || ownNames.contains(identifier))
                    continue;
                EXPECT_FALSE(CommandTitles::label(action).isEmpty()) << qPrintable(action);
                EXPECT_EQ(control->toolTip(i).toStdString(),
                          CommandTitles::label(action).toStdString());
                // An item has one label however many segments it has, and "Undo Commands" has two,
                // so the first segment's command supplies it.
                if (i == 0) {
                    EXPECT_EQ(item->label().toStdString(),
                              CommandTitles::shortLabel(action).toStdString());
                }
            }
        }
    }
}

TEST_F(OvToolbarTest, ItemsSendTheirActionsToTheirTargets)
{
    // Each receiver answers a different selector, so the two performed lists show where each click
    // went.
    host.document.answers = {"saveDocument:"};
    host.controller.answers = {"showBrainstormbar:"};
    OvProToolbar toolbar(&host, false);
    control(toolbar, "Save")->segmentButton(0)->click();
    control(toolbar, "Brainstorm")->segmentButton(0)->click();
    // The tag is -1 because the sender is not a menu action.
    EXPECT_EQ(host.document.performed, (QList<QPair<QString, qint64>> {{"saveDocument:", -1}}));
    EXPECT_EQ(host.controller.performed,
              (QList<QPair<QString, qint64>> {{"showBrainstormbar:", -1}}));
    EXPECT_EQ(control(toolbar, "Undo Commands")->segmentCount(), 2);
}

TEST_F(OvToolbarTest, ACustomisedArrangementIsSavedAndRebuilt)
{
    ScriptedModalDialogPresenter dialogs;
    QStringList arranged;
    {
        // Lives in its own block, so that it is gone before the next toolbar reads the saved
        // arrangement.
        OvProToolbar toolbar(&host, false);
        // The script runs when the toolbar opens its dialog, so it has to be in place before
        // runCustomizationPalette().
        dialogs.scripts.append([&](ModalDialog *dialog) {
            auto *customise = qobject_cast<ToolbarCustomizationDialog *>(dialog);
            ASSERT_TRUE(customise);
            // Remove "Delete" with the button, add "Cut" after "Save" from the list.
            customise->shownList()->setCurrentRow(int(multiWindowDefaults.indexOf("Delete")));
            customise->removeButton()->click();
            // Row 0 is "Save". Adding inserts after the current row, which puts "Cut" at index 1.
            customise->shownList()->setCurrentRow(0);
            const int cut = int(customise->availableItemIdentifiers().indexOf("Cut"));
            customise->availableList()->setCurrentRow(cut);
            customise->addButton()->click();
            customise->okButton()->click();
        });
        EXPECT_TRUE(toolbar.runCustomizationPalette());
        arranged = toolbar.itemIdentifiers();
    }
    QStringList expected = multiWindowDefaults;
    expected.removeOne("Delete");
    expected.insert(1, "Cut");
    EXPECT_EQ(arranged, expected);

    // The next window (and the next run) shows the same items; the other style keeps its own.
    UserDefaults::resetStandardUserDefaults();
    OvProToolbar rebuilt(&host, false);
    EXPECT_EQ(rebuilt.itemIdentifiers(), expected);
    OvProToolbar otherStyle(&host, true);
    // The customised list lacks "Delete", so finding it here shows that the two styles are stored
    // apart.
    EXPECT_TRUE(otherStyle.itemIdentifiers().contains("Delete"));

    // Cancel leaves both the toolbar and the saved arrangement alone.
    dialogs.scripts.append([](ModalDialog *dialog) {
        auto *customise = qobject_cast<ToolbarCustomizationDialog *>(dialog);
        // Changes the dialog's items first, so that cancelling has something to discard.
        customise->useDefaultItems();
        dialog->reject();
    });
    EXPECT_FALSE(rebuilt.runCustomizationPalette());
    EXPECT_EQ(rebuilt.itemIdentifiers(), expected);
    // The stored list is checked too, because a dialog that saved before it was accepted would
    // leave the toolbar itself unchanged.
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringArrayForKey(rebuilt.identifier()),
              expected);
}

TEST_F(OvToolbarTest, CustomisationKeepsToTheAllowedAndImmovableItems)
{
    OvProToolbar toolbar(&host, false);
    // Used without being run. Its methods return whether they accepted a change, which a click on
    // a button would not tell.
    ToolbarCustomizationDialog dialog(&toolbar);
    // The palette's inspector segments are copies that act on nothing.
    EXPECT_GE(host.paletteBuilds, 1);

    const QStringList before = dialog.itemIdentifiers();
    const int tabBar = int(before.indexOf("InspectorTabBar"));
    const int tracker = int(before.indexOf("InspectorTracker"));
    EXPECT_FALSE(dialog.removeItemAtIndex(tabBar));
    EXPECT_FALSE(dialog.removeItemAtIndex(tracker));
    // A far move to the front and, below, a near one by a single place: both are refused for an
    // immovable item.
    EXPECT_FALSE(dialog.moveItem(tracker, 0));
    EXPECT_FALSE(dialog.moveItem(tabBar, tabBar - 1));
    // The buttons follow the selected row, so the user is not offered what the methods refuse.
    dialog.shownList()->setCurrentRow(tabBar);
    EXPECT_FALSE(dialog.removeButton()->isEnabled());
    EXPECT_FALSE(dialog.moveUpButton()->isEnabled());

    // Outside the allowed list, or already shown: refused. Spaces may repeat.
    EXPECT_FALSE(dialog.addItem("MindMaps"));
    EXPECT_FALSE(dialog.addItem("SidebarTrackingSeparator"));
    EXPECT_FALSE(dialog.addItem("Unknown"));
    EXPECT_FALSE(dialog.addItem("Save"));
    EXPECT_FALSE(dialog.availableItemIdentifiers().contains("MindMaps"));
    EXPECT_FALSE(dialog.availableItemIdentifiers().contains("Save"));
    // The refused calls above must have left no trace in the arrangement.
    EXPECT_EQ(dialog.itemIdentifiers(), before);
    EXPECT_TRUE(dialog.addItem("Space", 0));
    EXPECT_TRUE(dialog.addItem("Space", 0));
    EXPECT_TRUE(dialog.moveItem(0, 3));
    // The index is looked up afresh because the inserted spaces have shifted "Save". Once removed,
    // it is offered again in the list of available items.
    EXPECT_TRUE(dialog.removeItemAtIndex(int(dialog.itemIdentifiers().indexOf("Save"))));
    EXPECT_TRUE(dialog.availableItemIdentifiers().contains("Save"));
}

TEST_F(OvToolbarTest, AStoredArrangementIsKeptToTheAllowedItems)
{
    // Of seven entries four remain: "MindMaps" is not allowed in this style, the second "Save" is
    // a duplicate and "Bogus" is unknown, while both spaces may stay.
    UserDefaults::standardUserDefaults().setObject(
        QStringList {"Save", "MindMaps", "Save", "Bogus", "Space", "Space", "Zoom"},
        OvProToolbar::MultiWindowIdentifier);
    OvProToolbar toolbar(&host, false);
    EXPECT_EQ(toolbar.itemIdentifiers(), QStringList({"Save", "Space", "Space", "Zoom"}));

    // Nothing usable is left of this list, so the toolbar takes its defaults instead of coming up
    // empty.
    UserDefaults::standardUserDefaults().setObject(QStringList {"Bogus"},
                                                   OvProToolbar::MultiWindowIdentifier);
    OvProToolbar fallback(&host, false);
    EXPECT_EQ(fallback.itemIdentifiers(), multiWindowDefaults);
}

TEST_F(OvToolbarTest, TheZoomItemShowsTheZoomAndItsMenuSendsTheZoomAction)
{
    // Created first, so that it is there to record the menu when the zoom button is clicked.
    RecordingMenuPresenter menus;
    OvProToolbar toolbar(&host, false);
    // Added to the toolbar, the item asked the window for the current zoom at once.
    EXPECT_EQ(toolbar.zoomFactorText(), Lrm + "37%");
    toolbar.setZoomFactorText(OvToolbar::zoomFactorTextForScale(0.333));
    EXPECT_EQ(toolbar.zoomFactorText(), Lrm + "33%");
    EXPECT_EQ(OvToolbar::zoomFactorTextForScale(1.0), Lrm + "100%");
    // Percentages are rounded, not cut: 0.333 gives 33% and 2.005 gives 201%.
    EXPECT_EQ(OvToolbar::zoomFactorTextForScale(2.005), Lrm + "201%");

    // Removed and added again, it shows the current zoom rather than 100%.
    host.zoomText = Lrm + "250%";
    const int index = int(toolbar.itemIdentifiers().indexOf("Zoom"));
    toolbar.removeItemAtIndex(index);
    EXPECT_EQ(toolbar.zoomItem(), nullptr);
    // Without the item there is nothing to show this text, and it is not kept for later: the 250%
    // below comes from the host.
    toolbar.setZoomFactorText("ignored");
    toolbar.insertItemWithItemIdentifier("Zoom", index);
    EXPECT_EQ(toolbar.zoomFactorText(), Lrm + "250%");

    // A click opens the menu; its entries send zoomFactorSelected: with the percentage as tag
    // to the window controller.
    SegmentedControl *zoom = control(toolbar, "Zoom");
    QTest::mouseClick(zoom->segmentButton(0), Qt::LeftButton);
    ASSERT_EQ(menus.menus.size(), 1);
    QMenu *menu = menus.menus.first();
    QStringList titles;
    for (QAction *action : menu->actions())
        titles.append(action->text());
    // The pattern matches the start of each title, so the replacement puts the left-to-right mark
    // in front of all fourteen.
    EXPECT_EQ(titles.mid(0, 14),
              QStringList({"2%", "5%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%",
                           "100%", "120%", "150%", "200%"})
                  .replaceInStrings(QRegularExpression("^"), Lrm));
    EXPECT_TRUE(menu->actions().at(14)->isSeparator());
    EXPECT_EQ(ActionDispatch::selector(menu->actions().at(15)), "zoomContents:");
    host.controller.answers = {"zoomFactorSelected:"};
    // Index 6 is the entry "50%", so the recorded tag is 50.
    menu->actions().at(6)->trigger();
    EXPECT_EQ(host.controller.performed,
              (QList<QPair<QString, qint64>> {{"zoomFactorSelected:", 50}}));
    EXPECT_TRUE(host.document.performed.isEmpty());
}

TEST_F(OvToolbarTest, SegmentsEnableFromValidationOnTheWindowTick)
{
    QMainWindow window;
    // The window is the parent and deletes the toolbar.
    auto *toolbar = new OvProToolbar(&host, false, &window);
    window.addToolBar(toolbar);
    window.resize(1100, 500);
    window.show();
    host.document.answers = {"saveDocument:", "delete:", "changeLayoutMode:"};
    // The add and auto-focus buttons open menus, whose commands travel the window's chain: each
    // is enabled when some command of its menu is.
    RecordingResponder windowDocument;
    windowDocument.answers = {"addChildNode:", "autoFocusDisabled:"};
    ActionDispatch::setWindowDocument(&window, &windowDocument);
    host.document.disabled = {"delete:"};
    host.controller.answers = {"showMapSearchbar:", "showBrainstormbar:", "zoomFactorSelected:"};
    host.controller.disabled = {"showBrainstormbar:"};
    WindowUpdateTick *tick = WindowUpdateTick::forWindow(&window);
    // Ticked by hand, so that the result does not depend on when the window would do it.
    tick->tick();

    // "Delete" and "Brainstorm" are off because their receiver answers but refuses them, the two
    // undo segments because none of the responders set up here answers their commands. "Save" is
    // on because its receiver answers and does not refuse.
    const struct
    {
        const char *identifier;
        int segment;
        bool enabled;
    } expected[] = {
        {"Save", 0, true},           {"Delete", 0, false},     {"Layout", 0, true},
        {"Search", 0, true},         {"Brainstorm", 0, false}, {"Zoom", 0, true},
        {"Add Commands", 0, true},   {"AutoFocus", 0, true},   {"Undo Commands", 0, false},
        {"Undo Commands", 1, false},
    };
    for (const auto &row : expected)
        EXPECT_EQ(control(*toolbar, row.identifier)->isEnabledForSegment(row.segment), row.enabled)
            << row.identifier << " " << row.segment;

    // A tick with nothing changed touches no segment; a change in validation shows on the next.
    const quint64 changes = SegmentedControl::segmentChanges();
    tick->tick();
    EXPECT_EQ(SegmentedControl::segmentChanges(), changes);
    // Switches two commands on and a third off, so that both directions of change are seen.
    host.document.disabled.clear();
    host.controller.disabled = {"showMapSearchbar:"};
    tick->tick();
    EXPECT_TRUE(control(*toolbar, "Delete")->isEnabledForSegment(0));
    EXPECT_TRUE(control(*toolbar, "Brainstorm")->isEnabledForSegment(0));
    EXPECT_FALSE(control(*toolbar, "Search")->isEnabledForSegment(0));

    // Once the window closed, the segments hold no targets and nothing is sent.
    toolbar->dropTargetReferences();
    tick->tick();
    // The document still answers saveDocument: and would record the click if the segment had kept
    // its target.
    control(*toolbar, "Save")->segmentButton(0)->click();
    EXPECT_TRUE(host.document.performed.isEmpty());
    // The responder is declared after the window and so destroyed before it. Without this call the
    // window would still refer to it while closing down.
    ActionDispatch::setWindowDocument(&window, nullptr);
}

TEST_F(OvToolbarTest, TheInspectorItemsFollowTheSplitView)
{
    QMainWindow window;
    auto *splitView = new QSplitter(Qt::Horizontal);
    // Three panes give the two dividers that the single-window style tracks.
    for (int i = 0; i < 3; ++i)
        splitView->addWidget(new QLabel(QString::number(i)));
    window.setCentralWidget(splitView);
    // Set before the toolbar is created, so that the toolbar finds the split view whenever it
    // asks.
    host.splitView = splitView;
    auto *toolbar = new OvProToolbar(&host, true, &window);
    window.addToolBar(toolbar);
    window.resize(1400, 500);
    window.show();
    splitView->setSizes({250, 800, 300});
    // Lets the pending layout events run, since the positions compared below would otherwise be
    // out of date.
    QApplication::processEvents();

    // The separators sit on the dividers: explorer | editor, editor | inspector.
    const auto dividerX = [&](int index) {
        // In a QSplitter, handle(0) is hidden and handle(i) lies to the left of pane i, so
        // dividerX(0) needs handle(1), between panes 0 and 1.
        QSplitterHandle *handle = splitView->handle(index + 1);
        // Goes through global coordinates because the handle and the toolbar sit in different
        // branches of the widget tree.
        return toolbar->mapFromGlobal(handle->mapToGlobal(QPoint(handle->width() / 2, 0))).x();
    };
    EXPECT_NEAR(toolbar->trackingSeparatorPosition("SidebarTrackingSeparator"), dividerX(0), 1);
    EXPECT_NEAR(toolbar->trackingSeparatorPosition("InspectorTracker"), dividerX(1), 1);
    // The explorer button is pushed against the sidebar's divider.
    QWidget *mindMaps = toolbar->itemWithIdentifier("MindMaps")->view();
    // Takes the button's right edge in toolbar coordinates. It should end 6 pixels before the
    // divider, give or take 2.
    EXPECT_NEAR(mindMaps->mapTo(toolbar, QPoint(mindMaps->width(), 0)).x(), dividerX(0) - 6, 2);

    // Moving a divider (here without a splitterMoved signal) moves its separator along.
    splitView->setSizes({350, 600, 400});
    QApplication::processEvents();
    EXPECT_NEAR(toolbar->trackingSeparatorPosition("InspectorTracker"), dividerX(1), 1);
    EXPECT_NEAR(toolbar->trackingSeparatorPosition("SidebarTrackingSeparator"), dividerX(0), 1);

    // The inspector segments are the window's and were synchronised when added.
    EXPECT_NE(toolbar->inspectorTabBar(), nullptr);
    EXPECT_EQ(toolbar->inspectorTabBar()->segmentCount(), 6);
    EXPECT_GE(host.syncs, 1);
    // The toolbar's own tab bar is requested as the real one, so the palette counter stays at
    // zero.
    EXPECT_EQ(host.paletteBuilds, 0);
}

} // namespace

namespace {

// A window that is its own toolbar host, as the editor window is.
class HostWindow : public QMainWindow, public FakeHost
{
};

} // namespace

TEST(OvToolbarWindowTest, AWindowThatHostsItsToolbarIsDestroyedWithoutCallingItself)
{
    // Base classes are destroyed in reverse order, so the FakeHost part goes before the
    // QMainWindow part. The toolbar and the split view are children of the window and are deleted
    // after that, when the toolbar's host pointer leads to an object that no longer exists.
    auto window = std::make_unique<HostWindow>();
    auto *splitView = new QSplitter(Qt::Horizontal);
    splitView->addWidget(new QLabel("editor"));
    splitView->addWidget(new QLabel("inspector"));
    window->setCentralWidget(splitView);
    window->splitView = splitView;
    auto *toolbar = new OvProToolbar(window.get(), false, window.get());
    window->addToolBar(toolbar);
    window->resize(1100, 400);
    window->show();
    splitView->setSizes({800, 300});
    QApplication::processEvents();
    // Shows that the separator was tracking a divider, so that the destruction below really puts
    // the tracking to the test.
    EXPECT_GE(toolbar->trackingSeparatorPosition("InspectorTracker"), 0);
    // Hiding and deleting the split view's handles during the window's own destruction moves
    // nothing that asks the (already destroyed) host part.
    window.reset();
}

namespace {

// Gives the rectangle in the toolbar's coordinates. The item has to be on the toolbar, as the
// lookup is not checked for null.
QRect itemRect(OvToolbar *toolbar, const QString &identifier)
{
    QWidget *view = toolbar->itemWithIdentifier(identifier)->view();
    return QRect(view->mapTo(toolbar, QPoint(0, 0)), view->size());
}

} // namespace

TEST_F(OvToolbarTest, TheInspectorSegmentsStayInsideTheToolbarWhileTheInspectorIsClosed)
{
    for (const bool singleWindow : {false, true}) {
        SCOPED_TRACE(singleWindow ? "single window" : "multi-window");
        QMainWindow window;
        auto *splitView = new QSplitter(Qt::Horizontal);
        // The single-window style has one pane more, and in both styles the inspector is the last.
        for (int i = 0; i < (singleWindow ? 3 : 2); ++i)
            splitView->addWidget(new QLabel(QString::number(i)));
        QWidget *inspector = splitView->widget(splitView->count() - 1);
        // A first window opens with the inspector closed.
        inspector->hide();
        window.setCentralWidget(splitView);
        host.splitView = splitView;
        // The inspector is already hidden at this point, so the very first layout has to cope
        // without its divider.
        auto *toolbar = new OvProToolbar(&host, singleWindow, &window);
        window.addToolBar(toolbar);
        window.resize(1400, 500);
        window.show();
        QApplication::processEvents();

        // Measures afresh on each call. QRect::right() is left + width - 1, so an item that ends
        // on the toolbar's last pixel still counts as inside.
        const auto segmentsInside = [&] {
            const QRect segments = itemRect(toolbar, "InspectorTabBar");
            return segments.width() > 0 && segments.left() >= 0
                && segments.right() < toolbar->width()
                && toolbar->itemWithIdentifier("InspectorTabBar")->view()->isVisible();
        };
        EXPECT_TRUE(segmentsInside());
        // No separator stands for a divider that is not there.
        EXPECT_EQ(toolbar->trackingSeparatorPosition("InspectorTracker"), -1);

        // Opening the inspector puts the separator on its divider; closing takes it away again.
        inspector->show();
        splitView->setSizes(singleWindow ? QList<int> {250, 800, 300} : QList<int> {1000, 300});
        QApplication::processEvents();
        // Zero or more is a place on the toolbar, as opposed to the -1 reported while the
        // inspector is closed.
        EXPECT_GE(toolbar->trackingSeparatorPosition("InspectorTracker"), 0);
        EXPECT_TRUE(segmentsInside());
        inspector->hide();
        QApplication::processEvents();
        EXPECT_EQ(toolbar->trackingSeparatorPosition("InspectorTracker"), -1);
        EXPECT_TRUE(segmentsInside());
    }
}
