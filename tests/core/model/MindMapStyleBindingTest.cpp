/*
 * Checks that a map and its style sheet stay in step: the map takes its default style from the
 * sheet, and topics and relations take theirs by level. Changes reach the map through calls on the
 * shared style manager, through notifications, or through setters on the sheet fonts and options.
 * Each test builds its own maps and reads back styles, the document's edited flag and the undo
 * count, since these three do not move together. Style manager, notification center, fonts and
 * user defaults are shared by the whole process, so a test that changes them has to put them back.
 */
#include "ModelFakes.h"

#include "core/styles/LeveledMindMapStyle.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/support/NamedColors.h"
#include "core/text/MarkdownSettingsNexus.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// A map of its own document, with one central theme, a main branch and a sub-branch.
struct BoundMap
{
    // The map gets the address of the document, and each topic hangs under the previous one, so
    // theme, branch and leaf sit on levels 0, 1 and 2.
    BoundMap()
        : map(&document)
    {
        theme = addTheme(map, QStringLiteral("theme"));
        branch = addChild(map, theme, QStringLiteral("branch"));
        leaf = addChild(map, branch, QStringLiteral("leaf"));
    }
    // Building a map or assigning a sheet may already leave edits behind. Tests call this just
    // before the action they check, so that a set flag can only come from that action. The undo
    // count is not touched.
    void forgetEdits()
    {
        document.edited = false;
        document.changes.clear();
    }

    // Must stay above the map: members are built in this order and destroyed in reverse, so the
    // document outlives the map that points to it.
    RecordingDocument document;
    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *branch = nullptr;
    MindMapNode *leaf = nullptr;
};

// A sheet that no other test sees: never registered with the style manager.
std::shared_ptr<StyleSheet> privateSheet(const QString &key)
{
    return StyleSheet::create(key, QStringLiteral("no.such.scheme"));
}

// Reads the map's own default style for level 0, not a topic's style, so it shows whether the
// sheet's values have reached the map itself.
quint64 levelZeroBorderStyle(const MindMap &map)
{
    return map.defaultStyle()->leveledNodeStyle()->styleForLevel(0)->borderStyle();
}

} // namespace

TEST(MindMapStyleBindingTest, NewMapUsesTheDefaultSheetAndGivesTopicsTheirLevels)
{
    BoundMap bound;
    MindMap &map = bound.map;
    ASSERT_TRUE(map.styleSheet());
    EXPECT_EQ(map.styleSheet(), StyleManager::styleManager().defaultStyle());
    // What the end of a load does: central themes are styled only by a whole application.
    map.styleSheet()->applyStyleToDiagram(&map);
    EXPECT_EQ(levelZeroBorderStyle(map), map.styleSheet()->nodeStyle()->borderStyle());
    EXPECT_EQ(map.style()->parentStyle(), map.defaultStyle());

    const MindMapNode *nodes[] = {bound.theme, bound.branch, bound.leaf};
    const QFont fonts[] = {StyleSheet::centralThemeFont(), StyleSheet::mainBranchFont(),
                           StyleSheet::subBranchFont()};
    // The index doubles as depth: nodes and fonts are listed in the same order, so entry 1 pairs
    // the branch with the main branch font.
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(nodes[level]->style()->level(), level);
        // Has to be an assertion that stops the test, because the next line dereferences the font.
        ASSERT_TRUE(nodes[level]->styleSheetFont());
        EXPECT_EQ(*nodes[level]->styleSheetFont(), fonts[level]);
    }
    // Relation levels are one less than the topic level, at least 0.
    EXPECT_EQ(bound.branch->parentRelation()->style()->level(), 0);
    // The leaf is on level 2, so its relation gets 2 - 1 = 1; the branch on level 1 gets 0.
    EXPECT_EQ(bound.leaf->parentRelation()->style()->level(), 1);

    // Moving the leaf up a level restyles it at once.
    map.reconnectNode(bound.leaf, bound.theme, 0);
    // Now a direct child of the theme, the leaf drops from level 2 to 1 and must carry the main
    // branch font without another call to apply the sheet.
    EXPECT_EQ(bound.leaf->style()->level(), 1);
    EXPECT_EQ(*bound.leaf->styleSheetFont(), StyleSheet::mainBranchFont());
}

