// Random histories of commands, undos and redos: after every undo and redo the live map must be
// the map a fresh load of its own bytes gives, and those bytes must be the ones the map had when
// that state was current. A failure prints the seed that replays it
// (ORVELLA_UNDO_SEED, with ORVELLA_UNDO_SHAPE naming one map); ORVELLA_UNDO_HISTORIES asks for a
// longer run, and ORVELLA_UNDO_CHECK_COMMANDS compares the map with a fresh load after each
// command too. Every snapshot of a test run also digests the topics not marked as changed since
// the last one, and fails on any whose saved form changed all the same.

#include "TestSupport.h"
#include "core/layout/CountingLayoutEngine.h"
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"
#include "core/operations/MapComparison.h"

#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/geometry/RelationPath.h"
#include "core/model/elements/GeometryRevision.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapSnapshots.h"
#include "core/model/interfaces/ModelDialogs.h"
#include "platform/foundation/Pasteboard.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// An editor whose in-place edit of a new topic ends at once and registers its step.
class CommittingEditor : public RecordingNodeEditor
{
public:
    CommittingEditor(CallLog *log, MindMap *map)
        : RecordingNodeEditor(log)
        , m_map(map)
    { }
    void startEditingNewNode(MindMapNode *, const MindMapUndoState &state) override
    {
        m_map->pushDelayedUndoableOperation(state);
    }

private:
    MindMap *m_map;
};

// Every snapshot a command or an undo takes, against a full write of the map at that moment: a
// topic whose kept piece outlived a change of its saved form shows up at the step that took it.
class CheckedSnapshots final : public MindMapSnapshots
{
public:
    MindMapUndoState captureState(MindMap *mindMap) override
    {
        const qsizetype unmarked = OvmxMindMapWriter::unmarkedChanges();
        const MindMapUndoState kept = OvmxMindMapWriter::captureUndoState(mindMap);
        if (!stale
            && (kept.bytes() != OvmxMindMapWriter::writeMindMap(mindMap)
                || OvmxMindMapWriter::unmarkedChanges() != unmarked))
            stale = kept.bytes();
        return kept;
    }
    bool prepareState(MindMap *mindMap, qsizetype topics) override
    {
        return OvmxMindMapWriter::prepareUndoPieces(mindMap, topics);
    }
    void forgetState(const MindMap *mindMap) override
    {
        OvmxMindMapWriter::forgetUndoPieces(mindMap);
    }

    // The first snapshot that was not the full write.
    std::optional<QByteArray> stale;
};

struct HistoryFixture
{
    HistoryFixture()
        : map(std::make_shared<CustomImageStore>(images.path()))
    {
        ServiceRegistry<Pasteboard>::registerService(&pasteboard);
        ServiceRegistry<ModelDialogs>::registerService(&dialogs);
        map.setNodeEditor(&editor);
    }
    ~HistoryFixture()
    {
        map.setNodeEditor(nullptr);
        ServiceRegistry<ModelDialogs>::registerService(nullptr);
        ServiceRegistry<Pasteboard>::registerService(nullptr);
    }

    // The live map against a fresh load of its bytes.
    ::testing::AssertionResult matchesAFreshLoad()
    {
        map.validateElementStates();
        const QByteArray bytes = document(map);
        const QByteArray live = shownMap(map);
        const QByteArray fresh = freshlyLoadedShownMap(bytes);
        if (!sameShownMap(live, fresh))
            return ::testing::AssertionFailure() << "live map:\n"
                                                 << live.toStdString() << "fresh load:\n"
                                                 << fresh.toStdString();
        return ancestorsCarryTheirTopicsMarks();
    }

