// Which snapshot pairs an undo may reload topic by topic, and which topics it reads again.

#include "core/model/ModelFakes.h"

#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/OvmxUndoStateDiff.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/support/Parallel.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace {

struct DiffMap
{
    DiffMap()
    {
        map.newMindMap(QStringLiteral("diff"), true, QStringLiteral("Theme"));
        theme = map.mainCentralTheme();
        for (const char *text : {"One", "Two & <three>", "Four"})
            children.append(addChild(map, theme, QString::fromUtf8(text)));
        map.validateElementStates();
    }
    MindMapUndoState capture() { return OvmxMindMapWriter::captureUndoState(&map); }

    MindMap map;
    MindMapNode *theme = nullptr;
    QList<MindMapNode *> children;
};

} // namespace

TEST(OvmxUndoStateDiffTest, NamesOnlyTopicsWhoseOwnElementsChanged)
{
    struct Case
    {
        const char *name;
        std::function<void(DiffMap &)> change;
        // Empty: a full reload is needed.
        std::optional<QList<qsizetype>> changed;
        // Topics that only moved.
        QList<qsizetype> moved {};
        // With a changed tree: where each target topic is found in the current snapshot.
        QList<qsizetype> keptFrom {};
        bool relations = false;
    };
    const QList<Case> cases {
        {"nothing", [](DiffMap &) {}, QList<qsizetype> {}},
        {"selection only", [](DiffMap &m) { m.map.setSelectedElement(m.children.at(2)); },
         QList<qsizetype> {}},
        {"one text",
         [](DiffMap &m) { m.children.at(1)->setText(QStringLiteral("Changed \"text\""), 1); },
         QList<qsizetype> {2}},
        // A longer element: the walk finds its way back to the next topic. The bigger branch
        // moves its sibling, which changes nothing else.
        {"hull and note",
         [](DiffMap &m) {
             m.children.at(0)->assureHullStyle();
             m.children.at(0)->setNote(QStringLiteral("a\n      <topic id=\"9\""), 1);
         },
         QList<qsizetype> {1}, QList<qsizetype> {2}},
        {"two topics",
         [](DiffMap &m) {
             m.theme->setCollapsed(true);
             m.children.at(2)->setText(QStringLiteral("Five"), 1);
         },
         QList<qsizetype> {0, 3}},
        // Undone, the topic goes; the topics after it are found one place further on.
        {"topic added",
         [](DiffMap &m) { addChild(m.map, m.children.at(0), QStringLiteral("New")); },
         QList<qsizetype> {},
         {},
         QList<qsizetype> {0, 1, 3, 4},
         true},
        // The topics from the first place that differs to the last are read again, and the
        // theme, which the command gave an identity; the first branch only moved.
        {"topic moved",
         [](DiffMap &m) { m.map.reconnectNode(m.children.at(2), m.children.at(0), 0); },
         QList<qsizetype> {0, 2, 3}, QList<qsizetype> {1}, QList<qsizetype> {-1, 1, -1, -1}, true},
        {"cross-link added",
         [](DiffMap &m) {
             m.map.internalAddCrossLinkFromSource(m.children.at(0), m.children.at(2));
         },
         QList<qsizetype> {},
         {},
         {},
         true},
        {"numbering", [](DiffMap &m) { m.map.setAutoNumberStyle(2); }, std::nullopt},
        {"style sheet",
         [](DiffMap &m) { m.map.applyStyleSheetWithKey(QStringLiteral("system.pastel-palette")); },
         std::nullopt},
    };
    for (const Case &c : cases) {
        DiffMap m;
        const MindMapUndoState before = m.capture();
        c.change(m);
        m.map.validateElementStates();
        const MindMapUndoState after = m.capture();
        // The undo compares the earlier snapshot with the state it replaces.
        const std::optional<OvmxUndoStateDiff> diff = OvmxUndoStateDiff::compare(before, after);
        ASSERT_EQ(diff.has_value(), c.changed.has_value()) << c.name;
        if (!diff)
            continue;
        EXPECT_EQ(diff->topicCount(), 4) << c.name;
        EXPECT_EQ(diff->changedTopics(), *c.changed) << c.name;
        EXPECT_EQ(diff->changedElements().count("<topic "), c.changed->size()) << c.name;
        EXPECT_EQ(diff->movedTopics(), c.moved) << c.name;
        EXPECT_EQ(diff->structureChanged(), !c.keptFrom.isEmpty()) << c.name;
        EXPECT_EQ(diff->keptFrom(), c.keptFrom) << c.name;
        EXPECT_EQ(diff->relationsChanged(), c.relations) << c.name;
        EXPECT_EQ(diff->movedElements().count("<topic "), c.moved.size()) << c.name;
        EXPECT_TRUE(before.bytes().startsWith(diff->head())) << c.name;
        EXPECT_FALSE(diff->head().contains("<topics")) << c.name;
    }
}

