/*
 * Builds small topic trees in a map and checks what a topic answers about itself and its relatives
 * after each change. Expected values are mostly literals, so a changed default or update bit shows
 * up here at once. Pending work is read from the bits of updateState(); ModelTestAccess wipes
 * those bits between steps, so that what is read afterwards comes from the step under test. Where
 * calls out of the model matter, recording fakes write them to a shared log. Topics come from the
 * map and are handled as raw pointers, except where a test holds the reference itself.
 */
#include "core/model/ModelFakes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MindMapNodeTest, NewTopicStartsWithItsDocumentedState)
{
    MindMap map;
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // The x coordinate is not a number on purpose: the topic must replace it by 0 while it keeps
    // the valid y of 7, as a NaN in a location would spread through later geometry.
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {nan, 7});
    EXPECT_EQ(topic->location(), QPointF(0, 7));
    EXPECT_EQ(topic->size(), QSizeF(100, 20));
    EXPECT_EQ(topic->textSize(), QSizeF(100, 20));
    // 0xC3 is 0x80 + 0x40 + 0x02 + 0x01: a new topic starts with four kinds of work pending, so
    // tests that watch for one bit have to clear the state first.
    EXPECT_EQ(topic->updateState(), 0xC3u);
    EXPECT_TRUE(topic->children().isEmpty());
    EXPECT_TRUE(topic->isVisible());
    EXPECT_EQ(topic->id(), -1);
    EXPECT_EQ(topic->parentId(), -1);
    EXPECT_EQ(topic->paletteInfo(), paletteInfoStyleSheetDefault);
    EXPECT_EQ(topic->borderStyle(), 1u);
    EXPECT_EQ(topic->autoAlignment(), 1);
    EXPECT_EQ(topic->halfRoundArcRadius(), 10.0);
    EXPECT_EQ(topic->autoNumberIconSize(), QSizeF(0, 16));
    EXPECT_EQ(topic->noteFormat(), 1u);
    EXPECT_EQ(topic->text(), QStringLiteral(""));
    // Comparing with an empty literal can't tell null from empty, because Qt treats the two as
    // equal, so the null case is ruled out separately.
    EXPECT_FALSE(topic->text().isNull());
    EXPECT_EQ(topic->colorSchemeFillColor(), QColor::fromRgbF(1.0, 0.5, 0.0));
    EXPECT_EQ(topic->colorSchemeStrokeColor(), QColor(Qt::cyan));
    EXPECT_EQ(topic->colorSchemeTextColor(), QColor(Qt::black));
}

// The tree is a with children a1 (which holds a11) and a2, followed by a second central theme b
// with the child b1. Relations inside a branch and the step from one theme to the next are both
// read from it.
TEST(MindMapNodeTest, NavigationAcrossBranchesAndCentralThemes)
{
    MindMap map;
    MindMapNode *a = addTheme(map);
    MindMapNode *a1 = addChild(map, a);
    MindMapNode *a11 = addChild(map, a1);
    MindMapNode *a2 = addChild(map, a);
    MindMapNode *b = addTheme(map);
    MindMapNode *b1 = addChild(map, b);

    EXPECT_EQ(a11->nodeLevel(), 2);
    EXPECT_EQ(a11->getRootNode(), a);
    EXPECT_EQ(a2->indexInParent(), 1);
    // A central theme has no parent topic, so its index is its position among the map's themes: b
    // was added second and answers 1.
    EXPECT_EQ(b->indexInParent(), 1);
    EXPECT_TRUE(a1->isFirstChild());
    EXPECT_TRUE(a2->isLastChild());
    EXPECT_FALSE(b->isFirstChild());
    // Although b is the last theme it doesn't count as a last child, whereas previousSibling() and
    // nextSibling() do work between themes.
    EXPECT_FALSE(b->isLastChild());
    EXPECT_EQ(a2->previousSibling(), a1);
    EXPECT_EQ(a2->nextSibling(), nullptr);
    EXPECT_EQ(a->nextSibling(), b);
    EXPECT_EQ(b->previousSibling(), a);

    // Depth first, then on to the next central theme.
    QList<MindMapNode *> walk;
    for (MindMapNode *node = a; node; node = node->nextNode())
        walk.append(node);
    EXPECT_EQ(walk, (QList<MindMapNode *> {a, a1, a11, a2, b, b1}));

    // No parent at all is allowed, and so is a sibling. The topic itself and its own descendant
    // a11 are refused, since either would close a loop in the tree.
    EXPECT_TRUE(a1->isValidParentNode(nullptr));
    EXPECT_TRUE(a1->isValidParentNode(a2));
    EXPECT_FALSE(a1->isValidParentNode(a1));
    EXPECT_FALSE(a1->isValidParentNode(a11));
    // a2 is a sibling of a1, not its child, so the lookup answers NotFound instead of an index.
    EXPECT_EQ(a1->indexOfChild(a2), NotFound);

    // Re-parenting moves a topic from one child list to the other.
    a2->setParent(b);
    EXPECT_EQ(a->children(), QList<MindMapNode *> {a1});
    EXPECT_EQ(b->children(), (QList<MindMapNode *> {b1, a2}));
    b->moveChildFromIndex(1, 0);
    EXPECT_EQ(b->children(), (QList<MindMapNode *> {a2, b1}));
    // With two children the valid positions are 0 and 1. A target of 2 or -1 lies outside and 1 to
    // 1 moves nothing, so none of these calls may disturb the order {a2, b1}.
    for (const auto &[from, to] : QList<std::pair<qsizetype, qsizetype>> {{0, 2}, {0, -1}, {1, 1}})
        b->moveChildFromIndex(from, to);
    EXPECT_EQ(b->children(), (QList<MindMapNode *> {a2, b1}));
}

