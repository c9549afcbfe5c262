/*
 * Drives the Style page of the inspector in a real editor window and checks which sections show,
 * which values they present and that edits reach the map as named undo steps. A test selects an
 * element, lets tick() bring the controls up to date, acts by simulated clicks and keys, and then
 * reads the map, its saved form or its undo count. expectOneStep() runs a command, undoes it and
 * calls build(), since undo replaces the elements. A test that needs the command's result
 * therefore selects again and repeats the command. The style clipboard, the colour panel and the
 * user defaults are shared between tests, so the fixture resets them.
 */
#include "app/inspector/style/StyleInspectorViewController.h"

#include "../../core/model/CommandStepFixture.h"
#include "app/PictureInk.h"
#include "app/ScriptedPresenters.h"
#include "app/controls/ColorWell.h"
#include "app/controls/StyleMenus.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/SegmentedControlItem.h"
#include "app/editor/ToolbarSegment.h"
#include "app/inspector/InspectorViewController.h"
#include "app/inspector/style/ColorStyleViewController.h"
#include "app/inspector/style/FontStyleViewController.h"
#include "app/inspector/style/GroupStyleViewController.h"
#include "app/inspector/style/ImageStyleViewController.h"
#include "app/inspector/style/LabelStyleViewController.h"
#include "app/inspector/style/MapStyleViewController.h"
#include "app/inspector/style/RelationStyleViewController.h"
#include "app/inspector/style/ShapeStyleViewController.h"
#include "app/inspector/style/SizeStyleViewController.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/WindowUpdateTick.h"
#include "app/panels/PatternsWindow.h"
#include "app/shell/AppAppearance.h"
#include "app/window/EditorWindowController.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/PatternManager.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The window's document: the map, and the style commands the tool strip sends to it.
class StyleTestDocument : public EditorWindowDocument, public ActionResponder
{
public:
    StyleTestDocument() { map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main")); }

    MindMap *mindMap() const override { return &map; }
    // No storage, slides or file path stand behind this map, and commits and closing are always
    // granted, so the window can be used and torn down without a saved document.
    MindMapStorage *currentStorage() const override { return nullptr; }
    void commitModelessEditors() override { }
    bool commitEditor() override { return true; }
    MapSlides *slides() const override { return nullptr; }
    bool forcedReadOnly() const override { return false; }
    bool isInViewingMode() const override { return false; }
    QString documentFilePath() const override { return QString(); }
    bool shouldCloseWindow() override { return true; }
    void windowDidClose() override { }
    void openMapFromSelection(const QByteArray &, const QString &) override { }

    // Only style commands are claimed here. Read-only mode is not among them; the tests send that
    // command straight to the window.
    bool respondsToAction(CommandId selector) const override
    {
        return selector == Action::copyStyle || selector == Action::pasteStyle
            || selector == Action::clearStyleCustomization || selector == Action::applyPaletteIndex;
    }
    void performAction(CommandId selector, QObject *) override
    {
        if (selector == Action::copyStyle)
            map.copyStyle();
        else if (selector == Action::pasteStyle)
            map.pasteStyle();
        else if (selector == Action::clearStyleCustomization)
            map.clearStyleCustomization();
    }
    // The map itself judges whether a command is possible. Its answer is returned as it is, and
    // the handled flag is there only because the call asks for one.
    bool validateUserInterfaceItem(const UIValidator &item, QAction *) override
    {
        UserInterfaceItem uiItem;
        uiItem.action = item.action();
        bool handled = false;
        return map.validateUserInterfaceItem(uiItem, &handled);
    }

    // Mutable because mindMap() is const and still hands out a map that the window and the tests
    // change.
    mutable MindMap map;
};

// An editor window on a map of a central theme with two children, a label on the first, a
// cross-link between the children and a group around them; the Style page is shown.
class StyleInspectorTest : public ::testing::Test
{
protected:
    StyleInspectorTest()
    {
        // Stored inspector state, the derive switch and its message count would otherwise carry
        // over from an earlier test. The message count in particular has to start from nothing for
        // the test that expects it to stop at four.
        for (const QString &key : {EditorWindowController::InspectorClosedKey,
                                   EditorWindowController::InspectorActiveTabKey,
                                   ColorStyleViewController::AutoDeriveStrokeColorEnabledKey,
                                   ColorStyleViewController::AutoDeriveStrokeColorMessagesKey})
            UserDefaults::standardUserDefaults().removeObjectForKey(key);
        // The clipboard belongs to the class and not to a map, so a style copied in another test
        // would still be there and pasting would start out enabled.
        MindMap::resetStyleClipboard();
        FeedbackCenter::resetFeedbackCenter();
        MindMapNode *theme = map().centralThemes().constFirst().get();
        addChild(map(), theme, QStringLiteral("a"));
        addChild(map(), theme, QStringLiteral("b"));
        // Completes the map with its label, link and group before the window is made, so the
        // window loads it whole.
        build();
        window = std::make_unique<EditorWindowController>(&document, nullptr);
        window->windowDidLoad();
        window->resize(1100, 760);
        window->show();
        window->inspectorViewController()->showStyleInspectorPanel();
        // The cast gives null if the tab is missing or holds another kind of page; SetUp() turns
        // that into a failure.
        page = qobject_cast<StyleInspectorViewController *>(
            window->inspectorViewController()->page(QStringLiteral("Style")));
        window->mindMapEditor()->setFocus();
        // Settled at its size, the map centred in it, before any step is compared.
        QApplication::processEvents();
    }
    ~StyleInspectorTest() override
    {
        // The colour panel is shared and outlives the window, so the well that uses it lets go
        // before the window and its wells are destroyed.
        if (ColorWell *well = ColorWell::activeWell())
            well->deactivate();
        ColorWell::sharedColorPanel()->hide();
        // The window holds a pointer to the document, so it goes while the document still exists.
        window.reset();
        MindMap::resetStyleClipboard();
    }

    // Fatal assertions return from the function they stand in, which a constructor does not allow.
    // Here a failure also keeps the test body from running with a null page.
    void SetUp() override { ASSERT_NE(page, nullptr); }

