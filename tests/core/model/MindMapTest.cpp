/*
 * Drives a mind map model through its titles, export names, main central theme, identities,
 * lookups, tree walks and release. Each test builds its own map with the shared helpers, changes
 * it, and reads the outcome back from the map, its document information or a recording document
 * that logs the changes it hears of. The two tests at the end flip process-wide release settings,
 * so they must switch them back before they finish or later tests would release their maps
 * differently.
 */
#include "ModelFakes.h"

#include "core/model/DocumentInformation.h"
#include "core/model/TopicRelease.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

TEST(MindMapTest, NewMapIsEmptyDisabledAndKeepsThirtyUndoLevels)
{
    MindMap map;
    EXPECT_FALSE(map.enabled());
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(map.title(), QString());
    // QString treats a null and an empty string as equal, so the comparison above cannot tell them
    // apart. An empty map's title has to be empty but not null, while centralThemeTitle() is null
    // as long as there is no main theme.
    EXPECT_FALSE(map.title().isNull());
    ASSERT_TRUE(map.undoManager());
    EXPECT_EQ(map.undoManager()->levelsOfUndo(), 30);
    EXPECT_EQ(map.documentInformation()->loadedVersion(), -1);
    EXPECT_FALSE(map.documentInformation()->guid().isNull());
    EXPECT_EQ(map.mainCentralTheme(), nullptr);
    EXPECT_TRUE(map.centralThemeTitle().isNull());
}

TEST(MindMapTest, DocumentLinkMarksChangesAndIsDroppedOnlyByItsDocument)
{
    RecordingDocument document;
    {
        MindMap map(&document);
        // A map given a document works with that document's undo manager instead of one of its
        // own.
        EXPECT_EQ(map.undoManager(), document.manager);
        EXPECT_EQ(document.manager->levelsOfUndo(), 30);
        EXPECT_FALSE(map.modified());

        map.markModified();
        EXPECT_EQ(document.changes, QList<DocumentChangeType> {ChangeDone});
        EXPECT_TRUE(map.modified());

        // A read-only map swallows markModified(): the list stays at the one entry recorded above.
        map.setReadOnly(true);
        map.markModified();
        EXPECT_EQ(document.changes.size(), 1);
        map.setReadOnly(false);

        // Dropping takes effect only for the document the map is linked to, so passing another one
        // leaves the link alone. Once the real one is dropped, marking the map reaches nobody and
        // modified() reads false, although it was true a moment ago.
        RecordingDocument other;
        map.dropDocument(&other);
        EXPECT_EQ(map.document(), &document);
        map.dropDocument(&document);
        EXPECT_EQ(map.document(), nullptr);
        map.markModified();
        EXPECT_EQ(document.changes.size(), 1);
        EXPECT_FALSE(map.modified());
    }
}

TEST(MindMapTest, TitleFollowsTheMainCentralTheme)
{
    MindMap map;
    map.setEnabled(true);
    EXPECT_EQ(map.title(), localized("mindmap_empty_map"));

    // Text made only of white space counts as no name. That gives the unnamed title, which differs
    // from the one an enabled map shows while it has no central theme at all.
    MindMapNode *theme = addTheme(map, QStringLiteral(" \n\t "));
    EXPECT_EQ(map.title(), localized("mindmap_unnamed_map"));

    // White space at both ends is trimmed, but the inner line break stays in title(). The
    // single-line title and the export name turn that break into a space.
    ModelTestAccess::setText(*theme, QStringLiteral("  Plan\nfor May \n"), 1);
    EXPECT_EQ(map.title(), QStringLiteral("Plan\nfor May"));
    EXPECT_EQ(map.singleLineTitle(), QStringLiteral("Plan for May"));
    EXPECT_EQ(map.exportFileName(), QStringLiteral("Plan for May"));

    // The markup is not part of the title.
    ModelTestAccess::setText(*theme, QStringLiteral("*Bold* plan"), 0);
    EXPECT_EQ(map.title(), QStringLiteral("Bold plan"));

    // Disabling wins over the theme's text: the theme is still there, yet the title is empty.
    map.setEnabled(false);
    EXPECT_EQ(map.title(), QString());
}