    // A repaint measures only the branches whose topics carry a mark newer than its last look
    // (BranchBoxes): a topic put in the tree without marking its ancestors would keep no box, or
    // a stale one of a topic that had its address, and go unpainted.
    ::testing::AssertionResult ancestorsCarryTheirTopicsMarks()
    {
        for (const auto &node : map.nodes()) {
            const MindMapNode *parent = node->parent();
            if (parent && parent->branchGeometryRevision() < node->branchGeometryRevision())
                return ::testing::AssertionFailure()
                    << "the mark of " << node->textAsPlainText().toStdString()
                    << " did not reach " << parent->textAsPlainText().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // Starts the history of the map as it stands.
    void startHistory()
    {
        map.validateElementStates();
        map.undoManager()->setLevelsOfUndo(0);
        map.undoManager()->removeAllActions();
        documents = {document(map)};
    }

    // Records the state a command left, when it registered a step.
    void commandDone(qsizetype stepsBefore)
    {
        map.validateElementStates();
        const qsizetype steps = map.undoManager()->undoCount();
        // A new step drops the steps that could be redone. None of the commands here registers
        // more than one.
        if (steps > stepsBefore) {
            ASSERT_EQ(steps, stepsBefore + 1);
            documents.resize(steps);
            documents.append(document(map));
        }
        ASSERT_GE(documents.size(), steps + 1);
    }

    ::testing::AssertionResult undoOrRedo(bool undo)
    {
        if (undo ? !map.undoManager()->canUndo() : !map.undoManager()->canRedo())
            return ::testing::AssertionSuccess();
        if (undo)
            map.undoManager()->undo();
        else
            map.undoManager()->redo();
        map.validateElementStates();
        const QByteArray expected = documents.at(map.undoManager()->undoCount());
        const QByteArray now = document(map);
        if (!sameDocument(now, expected) || !sameDocument(rewritten(now), rewritten(expected)))
            return ::testing::AssertionFailure() << (undo ? "undo" : "redo") << " gave\n"
                                                 << now.toStdString() << "instead of\n"
                                                 << expected.toStdString();
        return matchesAFreshLoad();
    }

    CheckedSnapshots snapshots;
    ScopedServiceRegistration<MindMapSnapshots> snapshotsRegistration {&snapshots};
    QTemporaryDir images;
    MemoryPasteboard pasteboard;
    RecordingModelDialogs dialogs;
    MindMap map;
    CallLog log;
    CommittingEditor editor {&log, &map};
    QList<QByteArray> documents;
};

// A second central theme "Tools" with Spade and Rake, numbered.
void buildTools(MindMap &map)
{
    map.newMindMap(QStringLiteral("tools"), true, QStringLiteral("Garden"));
    MindMapNode *garden = map.mainCentralTheme();
    addChild(map, garden, QStringLiteral("Beds"));
    addChild(map, garden, QStringLiteral("Paths"));
    MindMapNode *tools = addTheme(map, QStringLiteral("Tools"));
    tools->setLocation(QPointF(700, 400));
    addChild(map, tools, QStringLiteral("Spade"));
    addChild(map, tools, QStringLiteral("Rake"));
    map.setAutoNumberStyle(1);
}

// A chain five deep below the theme, with a side branch on the way.
void buildDeepChain(MindMap &map)
{
    map.newMindMap(QStringLiteral("deep"), true, QStringLiteral("Root"));
    MindMapNode *node = map.mainCentralTheme();
    for (int depth = 1; depth <= 5; ++depth) {
        node = addChild(map, node, QStringLiteral("Level %1").arg(depth));
        if (depth == 2)
            addChild(map, node->parent(), QStringLiteral("Side"));
    }
}

// A free-form theme with branches of their own.
void buildFreeForm(MindMap &map)
{
    map.newMindMap(QStringLiteral("free"), true, QStringLiteral("Ideas"));
    MindMapNode *theme = map.mainCentralTheme();
    theme->setLayout(NodeLayoutParams(1));
    for (const char *text : {"North", "East", "South"}) {
        MindMapNode *child = map.addChildToNode(theme);
        ModelTestAccess::setText(*child, QString::fromLatin1(text), 1);
        addChild(map, child, QString::fromLatin1(text) + QStringLiteral(" detail"));
    }
}

// The default new map with a few branches.
void buildDefault(MindMap &map)
{
    map.newMindMap(QStringLiteral("default"), true, QStringLiteral("Main"));
    MindMapNode *theme = map.mainCentralTheme();
    for (const char *text : {"a", "b", "c"})
        addChild(map, addChild(map, theme, QString::fromLatin1(text)),
                 QString::fromLatin1(text) + QStringLiteral("1"));
}

bool loadFixture(MindMap &map, const char *path)
{
    QFile file(fixturePath(QString::fromLatin1(path)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return map.readFromData(file.readAll(), QStringLiteral(""), ImportFormatNativeXML);
}

struct Shape
{
    const char *name;
    std::function<bool(MindMap &)> build;
};

const QList<Shape> &shapes()
{
    static const QList<Shape> list {
        {"default",
         [](MindMap &map) {
             return buildDefault(map), true;
         }},
        {"tools",
         [](MindMap &map) {
             return buildTools(map), true;
         }},
        {"deep chain",
         [](MindMap &map) {
             return buildDeepChain(map), true;
         }},
        {"free form",
         [](MindMap &map) {
             return buildFreeForm(map), true;
         }},
        {"all modes",
         [](MindMap &map) {
             return loadFixture(map, "layout/all-modes.ovmx");
         }},
        {"mixed modes",
         [](MindMap &map) {
             return loadFixture(map, "layout/mixed-modes.ovmx");
         }},
        {"every element",
         [](MindMap &map) {
             return loadFixture(map, "native/writer-every-element.xml");
         }},
    };
    return list;
}

const QStringList StyleSheetKeys {
    QStringLiteral("system.pastel-palette"), QStringLiteral("system.bright-palette"),
    QStringLiteral("system.gold-palette"), QStringLiteral("system.soft-palette-left-right"),
    QStringLiteral("system.colors-on-black-palette")};

MindMapNode *topOf(MindMapNode *node)
{
    while (node && node->parent())
        node = node->parent();
    return node;
}

struct RandomHistory
{
    HistoryFixture &f;
    QRandomGenerator random;
    QStringList done;

    MindMap &map() { return f.map; }

    MindMapNode *pick(bool themes = true, bool hidden = false)
    {
        QList<MindMapNode *> candidates;
        for (const auto &node : map().nodes()) {
            if ((themes || node->parent()) && (hidden || node->isVisible()))
                candidates.append(node.get());
        }
        return candidates.isEmpty() ? nullptr
                                    : candidates.at(random.bounded(qsizetype(candidates.size())));
    }

    // One command on the map; its name goes to the record of the history.
    void command()
    {
        const int kind = int(random.bounded(20));
        MindMapNode *node = pick(kind != 2 && kind != 3);
        if (!node)
            node = pick();
        if (!node)
            return;
        map().setSelectedElement(node);
        done << QStringLiteral("%1 on \"%2\"").arg(kind).arg(node->textAsPlainText());
        switch (kind) {
        case 0:
            map().addChildNode();
            break;
        case 1:
            map().addSiblingNode();
            break;
        case 2:
            map().deleteSelection();
            break;
        case 3:
            if (random.bounded(2))
                map().cut();
            else
                map().paste();
            break;
        case 4: {
            // Dragged onto another topic.
            MindMapNode *target = pick();
            if (!target || target == node || !node->isValidParentNode(target))
                break;
            const MindMapUndoState token
                = map().prepareDelayedUndoableOperation(QStringLiteral("drag"));
            map().nodeDragEnded(target, {node}, false, token);
            break;
        }
        case 5:
            map().reconnectNode(node, pick(), 0);
            break;
        case 6:
            if (random.bounded(2))
                map().orderUpSelectedNode();
            else
                map().orderDownSelectedNode();
            break;
        case 7:
            map().prepareUndoableOperation(QStringLiteral("text"));
            node->setText(QStringLiteral("Text %1 with more words").arg(random.bounded(100)), 1);
            break;
        case 8:
            map().toggleFontStyleAspect(1);
            break;
        case 9:
            map().changeFontSize(QVariant(int(random.bounded(9, 30))));
            break;
        case 10:
            map().applyPaletteIndex(random.bounded(0, 8));
            break;
        case 11:
            map().applyStyleSheetWithKey(
                StyleSheetKeys.at(random.bounded(qsizetype(StyleSheetKeys.size()))));
            break;
        case 12:
            map().layoutModeSelected(NodeLayoutParams(LayoutMode(random.bounded(0, 9))));
            break;
        case 13:
            // A free-form theme.
            if (MindMapNode *theme = topOf(node)) {
                map().setSelectedElement(theme);
                map().layoutModeSelected(NodeLayoutParams(1));
            }
            break;
        case 14:
            map().toggleCollapsed();
            break;
        case 15:
            if (random.bounded(3) == 0)
                map().hideSelected();
            else
                map().fullShow();
            break;
        case 16:
            map().changeAutoNumberingStyle(qint32(random.bounded(3)));
            break;
        case 17:
            map().addCentralTheme();
            break;
        case 18:
            map().changeElementColor(QColor::fromRgb(random.generate() | 0xff000000u), 2);
            break;
        default:
            map().applyCheckedState(random.bounded(2) ? 1 : 2, 0);
            break;
        }
    }
};

qint64 environmentNumber(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// One history; false with the failure reported when a step went wrong.
bool runHistory(const Shape &shape, quint32 seed, int steps)
{
    const bool checkCommands = qEnvironmentVariableIsSet("ORVELLA_UNDO_CHECK_COMMANDS");
    HistoryFixture f;
    if (!shape.build(f.map)) {
        ADD_FAILURE() << "cannot build " << shape.name;
        return false;
    }
    f.startHistory();
    RandomHistory history {f, QRandomGenerator(seed), {}};
    if (const auto result = f.matchesAFreshLoad(); !result) {
        ADD_FAILURE() << shape.name << " as built\n" << result.message();
        return false;
    }
    // Some of the first snapshot written ahead, as a map just opened does before the first
    // command; drawn apart from the history, which replays as it did.
    QRandomGenerator ahead(seed);
    OvmxMindMapWriter::prepareUndoPieces(&f.map,
                                         qsizetype(ahead.bounded(quint32(f.map.nodes().size()))));
    const auto fail = [&](const ::testing::AssertionResult &result, const char *what) {
        ADD_FAILURE() << what << " on " << shape.name << ", replay with ORVELLA_UNDO_SEED=" << seed
                      << "\nhistory: " << history.done.join(QStringLiteral("; ")).toStdString()
                      << '\n'
                      << result.message();
    };
    const auto staleSnapshot = [&] {
        if (!f.snapshots.stale)
            return false;
        fail(::testing::AssertionFailure() << "snapshot:\n"
                                           << f.snapshots.stale->toStdString(),
             "stale snapshot");
        return true;
    };
    for (int step = 0; step < steps; ++step) {
        const int action = int(history.random.bounded(10));
        if (action < 5) {
            const qsizetype before = f.map.undoManager()->undoCount();
            history.command();
            f.commandDone(before);
            if (::testing::Test::HasFatalFailure())
                return false;
            if (staleSnapshot())
                return false;
            if (checkCommands)
                if (const auto result = f.matchesAFreshLoad(); !result)
                    return fail(result, "command"), false;
        } else {
            const bool undo = action < 8;
            history.done << QString::fromLatin1(undo ? "undo" : "redo");
            if (const auto result = f.undoOrRedo(undo); !result)
                return fail(result, undo ? "undo" : "redo"), false;
            if (staleSnapshot())
                return false;
        }
    }
    return true;
}

MindMapNode *topicWithText(MindMap &map, const char *text)
{
    for (const auto &node : map.nodes()) {
        if (node->textAsPlainText() == QString::fromLatin1(text))
            return node.get();
    }
    return nullptr;
}

} // namespace

TEST(UndoHistoryTest, RandomHistoriesGiveBackTheMapThatWas)
{
    const qint64 replay = environmentNumber("ORVELLA_UNDO_SEED", -1);
    const qint64 histories = environmentNumber("ORVELLA_UNDO_HISTORIES", 2);
    const int steps = 24;
    const QString only = qEnvironmentVariable("ORVELLA_UNDO_SHAPE");
    for (const Shape &shape : shapes()) {
        if (!only.isEmpty() && only != QLatin1String(shape.name))
            continue;
        if (replay >= 0) {
            runHistory(shape, quint32(replay), steps);
            continue;
        }
        for (qint64 i = 0; i < histories; ++i)
            runHistory(shape, quint32(20261217 + 7919 * i), steps);
        // Histories that once went wrong: numbers left by an undone move between two themes, a
        // deep branch left in the colours of an undone palette entry, a topic left shown under a
        // collapsed parent by a reorder, a group emptied by a cut kept through an undo, a
        // topic an undo left flagged as selected, put back into the selection by a cut and freed,
        // a line routed in one segment that kept the corners of its route before the undo, and
        // a topic left aligned as by the layout its theme had before a redo changed the theme's
        // mode, and layout modes a move or a mode command made redundant, which only a load
        // reset, a line bent by a kept topic's location between two written hundredths, and a
        // free-form branch under an automatic parent whose topics stood on half hundredths that
        // an undo reached with other last bits, or that were written rounded some up, some down.
        const struct
        {
            const char *shape;
            quint32 seed;
        } regressions[] {
            {"tools", 20348326},       {"tools", 20372083},         {"deep chain", 20395840},
            {"mixed modes", 20467111}, {"every element", 20475030}, {"default", 20514625},
            {"free form", 20514625},   {"mixed modes", 20704681},   {"deep chain", 5},
            {"default", 21},           {"deep chain", 37},          {"mixed modes", 8},
            {"mixed modes", 21259011}, {"mixed modes", 21100631},   {"mixed modes", 23341708}};
        for (const auto &regression : regressions) {
            if (QLatin1String(regression.shape) == QLatin1String(shape.name))
                runHistory(shape, regression.seed, steps);
        }
    }
}

// Spade dragged from the second, numbered theme onto a topic of the first, then undone and redone:
// Rake's number follows its place each time.
TEST(UndoHistoryTest, NumbersFollowAnUndoneMoveUnderASecondTheme)
{
    HistoryFixture f;
    buildTools(f.map);
    f.startHistory();
    const auto numberOf = [&f](const char *text) {
        MindMapNode *node = nullptr;
        for (const auto &topic : f.map.nodes()) {
            if (topic->textAsPlainText() == QLatin1String(text))
                node = topic.get();
        }
        return node ? node->autoNumberPath() : QStringLiteral("missing");
    };
    MindMapNode *spade = nullptr;
    MindMapNode *beds = nullptr;
    for (const auto &topic : f.map.nodes()) {
        if (topic->textAsPlainText() == QLatin1String("Spade"))
            spade = topic.get();
        if (topic->textAsPlainText() == QLatin1String("Beds"))
            beds = topic.get();
    }
    ASSERT_TRUE(spade && beds);
    EXPECT_EQ(numberOf("Rake"), QStringLiteral("2.2"));
    f.map.setSelectedElement(spade);
    const MindMapUndoState token = f.map.prepareDelayedUndoableOperation(QStringLiteral("drag"));
    f.map.nodeDragEnded(beds, {spade}, false, token);
    f.commandDone(0);
    EXPECT_EQ(numberOf("Spade"), QStringLiteral("1.1.1"));
    EXPECT_EQ(numberOf("Rake"), QStringLiteral("2.1"));

    EXPECT_TRUE(f.undoOrRedo(true));
    EXPECT_EQ(numberOf("Spade"), QStringLiteral("2.1"));
    EXPECT_EQ(numberOf("Rake"), QStringLiteral("2.2"));
    EXPECT_TRUE(f.undoOrRedo(false));
    EXPECT_EQ(numberOf("Spade"), QStringLiteral("1.1.1"));
    EXPECT_EQ(numberOf("Rake"), QStringLiteral("2.1"));
}

// A topic selected before an undo that keeps it and selects another is no longer selected; when
// its branch is then deleted the selection holds nothing of it, so nothing freed stays selected.
TEST(UndoHistoryTest, AnUndoLeavesNoTopicSelectedThatTheSelectionDoesNotHold)
{
    HistoryFixture f;
    buildDefault(f.map);
    const auto topic = [&f](const char *text) -> MindMapNode * {
        for (const auto &node : f.map.nodes()) {
            if (node->textAsPlainText() == QLatin1String(text))
                return node.get();
        }
        return nullptr;
    };
    ASSERT_TRUE(topic("a") && topic("b") && topic("b1"));
    f.startHistory();
    f.map.setSelectedElement(topic("a"));
    f.map.prepareUndoableOperation(QStringLiteral("text"));
    topic("a")->setText(QStringLiteral("a renamed"), 1);
    f.commandDone(0);
    MindMapNode *kept = topic("b1");
    f.map.setSelectedElement(kept);
    ASSERT_TRUE(f.undoOrRedo(true));
    ASSERT_EQ(topic("b1"), kept) << "the undo was meant to keep the unchanged topic";
    for (const auto &node : f.map.nodes())
        EXPECT_EQ(node->isSelected(), f.map.selection().contains(node.get()))
            << node->textAsPlainText().toStdString();

    f.map.setSelectedElement(topic("b"));
    f.map.deleteSelection();
    EXPECT_FALSE(topic("b1"));
    for (MindMapElement *element : f.map.selection())
        EXPECT_TRUE(std::any_of(f.map.nodes().cbegin(), f.map.nodes().cend(),
                                [element](const auto &node) { return node.get() == element; }));
}

// A topic put one level down under its collapsed previous sibling hides with its branch, and
// shows again when that is undone; each state is the one a fresh load shows.
TEST(UndoHistoryTest, AReorderUnderACollapsedSiblingHidesTheBranch)
{
    HistoryFixture f;
    buildDefault(f.map);
    const auto topic = [&f](const char *text) -> MindMapNode * {
        for (const auto &node : f.map.nodes()) {
            if (node->textAsPlainText() == QLatin1String(text))
                return node.get();
        }
        return nullptr;
    };
    ASSERT_TRUE(topic("a") && topic("b") && topic("b1"));
    topic("a")->setCollapsed(true);
    f.startHistory();
    f.map.setSelectedElement(topic("b"));
    f.map.orderDownSelectedNode();
    f.commandDone(0);
    EXPECT_TRUE(f.matchesAFreshLoad());
    EXPECT_FALSE(topic("b")->isVisible());
    EXPECT_FALSE(topic("b1")->isVisible());

    EXPECT_TRUE(f.undoOrRedo(true));
    EXPECT_TRUE(topic("b")->isVisible());
    EXPECT_TRUE(topic("b1")->isVisible());
    EXPECT_TRUE(f.undoOrRedo(false));
    EXPECT_FALSE(topic("b")->isVisible());
    EXPECT_FALSE(topic("b1")->isVisible());
}

// Palette entries given to a deep branch, alone and together with a topic above it, and undone
// and redone: every topic takes back the colours it had, as a fresh load shows them.
TEST(UndoHistoryTest, AnUndonePaletteLeavesNoColourBelow)
{
    const auto select = [](MindMap &map, std::initializer_list<const char *> texts) {
        map.setSelectedElement(nullptr);
        bool first = true;
        for (const char *text : texts) {
            for (const auto &node : map.nodes()) {
                if (node->textAsPlainText() == QLatin1String(text))
                    map.toggleSelection(node.get(), first);
            }
            first = false;
        }
    };
    HistoryFixture f;
    buildDeepChain(f.map);
    f.startHistory();
    const auto command = [&f](const std::function<void()> &run) {
        const qsizetype steps = f.map.undoManager()->undoCount();
        run();
        f.commandDone(steps);
        EXPECT_TRUE(f.matchesAFreshLoad());
    };
    command([&] {
        select(f.map, {"Level 2"});
        f.map.applyPaletteIndex(5);
    });
    command([&] {
        select(f.map, {"Level 4"});
        f.map.applyPaletteIndex(3);
    });
    // Bold on a topic and one deeper in its branch: both are read again on undo.
    command([&] {
        select(f.map, {"Level 1", "Level 4"});
        f.map.toggleFontStyleAspect(1);
    });
    command([&] {
        select(f.map, {"Level 1", "Level 3"});
        f.map.applyPaletteIndex(2);
    });
    for (int round = 0; round < 2; ++round) {
        while (f.map.undoManager()->canUndo())
            EXPECT_TRUE(f.undoOrRedo(true)) << "undo to " << f.map.undoManager()->undoCount();
        while (f.map.undoManager()->canRedo())
            EXPECT_TRUE(f.undoOrRedo(false)) << "redo to " << f.map.undoManager()->undoCount();
    }
}

// Changing a theme's layout mode, adding a child under a free-form theme and moving a topic, each
// undone and redone: the map shown is the one its file opens as.
TEST(UndoHistoryTest, AnUndoneLayoutIsTheLayoutOfAFreshLoad)
{
    struct Case
    {
        const char *name;
        std::function<void(HistoryFixture &)> command;
    };
    const auto topic = [](MindMap &map, const char *text) {
        for (const auto &node : map.nodes()) {
            if (node->textAsPlainText() == QLatin1String(text))
                return node.get();
        }
        return static_cast<MindMapNode *>(nullptr);
    };
    const QList<Case> cases {
        {"radial branch",
         [&](HistoryFixture &f) {
             f.map.setSelectedElement(topic(f.map, "East"));
             f.map.layoutModeSelected(NodeLayoutParams(7));
         }},
        {"child under the free-form theme",
         [&](HistoryFixture &f) {
             f.map.setSelectedElement(f.map.mainCentralTheme());
             f.map.addChildNode();
         }},
        {"move into the list branch",
         [&](HistoryFixture &f) {
             f.map.reconnectNode(topic(f.map, "South"), topic(f.map, "North"), 0);
         }},
        {"radial theme",
         [&](HistoryFixture &f) {
             f.map.setSelectedElement(f.map.mainCentralTheme());
             f.map.layoutModeSelected(NodeLayoutParams(7));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFixture f;
        buildFreeForm(f.map);
        // A list branch in the free-form map, as a user makes one.
        f.map.setSelectedElement(topic(f.map, "North"));
        f.map.layoutModeSelected(NodeLayoutParams(4));
        f.startHistory();
        const qsizetype steps = f.map.undoManager()->undoCount();
        c.command(f);
        f.commandDone(steps);
        EXPECT_TRUE(f.matchesAFreshLoad());
        for (const bool undo : {true, false, true, false}) {
            while (f.map.undoManager()->undoCount() > 0 && undo)
                EXPECT_TRUE(f.undoOrRedo(true));
            while (f.map.undoManager()->canRedo() && !undo)
                EXPECT_TRUE(f.undoOrRedo(false));
        }
    }
}

// The undo of a change of style sheet reads the whole map again, those of bold, a move and a
// delete only some topics: each ends as a load ends, once, with the editor told it was an undo.
TEST(UndoHistoryTest, EveryUndoEndsAsALoadEnds)
{
    struct Case
    {
        const char *name;
        std::function<void(MindMap &, MindMapNode *)> command;
        bool keepsTopics;
    };
    const QList<Case> cases {
        {"style sheet",
         [](MindMap &map, MindMapNode *) {
             map.applyStyleSheetWithKey(QStringLiteral("system.gold-palette"));
         },
         false},
        {"bold", [](MindMap &map, MindMapNode *) { map.toggleFontStyleAspect(1); }, true},
        {"move",
         [](MindMap &map, MindMapNode *node) {
             map.reconnectNode(node, map.mainCentralTheme()->children().constLast(), 0);
         },
         true},
        {"delete", [](MindMap &map, MindMapNode *) { map.deleteSelection(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFixture f;
        buildDefault(f.map);
        f.startHistory();
        MindMapNode *node = f.map.mainCentralTheme()->children().constFirst();
        f.map.setSelectedElement(node);
        const qsizetype steps = f.map.undoManager()->undoCount();
        c.command(f.map, node);
        f.commandDone(steps);
        const std::weak_ptr<MindMapNode> theme
            = std::static_pointer_cast<MindMapNode>(f.map.mainCentralTheme()->shared_from_this());
        f.log.clear();
        EXPECT_TRUE(f.undoOrRedo(true));
        EXPECT_EQ(!theme.expired() && f.map.nodes().contains(theme.lock()), c.keepsTopics);
        EXPECT_EQ(f.log.count(QStringLiteral("editor.loaded 3")), 1);
        EXPECT_EQ(f.map.loadingState(), MindMap::NotLoading);
        EXPECT_TRUE(f.map.undoManager()->isUndoRegistrationEnabled());
        ASSERT_NE(f.map.selectedElement(), nullptr);
        EXPECT_EQ(static_cast<MindMapNode *>(f.map.selectedElement())->textAsPlainText(),
                  QStringLiteral("a"));
    }
}

// An undone change of the tree gives back the tree that was, links both ways and the list of
// topics in writing order, while the branches it did not touch keep their topics.
TEST(UndoHistoryTest, AnUndoneTreeChangeRelinksOnlyWhatChanged)
{
    struct Case
    {
        const char *name;
        std::function<void(MindMap &)> command;
        // The first-level branch the command leaves alone.
        const char *untouched;
    };
    const QList<Case> cases {
        {"delete a leaf",
         [&](MindMap &map) {
             map.setSelectedElement(topicWithText(map, "a1"));
             map.deleteSelection();
         },
         "b"},
        {"delete a branch",
         [&](MindMap &map) {
             map.setSelectedElement(topicWithText(map, "b"));
             map.deleteSelection();
         },
         "c"},
        {"add a child",
         [&](MindMap &map) {
             map.setSelectedElement(topicWithText(map, "c1"));
             map.addChildNode();
         },
         "a"},
        {"add a sibling",
         [&](MindMap &map) {
             map.setSelectedElement(topicWithText(map, "a"));
             map.addSiblingNode();
         },
         "b"},
        {"move a topic below another branch",
         [&](MindMap &map) {
             map.reconnectNode(topicWithText(map, "b2"), topicWithText(map, "a1"), 0);
         },
         "c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFixture f;
        buildDefault(f.map);
        addChild(f.map, topicWithText(f.map, "b1"), QStringLiteral("b2"));
        // More topics below b2 than a list of topics is put in order for in place: a command on
        // b or b2 reorders the list through the rebuild, one on a leaf in place.
        for (int i = 0; i < 12; ++i)
            addChild(f.map, topicWithText(f.map, "b2"), QStringLiteral("b2-%1").arg(i));
        f.startHistory();
        MindMapNode *branch = topicWithText(f.map, c.untouched);
        ASSERT_NE(branch, nullptr);
        QList<MindMapNode *> untouched;
        branch->collectNodeAndChildrenInArray(untouched);
        QList<std::weak_ptr<MindMapNode>> kept;
        for (MindMapNode *node : std::as_const(untouched))
            kept.append(std::static_pointer_cast<MindMapNode>(node->shared_from_this()));
        const qsizetype steps = f.map.undoManager()->undoCount();
        c.command(f.map);
        f.commandDone(steps);
        ASSERT_EQ(f.map.undoManager()->undoCount(), steps + 1);
        EXPECT_TRUE(f.undoOrRedo(true));

        for (qsizetype i = 0; i < kept.size(); ++i) {
            const std::shared_ptr<MindMapNode> node = kept.at(i).lock();
            EXPECT_TRUE(node && f.map.nodes().contains(node)) << i;
        }
        QList<MindMapNode *> ordered;
        f.map.collectHierarchicallyOrderedNodes(ordered);
        ASSERT_EQ(ordered.size(), f.map.nodes().size());
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            MindMapNode *node = ordered.at(i);
            EXPECT_EQ(f.map.nodes().at(i).get(), node) << i;
            for (const MindMapNode *child : node->children())
                EXPECT_EQ(child->parent(), node) << i;
            if (const MindMapNode *parent = node->parent()) {
                EXPECT_TRUE(parent->children().contains(node)) << i;
            }
        }
        EXPECT_TRUE(f.undoOrRedo(false));
        EXPECT_TRUE(f.undoOrRedo(true));
    }
}

// The undo of a command on one branch lays out that branch alone and leaves the marks of the
// other branches as they were, also where the topic selected when the undo starts gains its
// identity in the snapshot the undo takes and so is read again over its kept children.
TEST(UndoHistoryTest, AnUndoneChangeOfOneBranchLeavesTheOthersAlone)
{
    struct Case
    {
        const char *name;
        // The topic selected for the command, the command, and the topic selected for the undo.
        const char *selected;
        std::function<void(MindMap &)> command;
        const char *undoneAt;
        // The first topic of East's branch whose line the undo leaves as it was.
        qsizetype firstKept;
    };
    const auto bold = [](MindMap &map) {
        map.toggleFontStyleAspect(1);
    };
    const auto remove = [](MindMap &map) {
        map.deleteSelection();
    };
    const auto addSibling = [](MindMap &map) {
        map.addSiblingNode();
    };
    const QList<Case> cases {
        {"bold", "North detail", bold, "North", 2},
        {"delete a leaf beside a sibling", "North detail", remove, "North", 2},
        {"add a sibling", "North detail", addSibling, "North", 2},
        {"delete a first-level topic", "South", remove, "Ideas", 3},
        {"add a first-level topic", "East", addSibling, "Ideas", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CountingLayoutEngine engine;
        const ScopedServiceRegistration<MindMapLayoutEngine> registration {&engine};
        HistoryFixture f;
        // Free-form, which lays out the changed topics alone.
        buildFreeForm(f.map);
        addChild(f.map, topicWithText(f.map, "North"), QStringLiteral("North more"));
        addChild(f.map, topicWithText(f.map, "East detail"), QStringLiteral("East deeper"));
        addChild(f.map, topicWithText(f.map, "East deeper"), QStringLiteral("East deepest"));
        f.startHistory();
        f.map.setSelectedElement(topicWithText(f.map, c.selected));
        const qsizetype steps = f.map.undoManager()->undoCount();
        c.command(f.map);
        f.commandDone(steps);
        ASSERT_EQ(f.map.undoManager()->undoCount(), steps + 1);
        // An edited map's snapshot names the selected topic by its identity, made when asked.
        f.map.setSelectedElement(topicWithText(f.map, c.undoneAt));
        f.map.selectedElement()->guid();

        QList<MindMapNode *> untouched;
        topicWithText(f.map, "East")->collectNodeAndChildrenInArray(untouched);
        std::vector<quint64> revisions;
        for (const MindMapNode *node : std::as_const(untouched))
            revisions.push_back(node->branchGeometryRevision());
        // Any mark made from here on carries a newer revision than those recorded.
        GeometryRevision::current();
        const std::weak_ptr<MindMapNode> detail
            = std::static_pointer_cast<MindMapNode>(untouched.constLast()->shared_from_this());
        const int layouts = engine.wholeMapLayouts;
        f.map.undoManager()->undo();
        f.map.validateElementStates();
        EXPECT_EQ(engine.wholeMapLayouts, layouts);
        ASSERT_FALSE(detail.expired());
        // East starts its line at the theme, which may be read again, and hands its course down
        // to its child's line. A theme read again also has its kept children's lines routed
        // again, which hand theirs down one more level. The lines further down stay as they were.
        ASSERT_EQ(untouched.size(), 4);
        for (qsizetype i = c.firstKept; i < untouched.size(); ++i)
            EXPECT_EQ(untouched.at(i)->branchGeometryRevision(), revisions.at(size_t(i))) << i;
        EXPECT_TRUE(sameDocument(document(f.map), f.documents.at(steps)));
        EXPECT_TRUE(f.matchesAFreshLoad());
        EXPECT_TRUE(f.undoOrRedo(false));
        EXPECT_TRUE(f.undoOrRedo(true));
    }
}