    MindMap &map() { return document.map; }
    // Finds the elements again: undo rebuilds them.
    void build()
    {
        // Topics are found by their text, so no test may rename a or b and then call build() or
        // expectOneStep().
        a = findTopic(map(), QStringLiteral("a"));
        b = findTopic(map(), QStringLiteral("b"));
        ASSERT_TRUE(a && b);
        // Only what is missing gets created. The first call adds the label, the link and the
        // group; later calls find them in the map, so repeated undo steps do not pile up
        // duplicates.
        label = nullptr;
        for (const auto &contained : a->containedElements()) {
            if (contained->elementType() == ElementTypeText)
                label = static_cast<MindMapText *>(contained.get());
        }
        if (!label)
            label = a->addLabel();
        link = map().crossLinks().isEmpty() ? addCrossLink(map(), a, b)
                                            : map().crossLinks().constFirst().get();
        group = map().nodeGroups().isEmpty() ? map().createNodeGroupLoading({a, b})
                                             : map().nodeGroups().constFirst().get();
        relation = b->parentRelation();
        map().validateElementStates();
    }
    // Null clears the selection and so brings up the map's own section. The tick is included
    // because the page follows the selection on a window update, not at once.
    void select(MindMapElement *element)
    {
        map().setSelectedElement(element);
        tick();
    }
    // Runs the window's update by hand, so the controls are refreshed at a known point. After
    // changing the map directly, a test has to call this before it reads a control.
    void tick() { WindowUpdateTick::forWindow(window.get())->tick(); }
    QStringList visibleSections() const
    {
        QStringList names;
        // The order is kept, so comparing the result checks how the sections are stacked as well
        // as which ones show.
        for (StyleInspectorSubViewController *section : page->visibleViewControllers())
            names.append(section->objectName());
        return names;
    }
    // A click on a segment, as the user makes it.
    static void clickSegment(SegmentedControl *control, int segment)
    {
        QTest::mouseClick(control->segmentButton(segment), Qt::LeftButton);
    }
    // A click on a segment other than the selected one.
    static void clickOtherSegment(SegmentedControl *control)
    {
        // The modulo wraps from the last segment to the first: with three segments and 2 selected,
        // (2 + 1) % 3 picks 0. The click therefore lands on a segment other than the one shown,
        // which expectOneStep() needs to see a change.
        clickSegment(control, (control->selectedSegment() + 1) % control->segmentCount());
    }
    // Moves the popup's choice to the item with the key, as the keyboard does.
    static void chooseItem(QComboBox *combo, int index)
    {
        // Setting the index from code does not emit the combo box's activated signal, while a key
        // press does. So the choice is first put on a neighbour and the key makes the last move:
        // for 10 it is set to 9 and Down is pressed, for 0 it is set to 1 and Up is pressed. The
        // index is a row, not the item's data.
        if (index > 0) {
            combo->setCurrentIndex(index - 1);
            QTest::keyClick(combo, Qt::Key_Down);
        } else {
            combo->setCurrentIndex(1);
            QTest::keyClick(combo, Qt::Key_Up);
        }
        ASSERT_EQ(combo->currentIndex(), index);
    }
    // The saved form without the identities elements take on first use.
    std::string saved()
    {
        // Identities appear when they are first needed, so a map that was changed and undone can
        // hold guids it lacked before. Removing them keeps the comparison to real content.
        static const QRegularExpression guid(QStringLiteral(" guid=\"[^\"]*\""));
        // Undo selects the main topic of a map that had nothing selected.
        static const QRegularExpression selection(QStringLiteral(" *<selection [^>]*/>\n"));
        QString text = QString::fromStdString(savedMap(map())).remove(guid);
        // Left to the tests that work with nothing selected; elsewhere a selection that undo fails
        // to restore shows up as a difference.
        if (ignoreSelection)
            text.remove(selection);
        return text.toStdString();
    }
    // Runs the command; it must be one undo step of the name, that undo takes back.
    void expectOneStep(const std::function<void()> &command, const char *nameKey)
    {
        // Settled before the snapshot, so that the only differences seen later come from the
        // command and its undo.
        settleForSnapshot(map());
        const std::string before = saved();
        const qsizetype steps = map().undoManager()->undoCount();
        command();
        // The exact count catches a command that registers nothing as well as one that splits into
        // several steps.
        EXPECT_EQ(map().undoManager()->undoCount(), steps + 1);
        EXPECT_EQ(map().undoManager()->undoActionName(), localized(nameKey));
        // A command that adds a step without altering the map fails here, so callers must choose a
        // value other than the present one.
        EXPECT_NE(saved(), before);
        map().undoManager()->undo();
        EXPECT_EQ(saved(), before);
        // The undo has replaced the elements, so a, b, label and the others are looked up again.
        // Nothing selects them for the caller: select() has to be called before the next command.
        build();
    }

    // Declared before the window, which keeps a pointer to it, so it is constructed first and
    // destroyed last.
    StyleTestDocument document;
    bool ignoreSelection = false;
    std::unique_ptr<EditorWindowController> window;
    StyleInspectorViewController *page = nullptr;
    // These point into the map, which owns the elements. They go stale on undo and are renewed by
    // build(), so a copy must not be kept across expectOneStep().
    MindMapNode *a = nullptr;
    MindMapNode *b = nullptr;
    MindMapText *label = nullptr;
    CrossLink *link = nullptr;
    NodeGroup *group = nullptr;
    ParentRelation *relation = nullptr;
};

TEST_F(StyleInspectorTest, SectionStacksFollowTheFirstSelectedElement)
{
    const QString font = QStringLiteral("FontStyleViewController");
    const QString shape = QStringLiteral("ShapeStyleViewController");
    const QString color = QStringLiteral("ColorStyleViewController");
    const QString size = QStringLiteral("SizeStyleViewController");
    const QString image = QStringLiteral("ImageStyleViewController");
    const QString labelSection = QStringLiteral("LabelStyleViewController");
    const QString groupSection = QStringLiteral("GroupStyleViewController");
    const QString relationSection = QStringLiteral("RelationStyleViewController");
    struct Case
    {
        const char *name;
        // A function and not a pointer, so the element is read from the fixture when the case
        // runs.
        std::function<MindMapElement *()> element;
        QStringList sections;
    };
    const QList<Case> cases = {
        {"topic", [this] { return a; }, {font, shape, color, size, image}},
        {"label", [this] { return label; }, {font, labelSection, color}},
        {"group", [this] { return group; }, {shape, groupSection, color}},
        {"cross-link", [this] { return link; }, {relationSection}},
        {"nothing", [] { return nullptr; }, {QStringLiteral("MapStyleViewController")}},
        {"parent relation", [this] { return relation; }, {relationSection}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.element());
        EXPECT_EQ(visibleSections(), c.sections);
        for (StyleInspectorSubViewController *section : page->styleViewControllers()) {
            // Checks the widgets themselves and in both directions: a listed section must be
            // visible and any other one hidden. Asking relative to the page leaves out whether the
            // window is on screen.
            EXPECT_EQ(section->isVisibleTo(page), c.sections.contains(section->objectName()))
                << section->objectName().toStdString();
        }
    }

    // A second topic keeps the set; a hidden page ignores the selection.
    select(a);
    // Kept as a list of pointers, so the comparison below demands the same section objects in the
    // same order, not just equal names.
    const QList<StyleInspectorSubViewController *> topicSet = page->visibleViewControllers();
    select(b);
    EXPECT_EQ(page->visibleViewControllers(), topicSet);
    EXPECT_EQ(page->elementType(), int(ElementTypeNode));
    // Opening the notes hides the Style page. Selecting the label then leaves its element type at
    // the topic's, and only after the page is shown again and a tick has run does it become text.
    window->inspectorViewController()->showNotePanel();
    EXPECT_TRUE(page->hidden());
    select(label);
    EXPECT_EQ(page->elementType(), int(ElementTypeNode));
    window->inspectorViewController()->showStyleInspectorPanel();
    tick();
    EXPECT_EQ(page->elementType(), int(ElementTypeText));
}

TEST_F(StyleInspectorTest, EachFontAndShapeControlIsOneNamedUndoStep)
{
    FontStyleViewController *font = page->fontStyleController();
    ShapeStyleViewController *shape = page->shapeStyleController();
    struct Case
    {
        const char *name;
        // Read through this at the moment of use, because the undo of the previous case has
        // replaced the element. The section controllers captured beside it belong to the page and
        // stay the same.
        std::function<MindMapElement *()> element;
        std::function<void()> act;
        const char *undoName;
    };
    const QList<Case> cases = {
        {"bold", [this] { return a; }, [&] { clickSegment(font->fontStyleSegments(), 0); },
         "undoable_op_change_style"},
        {"label underline", [this] { return label; },
         [&] { clickSegment(font->fontStyleSegments(), 2); }, "undoable_op_change_style"},
        {"font size", [this] { return a; }, [&] { chooseItem(font->fontSizePopup(), 10); },
         "undoable_op_change_style"},
        {"alignment", [this] { return a; }, [&] { clickSegment(font->alignmentSegments(), 3); },
         "undoable_op_change_style"},
        {"border segment", [this] { return a; },
         [&] { clickOtherSegment(shape->borderStyleSegments()); }, "undoable_op_change_style"},
        {"group border segment", [this] { return group; },
         [&] { clickOtherSegment(shape->borderStyleSegments()); }, "undoable_op_change_style"},
        {"stroke segment", [this] { return a; },
         [&] { clickSegment(shape->strokeStyleSegments(), 2); }, "undoable_op_change_style"},
        {"border width", [this] { return a; }, [&] { chooseItem(shape->borderWidthPopup(), 8); },
         "undoable_op_change_style"},
        {"group width", [this] { return group; },
         [&] { chooseItem(shape->borderWidthPopup(), 12); }, "undoable_op_change_style"},
    };
    // Each case is undone before the next one starts, so the cases do not build on one another and
    // their order does not matter.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.element());
        expectOneStep(c.act, c.undoName);
    }
}

