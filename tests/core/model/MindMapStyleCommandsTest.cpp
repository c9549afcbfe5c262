/*
 * Runs the map's style commands on selected topics, labels, cross links and groups and checks
 * their effect on styles, undo and the written map. The fixture builds one small map; a test
 * selects elements, calls a command and reads the result. Exactness is judged by writing the map
 * out before the command and after undo and comparing the text. Undo reloads the map, so element
 * pointers must be refreshed and the selection made again before the next command.
 */
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"

#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/TextStyle.h"
#include "platform/foundation/Localized.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Keeps the base class's constructors and recording and changes only the focus answer, which menu
// validation depends on.
class FocusedEditor : public RecordingNodeEditor
{
public:
    using RecordingNodeEditor::RecordingNodeEditor;
    bool isFocused() const override { return true; }
};

struct StyleFixture : ::testing::Test
{
    StyleFixture()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        map.setEnabled(true);
        refresh();
    }
    // The style clipboard and the feedback center are static, so they are cleared here; otherwise
    // a style copied in one test would make paste available in the next.
    ~StyleFixture() override
    {
        MindMap::resetStyleClipboard();
        FeedbackCenter::resetFeedbackCenter();
    }

    // Builds the map on first use; after an undo reload finds its elements again.
    void refresh()
    {
        // Pointers are fetched anew on each call. The child count tells the two uses apart: a
        // theme without children is still to be built, one with children has come back from an
        // undo.
        theme = map.centralThemes().constFirst().get();
        if (theme->childCount() == 0) {
            addChild(map, theme, QStringLiteral("first"));
            addChild(map, theme, QStringLiteral("second"));
            theme->childAtIndex(0)->addLabel()->setText(QStringLiteral("label"), 1);
            map.internalAddCrossLinkFromSource(theme->childAtIndex(0), theme->childAtIndex(1));
        }
        first = theme->childAtIndex(0);
        second = theme->childAtIndex(1);
        // The cast relies on the label being the first element contained in the first topic; the
        // label is added before anything else is.
        label = static_cast<MindMapText *>(first->containedElements().constFirst().get());
        crossLink = map.crossLinks().constFirst().get();
    }

    // The first element becomes the focused one and the rest are appended, so the order matters to
    // commands that go by the focus. The list must not be empty.
    void select(const QList<MindMapElement *> &elements)
    {
        map.setSelectedElement(elements.constFirst());
        for (qsizetype i = 1; i < elements.size(); ++i)
            ModelTestAccess::appendToSelection(map, elements.at(i));
    }

    // A snapshot names the selected elements by their identities; settle them first.
    std::string written()
    {
        for (MindMapElement *selected : map.selection())
            selected->guid();
        return OvmxMindMapWriter::writeMindMap(&map).toStdString();
    }

    // One undo step that changes the map and undoes exactly.
    void expectOneExactStep(const std::function<void()> &command, const char *what)
    {
        // Pending updates and the focused element's identity are settled before the first
        // snapshot, so that a difference in the text comes from the command and not from late
        // bookkeeping.
        map.validateElementStates();
        if (MindMapElement *focused = map.selectedElement())
            focused->guid();
        const std::string before = written();
        const qsizetype steps = map.undoManager()->undoCount();
        command();
        EXPECT_EQ(map.undoManager()->undoCount(), steps + 1) << what;
        // Guards against a command that records a step but changes nothing; undo would then look
        // exact for the wrong reason.
        EXPECT_NE(written(), before) << what;
        map.undoManager()->undo();
        EXPECT_EQ(written(), before) << what;
        // The undo has replaced the elements, so pointers a caller copied earlier are stale. Only
        // the fixture's fields are valid from here on.
        refresh();
    }

    // Answers whether the menu item with this action would be enabled for the current selection.
    // The editor exists only during the call and is detached before it goes out of scope.
    bool validate(const char *action)
    {
        UserInterfaceItem item;
        item.action = QString::fromLatin1(action);
        bool handled = false;
        // Menus are validated only while the editor has the focus.
        CallLog log;
        FocusedEditor editor(&log);
        map.setNodeEditor(&editor);
        const bool enabled = map.validateUserInterfaceItem(item, &handled);
        map.setNodeEditor(nullptr);
        return enabled;
    }

    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *first = nullptr;
    MindMapNode *second = nullptr;
    MindMapText *label = nullptr;
    CrossLink *crossLink = nullptr;
};

} // namespace