TEST(MindMapStyleBindingTest, SetStyleSheetIsOneUndoStepAndTheCurrentSheetNone)
{
    BoundMap bound;
    MindMap &map = bound.map;
    UndoManager &undo = *bound.document.manager;

    // The map still uses the default sheet, so both calls end at the sheet already in place, and
    // neither may record undo or mark the document.
    map.setStyleSheet(map.styleSheet());
    map.applyStyleSheetWithKey(map.styleSheet()->styleKeyName().toUpper());
    EXPECT_EQ(undo.undoCount(), 0);
    EXPECT_FALSE(bound.document.edited);

    const auto sheet = privateSheet(QStringLiteral("test.binding"));
    sheet->setBorderStyle(sbsCloud);
    CallLog log;
    RecordingNodeEditor editor(&log);
    // The editor is a local that dies before the map does, so it is detached again below;
    // otherwise the map would keep a dangling pointer.
    map.setNodeEditor(&editor);
    int stylesheetNotes = 0;
    // Listens to this map only and uses the counter's address as the observer's identity. The
    // callback refers to a local, so it has to be removed from the process-wide center before the
    // test returns.
    NotificationCenter::defaultCenter().addObserver(
        &stylesheetNotes, QString::fromLatin1(MindMapStylesheetChangedNotification), &map,
        [&](const Notification &) { ++stylesheetNotes; });
    map.setStyleSheet(sheet);
    NotificationCenter::defaultCenter().removeObserver(&stylesheetNotes);
    map.setNodeEditor(nullptr);

    EXPECT_EQ(map.styleSheet(), sheet);
    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(undo.undoActionName(), localized("undoable_op_change_style"));
    EXPECT_TRUE(bound.document.edited);
    EXPECT_EQ(stylesheetNotes, 1);
    EXPECT_EQ(bound.theme->style()->borderStyle(), quint64(sbsCloud));

    // An unknown key falls back to the default sheet.
    map.applyStyleSheetWithKey(QStringLiteral("no.such.sheet"));
    EXPECT_EQ(map.styleSheet(), StyleManager::styleManager().defaultStyle());
    // Falling back is a real change here, from the private sheet to the default one, and so adds a
    // second step to the first.
    EXPECT_EQ(undo.undoCount(), 2);
}

TEST(MindMapStyleBindingTest, EditingASheetRestylesEveryMapThatUsesItAndNoOther)
{
    const auto shared = privateSheet(QStringLiteral("test.shared"));
    const auto other = privateSheet(QStringLiteral("test.other"));
    BoundMap first, second, third;
    // Unlike setStyleSheet, this binds a sheet without an undo step, which is why the counts
    // further down can be expected to be 0.
    first.map.assignStyleSheet(shared);
    second.map.assignStyleSheet(shared);
    third.map.assignStyleSheet(other);
    for (BoundMap *bound : {&first, &second, &third})
        bound->forgetEdits();

    shared->setBorderStyle(sbsEllipse);
    // The manager announces the change even though the sheet was never registered with it; a map
    // is reached because it has this sheet assigned.
    StyleManager::styleManager().styleChanged(shared.get());

    for (BoundMap *bound : {&first, &second}) {
        EXPECT_EQ(levelZeroBorderStyle(bound->map), quint64(sbsEllipse));
        EXPECT_EQ(bound->theme->style()->borderStyle(), quint64(sbsEllipse));
        EXPECT_TRUE(bound->document.edited);
        // Changing a sheet marks the documents that use it as edited but leaves nothing to undo in
        // them.
        EXPECT_EQ(bound->document.manager->undoCount(), 0);
    }
    EXPECT_NE(levelZeroBorderStyle(third.map), quint64(sbsEllipse));
    EXPECT_FALSE(third.document.edited);
}