TEST(MindMapTest, ExportFileNameCleansTitles)
{
    // Dropping ':' and '/' from "a:b / c" leaves two spaces between b and c, and these must come
    // out as one.
    EXPECT_EQ(MindMap::exportFileName(QStringLiteral("a:b / c")), QStringLiteral("ab c"));
    // When no usable character is left, or the title is null, the localized default name is used,
    // so a file name is never empty here.
    EXPECT_EQ(MindMap::exportFileName(QStringLiteral("<>:|?*")), localized("mindmap_mindmap"));
    EXPECT_EQ(MindMap::exportFileName(QString()), localized("mindmap_mindmap"));
    // Long titles are cut: 100 characters come out as 70.
    EXPECT_EQ(MindMap::exportFileName(QString(100, QLatin1Char('x'))).size(), 70);
}

TEST(MindMapTest, MainCentralThemeRules)
{
    MindMap map;
    MindMapNode *first = addTheme(map, QStringLiteral("first"));
    MindMapNode *second = addTheme(map, QStringLiteral("second"));
    MindMapNode *child = addChild(map, second);

    EXPECT_EQ(map.mainCentralTheme(), first);
    // A topic with a parent and a null pointer are both ignored; neither clears or replaces the
    // main theme.
    map.setMainCentralTheme(child);
    map.setMainCentralTheme(nullptr);
    EXPECT_EQ(map.mainCentralTheme(), first);
    // A parentless topic that is not yet listed as a central theme cannot become the main one.
    MindMapNode *unlisted = map.addMindMapNodeAsChild(nullptr, {});
    map.setMainCentralTheme(unlisted);
    EXPECT_EQ(map.mainCentralTheme(), first);

    map.setMainCentralTheme(second);
    EXPECT_EQ(map.mainCentralTheme(), second);

    // A main theme that gains a parent stops being the main one.
    second->setParent(first);
    // The list is built anew from the topics without a parent: second drops out and unlisted comes
    // in. The size is therefore still 2, now holding first and unlisted.
    map.rethinkCentralThemes();
    EXPECT_EQ(map.mainCentralTheme(), first);
    EXPECT_EQ(map.centralThemes().size(), 2);
    EXPECT_EQ(map.centralThemes().at(1).get(), unlisted);
}

TEST(MindMapTest, IdentityIsAssertedOnlyWithARealValue)
{
    MindMap map;
    map.changeIdentity(QStringLiteral("one"));
    // Null and empty values are both ignored, so the guid set by changeIdentity() survives them.
    map.assertIdentity(QString());
    map.assertIdentity(QStringLiteral(""));
    EXPECT_EQ(map.documentInformation()->guid(), QStringLiteral("one"));
    map.assertIdentity(QStringLiteral("two"));
    EXPECT_EQ(map.documentInformation()->guid(), QStringLiteral("two"));

    DocumentInformation *info = map.documentInformation();
    info->setLoadedGuid(QStringLiteral("loaded"));
    info->setLoadedVersion(3);
    info->setIsNewMap(true);
    info->setDefaultTheme(QStringLiteral("Idea"));
    EXPECT_TRUE(info->hasDefaultThemeText());
    // reset() forgets what belongs to loading (guid, version, new-map flag, default theme) but
    // keeps the map's own guid, which stays "two".
    info->reset();
    EXPECT_EQ(info->guid(), QStringLiteral("two"));
    EXPECT_EQ(info->loadedGuid(), QStringLiteral(""));
    EXPECT_EQ(info->loadedVersion(), -1);
    EXPECT_FALSE(info->isNewMap());
    EXPECT_FALSE(info->hasDefaultThemeText());
}