// Moves topics from different depths and checks which ones lose their palette entry. In these
// moves the level before the move decides: topics that were at level 0 or 1 go back to 0, deeper
// ones keep their 3.
TEST(MindMapNodeTest, ReparentingResetsPaletteOfTopLevels)
{
    MindMap map;
    // Without a sheet nothing assigns palette entries again after the reset.
    map.assignStyleSheet(nullptr);
    MindMapNode *target = addTheme(map);
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    MindMapNode *grandchild = addChild(map, child);
    MindMapNode *other = addChild(map, target);
    for (MindMapNode *node : {theme, child, grandchild, other})
        node->setPaletteInfo(3);

    // The moved theme was at level 0 and its child at level 1, so both are reset. The grandchild
    // was at level 2 and keeps its entry, although it moves along with the branch.
    theme->setParent(target);
    EXPECT_EQ(theme->paletteInfo(), 0);
    EXPECT_EQ(child->paletteInfo(), 0);
    EXPECT_EQ(grandchild->paletteInfo(), 3);

    // This topic leaves level 1 for level 3 and is reset, while the grandchild below goes the
    // other way, from level 3 to level 1, and keeps its entry.
    other->setParent(child);
    EXPECT_EQ(other->paletteInfo(), 0);
    grandchild->setPaletteInfo(3);
    grandchild->setParent(target);
    EXPECT_EQ(grandchild->paletteInfo(), 3);
}

// A topic is shown when neither it nor an ancestor is hidden and no ancestor is collapsed. The
// steps change one of these conditions at a time, so the order matters: each expectation builds on
// the flags left by the steps before.
TEST(MindMapNodeTest, CollapsingAndHidingDecideVisibility)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapNode *leaf = addChild(map, theme);

    // Without children there is nothing to fold away, so the request is ignored. The same call
    // takes effect further down, once the topic has a child.
    leaf->setCollapsed(true);
    EXPECT_FALSE(leaf->collapsed());

    MindMapNode *grandchild = addChild(map, leaf);
    leaf->setCollapsed(true);
    leaf->setOutlineCollapsed(true);
    EXPECT_FALSE(grandchild->isVisible());

    grandchild->setIsHidden(true);
    EXPECT_FALSE(grandchild->isVisible());
    // Taking back the topic's own hidden flag is not enough while its parent is still collapsed;
    // it shows again after the parent has been expanded.
    grandchild->setIsHidden(false);
    EXPECT_FALSE(grandchild->isVisible());
    leaf->setCollapsed(false);
    EXPECT_TRUE(grandchild->isVisible());

    theme->setIsHidden(true);
    EXPECT_FALSE(theme->isVisible());
    EXPECT_FALSE(grandchild->isVisible());
    theme->setIsHidden(false);
    EXPECT_TRUE(grandchild->isVisible());

    // The last child going clears both collapsed states.
    leaf->setCollapsed(true);
    // The outline state is still set from earlier on, as expanding the topic was done for the map
    // view alone, so both flags are really set when the child goes.
    leaf->removeChildNode(grandchild);
    EXPECT_FALSE(leaf->collapsed());
    EXPECT_FALSE(leaf->outlineCollapsed());
}