TEST_F(StyleInspectorTest, DefaultButtonsClearOneCustomisedPropertyEach)
{
    FontStyleViewController *font = page->fontStyleController();
    ShapeStyleViewController *shape = page->shapeStyleController();
    select(a);
    // Nothing is customised yet, so there is nothing for the button to clear.
    EXPECT_FALSE(font->defaultFontButton()->isEnabled());
    // Customises one property for each of the five buttons below. The changes go straight to the
    // map, so the tick after them is what enables the buttons.
    map().changeFontSize(20.0);
    map().changeTextAlignment(2);
    map().changeBorderStyle(5);
    map().changeLineStyle(1);
    map().changeStrokeWidth(3.0);
    tick();
    for (QToolButton *button :
         {font->defaultFontButton(), font->defaultAlignmentButton(),
          shape->defaultBorderStyleButton(), shape->defaultStrokeStyleButton(),
          shape->defaultBorderWidthButton()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(button->isEnabled());
        // Taken before the trial click; since expectOneStep() undoes that click, the value still
        // describes the topic when the button is clicked again.
        const quint64 before = a->style()->customizedProps();
        expectOneStep([button] { QTest::mouseClick(button, Qt::LeftButton); },
                      "undoable_op_clear_customization");
        // Selects the rebuilt topic and ticks, which enables the button again. A disabled button
        // would ignore the click that follows.
        select(a);
        QTest::mouseClick(button, Qt::LeftButton);
        // Keeps the bits that were set before and are gone now: 1011 before and 1001 after leave
        // 0010. One remaining bit means that the button cleared its own property and no other.
        const quint64 cleared = before & ~a->style()->customizedProps();
        EXPECT_EQ(qPopulationCount(cleared), 1u) << cleared;
        tick();
        EXPECT_FALSE(button->isEnabled());
    }
}

TEST_F(StyleInspectorTest, FontSectionShowsValuesByItsRules)
{
    FontStyleViewController *font = page->fontStyleController();
    struct Case
    {
        double size;
        qint64 shown;
    };
    // A size between the entries is rounded, 12.5 to 13, and one outside the list stops at its
    // end: 6 shows as 8 and 40 as 30. The popup must have an entry with the shown value, not just
    // the controller.
    for (const Case &c : {Case {12.5, 13}, Case {6, 8}, Case {40, 30}, Case {17, 17}}) {
        select(label);
        map().changeFontSize(c.size);
        tick();
        EXPECT_EQ(font->fontSize(), c.shown) << c.size;
        EXPECT_EQ(font->fontSizePopup()->currentData().toInt(), int(c.shown)) << c.size;
    }
    // Whole points from 8 to 30 make 23 entries. The titles begin with a left-to-right mark, which
    // is invisible but counts in the comparison.
    EXPECT_EQ(font->fontSizePopup()->count(), 23);
    EXPECT_EQ(font->fontSizePopup()->itemText(0), QString(QChar(0x200E)) + QStringLiteral("8 pt"));

    // Underline on a bold topic sends the whole bit set.
    select(a);
    // Bold is set first as bit 1. The underline segment adds 8, so the topic must end with 9;
    // sending the clicked bit alone would leave 8 and lose the bold.
    map().changeFontStyle(1);
    tick();
    clickSegment(font->fontStyleSegments(), 2);
    EXPECT_EQ(a->getFontStyle(), 9u);
    tick();
    EXPECT_EQ(font->fontStyle(), 9u);

    // The centre segment is the third and sends code 1.
    const QList<std::pair<int, qint32>> alignments = {{0, 0}, {1, 2}, {2, 1}, {3, 3}};
    for (const auto &[segment, code] : alignments) {
        // Segment and code differ for two of the four: segment 1 stores code 2 and segment 2
        // stores code 1. After the tick the stored code has to light the clicked segment again,
        // which checks the mapping in both directions.
        clickSegment(font->alignmentSegments(), segment);
        EXPECT_EQ(a->style()->alignment(), code) << segment;
        tick();
        EXPECT_EQ(font->textAlignment(), code);
        EXPECT_EQ(font->alignmentSegments()->selectedSegment(), segment);
    }
}

TEST_F(StyleInspectorTest, ShapeSectionKeepsTheLastOtherShapeOnTheThirdSegment)
{
    ShapeStyleViewController *shape = page->shapeStyleController();
    select(a);
    map().changeBorderStyle(7); // cloud
    tick();
    EXPECT_EQ(shape->borderStyleSegments()->selectedSegment(), 2);
    // The first two segments have fixed shapes, 1 and 11. Shape 7 is neither of them, so it takes
    // over the third segment.
    EXPECT_EQ(shape->borderSegmentCodes(), QList<qint64>({1, 11, 7}));
    map().changeBorderStyle(1); // half round
    tick();
    EXPECT_EQ(shape->borderStyleSegments()->selectedSegment(), 0);
    // Going back to shape 1 selects the first segment but leaves 7 on the third, so the other
    // shape can be reached again with one click.
    EXPECT_EQ(shape->borderSegmentCodes().at(2), 7);

    struct WidthCase
    {
        double width;
        double entry;
    };
    // A width that is not in the list shows as the next larger entry, 3.5 as 4. One above the
    // largest entry shows as that entry, 9 as 7, and an exact match such as 0.5 stays as it is.
    for (const WidthCase &c : {WidthCase {3.5, 4}, WidthCase {9, 7}, WidthCase {0.5, 0.5}}) {
        map().changeStrokeWidth(c.width);
        tick();
        EXPECT_EQ(shape->borderWidthPopup()->currentData().toDouble(), c.entry) << c.width;
    }
    EXPECT_EQ(shape->borderWidthPopup()->count(), 11);
    EXPECT_EQ(shape->borderWidthPopup()->itemText(3),
              QString(QChar(0x200E)) + QStringLiteral("1.5"));
    EXPECT_TRUE(shape->defaultBorderWidthButton()->isVisibleTo(shape));

    select(group);
    // Groups use longer width and shape lists of their own, so selecting one has to refill the
    // popup and the segment codes. The 7 kept for the topic must not stay on the third segment.
    EXPECT_EQ(shape->borderWidthPopup()->count(), 15);
    EXPECT_EQ(shape->borderSegmentCodes(), QList<qint64>({0, 1, 6}));
    // The segment is compared with the position of the group's shape among the codes, so the test
    // does not depend on which shape a new group starts with.
    EXPECT_EQ(shape->borderStyleSegments()->selectedSegment(),
              shape->borderSegmentCodes().indexOf(group->style()->borderStyle()));
    EXPECT_FALSE(shape->defaultBorderWidthButton()->isVisibleTo(shape));
    EXPECT_FALSE(shape->defaultBorderStyleButton()->isVisibleTo(shape));

    // The drop-down lists every group shape, the shown one checked; choosing one applies it.
    RecordingMenuPresenter menus;
    // The presenter above keeps the menu the click asks for. The menu can then be inspected, and
    // one of its actions triggered later as the command under test.
    QTest::mouseClick(shape->borderStyleDropDownButton(), Qt::LeftButton);
    ASSERT_EQ(menus.menus.size(), 1);
    QMenu *menu = menus.menus.first();
    EXPECT_EQ(menu->actions().size(), 8);
    expectOneStep([menu] { menu->actions().at(5)->trigger(); }, "undoable_op_change_style");
}

TEST_F(StyleInspectorTest, ColorSectionAppliesWellsAndDerivesTheStroke)
{
    ColorStyleViewController *color = page->colorStyleController();
    QColorDialog *panel = ColorWell::sharedColorPanel();
    // Set explicitly, because the stroke expectations below hold only while deriving is on.
    color->setAutoDeriveStrokeColor(true);

    // Rows by type.
    select(label);
    // Labels have no stroke well and no palette button, groups have no text well, and topics show
    // the palette button. Visibility is asked relative to the section, so it covers the rows only.
    EXPECT_FALSE(color->strokeColorWell()->isVisibleTo(color));
    EXPECT_FALSE(color->paletteColorBtn()->isVisibleTo(color));
    EXPECT_TRUE(color->textColorWell()->isVisibleTo(color));
    select(group);
    EXPECT_TRUE(color->strokeColorWell()->isVisibleTo(color));
    EXPECT_FALSE(color->textColorWell()->isVisibleTo(color));
    select(a);
    EXPECT_TRUE(color->paletteColorBtn()->isVisibleTo(color));

    // Picking white in the dialog for the fill derives a stroke of half its lightness.
    expectOneStep(
        [&] {
            // The click makes the well active, and from then on a change of the panel's current
            // colour is applied to the element. With deriving on, the pick changes the fill and
            // the stroke, yet both must count as one undo step.
            QTest::mouseClick(color->fillColorWell(), Qt::LeftButton);
            EXPECT_TRUE(color->fillColorWell()->isActive());
            EXPECT_TRUE(page->isColorWellActive());
            panel->setCurrentColor(QColor(10, 120, 200));
            color->deactivateColorWells();
        },
        "undoable_op_change_style");
    // The pick above was undone, so the rebuilt topic is selected and coloured again, this time to
    // keep the result.
    select(a);
    QTest::mouseClick(color->fillColorWell(), Qt::LeftButton);
    panel->setCurrentColor(Qt::white);
    EXPECT_EQ(a->fillColor().rgb(), QColor(Qt::white).rgb());
    // Only red, green and blue are compared. The expected stroke comes from the colour scheme's
    // own function, so the rule for the darker shade stays in one place.
    EXPECT_EQ(a->strokeColor().rgb(),
              KDColorScheme::getReducedLuminanceStrokeColor(Qt::white).rgb());

    // While the well is active, window updates leave it alone.
    panel->setCurrentColor(QColor(0, 200, 0));
    tick();
    EXPECT_EQ(color->fillColorWell()->color(), QColor(0, 200, 0));
    color->deactivateColorWells();

    // A half-transparent fill becomes the clear colour and derives no stroke.
    QTest::mouseClick(color->fillColorWell(), Qt::LeftButton);
    // Opaque red comes first, so strokeBefore holds the stroke derived from it. The next pick
    // differs only in its alpha, 128, and must leave that stroke as it is.
    panel->setCurrentColor(QColor(200, 0, 0));
    const QColor strokeBefore = a->strokeColor();
    panel->setCurrentColor(QColor(200, 0, 0, 128));
    EXPECT_TRUE(isNormalizedClearColor(a->style()->fillColor()));
    EXPECT_EQ(a->strokeColor(), strokeBefore);
    color->deactivateColorWells();

    // A label has no stroke to derive.
    select(label);
    QTest::mouseClick(color->fillColorWell(), Qt::LeftButton);
    panel->setCurrentColor(QColor(250, 250, 0));
    EXPECT_EQ(label->resolvedFillColor().rgb(), QColor(250, 250, 0).rgb());
    color->deactivateColorWells();

    // Stroke and text wells, the transparent button and the default buttons are one step each.
    select(a);
    expectOneStep(
        [&] {
            // From here on the wells are checked one at a time, each on a freshly selected topic,
            // so each colour is known to be a step of its own.
            QTest::mouseClick(color->strokeColorWell(), Qt::LeftButton);
            panel->setCurrentColor(QColor(90, 0, 90));
        },
        "undoable_op_change_style");
    // This time the well is still active after the undo. It is closed before the next selection,
    // because an active well is skipped by window updates and would go on showing the old colour.
    color->deactivateColorWells();
    select(a);
    expectOneStep(
        [&] {
            QTest::mouseClick(color->textColorWell(), Qt::LeftButton);
            panel->setCurrentColor(QColor(0, 90, 90));
        },
        "undoable_op_change_style");
    color->deactivateColorWells();
    select(a);
    // Gives the topic a colour first, so that making it transparent changes the map;
    // expectOneStep() fails on a command that alters nothing.
    map().changeElementColor(QColor(Qt::yellow), 2);
    tick();
    expectOneStep([&] { QTest::mouseClick(color->makeTransparentBtn(), Qt::LeftButton); },
                  "undoable_op_change_style");
    select(a);
    // Repeated after the undo, since the style and the saved text are checked with the fill really
    // gone.
    QTest::mouseClick(color->makeTransparentBtn(), Qt::LeftButton);
    EXPECT_TRUE(isNormalizedClearColor(a->style()->fillColor()));
    // Saved as no colour, not as black.
    EXPECT_NE(savedMap(map()).find("<fillcolor none=\"true\""), std::string::npos);
    select(a);
    map().changeElementColor(QColor(1, 2, 3), 1);
    tick();
    // An element colour was just changed from code; the default button has to be enabled by the
    // tick, or the click below would do nothing.
    ASSERT_TRUE(color->defaultTextColorBtn()->isEnabled());
    expectOneStep([&] { QTest::mouseClick(color->defaultTextColorBtn(), Qt::LeftButton); },
                  "undoable_op_clear_customization");
}

// A topic without fill: a colour picked from the dialog's basic colours, as a user clicks one,
// fills it opaquely.
TEST_F(StyleInspectorTest, AColourPickedForATopicWithoutFillIsOpaque)
{
    ColorStyleViewController *color = page->colorStyleController();
    select(a);
    QTest::mouseClick(color->makeTransparentBtn(), Qt::LeftButton);
    select(a);
    // The test means something only if the well opens on a clear colour, so this is made certain
    // first.
    ASSERT_TRUE(isNormalizedClearColor(a->style()->fillColor()));
    QTest::mouseClick(color->fillColorWell(), Qt::LeftButton);
    QColorDialog *panel = ColorWell::sharedColorPanel();
    // The click goes to a widget inside the dialog, which needs to be laid out and on screen for
    // the position to hit a colour.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // The basic colours are the dialog's first grid of wells.
    QWidget *basicColors = nullptr;
    // The grid is a private Qt class and cannot be named in code, so it is found by its class
    // name. The search stops at the first match because the dialog also has a grid of custom
    // colours.
    for (QWidget *child : panel->findChildren<QWidget *>()) {
        if (QByteArray(child->metaObject()->className()).contains("WellArray")) {
            basicColors = child;
            break;
        }
    }
    ASSERT_NE(basicColors, nullptr);
    // A point close to the grid's top left corner, within the first colour. The test reads back
    // whatever was picked, so the palette's actual colours do not matter.
    QTest::mouseClick(basicColors, Qt::LeftButton, {}, QPoint(8, 8));
    const QColor picked = panel->currentColor();
    // The dialog was opened on a clear colour. If that alpha were carried over to the pick, the
    // topic would stay without a fill.
    EXPECT_EQ(picked.alpha(), 255);
    EXPECT_FALSE(isNormalizedClearColor(a->style()->fillColor()));
    // Here the alpha is part of the comparison, unlike the rgb() checks elsewhere.
    EXPECT_EQ(a->fillColor().rgba(), picked.rgba());
    color->deactivateColorWells();
}

TEST_F(StyleInspectorTest, TheDeriveSwitchIsKeptAndExplainsItselfFourTimes)
{
    ColorStyleViewController *color = page->colorStyleController();
    select(a);
    const bool start = color->autoDeriveStrokeColor();
    // Five clicks are an odd number, so the switch ends opposite to where it started, whichever
    // way that was. They are also one more than the four explanations allowed, so the counter has
    // to stop short of the clicks.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(color->deriveStrokeColorBtn(), Qt::LeftButton);
    EXPECT_EQ(color->autoDeriveStrokeColor(), !start);
    EXPECT_EQ(color->deriveStrokeColorBtn()->isChecked(), !start);
    EXPECT_EQ(color->deriveStrokeColorMessages(), 4);
    // The count and the switch are also read from the user defaults, which shows that both are
    // stored and not only held by the controller.
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(
                  ColorStyleViewController::AutoDeriveStrokeColorMessagesKey),
              4);
    EXPECT_EQ(UserDefaults::standardUserDefaults().boolForKey(
                  ColorStyleViewController::AutoDeriveStrokeColorEnabledKey),
              !start);
}