TEST(MindMapStyleBindingTest, RemovingTheSheetSwitchesToTheDefaultWithoutUndo)
{
    const auto sheet = privateSheet(QStringLiteral("test.removed"));
    BoundMap bound, bystander;
    bound.map.assignStyleSheet(sheet);
    bound.forgetEdits();
    bystander.forgetEdits();
    // Kept so that the end of the test can show that removing another map's sheet did not rebind
    // this one.
    const auto bystanderSheet = bystander.map.styleSheet();

    StyleManager::styleManager().styleRemoved(sheet.get());

    EXPECT_EQ(bound.map.styleSheet(), StyleManager::styleManager().defaultStyle());
    EXPECT_EQ(levelZeroBorderStyle(bound.map), bound.map.styleSheet()->nodeStyle()->borderStyle());
    EXPECT_TRUE(bound.document.edited);
    EXPECT_EQ(bound.document.manager->undoCount(), 0);
    EXPECT_EQ(bystander.map.styleSheet(), bystanderSheet);
    EXPECT_FALSE(bystander.document.edited);

    // Dropping the sheet altogether keeps the map's copy and reports nothing.
    bound.forgetEdits();
    bound.map.assignStyleSheet(nullptr);
    EXPECT_FALSE(bound.map.styleSheet());
    EXPECT_FALSE(bound.document.edited);
    // No expectation follows: the call merely has to get through while the map has no sheet at
    // all.
    StyleManager::styleManager().styleChanged(sheet.get());
}

TEST(MindMapStyleBindingTest, MarkdownToggleRerendersEveryTopicInOneBatch)
{
    BoundMap bound;
    MindMapText *label = bound.branch->addLabel();
    for (MindMapNode *node : {bound.theme, bound.branch, bound.leaf})
        ModelTestAccess::clearUpdateState(*node);
    // The label is settled by validating it, and the assertion makes sure it starts at 0, so a
    // later non-zero state must come from the notification.
    label->validateState();
    ASSERT_EQ(label->updateState(), 0u);
    CallLog log;
    RecordingNodeEditor editor(&log);
    bound.map.setNodeEditor(&editor);

    // Posted directly, without changing the markdown setting, so the test covers only how the map
    // reacts to it.
    NotificationCenter::defaultCenter().postNotificationName(
        markdownSyntaxSupportChangedNotification);

    // Three topics and a label are affected, yet the editor hears of it once. The joined log is
    // printed only if the count is wrong.
    EXPECT_EQ(log.count(QStringLiteral("editor.mindMapChanged")), 1)
        << log.join(u',').toStdString();
    for (MindMapNode *node : {bound.theme, bound.branch, bound.leaf})
        EXPECT_TRUE(node->updateState() & NodeUpdateFont);
    EXPECT_NE(label->updateState(), 0u);
    bound.map.setNodeEditor(nullptr);
}

TEST(MindMapStyleBindingTest, NothingIsRestyledOneByOneWhileLoading)
{
    BoundMap bound;
    MindMap &map = bound.map;
    for (MindMapNode *node : {bound.theme, bound.branch, bound.leaf})
        ModelTestAccess::clearUpdateState(*node);
    bound.forgetEdits();
    ModelTestAccess::setLoadingState(map, 1);

    // While the loading state is 1, a change of the map's style must leave the update flags of all
    // three topics at 0.
    map.style()->nodeStyle()->changeBorderStyle(sbsDiamond);
    for (MindMapNode *node : {bound.theme, bound.branch, bound.leaf})
        EXPECT_EQ(node->updateState(), 0u);

    // The sheet is still applied, but the document does not become edited, nor is undo recorded.
    const auto sheet = privateSheet(QStringLiteral("test.loading"));
    map.setStyleSheet(sheet);
    StyleManager::styleManager().styleChanged(sheet.get());
    EXPECT_EQ(map.styleSheet(), sheet);
    EXPECT_FALSE(bound.document.edited);
    EXPECT_EQ(bound.document.manager->undoCount(), 0);
    ModelTestAccess::setLoadingState(map, 0);
}