// Uses a chain four topics deep, so that the branch operations have to reach beyond direct
// children.
TEST(MindMapNodeTest, FullCollapseAndExpandCoverTheBranch)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    MindMapNode *grandchild = addChild(map, child);
    MindMapNode *leaf = addChild(map, grandchild);

    theme->fullCollapse();
    EXPECT_TRUE(theme->collapsed());
    EXPECT_TRUE(child->collapsed());
    EXPECT_TRUE(grandchild->collapsed());
    // The last topic has no children and therefore stays uncollapsed, even though the call went
    // through the whole branch.
    EXPECT_FALSE(leaf->collapsed());
    EXPECT_FALSE(child->isVisible());
    EXPECT_FALSE(leaf->isVisible());

    // Expanding starts at the child and works downwards. The theme above stays collapsed, which is
    // why the leaf remains invisible until the theme is opened as well.
    child->fullExpand();
    EXPECT_TRUE(theme->collapsed());
    EXPECT_FALSE(grandchild->collapsed());
    EXPECT_FALSE(leaf->isVisible());
    theme->setCollapsed(false);
    EXPECT_TRUE(leaf->isVisible());
}

// While a topic is loading, its setters store values without telling the editor or the outliner,
// and hidden or collapsed flags don't affect visibility yet. The call to loaded() ends this phase
// for one topic, so it is made for parent and child separately.
TEST(MindMapNodeTest, LoadingTopicsOnlyLinkAndLoadedUnhidesCentralThemes)
{
    // The log is declared before the fakes that write to it through a pointer, so it outlives
    // them.
    CallLog log;
    RecordingNodeEditor editor(&log);
    RecordingHierarchyListener outliner(&log);
    MindMap map;
    map.setNodeEditor(&editor);
    map.setHierarchyListener(&outliner);

    MindMapNode *theme = map.addNodeLoadingAtLocation({});
    MindMapNode *child = map.addNodeLoadingAtLocation({});
    child->setParent(theme);
    child->setPaletteInfo(2);
    theme->setIsHidden(true);
    theme->setCollapsed(true);
    // Linking, hiding, collapsing and changing the layout would reach the listeners on a finished
    // topic; here the log has to stay empty.
    theme->setLayout(4, 0, 0);
    EXPECT_TRUE(theme->isVisible());
    EXPECT_EQ(child->paletteInfo(), 2);
    EXPECT_TRUE(log.isEmpty()) << log.join(u',').toStdString();

    // Wiped first, so that the bits found after loading were set by loaded() and are not left over
    // from creation.
    ModelTestAccess::clearUpdateState(*theme);
    theme->loaded();
    child->loaded();
    EXPECT_FALSE(theme->isLoading());
    // A hidden central theme is shown again after loading, but its collapsed state is kept, so the
    // child is now invisible for that reason.
    EXPECT_FALSE(theme->isHidden());
    EXPECT_TRUE(theme->isVisible());
    EXPECT_TRUE(theme->collapsed());
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(theme->updateState() & 0xC3u, 0xC3u);

    // The fakes are taken off the map before it is destroyed, so its teardown makes no calls on
    // them.
    map.setNodeEditor(nullptr);
    map.setHierarchyListener(nullptr);
}