TEST(OvmxUndoStateDiffTest, ChangedElementsAreTheEarlierOnes)
{
    DiffMap m;
    const MindMapUndoState before = m.capture();
    m.children.at(1)->setText(QStringLiteral("Later"), 1);
    const std::optional<OvmxUndoStateDiff> diff = OvmxUndoStateDiff::compare(before, m.capture());
    ASSERT_TRUE(diff);
    EXPECT_TRUE(diff->changedElements().contains("Two &amp; &lt;three"));
    EXPECT_FALSE(diff->changedElements().contains("Later"));
}

TEST(OvmxUndoStateDiffTest, AnythingButTwoSnapshotsNeedsAFullReload)
{
    DiffMap m;
    const MindMapUndoState snapshot = m.capture();
    const MindMapUndoState noTopics = OvmxMindMapWriter::captureUndoState(nullptr);
    // The whole document as bytes is no state of the writer, even where it is one's.
    const QByteArray bytes = snapshot.bytes();
    for (const MindMapUndoState &other :
         {MindMapUndoState(), MindMapUndoState::fromBytes("not a map"),
          MindMapUndoState::fromBytes(bytes.left(bytes.size() / 2)),
          MindMapUndoState::fromBytes(bytes), noTopics}) {
        EXPECT_FALSE(OvmxUndoStateDiff::compare(snapshot, other));
        EXPECT_FALSE(OvmxUndoStateDiff::compare(other, snapshot));
    }
}