TEST_F(StyleFixture, SelectionCommandsAreOneExactUndoStepEach)
{
    struct Case
    {
        const char *name;
        // A function instead of a pointer: each case ends in an undo that reloads the map, so the
        // target has to be looked up when its turn comes.
        std::function<MindMapElement *(StyleFixture &)> target;
        std::function<void(MindMap &)> command;
    };
    auto topic = [](StyleFixture &f) -> MindMapElement * {
        return f.first;
    };
    auto text = [](StyleFixture &f) -> MindMapElement * {
        return f.label;
    };
    auto link = [](StyleFixture &f) -> MindMapElement * {
        return f.crossLink;
    };
    const QList<Case> cases = {
        {"font size", topic,
         [](MindMap &m) {
             m.changeFontSize(QVariant(30));
         }},
        {"font size of a label", text,
         [](MindMap &m) {
             // The topic case passes the integer 30 and this one the double 30.0, so both kinds of
             // number are covered.
             m.changeFontSize(QVariant(30.0));
         }},
        {"font style", topic,
         [](MindMap &m) {
             m.changeFontStyle(QVariant(3));
         }},
        {"alignment", text,
         [](MindMap &m) {
             m.changeTextAlignment(QVariant(3));
         }},
        {"min width", topic,
         [](MindMap &m) {
             m.changeMinWidth(QVariant(250));
         }},
        {"min height", topic,
         [](MindMap &m) {
             m.changeMinHeight(QVariant(90));
         }},
        {"border style", topic,
         [](MindMap &m) {
             m.changeBorderStyle(QVariant(5));
         }},
        {"stroke width", topic,
         [](MindMap &m) {
             m.changeStrokeWidth(QVariant(7));
         }},
        {"relation width", link,
         [](MindMap &m) {
             // The same command serves topics and relations: the focused element decides whether a
             // border or a line gets the width.
             m.changeStrokeWidth(QVariant(7));
         }},
        {"line style", link,
         [](MindMap &m) {
             m.changeLineStyle(QVariant(3));
         }},
        {"call-out", text,
         [](MindMap &m) {
             m.changeCallOutStyle(QVariant(2));
         }},
        {"path style", link,
         [](MindMap &m) {
             m.changePathStyle(QVariant(3));
         }},
        {"source arrow", link,
         [](MindMap &m) {
             m.changeSourceArrowStyle(QVariant(4));
         }},
        {"target arrow", link,
         [](MindMap &m) {
             m.changeTargetArrowStyle(QVariant(5));
         }},
        {"fill colour", topic,
         [](MindMap &m) {
             // The second argument selects which colour is meant: 2 is used here for a topic's
             // fill, 1 below for a relation's colour and a label's text.
             m.changeElementColor(QColor(10, 20, 30), 2);
         }},
        {"relation colour", link,
         [](MindMap &m) {
             m.changeElementColor(QColor(10, 20, 30), 1);
         }},
        {"label text colour", text,
         [](MindMap &m) {
             m.changeElementColor(QColor(10, 20, 30), 1);
         }},
        {"bold", topic,
         [](MindMap &m) {
             m.toggleFontStyleAspect(1);
         }},
        {"as hierarchy", link,
         [](MindMap &m) {
             m.toggleCrossLinkStyledAsHierarchy();
         }},
        {"palette", topic,
         [](MindMap &m) {
             m.applyPaletteIndex(3);
         }},
    };
    for (const Case &c : cases) {
        // Selected afresh for each case, because the undo of the previous case has replaced the
        // elements.
        map.setSelectedElement(c.target(*this));
        expectOneExactStep([&] { c.command(map); }, c.name);
    }
}

TEST_F(StyleFixture, ValuesThatAreNotNumbersChangeNothing)
{
    map.setSelectedElement(first);
    const qsizetype steps = map.undoManager()->undoCount();
    // A string is refused even when it spells a number; the type of the variant counts, not
    // whether it could be converted.
    map.changeFontSize(QVariant(QStringLiteral("20")));
    map.changeBorderStyle(QVariant());
    map.changeMinWidth(QVariant(QStringLiteral("wide")));
    // A mixed selection outside the mask yields nothing either.
    select({first, label});
    // The value 100 is a valid number and a topic alone accepts a minimum width, so it is the
    // label in the selection that blocks the command.
    map.changeMinWidth(QVariant(100));
    EXPECT_EQ(map.undoManager()->undoCount(), steps);
    EXPECT_FALSE(first->style()->isPropCustomized(NodeStylePropMinWidth));
}