TEST(MindMapTest, LookupsFindEveryKindAndNeverCreateIdentities)
{
    RecordingDocument document;
    MindMap map(&document);
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    FakeContained *topicLabel = addFake(child, ElementTypeText);
    ParentRelation *relation = child->parentRelation();
    FakeContained *relationLabel = addFake(relation, ElementTypeText);
    CrossLink *crossLink = addCrossLink(map, theme, child);
    FakeContained *crossLinkLabel = addFake(crossLink, ElementTypeText);
    NodeGroup *group = map.createNodeGroupLoading({child});

    // The position in this list becomes the guid further down, so child is id0, topicLabel id1 and
    // crossLinkLabel id5. The theme is left out on purpose: it stays without a guid, which shows
    // whether a lookup that passes it hands one out.
    const QList<MindMapElement *> elements {child,     topicLabel,     relation, relationLabel,
                                            crossLink, crossLinkLabel, group};
    // Nothing has an identity yet: lookups must not hand one out.
    EXPECT_EQ(map.nodeWithGuid(QStringLiteral("x")), nullptr);
    EXPECT_EQ(map.elementWithGuid(QStringLiteral("x")), nullptr);
    EXPECT_FALSE(theme->hasGuid());
    EXPECT_TRUE(document.changes.isEmpty());

    for (qsizetype i = 0; i < elements.size(); ++i)
        elements.at(i)->setGuid(QStringLiteral("id%1").arg(i));
    for (qsizetype i = 0; i < elements.size(); ++i)
        EXPECT_EQ(map.elementWithGuid(QStringLiteral("id%1").arg(i)), elements.at(i)) << i;
    EXPECT_EQ(map.nodeWithGuid(QStringLiteral("id0")), child);
    // id1 belongs to a label, and nodeWithGuid() answers for topics only.
    EXPECT_EQ(map.nodeWithGuid(QStringLiteral("id1")), nullptr);
    // A null guid must not match the theme, which has no guid either.
    EXPECT_EQ(map.elementWithGuid(QString()), nullptr);
    EXPECT_FALSE(theme->hasGuid());
    EXPECT_TRUE(document.changes.isEmpty());

    child->setId(7);
    EXPECT_EQ(map.findNodeOnId(7), child);
    EXPECT_EQ(map.findNodeOnId(8), nullptr);

    map.setSelectedElement(crossLinkLabel);
    EXPECT_EQ(map.selectedElementGuid(), QStringLiteral("id5"));
    map.setSelectedElement(theme);
    // Asking for the guid of a selected element that has none gives an empty string and must not
    // create one.
    EXPECT_EQ(map.selectedElementGuid(), QStringLiteral(""));
    EXPECT_FALSE(theme->hasGuid());
}

TEST(MindMapTest, HierarchicalOrderWalksEachCentralThemeDepthFirst)
{
    MindMap map;
    MindMapNode *a = addTheme(map);
    MindMapNode *b = addTheme(map);
    MindMapNode *b1 = addChild(map, b);
    // Topics are created in the order a, b, b1, a1, a11, a2, so a walk that merely followed
    // creation order would fail the comparison below.
    MindMapNode *a1 = addChild(map, a);
    MindMapNode *a11 = addChild(map, a1);
    MindMapNode *a2 = addChild(map, a);

    QList<MindMapNode *> ordered;
    map.collectHierarchicallyOrderedNodes(ordered);
    EXPECT_EQ(ordered, (QList<MindMapNode *> {a, a1, a11, a2, b, b1}));
}