TEST_F(StyleInspectorTest, ToolStripCopiesPastesAndClearsStyles)
{
    SegmentedControl *strip = page->toolbarItem()->control();
    // The numbers used below are copy at 2, paste at 3 and clear at 4.
    ASSERT_EQ(strip->segmentCount(), 5);
    select(a);
    // Gives the first topic values that can be recognised on the second one after pasting.
    map().changeBorderStyle(3);
    map().changeFontSize(22.0);
    tick();
    EXPECT_TRUE(strip->isEnabledForSegment(2));
    EXPECT_FALSE(strip->isEnabledForSegment(3)) << "nothing copied yet";
    clickSegment(strip, 2);
    ASSERT_NE(MindMap::styleClipboard(), nullptr);

    select(b);
    EXPECT_TRUE(strip->isEnabledForSegment(3));
    expectOneStep([&] { clickSegment(strip, 3); }, "undoable_op_change_style");
    select(b);
    // The paste inside expectOneStep() was undone, so it is repeated for the checks of the pasted
    // values. The clipboard is not part of the map and still holds the style.
    clickSegment(strip, 3);
    EXPECT_EQ(b->style()->borderStyle(), 3u);
    // Rounded because the size is a floating-point value; the whole point size is what matters.
    EXPECT_EQ(qRound(b->getFontSize()), 22);

    // Clearing takes the customisation away again as one step.
    tick();
    expectOneStep([&] { clickSegment(strip, 4); }, "undoable_op_clear_customization");
    // A topic with customised properties was selected just before, so the segment has to go off
    // because of the element's kind.
    select(group);
    EXPECT_FALSE(strip->isEnabledForSegment(4)) << "clearing is not for groups";

    // A relation style does not paste onto a topic.
    select(link);
    // Replaces the topic's style on the clipboard with the link's. The paste is then tried on a
    // topic, where it must do nothing.
    clickSegment(strip, 2);
    select(a);
    const std::string before = savedMap(map());
    clickSegment(strip, 3);
    // Nothing is undone between the two snapshots, so the texts are compared whole, with
    // identities and selection included.
    EXPECT_EQ(savedMap(map()), before);
}