TEST_F(StyleFixture, TheFocusedElementDecidesTheToggle)
{
    // What a topic or label shows, customised or from its sheet.
    auto shownBold = [this](MindMapElement *element) {
        // Fonts are worked out during validation, so it has to run before they are read.
        map.validateElementStates();
        if (element->elementType() == ElementTypeText)
            return (static_cast<MindMapText *>(element)->getFontStyle() & 1) != 0;
        // Not the drawn font: test machines may lack the sheet's font family.
        const auto *topic = static_cast<MindMapNode *>(element);
        if (topic->style()->isPropCustomized(NodeStylePropFont))
            return (topic->style()->fontStyle() & 1) != 0;
        // Without a sheet font the topic counts as not bold, and the null check keeps the
        // dereference from running.
        return topic->styleSheetFont() && topic->styleSheetFont()->bold();
    };
    map.setSelectedElement(first);
    map.toggleFontStyleAspect(1);
    map.setSelectedElement(label);
    map.toggleFontStyleAspect(2);
    // The sheet's font may be bold or plain. If plain, the first toggle already made the topic
    // bold; if bold, that toggle removed it and this second one brings it back.
    if (!shownBold(first)) {
        map.setSelectedElement(first);
        map.toggleFontStyleAspect(1);
    }
    ASSERT_TRUE(shownBold(first));
    ASSERT_FALSE(shownBold(label));

    // Bold focused: bold goes from every selected topic and label, bold or not; other aspects
    // stay.
    select({first, second, label});
    map.toggleFontStyleAspect(1);
    for (MindMapElement *element :
         {static_cast<MindMapElement *>(first), static_cast<MindMapElement *>(second),
          static_cast<MindMapElement *>(label)})
        EXPECT_FALSE(shownBold(element));
    // Aspect 2 was switched on for the label earlier and must survive when aspect 1 is cleared.
    EXPECT_EQ(label->getFontStyle() & 2, 2u);

    // The focused topic is not bold now, so the toggle goes the other way and both topics become
    // bold.
    select({second, first});
    map.toggleFontStyleAspect(1);
    EXPECT_TRUE(shownBold(first));
    EXPECT_TRUE(shownBold(second));
}

TEST_F(StyleFixture, StrokeColourReachesTopicsButNotLabels)
{
    const QColor labelText = label->resolvedTextColor();
    const QColor labelFill = label->resolvedFillColor();
    // The set of customised properties is compared as well, which would catch a label that was
    // given a custom value equal to the one it already showed.
    const quint64 labelProps = label->style()->customizedProps();
    select({first, label});
    map.changeElementColor(QColor(Qt::red), 32);
    EXPECT_EQ(first->style()->strokeColor(), QColor(Qt::red));
    EXPECT_TRUE(first->style()->isPropCustomized(NodeStylePropStrokeColor));
    EXPECT_EQ(label->resolvedTextColor(), labelText);
    EXPECT_EQ(label->resolvedFillColor(), labelFill);
    EXPECT_EQ(label->style()->customizedProps(), labelProps);
}

TEST_F(StyleFixture, GroupsTakeBorderSettingsDirectly)
{
    NodeGroup *group = map.createNodeGroupLoading({first, second});
    ASSERT_NE(group, nullptr);
    map.setSelectedElement(group);
    map.changeStrokeWidth(QVariant(9));
    EXPECT_EQ(group->style()->borderWidth(), 9.0);
    map.changeGroupPadding(QVariant(12));
    EXPECT_EQ(group->style()->padding(), 12);
    // With the same selector 32 that sets a topic's stroke, the colour goes to the group's border.
    map.changeElementColor(QColor(Qt::blue), 32);
    EXPECT_EQ(group->style()->strokeColor(), QColor(Qt::blue));
    map.changeBorderStyle(QVariant(2));
    EXPECT_EQ(group->style()->borderStyle(), 2);
}

TEST_F(StyleFixture, CopyAndPasteStyle)
{
    map.setSelectedElement(second);
    // Nothing has been copied yet, so paste is unavailable although a topic is selected.
    EXPECT_FALSE(validate("pasteStyle:"));
    first->style()->changeBorderStyle(5);
    first->style()->changeBorderWidth(6);
    map.setSelectedElement(first);
    map.copyStyle();
    ASSERT_TRUE(MindMap::styleClipboard());
    // The clipboard holds a copy: later changes of the source do not reach it.
    first->style()->changeBorderWidth(2);

    map.setSelectedElement(second);
    EXPECT_TRUE(validate("pasteStyle:"));
    expectOneExactStep([&] { map.pasteStyle(); }, "paste");
    // The helper has undone its paste, so the topic is selected and pasted onto again to inspect
    // the values.
    map.setSelectedElement(second);
    map.pasteStyle();
    EXPECT_EQ(second->style()->borderStyle(), 5u);
    // The width is 6, as it was when copied, and not the 2 that the source was given afterwards.
    EXPECT_EQ(second->style()->borderWidth(), 6.0);
    map.setReadOnly(true);
    EXPECT_FALSE(validate("pasteStyle:"));
}