TEST(MindMapStyleBindingTest, GlobalFontChangeReachesTopicsAndMapStylesOutliveTheMap)
{
    std::shared_ptr<MindMapStyle> survivor;
    {
        BoundMap bound;
        QFont bigger = StyleSheet::centralThemeFont();
        // Adding 7 points makes the font differ from the current one, so the comparison cannot
        // pass on an unchanged font.
        bigger.setPointSizeF(bigger.pointSizeF() + 7);
        StyleSheet::changeStyleSheetFonts(bigger, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt);
        EXPECT_EQ(*bound.theme->styleSheetFont(), bigger);
        // Sheet fonts are static and shared by all tests, so they are reset here, which also
        // checks that the reset reaches live topics.
        StyleSheet::restoreDefaultFonts();
        EXPECT_EQ(*bound.theme->styleSheetFont(), StyleSheet::defaultCentralThemeFont());
        // Shared ownership keeps the style alive when the map is destroyed at the closing brace.
        survivor = bound.map.style();
    }
    // The map is gone: a change of its former style must not reach it.
    survivor->nodeStyle()->changeBorderStyle(sbsDiamond);
}

TEST(MindMapStyleBindingTest, ANewAppearanceRecolorsTheMapWithoutEditingIt)
{
    BoundMap bound;
    StyleSheetOptions &options = StyleManager::styleManager().options();
    // The options belong to the shared style manager, so the mode found here is put back at the
    // end.
    const quint64 colorMode = options.colorMode();
    options.setColorMode(1);
    bound.forgetEdits();
    // Read after switching to mode 1, so the comparison below starts from the light colours
    // whatever mode was set before.
    const QColor lightFill = bound.theme->fillColor();

    options.setColorMode(2);
    EXPECT_TRUE(options.useDarkMode());
    EXPECT_NE(bound.theme->fillColor(), lightFill);
    EXPECT_FALSE(bound.document.edited);
    EXPECT_TRUE(bound.document.changes.isEmpty());
    EXPECT_EQ(bound.document.manager->undoCount(), 0);

    options.setColorMode(1);
    EXPECT_FALSE(bound.document.edited);
    options.setColorMode(colorMode);
    // Comes after the last setColorMode, so that a value stored by that call is removed as well.
    UserDefaults::standardUserDefaults().removeObjectForKey(StyleSheetOptionsColorModeKey);
}

TEST(MindMapStyleBindingTest, ALightFillOfTheTopicsOwnGetsDarkTextInADarkAppearance)
{
    BoundMap bound;
    StyleSheetOptions &options = StyleManager::styleManager().options();
    const quint64 colorMode = options.colorMode();
    options.setColorMode(2);
    const QColor schemeText = bound.leaf->textColor();
    // A precondition: the scheme's text must be clearly light (above 180 of 255), or the dark text
    // expected below would prove nothing.
    ASSERT_GT(schemeText.lightness(), 180);

    bound.leaf->setColor(QColor(255, 225, 0));
    EXPECT_LT(bound.leaf->textColor().lightness(), 80);
    // A dark fill keeps the scheme's light text, and a text colour of the topic's own wins.
    bound.branch->setColor(QColor(20, 40, 120));
    EXPECT_EQ(bound.branch->textColor(), schemeText);
    // The first two colours are invalid, so only the third, the text colour, is really given.
    bound.leaf->setCustomFillColor(QColor(), QColor(), QColor(Qt::white));
    EXPECT_EQ(bound.leaf->textColor(), QColor(Qt::white));

    // In the light appearance the scheme's dark text stays on any light fill.
    options.setColorMode(1);
    bound.theme->setColor(QColor(255, 225, 0));
    // Compares lightness alone, so a dark text of another hue but equal lightness would pass too.
    EXPECT_EQ(bound.theme->textColor().lightness(), matteBlack().lightness());
    options.setColorMode(colorMode);
    UserDefaults::standardUserDefaults().removeObjectForKey(StyleSheetOptionsColorModeKey);
}