// The tool strip's segments, each with the tool tip it always showed and the command it sends.
TEST_F(StyleInspectorTest, ToolStripShowsTheToolTipsItAlwaysHad)
{
    const std::pair<const char *, QLatin1String> expected[] = {
        {"Apply Style Preset", Action::applyPreset},
        {"Add Selection's Style as Preset", Action::addPresetFromSelection},
        {"Copy Style", Action::copyStyle},
        {"Paste Style", Action::pasteStyle},
        {"Clear Customization", Action::clearStyleCustomization},
    };
    SegmentedControl *strip = page->toolbarItem()->control();
    const SegmentedControlItem::Segments &segments = page->toolbarItem()->segments();
    // Fatal, because the loop below indexes the table by segment and a longer strip would read
    // past its end.
    ASSERT_EQ(segments.size(), std::size(expected));
    for (int i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(strip->toolTip(i).toStdString(), expected[i].first);
        EXPECT_EQ(segments.at(i)->action(), expected[i].second);
    }
}

// Each segment's tool tip is the title of its command's row.
TEST_F(StyleInspectorTest, ToolStripShowsTheTitlesOfTheRows)
{
    SegmentedControl *strip = page->toolbarItem()->control();
    const SegmentedControlItem::Segments &segments = page->toolbarItem()->segments();
    for (int i = 0; i < segments.size(); ++i) {
        const QString selector = segments.at(i)->action();
        SCOPED_TRACE(qPrintable(selector));
        // Checked on its own, since an empty tool tip would equal an empty title and the
        // comparison below would pass.
        EXPECT_FALSE(CommandTitles::label(selector).isEmpty());
        EXPECT_EQ(strip->toolTip(i).toStdString(), CommandTitles::label(selector).toStdString());
    }
}

// The strip's drawn pictures take the appearance of the moment: a page made in one appearance
// shows the pictures of the other once it changes, and disabled ones stand apart. The eraser is a
// picture of its own colours.
TEST_F(StyleInspectorTest, ToolStripPicturesFollowTheAppearance)
{
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette saved = QGuiApplication::palette();
    SegmentedControl *strip = page->toolbarItem()->control();
    // The last segment is the eraser, whose own colours do not follow the palette. With five
    // segments, 0 to 3 are checked.
    const qsizetype drawn = page->toolbarItem()->segments().size() - 1;
    ASSERT_GT(drawn, 0);
    for (const bool dark : {true, false}) {
        QGuiApplication::setPalette(dark ? AppAppearance::darkPalette()
                                         : AppAppearance::lightPalette());
        for (int i = 0; i < drawn; ++i) {
            // Fetched again for each palette, because the picture is expected to change with the
            // appearance while the page stays the same.
            const QIcon icon = strip->segmentButton(i)->icon();
            const int enabled = pictureInk(icon, QIcon::Normal).lightness();
            const int disabled = pictureInk(icon, QIcon::Disabled).lightness();
            // Dark mode needs light ink and light mode dark ink: an enabled lightness of 220 is
            // right in the first and wrong in the second.
            EXPECT_EQ(enabled > 128, dark) << "segment " << i << " dark " << dark;
            // Disabled ink has to differ clearly in either direction. Against 220, a disabled
            // lightness of 120 passes with 100, while 170 fails with 50.
            EXPECT_GT(std::abs(enabled - disabled), 60) << "segment " << i << " dark " << dark;
        }
    }
    QGuiApplication::setPalette(saved);
}