TEST_F(StyleFixture, PastingALabelStyleOntoATopicIsRefused)
{
    RecordingFeedbackDelegate feedback;
    FeedbackCenter::feedbackCenter().setDelegate(&feedback);
    label->style()->changeCallOutStyle(2);
    map.setSelectedElement(label);
    map.copyStyle();
    map.setSelectedElement(first);
    const std::string before = written();
    map.pasteStyle();
    // The delegate is a local, so it is detached from the shared center before the expectations,
    // while its record of shown messages stays readable.
    FeedbackCenter::feedbackCenter().setDelegate(nullptr);

    EXPECT_EQ(written(), before);
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.constFirst()->title(), localized("unable_to_paste_style_error_title"));
    EXPECT_EQ(feedback.shown.constFirst()->state(), 2u);
}

TEST_F(StyleFixture, MapWideSettings)
{
    // This pointer is read again after the undos below, so it counts on undo leaving the map with
    // the same style object.
    MindMapStyle *style = map.style().get();
    const qsizetype steps = map.undoManager()->undoCount();
    // Setting the current value and clearing an aspect that is not customised are both no-ops and
    // must not record a step.
    map.changeAutoNumberingStyle(map.autoNumberStyle());
    map.clearMapStyleCustomizationAspects(MindMapStylePropCheckboxColor);
    EXPECT_EQ(map.undoManager()->undoCount(), steps);

    expectOneExactStep([&] { map.changeConnectionStyle(2); }, "connection");
    expectOneExactStep([&] { map.changeCheckboxColor(QColor(1, 2, 3)); }, "checkbox colour");
    expectOneExactStep([&] { map.changeNoteIndicatorColor(QColor(1, 2, 3)); }, "note colour");
    expectOneExactStep([&] { map.changeAutoNumberingStyle(2); }, "numbering");

    map.changeBackgroundPattern(PatternInfo::blankPattern());
    // Mask 6 keeps just the two background bits. Comparing for equality shows that one is set and
    // the other is not: pattern and colour replace each other.
    EXPECT_EQ(style->customizedProps() & 6, quint64(MindMapStylePropBackgroundPattern));
    // A blank pattern counts as customised but is stored as null, so the property bit alone tells
    // it from a pattern that was never set.
    EXPECT_EQ(style->storedBackgroundPattern(), nullptr);
    map.changeBackgroundColor(QColor(200, 10, 10));
    EXPECT_EQ(style->customizedProps() & 6, quint64(MindMapStylePropBackgroundColor));
    EXPECT_EQ(style->storedBackgroundPattern(), nullptr);
    EXPECT_EQ(style->storedBackgroundColor(), QColor(200, 10, 10));

    const qsizetype before = map.undoManager()->undoCount();
    map.clearMapStyleCustomizationAspects(MindMapStylePropBackgroundColor);
    EXPECT_EQ(map.undoManager()->undoCount(), before + 1);
    EXPECT_EQ(style->customizedProps() & 6, 0u);
}

TEST_F(StyleFixture, AddingLabels)
{
    // A relation gets a free label at its default place; one undo step without an editor.
    map.setSelectedElement(crossLink);
    expectOneExactStep([&] { map.addLabel(); }, "relation label");
    // The step above was undone, so the label is added a second time to look at it.
    map.setSelectedElement(crossLink);
    map.addLabel();
    ASSERT_EQ(crossLink->containedElements().size(), 1);
    EXPECT_FALSE(crossLink->containedElements().constFirst()->isNestedLabel());
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("topic_menu_add_label"));

    // A focused label stands for its topic.
    map.setSelectedElement(label);
    map.addNestedLabel();
    // The fixture's own label plus the new one, which is appended last.
    ASSERT_EQ(first->containedElements().size(), 2);
    EXPECT_TRUE(first->containedElements().constLast()->isNestedLabel());

    // With an editor the pending snapshot goes to the in-place edit.
    CallLog log;
    RecordingNodeEditor editor(&log);
    map.setNodeEditor(&editor);
    const qsizetype steps = map.undoManager()->undoCount();
    map.setSelectedElement(second);
    map.addLabel();
    map.setNodeEditor(nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("editor.startEditingText")));
    // No step is recorded yet: the snapshot is held as the delayed undo state while the in-place
    // edit is open.
    EXPECT_EQ(map.undoManager()->undoCount(), steps);
    EXPECT_FALSE(map.delayedUndoState().isNull());
}