// A big map's tree changes are compared on several threads: the diff is the one of a single
// thread, whatever the change.
TEST(OvmxUndoStateDiffTest, BigMapsGiveTheDiffOfOneThread)
{
    DiffMap m;
    QList<MindMapNode *> topics(m.children);
    for (int i = 0; topics.size() < 9000; ++i)
        topics.append(addChild(m.map, topics.at(i), QStringLiteral("Topic %1").arg(i)));
    m.map.validateElementStates();
    const auto diffs = [](const MindMapUndoState &target, const MindMapUndoState &current) {
        std::optional<OvmxUndoStateDiff> diffs[2];
        for (const int threads : {1, 0}) {
            setParallelThreadLimit(threads);
            diffs[threads == 1 ? 0 : 1] = OvmxUndoStateDiff::compare(target, current);
        }
        setParallelThreadLimit(0);
        return std::pair(diffs[0], diffs[1]);
    };
    const struct
    {
        const char *name;
        std::function<void()> change;
    } cases[] {
        {"add in the middle",
         [&] {
             addChild(m.map, topics.at(4000), QStringLiteral("New"));
         }},
        {"delete near the end",
         [&] {
             m.map.removeMindMapNode(topics.at(8990));
         }},
        {"move a branch",
         [&] {
             m.map.reconnectNode(topics.at(300), topics.at(7000), 0);
         }},
        {"text and place",
         [&] {
             topics.at(10)->setText(QStringLiteral("Changed"), 1);
             topics.at(5000)->setLocation(QPointF(-900, 40));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MindMapUndoState before = m.capture();
        c.change();
        m.map.validateElementStates();
        const MindMapUndoState after = m.capture();
        const auto [one, several] = diffs(before, after);
        ASSERT_EQ(one.has_value(), several.has_value());
        if (!one)
            continue;
        EXPECT_EQ(one->changedTopics(), several->changedTopics());
        EXPECT_EQ(one->changedElements(), several->changedElements());
        EXPECT_EQ(one->movedTopics(), several->movedTopics());
        EXPECT_EQ(one->movedElements(), several->movedElements());
        EXPECT_EQ(one->structureChanged(), several->structureChanged());
        EXPECT_EQ(one->keptFrom(), several->keptFrom());
        EXPECT_EQ(one->targetParents(), several->targetParents());
        EXPECT_EQ(one->relationsChanged(), several->relationsChanged());
    }
}

// An undo that adds or removes a topic near the end of a big map reads the topics after the bytes
// both snapshots share, not the whole map. Free-form, so that the topics in front stay where they
// are.
TEST(OvmxUndoStateDiffTest, ATreeChangeNearTheEndSplitsOnlyTheTopicsAfterIt)
{
    DiffMap m;
    m.theme->setLayout(NodeLayoutParams(1));
    QList<MindMapNode *> topics(m.children);
    for (int i = 0; topics.size() < 3000; ++i) {
        for (int k = 0; k < 10; ++k)
            topics.append(
                addChild(m.map, topics.at(i), QStringLiteral("Topic %1.%2").arg(i).arg(k)));
    }
    m.map.validateElementStates();
    const auto ordered = [&m] {
        QList<MindMapNode *> nodes;
        m.map.collectHierarchicallyOrderedNodes(nodes);
        return nodes;
    };
    const auto last = [&] {
        return ordered().constLast();
    };
    const struct
    {
        const char *name;
        // Changes the map; answers the place of the topic that came or went.
        std::function<qsizetype()> change;
        bool added;
        // Whether the topics before it are left alone.
        bool bounded;
    } cases[] {
        {"add a leaf",
         [&] {
             MindMapNode *node = addChild(m.map, last()->parent(), QStringLiteral("New"));
             return ordered().indexOf(node);
         },
         true, true},
        {"delete a leaf",
         [&] {
             MindMapNode *node = last();
             const qsizetype place = ordered().indexOf(node);
             m.map.removeMindMapNode(node);
             return place;
         },
         false, true},
        // The topics before the one that went are its likes: the run from the end reaches the
        // shared bytes, and the whole bodies are compared. The first like one is taken for the
        // one that went, as a walk of the whole bodies takes it.
        {"delete one of three like leaves",
         [&] {
             MindMapNode *node = last();
             const qsizetype place = ordered().indexOf(node);
             m.map.removeMindMapNode(node);
             return place - 2;
         },
         false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bounded) {
            for (int i = 0; i < 3; ++i)
                addChild(m.map, last()->parent(), QStringLiteral("Topic"));
            m.map.validateElementStates();
        }
        const MindMapUndoState before = m.capture();
        const qsizetype count = ordered().size();
        const qsizetype place = c.change();
        m.map.validateElementStates();
        // As an undo of the change compares them.
        const std::optional<OvmxUndoStateDiff> diff
            = OvmxUndoStateDiff::compare(before, m.capture());
        ASSERT_TRUE(diff);
        ASSERT_TRUE(diff->structureChanged());
        ASSERT_EQ(diff->topicCount(), count);
        QList<qsizetype> keptFrom;
        for (qsizetype index = 0; index < diff->topicCount(); ++index) {
            if (c.added)
                keptFrom.append(index < place ? index : index + 1);
            else
                keptFrom.append(index < place ? index : index == place ? -1 : index - 1);
        }
        EXPECT_EQ(diff->keptFrom(), keptFrom);
        EXPECT_EQ(diff->changedTopics(), c.added ? QList<qsizetype> {} : QList<qsizetype> {place});
        if (c.bounded) {
            EXPECT_GT(diff->leadingSame(), place - 20);
            EXPECT_LT(diff->topicsSplit(), 100);
        } else {
            EXPECT_GT(diff->topicsSplit(), count);
        }
    }
}