TEST_F(StyleInspectorTest, ReadOnlyDisablesEveryControl)
{
    select(a);
    window->performAction(Action::toggleReadOnly, nullptr);
    // Switching to read-only reaches the controls through the window update, so they are read only
    // after a tick.
    tick();
    FontStyleViewController *font = page->fontStyleController();
    ShapeStyleViewController *shape = page->shapeStyleController();
    ColorStyleViewController *color = page->colorStyleController();
    const QList<QWidget *> controls
        = {font->fontStyleSegments(),    font->fontSizePopup(),     font->alignmentSegments(),
           shape->borderStyleSegments(), shape->borderWidthPopup(), shape->strokeStyleSegments(),
           color->fillColorWell(),       color->strokeColorWell(),  color->textColorWell(),
           color->makeTransparentBtn(),  color->paletteColorBtn()};
    for (QWidget *control : controls)
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    window->performAction(Action::toggleReadOnly, nullptr);
}

TEST_F(StyleInspectorTest, UnchangedTicksTouchNoControl)
{
    select(a);
    // One more tick after the selection, so that work left over from showing the topic is done
    // before the counters are read.
    tick();
    // The counters are static and have been running since earlier tests, so they are compared with
    // their present values and not with zero.
    const quint64 controls = StyleInspectorSubViewController::controlUpdates();
    const quint64 segments = SegmentedControl::segmentChanges();
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_EQ(StyleInspectorSubViewController::controlUpdates(), controls);
    EXPECT_EQ(SegmentedControl::segmentChanges(), segments);
}