TEST_F(StyleFixture, ClearingCustomisationIsRefusedOnReadOnlyMaps)
{
    first->style()->changeBorderStyle(5);
    map.setSelectedElement(first);
    map.setReadOnly(true);
    map.clearStyleCustomization();
    EXPECT_TRUE(first->style()->isPropCustomized(NodeStylePropBorderStyle));
    map.setReadOnly(false);
    expectOneExactStep([&] { map.clearStyleCustomization(); }, "clear");
    map.setSelectedElement(first);
    // The undo inside the helper has brought the border style back, so there is again something to
    // clear, this time by naming the one aspect.
    map.clearStyleCustomizationAspects(NodeStylePropBorderStyle);
    EXPECT_FALSE(first->style()->isPropCustomized(NodeStylePropBorderStyle));
}

TEST_F(StyleFixture, ClearingATopicsPaletteRecoloursItsCollapsedBranch)
{
    // A named scheme fixes the palette, so that exact colours can be expected below.
    map.setStyleSheet(
        StyleSheet::create(QStringLiteral("test.palette"), QStringLiteral("bright-palette")));
    MindMapNode *inner = addChild(map, first, QStringLiteral("a"));
    MindMapNode *below = addChild(map, inner, QStringLiteral("b"));
    map.setSelectedElement(first);
    map.applyPaletteIndex(3);
    first->setCollapsed(true);
    map.validateElementStates();
    const QColor fill = below->fillColor();
    // Palette 3 was set on the topic two levels up, and the lower topic shows the same fill
    // because it inherits it.
    ASSERT_EQ(fill, first->fillColor());
    const QColor stroke = below->strokeColor();

    map.setSelectedElement(inner);
    map.applyPaletteIndex(0);
    map.validateElementStates();
    ASSERT_EQ(below->fillColor(), QColor(193, 204, 255));
    // The inherited fill and that of palette 0 must differ, or the return to the inherited one
    // could not be seen at the end.
    ASSERT_NE(fill, QColor(193, 204, 255));

    map.setSelectedElement(inner);
    // With its own palette gone, the inner topic falls back to the one inherited from above, and
    // the topic below it must follow although the branch is collapsed.
    map.clearStyleCustomization();
    map.validateElementStates();
    EXPECT_EQ(inner->paletteInfo(), paletteInfoStyleSheetDefault);
    EXPECT_EQ(below->fillColor(), fill);
    EXPECT_EQ(below->strokeColor(), stroke);
}

TEST_F(StyleFixture, WordWrapReachesLabelsAsWellAsTopics)
{
    label->setText(QStringLiteral("a label with a few words"), 1);
    first->setText(QStringLiteral("a topic with a few words"), 1);
    select({label, first});
    expectOneExactStep([&] { map.applyDefaultWordWrap(); }, "wrap");
    // Wrapped again after the helper's undo, because the line breaks it inserted into the texts
    // are gone by now.
    select({label, first});
    map.applyDefaultWordWrap();
    EXPECT_TRUE(label->text().contains(u'\n'));
    EXPECT_TRUE(first->text().contains(u'\n'));
}

TEST_F(StyleFixture, AMismatchStopsThePasteButKeepsWhatWasPasted)
{
    NodeGroup *group = map.createNodeGroupLoading({first, second});
    ASSERT_NE(group, nullptr);
    first->style()->changeBorderStyle(5);
    map.setSelectedElement(first);
    map.copyStyle();

    // The order is the point: the topic takes the style, the group does not match a topic style
    // and stops the paste, and the theme after it is never reached.
    select({second, group, theme});
    map.validateElementStates();
    const std::string before = written();
    const qsizetype steps = map.undoManager()->undoCount();
    map.pasteStyle();
    EXPECT_EQ(second->style()->borderStyle(), 5u);
    EXPECT_NE(theme->style()->borderStyle(), 5u);
    // A paste that stops halfway is still a single step, and undoing it takes back the part that
    // was applied.
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
    map.undoManager()->undo();
    EXPECT_EQ(written(), before);
}