// The mode set on a topic rules the topics below it and not the topic itself, so the effective
// mode is looked up through the ancestors.
TEST(MindMapNodeTest, EffectiveLayoutModeComesFromAncestors)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    MindMapNode *grandchild = addChild(map, child);

    theme->setLayout(7, 0, 0);
    // The theme has no ancestor to take a mode from and answers 1, although 7 was just set on it.
    // The child reads that 7 and counts as laid out automatically.
    EXPECT_EQ(theme->effectiveLayoutMode(), 1);
    EXPECT_FALSE(theme->isAutoLayout());
    EXPECT_EQ(child->effectiveLayoutMode(), 7);
    EXPECT_TRUE(child->isAutoLayout());
    EXPECT_EQ(grandchild->autoLayoutParent(), theme);

    // Mode 1 on the nearer ancestor wins over the theme's 7. It also ends automatic layout for the
    // grandchild, which then has no automatic parent any more.
    child->setLayout(NodeLayoutParams(1, 0, 0));
    EXPECT_EQ(grandchild->effectiveLayoutMode(), 1);
    EXPECT_EQ(grandchild->autoLayoutParent(), nullptr);

    // Choosing a mode this way fills in its matching direction and flow too, whereas setLayout()
    // takes them from the caller.
    child->setDefaultLayoutMode(6);
    EXPECT_EQ(child->layoutMode(), 6);
    EXPECT_EQ(child->layoutDirection(), defaultLayoutDirection2(6));
    EXPECT_EQ(child->layoutFlow(), defaultLayoutFlow(6));
}

// The map is told on the step from no pending work to some. Further changes add their bits
// silently until the bits are cleared, which keeps a burst of edits down to one notification.
TEST(MindMapNodeTest, PendingUpdatesTellTheMapOncePerRound)
{
    CallLog log;
    RecordingNodeEditor editor(&log);
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    // A new topic already has bits pending, and these would swallow the first notification
    // expected below.
    ModelTestAccess::clearUpdateState(*child);
    map.setNodeEditor(&editor);
    log.clear();

    child->includeNodeUpdateState(NodeUpdateText);
    child->setEditingState(2);
    child->mapNodeStyleChanged();
    child->setLayout(3, 0, 0);
    EXPECT_EQ(log, CallLog {"editor.mindMapChanged"});
    // 0x16 is 0x10 + 0x04 + 0x02, the bits gathered by the four calls above, while the log holds a
    // single entry.
    EXPECT_EQ(child->updateState(), 0x16u);
    EXPECT_TRUE(child->isEditing());

    // A new round starts once the bits have been worked off.
    ModelTestAccess::clearUpdateState(*child);
    child->containedElementChanged(nullptr);
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(child->updateState(), 0x10u);

    // Tree changes renumber the changed topic; an appended sibling moves no other child.
    ModelTestAccess::clearUpdateState(*theme);
    ModelTestAccess::clearUpdateState(*child);
    addChild(map, theme);
    // The parent that gained a child has just 0x40 set, and the sibling that was there before has
    // nothing to do.
    EXPECT_EQ(theme->updateState(), 0x40u);
    EXPECT_EQ(child->updateState(), 0u);
    map.setNodeEditor(nullptr);
}