QImage iconImage(const QIcon &icon)
{
    // Takes the icon's first available size, or 16 by 16 when the icon reports none. The fixed
    // pixel format lets two images be compared by their pixels.
    const QSize size = icon.availableSizes().value(0, QSize(16, 16));
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage plainImage(const QImage &image)
{
    // Goes through a pixmap as a picture in an icon does, so both sides of a comparison have had
    // the same conversions.
    return QPixmap::fromImage(image).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(StyleSectionRulesTest, StepsStartAboveThePresentSizeAndWidthsPickTheFirstLargerEntry)
{
    const QList<std::tuple<double, qint64>> steps
        = {{57, 60}, {60, 70}, {0, 10}, {56.6, 60}, {64.5, 70}, {1199, 1200}};
    // The result is the next multiple of the step strictly above the size: 57 gives 60, but 60
    // gives 70 because staying in place would be no step.
    for (const auto &[size, next] : steps)
        EXPECT_EQ(nextStepAbove(size, 10), next) << size;
    const QList<double> widths = {0, 0.5, 1, 1.5, 2, 2.5, 3, 4, 5, 6, 7};
    const QList<std::tuple<double, int>> picks = {{3.5, 7}, {9, 10}, {0, 0}, {0.2, 1}, {7, 10}};
    // Picks the index of the first entry not below the width: 3.5 gives index 7, whose entry is 4.
    // A width above all entries gives the last index, so 9 gives 10.
    for (const auto &[width, index] : picks)
        EXPECT_EQ(firstEntryAtLeast(widths, width), index) << width;
    // An empty list has no entry to fall back on and answers -1.
    EXPECT_EQ(firstEntryAtLeast({}, 1), -1);
    EXPECT_EQ(styleWidthTitle(2), QString(QChar(0x200E)) + QStringLiteral("2"));
    EXPECT_EQ(styleWidthTitle(2.5), QString(QChar(0x200E)) + QStringLiteral("2.5"));

    qint64 loading = 0;
    {
        // The guard counts instead of setting a flag. The inner one takes the count from 1 to 2
        // and back to 1, so the end of a nested load does not end the outer one.
        LoadingGuard outer(loading);
        {
            LoadingGuard inner(loading);
            EXPECT_EQ(loading, 2);
        }
        EXPECT_EQ(loading, 1);
    }
    EXPECT_EQ(loading, 0);
}

TEST_F(StyleInspectorTest, SizeSectionStepsFromThePresentSizeAndTypesOneStepEach)
{
    SizeStyleViewController *size = page->sizeStyleController();
    select(a);
    // The first step follows a different rule once the property is customised, so the starting
    // state is made certain.
    ASSERT_FALSE(a->style()->isPropCustomized(512));
    // Worked out before the key press, as the step itself can change the topic's size. A topic 57
    // wide is expected to go to 60, and not to whatever the field shows plus 10.
    const qint64 expected = nextStepAbove(a->requiredSize().width(), 10);
    expectOneStep([&] { QTest::keyClick(size->minWidthEdit(), Qt::Key_Up); },
                  "drag_to_resize_hint");
    select(a);
    QTest::keyClick(size->minWidthEdit(), Qt::Key_Up);
    EXPECT_EQ(qint64(a->style()->minWidth()), expected);
    tick();
    ASSERT_TRUE(size->defaultMinWidthButton()->isEnabled());
    // Customised now: the next step goes from the field's own value.
    QTest::keyClick(size->minWidthEdit(), Qt::Key_Up);
    // If the first step went to 60, this one goes to 70.
    EXPECT_EQ(qint64(a->style()->minWidth()), expected + 10);
    expectOneStep([&] { QTest::mouseClick(size->defaultMinWidthButton(), Qt::LeftButton); },
                  "undoable_op_clear_customization");

    // Typing a height and leaving the field.
    select(a);
    expectOneStep(
        [&] {
            MinSizeField *field = size->minHeightEdit();
            // Both digits belong to one entry: if the field sent each value while it was being
            // typed, 8 and 80 would be two steps. Return completes the entry.
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("80"));
            QTest::keyClick(field, Qt::Key_Return);
        },
        "drag_to_resize_hint");
    EXPECT_EQ(size->minHeightEdit()->maximum(), 1200);
    EXPECT_EQ(size->minHeightEdit()->minimum(), 0);

    // With two topics selected the step uses the field's own value.
    select(a);
    // Adds b to the selection and keeps a, so the field now stands for two topics whose widths may
    // differ.
    map().toggleSelection(b, false);
    tick();
    const int before = size->minWidthEdit()->value();
    QTest::keyClick(size->minWidthEdit(), Qt::Key_Up);
    // Here 10 is added without moving to a multiple of 10: a field showing 57 leads to 67, not 60.
    // Both topics get the same minimum width, worked out from the field and not from each topic's
    // own size.
    EXPECT_EQ(qint64(a->style()->minWidth()), before + 10);
    EXPECT_EQ(qint64(b->style()->minWidth()), before + 10);

    // Loading a topic's values sends nothing.
    const qsizetype steps = map().undoManager()->undoCount();
    // Each selection writes the topic's values into the fields from code. A field that took this
    // for typing would add an undo step.
    select(b);
    select(a);
    EXPECT_EQ(map().undoManager()->undoCount(), steps);
}

TEST_F(StyleInspectorTest, GroupLabelAndImageSectionsShowAndApplyTheirValues)
{
    GroupStyleViewController *groupSection = page->groupStyleController();
    select(group);
    // Margins from -4 to 20 in steps of one make 25 entries.
    EXPECT_EQ(groupSection->marginPopup()->count(), 25);
    EXPECT_EQ(groupSection->marginPopup()->itemText(0),
              QString(QChar(0x200E)) + QStringLiteral("-4"));
    // Margins outside the list show as its nearest end, 25 as 20 and -10 as -4, and one within it
    // shows as itself.
    const QList<std::tuple<qint64, int>> margins = {{25, 20}, {-10, -4}, {3, 3}};
    for (const auto &[margin, shown] : margins) {
        groupSection->setMargin(margin);
        EXPECT_EQ(groupSection->marginPopup()->currentData().toInt(), shown) << margin;
    }
    tick();
    // The tick must bring the popup back to the group's own padding, whatever was shown last.
    EXPECT_EQ(groupSection->marginPopup()->currentData().toLongLong(), group->style()->padding());
    expectOneStep([&] { chooseItem(groupSection->marginPopup(), 14); }, "undoable_op_change_style");

    LabelStyleViewController *labelSection = page->labelStyleController();
    select(label);
    EXPECT_EQ(labelSection->callOutSegments()->selectedSegment(), int(label->style()->callOut()));
    expectOneStep([&] { clickSegment(labelSection->callOutSegments(), 2); },
                  "undoable_op_change_style");
    select(label);
    // The step to segment 2 was undone, so this click is the one that stays. It customises the
    // property and so gives the default button something to clear.
    clickSegment(labelSection->callOutSegments(), 1);
    EXPECT_EQ(label->style()->callOut(), 1u);
    tick();
    ASSERT_TRUE(labelSection->defaultCallOutButton()->isEnabled());
    expectOneStep([&] { QTest::mouseClick(labelSection->defaultCallOutButton(), Qt::LeftButton); },
                  "undoable_op_clear_customization");

    // A topic without a picture shows its clipping but cannot change it.
    ImageStyleViewController *image = page->imageStyleViewController();
    select(a);
    EXPECT_FALSE(a->hasEmbeddedImage());
    EXPECT_EQ(image->clipping(), a->imageClipping());
    EXPECT_FALSE(image->clippingSegments()->isEnabled());
    EXPECT_EQ(image->clippingSegments()->segmentCount(), 6);
}

TEST_F(StyleInspectorTest, RelationSectionTakesOtherValuesOnItsThirdSegments)
{
    RelationStyleViewController *section = page->relationStyleController();
    select(relation);
    // Source arrows are the mirrored pictures, target arrows the plain ones.
    EXPECT_EQ(iconImage(section->sourceArrowSegments()->image(2)),
              plainImage(arrowStyleImage(2, true)));
    EXPECT_EQ(iconImage(section->targetArrowSegments()->image(2)),
              plainImage(arrowStyleImage(2, false)));
    // Without this the two checks above would also pass if the mirrored and the plain picture were
    // the same.
    EXPECT_NE(iconImage(section->sourceArrowSegments()->image(2)),
              iconImage(section->targetArrowSegments()->image(2)));

    map().changeLineStyle(2); // double
    tick();
    // Styles 0 and 3 keep their segments. Style 2 is neither, so it takes the third one, together
    // with its picture.
    EXPECT_EQ(section->lineStyleCodes(), QList<qint32>({0, 3, 2}));
    EXPECT_EQ(section->lineStyleSegments()->selectedSegment(), 2);
    EXPECT_EQ(iconImage(section->lineStyleSegments()->image(2)),
              plainImage(relationLineStyleImage(2)));

    select(link);
    // Set outside expectOneStep(), so it stays while the cases below are run and undone. The last
    // case needs this customised arrow to clear, and the source menu is expected to check it.
    map().changeSourceArrowStyle(6); // filled circle
    tick();
    EXPECT_EQ(section->sourceArrowCodes(), QList<qint32>({1, 0, 6}));
    EXPECT_EQ(section->sourceArrowSegments()->selectedSegment(), 2);

    struct Case
    {
        const char *name;
        std::function<void()> act;
        const char *undoName;
    };
    // Declared before the cases, whose actions read the recorded menus, and kept for the source
    // menu after them.
    RecordingMenuPresenter menus;
    const QList<Case> cases = {
        {"path", [&] { clickOtherSegment(section->pathStyleSegments()); },
         "undoable_op_change_style"},
        {"line", [&] { clickOtherSegment(section->lineStyleSegments()); },
         "undoable_op_change_style"},
        {"width", [&] { chooseItem(section->lineWidthPopup(), 6); }, "undoable_op_change_style"},
        {"source", [&] { clickOtherSegment(section->sourceArrowSegments()); },
         "undoable_op_change_style"},
        {"target", [&] { clickOtherSegment(section->targetArrowSegments()); },
         "undoable_op_change_style"},
        {"target menu",
         [&] {
             QTest::mouseClick(section->targetArrowDropDown(), Qt::LeftButton);
             ASSERT_FALSE(menus.menus.isEmpty());
             // Menus pile up in the presenter as cases run, so the latest one belongs to the click
             // just made.
             menus.menus.last()->actions().at(7)->trigger();
         },
         "undoable_op_change_style"},
        {"line menu",
         [&] {
             QTest::mouseClick(section->lineStyleDropDown(), Qt::LeftButton);
             ASSERT_FALSE(menus.menus.isEmpty());
             EXPECT_EQ(menus.menus.last()->actions().size(), 10);
             menus.menus.last()->actions().at(9)->trigger();
         },
         "undoable_op_change_style"},
        {"colour",
         [&] {
             QTest::mouseClick(section->colorWell(), Qt::LeftButton);
             ColorWell::sharedColorPanel()->setCurrentColor(QColor(200, 30, 30));
             // Closed within the command, so the well is no longer active when the next case
             // selects the link.
             section->deactivateColorWells();
         },
         "undoable_op_change_style"},
        {"clear source",
         [&] { QTest::mouseClick(section->defaultSourceArrowButton(), Qt::LeftButton); },
         "undoable_op_clear_customization"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The undo of the previous case rebuilt the link, so the current one is selected afresh
        // each time.
        select(link);
        expectOneStep(c.act, c.undoName);
    }

    // The source menu shows mirrored pictures and checks the arrow shown.
    select(link);
    QTest::mouseClick(section->sourceArrowDropDown(), Qt::LeftButton);
    QMenu *menu = menus.menus.last();
    ASSERT_EQ(menu->actions().size(), 9);
    // The clearing of the source arrow was undone with the other cases, so the arrow is still 6,
    // which the menu lists in row 6.
    EXPECT_TRUE(menu->actions().at(6)->isChecked());
    EXPECT_EQ(iconImage(menu->actions().at(2)->icon()), plainImage(arrowStyleImage(2, true)));

    window->performAction(Action::toggleReadOnly, nullptr);
    tick();
    EXPECT_FALSE(section->pathStyleSegments()->isEnabled());
    EXPECT_FALSE(section->colorWell()->isEnabled());
    EXPECT_FALSE(section->lineWidthPopup()->isEnabled());
    window->performAction(Action::toggleReadOnly, nullptr);
}

} // namespace

TEST_F(StyleInspectorTest, MapSectionAppliesEachSettingAsOneStep)
{
    // These steps start with nothing selected, and undo then selects the main topic. Without this
    // flag the saved selection would make each comparison fail.
    ignoreSelection = true;
    select(nullptr);
    MapStyleViewController *section = page->mapStyleController();
    ASSERT_TRUE(section->isVisibleTo(page));
    QColorDialog *panel = ColorWell::sharedColorPanel();
    // Selecting nothing has already filled the section, so the tick that follows has no new value
    // to show.
    const quint64 updates = StyleInspectorSubViewController::controlUpdates();
    tick();
    EXPECT_EQ(StyleInspectorSubViewController::controlUpdates(), updates) << "unchanged tick";

    expectOneStep([&] { chooseItem(section->autonumberingPopup(), 2); },
                  "undoable_op_change_style");
    expectOneStep([&] { chooseItem(section->autoRollUpPopup(), 1); }, "undoable_op_change_style");
    expectOneStep([&] { chooseItem(section->connectionStylePopup(), 2); },
                  "undoable_op_change_style");
    // The undo above has selected the main topic, so the selection is cleared to return to the
    // map's section before its values are read.
    select(nullptr);

    // Choosing the value already shown is no step.
    const qsizetype steps = map().undoManager()->undoCount();
    const int shown = section->autonumberingPopup()->currentIndex();
    section->autonumberingPopup()->setCurrentIndex(shown);
    // Setting the index it already has makes the combo box emit nothing, so the handler is called
    // directly to show that it compares with the map's value itself.
    section->autoNumberingSelected();
    EXPECT_EQ(map().undoManager()->undoCount(), steps);

    // A checkbox colour with transparency means tinted; the tint button and default button too.
    QTest::mouseClick(section->checkboxColorWell(), Qt::LeftButton);
    panel->setCurrentColor(QColor(0, 0, 200));
    EXPECT_EQ(map().style()->checkboxColor().rgb(), QColor(0, 0, 200).rgb());
    // The same blue with an alpha of 128 is not stored as a colour: the map is marked as tinted
    // and its checkbox colour becomes the clear one.
    panel->setCurrentColor(QColor(0, 0, 200, 128));
    EXPECT_TRUE(map().style()->tintedCheckboxColor());
    EXPECT_TRUE(isNormalizedClearColor(map().style()->checkboxColor()));
    section->deactivateColorWells();
    tick();
    EXPECT_TRUE(isNormalizedClearColor(section->checkboxColorWell()->color()));
    ASSERT_TRUE(section->defaultCheckboxColorButton()->isEnabled());
    expectOneStep([&] { QTest::mouseClick(section->defaultCheckboxColorButton(), Qt::LeftButton); },
                  "undoable_op_change_style");
    select(nullptr);
    // A plain red first, so that the tint button has something to change.
    map().changeNoteIndicatorColor(QColor(Qt::red));
    tick();
    expectOneStep(
        [&] { QTest::mouseClick(section->makeNoteIndicatorTintedButton(), Qt::LeftButton); },
        "undoable_op_change_style");

    // Read-only: every control is off.
    select(nullptr);
    window->performAction(Action::toggleReadOnly, nullptr);
    tick();
    // The default buttons are listed too, although some would be off already for want of anything
    // to clear.
    for (QWidget *control : std::initializer_list<QWidget *> {
             section->autonumberingPopup(), section->autoRollUpPopup(),
             section->connectionStylePopup(), section->backgroundColorWell(),
             section->backgroundPatternButton(), section->checkboxColorWell(),
             section->makeCheckboxColorTintedBtn(), section->noteIndicatorColorWell(),
             section->makeNoteIndicatorTintedButton(), section->mindMapStyleButton(),
             section->defaultConnectionStyleButton(), section->defaultBackgroundColorButton(),
             section->defaultCheckboxColorButton(), section->defaultNoteIndicatorButton()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    window->performAction(Action::toggleReadOnly, nullptr);
}

TEST_F(StyleInspectorTest, MapSectionPicksBackgroundPatternsLive)
{
    ignoreSelection = true;
    select(nullptr);
    MapStyleViewController *section = page->mapStyleController();
    const QList<std::shared_ptr<PatternInfo>> patterns = PatternManager::instance().getPatterns();
    // The script clicks rows 0, 2 and 3, so at least four patterns are needed.
    ASSERT_GE(patterns.size(), 4);
    const auto clickItem = [](PatternsWindow *picker, int row) {
        // Lets the dialog lay out its grid first; before that the item's rectangle would not give
        // a usable place to click.
        QCoreApplication::processEvents();
        QListView *grid = picker->collectionView();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 0)).center());
    };

    // Each click in the picker is applied at once, one step each; the blank pattern removes it.
    ScriptedModalDialogPresenter presenter;
    QString initialKey;
    QStringList applied;
    // Runs while the dialog is open. The map is read between the clicks and before OK, which is
    // what proves that a pattern is applied at once.
    presenter.scripts = {[&](ModalDialog *dialog) {
        auto *picker = static_cast<PatternsWindow *>(dialog);
        initialKey = picker->selectedPattern()->key();
        clickItem(picker, 2);
        applied.append(map().style()->backgroundPattern()->key());
        clickItem(picker, 3);
        applied.append(map().style()->backgroundPattern()->key());
        clickItem(picker, 0);
        // The blank pattern is stored as no pattern at all, so the pointer is tested before its
        // key is asked for.
        applied.append(map().style()->backgroundPattern() ? QStringLiteral("pattern")
                                                          : QStringLiteral("none"));
        clickItem(picker, 3);
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    }};
    const qsizetype steps = map().undoManager()->undoCount();
    QTest::mouseClick(section->backgroundPatternButton(), Qt::LeftButton);
    EXPECT_EQ(initialKey, QString::fromLatin1(BlankPatternKey));
    EXPECT_EQ(applied,
              (QStringList {patterns.at(2)->key(), patterns.at(3)->key(), QStringLiteral("none")}));
    // The clicks on rows 2, 3, 0 and 3 make four steps; OK adds none.
    EXPECT_EQ(map().undoManager()->undoCount(), steps + 4);
    EXPECT_EQ(map().undoManager()->undoActionName(), localized("undoable_op_change_style"));
    ASSERT_TRUE(map().style()->backgroundPattern());
    EXPECT_EQ(map().style()->backgroundPattern()->key(), patterns.at(3)->key());
    tick();
    EXPECT_TRUE(section->defaultBackgroundColorButton()->isEnabled());

    // The picker opens on the map's pattern.
    presenter.scripts = {[&](ModalDialog *dialog) {
        // Only looks at the selection and clicks nothing, so the undo count below must stay at
        // four.
        initialKey = static_cast<PatternsWindow *>(dialog)->selectedPattern()->key();
    }};
    QTest::mouseClick(section->backgroundPatternButton(), Qt::LeftButton);
    EXPECT_EQ(initialKey, patterns.at(3)->key());
    EXPECT_EQ(map().undoManager()->undoCount(), steps + 4);

    // A colour replaces the pattern and is all that is customised; the default button clears it.
    QTest::mouseClick(section->backgroundColorWell(), Qt::LeftButton);
    ColorWell::sharedColorPanel()->setCurrentColor(QColor(250, 240, 200));
    section->deactivateColorWells();
    EXPECT_FALSE(map().style()->backgroundPattern());
    // The mask 6 keeps the bits 2 and 4. A result of 2 means that the first is set and the other
    // is not, so the replaced pattern leaves no customisation behind.
    EXPECT_EQ(map().style()->customizedProps() & 6, 2u);
    tick();
    expectOneStep(
        [&] { QTest::mouseClick(section->defaultBackgroundColorButton(), Qt::LeftButton); },
        "undoable_op_change_style");
}