// A chain deeper than any call stack, and a very wide level: walks and teardown stay flat.
TEST(MindMapTest, DeepAndWideTreesAreWalkedAndReleasedWithoutRecursion)
{
    constexpr int count = 100000;
    // The deep round hangs each topic under the one before, which puts the last at level 99999.
    // The wide round hangs them all under the root, at level 1.
    for (const bool deep : {true, false}) {
        auto map = std::make_unique<MindMap>();
        MindMapNode *root = map->addNodeLoadingAtLocation({});
        MindMapNode *last = root;
        for (int i = 1; i < count; ++i) {
            MindMapNode *node = map->addNodeLoadingAtLocation({});
            node->setParent(deep ? last : root);
            last = node;
        }
        // Parents were set by hand on topics added through the loading call, so each topic is told
        // it is loaded and the central themes are worked out once at the end, leaving the root as
        // the only one.
        for (const auto &node : map->nodes())
            node->loaded();
        map->rethinkCentralThemes();
        ASSERT_EQ(map->centralThemes().size(), 1);

        EXPECT_EQ(last->nodeLevel(), deep ? count - 1 : 1);
        EXPECT_EQ(last->getRootNode(), root);
        QList<MindMapNode *> ordered;
        map->collectHierarchicallyOrderedNodes(ordered);
        EXPECT_EQ(ordered.size(), count);
        EXPECT_EQ(ordered.constLast(), last);

        root->setCollapsed(true);
        EXPECT_FALSE(last->isVisible());
        root->fullExpand();
        EXPECT_TRUE(last->isVisible());
        root->fullCollapse();
        EXPECT_FALSE(last->isVisible());
        EXPECT_EQ(last->nextNode(), nullptr);

        // The last topic is still selected when the map goes, so teardown also has to cope with a
        // selection.
        map->setSelectedElement(last);
        map.reset();
    }
}

// Clearing and releasing a map tells observers about the map, never once per topic. While the
// process ends, the topics are left whole to its end instead of being taken apart.
TEST(MindMapTest, ReleasingAMapTellsObserversAboutTheMapNotEachTopic)
{
    for (const bool ending : {false, true}) {
        QList<int> notificationsBySize;
        for (const int topics : {1, 300}) {
            auto map = std::make_unique<MindMap>();
            MindMapNode *theme = addTheme(*map);
            for (int i = 1; i < topics; ++i)
                addChild(*map, theme);
            // A weak pointer shows whether the topic still exists without keeping it alive itself.
            const std::weak_ptr<MindMapNode> kept = map->nodes().constLast();
            int notifications = 0;
            // Only the address matters: it is the key under which the observer is added and later
            // removed.
            const int observer = 0;
            NotificationCenter::defaultCenter().addObserver(
                &observer, QString(), nullptr, [&](const Notification &) { ++notifications; });
            // The flag covers just the clearing and the release. It is lowered right after, so
            // that the next round starts as usual.
            setProcessEnding(ending);
            map->clearAndDisableDiagram();
            map.reset();
            setProcessEnding(false);
            NotificationCenter::defaultCenter().removeObserver(&observer);
            EXPECT_EQ(kept.expired(), !ending) << topics;
            notificationsBySize.append(notifications);
        }
        // One topic and 300 topics must give the same count; a notification per topic would make
        // the second larger by 299.
        EXPECT_EQ(notificationsBySize.at(0), notificationsBySize.at(1)) << ending;
    }
}

// Where the program asks for it, a big map's topics go in slices between events after the map
// is gone; small maps and programs that do not ask release at once.
TEST(MindMapTest, ABigMapsTopicsGoBetweenEventsWhereTheProgramAsksForIt)
{
    const auto makeMap = [](int topics, std::weak_ptr<MindMapNode> *kept) {
        auto map = std::make_unique<MindMap>();
        MindMapNode *theme = addTheme(*map);
        for (int i = 1; i < topics; ++i)
            addChild(*map, theme);
        *kept = map->nodes().constLast();
        return map;
    };
    std::weak_ptr<MindMapNode> big;
    std::weak_ptr<MindMapNode> small;
    // Without the setting even 12000 topics are gone as soon as the map is.
    makeMap(12000, &big).reset();
    EXPECT_TRUE(big.expired());

    setReleaseTopicsInSlices(true);
    makeMap(12000, &big).reset();
    makeMap(300, &small).reset();
    EXPECT_TRUE(small.expired());
    EXPECT_FALSE(big.expired());
    EXPECT_TRUE(hasTopicsWaitingForRelease());
    // The number of turns is limited so that a release that never finishes fails the checks below
    // instead of hanging the test run.
    for (int turn = 0; turn < 10000 && hasTopicsWaitingForRelease(); ++turn)
        QCoreApplication::processEvents();
    setReleaseTopicsInSlices(false);
    EXPECT_TRUE(big.expired());
    EXPECT_FALSE(hasTopicsWaitingForRelease());
}

} // namespace