// Uses 300 siblings so that needless renumbering shows up in the count. The children list mirrors
// the order in the tree and is kept in step by hand, while later moves in the tree leave it as it
// is.
TEST(MindMapNodeTest, SiblingEditsRenumberOnlyTheTopicsTheyMove)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    QList<MindMapNode *> children;
    for (int i = 0; i < 300; ++i)
        children.append(addChild(map, theme));
    // One child far behind the edited positions gets a topic of its own, to show that renumbering
    // reaches down into branches.
    MindMapNode *grandchild = addChild(map, children.at(250));
    QList<MindMapNode *> all;
    theme->collectNodeAndChildrenInArray(all);
    // Validation comes first so that numbers and other derived state are up to date; clearing the
    // bits alone would leave stale numbers behind.
    const auto settle = [&] {
        map.validateElementStates();
        for (MindMapNode *node : std::as_const(all))
            ModelTestAccess::clearUpdateState(*node);
    };
    // Walks the collected snapshot, so the result has the order of that list and not the current
    // order of the tree.
    const auto renumbered = [&] {
        QList<MindMapNode *> marked;
        for (MindMapNode *node : std::as_const(all)) {
            if (node->updateState() & NodeUpdateAutoNumber)
                marked.append(node);
        }
        return marked;
    };
    settle();

    // Hidden numbers are all empty: adding or removing a sibling touches no other sibling.
    MindMapNode *added = addChild(map, theme);
    all.append(added);
    EXPECT_EQ(renumbered(), QList<MindMapNode *>({theme, added}));
    settle();
    // The removed topic leaves both the tree and the mirror list. The snapshot still points to it
    // and has to be collected anew before anyone walks it.
    map.removeMindMapNode(children.takeAt(10));
    all = {};
    theme->collectNodeAndChildrenInArray(all);
    EXPECT_EQ(renumbered(), QList<MindMapNode *>({theme}));

    // Shown numbers change from the edited position on, with the branches there.
    map.setAutoNumberStyle(1);
    settle();
    map.removeMindMapNode(children.takeAt(200));
    all = {};
    theme->collectNodeAndChildrenInArray(all);
    const QList<MindMapNode *> marked = renumbered();
    // One theme, 99 siblings and one grandchild, 101 in all. Of 300 children two were taken out
    // and one was added, leaving 299, of which those from index 200 on have moved up.
    EXPECT_EQ(marked.size(), 1 + (300 - 2 - 200 + 1) + 1);
    EXPECT_TRUE(marked.contains(grandchild));
    EXPECT_FALSE(marked.contains(children.at(199)));
    map.validateElementStates();
    // The child now at index 200 has the number 201. The grandchild's parent started at index 250
    // and moved up twice to 248, which gives 249.1. The added topic is last of 299.
    EXPECT_EQ(children.at(200)->validatedAutoNumberPath(), QStringLiteral("201"));
    EXPECT_EQ(grandchild->validatedAutoNumberPath(), QStringLiteral("249.1"));
    EXPECT_EQ(added->validatedAutoNumberPath(), QStringLiteral("299"));

    settle();
    // The order 0 1 2 3 4 5 becomes 0 1 5 2 3 4. Positions 2 to 5 change hands, so four children
    // and the theme are marked; the mover gets number 3 and the former third child number 4.
    theme->moveChildFromIndex(5, 2);
    EXPECT_EQ(renumbered(),
              QList<MindMapNode *>(
                  {theme, children.at(2), children.at(3), children.at(4), children.at(5)}));
    map.validateElementStates();
    EXPECT_EQ(children.at(5)->validatedAutoNumberPath(), QStringLiteral("3"));
    EXPECT_EQ(children.at(2)->validatedAutoNumberPath(), QStringLiteral("4"));
}

TEST(MindMapNodeTest, ATopicThatGoesDetachesFromItsTree)
{
    MindMap map;
    MindMapNode *parent = addTheme(map);
    // The test keeps the owning reference itself, so that resetting it below ends the topic. The
    // parent's child list can't be what keeps it alive.
    std::shared_ptr<MindMapNode> middle = MindMapNode::create(&map, parent, {}, false);
    MindMapNode *child = addChild(map, middle.get());
    EXPECT_EQ(parent->childCount(), 1);
    middle.reset();
    EXPECT_EQ(parent->childCount(), 0);
    // The child outlives its parent here and must not be left pointing to it.
    EXPECT_EQ(child->parent(), nullptr);
}

// A large map holds every field of a topic once per topic: what few topics have is kept apart and
// made only for them, and reads the same as when it lay in the topic.
TEST(MindMapNodeTest, RarelySetStateIsMadeOnlyForTheTopicsThatHaveIt)
{
    MindMap map;
    MindMapNode *theme = addTheme(map, QStringLiteral("Theme"));
    MindMapNode *topic = addChild(map, theme, QStringLiteral("Topic"));
    // Setting what a topic has anyway makes nothing.
    topic->setNote(QString(), 1);
    topic->setBelowAutoNumberIcon(QRectF());
    topic->setHullStyle(nullptr);
    topic->setIconName(QString());
    // Validation runs before the check, so it is covered as well: working off pending state must
    // not make extras either.
    map.validateElementStates();
    EXPECT_FALSE(ModelTestAccess::hasExtras(*topic));
    EXPECT_FALSE(ModelTestAccess::hasExtras(*theme));

    // One kind of rarely set state, with how to set, recognise and clear it. The lambdas in the
    // table capture nothing and so convert to these plain function pointers.
    struct Case
    {
        const char *name;
        void (*set)(MindMapNode *);
        bool (*isSet)(const MindMapNode *);
        void (*clear)(MindMapNode *);
    };
    const Case cases[] = {
        {"note", [](MindMapNode *n) { n->setNote(QStringLiteral(" A note "), 2); },
         [](const MindMapNode *n) { return n->note() == QStringLiteral("A note"); },
         [](MindMapNode *n) {
             // The format goes back to 1 together with the text, because the checks after clearing
             // expect the default format too.
             n->setNote(QString(), 1);
         }},
        {"link", [](MindMapNode *n) { n->linkToURL(QStringLiteral("https://example.org")); },
         [](const MindMapNode *n) { return n->diagramLink() != nullptr; },
         [](MindMapNode *n) {
             n->clearHyperlink();
         }},
        {"icon", [](MindMapNode *n) { n->setIconName(QStringLiteral("flag_green")); },
         [](const MindMapNode *n) { return n->iconName() == QStringLiteral("flag_green"); },
         [](MindMapNode *n) {
             n->setIconName(QString());
         }},
        {"picture",
         [](MindMapNode *n) {
             n->setEmbeddedImageName(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
         },
         [](const MindMapNode *n) { return n->hasEmbeddedImage(); },
         [](MindMapNode *n) {
             n->setEmbeddedImageName(QString());
         }},
        {"hull", [](MindMapNode *n) { n->assureHullStyle(); },
         [](const MindMapNode *n) { return n->showHull(); },
         [](MindMapNode *n) {
             n->setHullStyle(nullptr);
         }},
        {"date", [](MindMapNode *n) { n->setDate(QDateTime(QDate(2026, 1, 5), QTime(12, 0))); },
         [](const MindMapNode *n) { return n->hasDate(); },
         [](MindMapNode *n) {
             n->setDate(QDateTime());
         }},
        {"voice memo", [](MindMapNode *n) { n->setVoiceMemo(QStringLiteral("memo")); },
         [](const MindMapNode *n) { return n->hasVoiceMemo(); },
         [](MindMapNode *n) {
             n->setVoiceMemo(QString());
         }},
        {"word wrapping", [](MindMapNode *n) { n->wordWrappingStarted(); },
         [](const MindMapNode *n) { return n->isWordWrapping(); },
         [](MindMapNode *n) {
             n->wordWrappingEnded();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh pair of topics, so extras made by an earlier case can't hide a
        // missing or needless one. The second topic is never set and serves as the comparison.
        MindMapNode *one = addChild(map, theme, QStringLiteral("One"));
        MindMapNode *other = addChild(map, theme, QStringLiteral("Other"));
        c.set(one);
        map.validateElementStates();
        EXPECT_TRUE(c.isSet(one));
        EXPECT_TRUE(ModelTestAccess::hasExtras(*one));
        EXPECT_FALSE(c.isSet(other));
        EXPECT_FALSE(ModelTestAccess::hasExtras(*other));
        c.clear(one);
        map.validateElementStates();
        EXPECT_FALSE(c.isSet(one));
        // Cleared, it answers what a topic that never had it answers.
        for (const MindMapNode *node : {one, other}) {
            EXPECT_TRUE(node->note().isEmpty());
            EXPECT_EQ(node->noteFormat(), 1u);
            EXPECT_EQ(node->diagramLink(), nullptr);
            EXPECT_EQ(node->iconName(), QStringLiteral(""));
            EXPECT_FALSE(node->hasEmbeddedImage());
            EXPECT_FALSE(node->showHull());
            EXPECT_FALSE(node->date().isValid());
            EXPECT_EQ(node->dateText(), QStringLiteral(""));
            EXPECT_EQ(node->dateTextSize(), QSizeF(0, 0));
            EXPECT_TRUE(node->voiceMemo().isEmpty());
            EXPECT_FALSE(node->isWordWrapping());
            // Numbered, without numbers shown: the mark's margin alone, with or without extras.
            EXPECT_EQ(node->autoNumberIconSize(), QSizeF(2, 16));
            EXPECT_EQ(node->autoNumberPath(), QStringLiteral(""));
            EXPECT_FALSE(node->hasNestedLabels());
        }
    }
}

} // namespace
