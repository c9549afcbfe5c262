// Every command of the map's command table, on every kind of selection that enables it, undone
// and redone: each state is the document it was and the map a fresh load of it shows, and no
// snapshot on the way found a topic whose saved form changed without its mark. A saved field whose
// setter forgets savedFormChanged() fails here with the first command that sets it.

#include "TestSupport.h"
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"
#include "core/operations/MapComparison.h"

#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/ModelDialogs.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/operations/MindMapCommandTable.h"
#include "core/support/ActionNames.h"
#include "platform/foundation/Pasteboard.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// The focused map view's editor; an in-place edit of a new topic or label ends at once and
// registers its step.
class FocusedEditor : public RecordingNodeEditor
{
public:
    FocusedEditor(CallLog *log, MindMap *map)
        : RecordingNodeEditor(log)
        , m_map(map)
    { }
    void startEditingNewNode(MindMapNode *, const MindMapUndoState &state) override
    {
        m_map->pushDelayedUndoableOperation(state);
    }
    void startEditingText(MindMapText *, const MindMapUndoState &state, bool) override
    {
        if (!state.isNull())
            m_map->pushDelayedUndoableOperation(state);
    }
    bool isFocused() const override { return true; }

private:
    MindMap *m_map;
};

MindMapNode *topicWithText(MindMap &map, const char *text)
{
    for (const auto &node : map.nodes()) {
        if (node->textAsPlainText() == QLatin1String(text))
            return node.get();
    }
    return nullptr;
}

// The map with every kind of element, or a free-form map whose branches can turn.
enum class MapKind { EveryElement, FreeForm };

bool buildMap(MindMap &map, MapKind kind)
{
    if (kind == MapKind::EveryElement) {
        QFile file(fixturePath(QStringLiteral("native/writer-every-element.xml")));
        return file.open(QIODevice::ReadOnly)
            && map.readFromData(file.readAll(), QStringLiteral(""), ImportFormatNativeXML);
    }
    map.newMindMap(QStringLiteral("free"), true, QStringLiteral("Ideas"));
    MindMapNode *theme = map.mainCentralTheme();
    theme->setLayout(NodeLayoutParams(1));
    // Placed apart, as a user drags them.
    const struct
    {
        const char *text;
        QPointF place;
    } branches[] = {{"North", {400, 150}}, {"East", {750, 420}}, {"South", {380, 700}}};
    for (const auto &[text, place] : branches) {
        MindMapNode *branch = addChild(map, theme, QString::fromLatin1(text));
        branch->setLocation(place);
        for (const char *suffix : {" one", " two"}) {
            MindMapNode *detail = addChild(map, branch, QString::fromLatin1(text) + suffix);
            detail->setLocation(place + QPointF(160, suffix[2] == 'n' ? -40 : 40));
        }
    }
    return true;
}

struct Selection
{
    const char *name;
    MapKind map;
    // Selects in the map; false when the map lacks what it selects.
    std::function<bool(MindMap &)> select;
};

// Selects the elements with these identities or topic texts, the first focused.
std::function<bool(MindMap &)> selecting(std::initializer_list<const char *> names)
{
    const QList<const char *> list(names);
    return [list](MindMap &map) {
        map.setSelectedElement(nullptr);
        bool first = true;
        for (const char *name : list) {
            MindMapElement *element = map.elementWithGuid(QString::fromLatin1(name));
            if (!element)
                element = topicWithText(map, name);
            if (!element)
                return false;
            if (first)
                map.setSelectedElement(element);
            else
                map.toggleSelection(element, false);
            first = false;
        }
        return true;
    };
}

const Selection Selections[] = {
    {"nothing", MapKind::EveryElement, selecting({})},
    {"theme", MapKind::EveryElement, selecting({"theme-guid"})},
    // Its topics set beside it first, as a layout leaves them: stacked on one point, a turn would
    // leave them right under the theme, where the side their lines leave from follows the lines'
    // history, which a load does not have.
    {"second theme", MapKind::EveryElement,
     [](MindMap &map) {
         MindMapNode *theme = topicWithText(map, "Second");
         if (!theme || theme->childCount() < 2)
             return false;
         theme->children().at(0)->setLocation(QPointF(650, -60));
         theme->children().at(1)->setLocation(QPointF(650, 60));
         map.setSelectedElement(theme);
         return true;
     }},
    // Collapsed, with a picture inside, a label, a floating picture and a styled line.
    {"rich topic", MapKind::EveryElement, selecting({"bold"})},
    {"leaf", MapKind::EveryElement, selecting({"done"})},
    {"linked leaf", MapKind::EveryElement, selecting({"report"})},
    {"several topics", MapKind::EveryElement, selecting({"done", "mail", "Second"})},
    {"topics and a cross-link", MapKind::EveryElement, selecting({"report", "cross-guid"})},
    {"label", MapKind::EveryElement, selecting({"label-guid"})},
    {"label of a cross-link", MapKind::EveryElement, selecting({"selected-guid"})},
    {"first label of a cross-link", MapKind::EveryElement,
     [](MindMap &map) {
         if (map.crossLinks().isEmpty() || map.crossLinks().first()->containedElements().isEmpty())
             return false;
         map.setSelectedElement(map.crossLinks().first()->containedElements().first().get());
         return true;
     }},
    {"picture", MapKind::EveryElement, selecting({"image-guid"})},
    {"line", MapKind::EveryElement, selecting({"relation-guid"})},
    {"cross-link", MapKind::EveryElement, selecting({"cross-guid"})},
    {"group", MapKind::EveryElement, selecting({"group-guid"})},
    {"free-form theme", MapKind::FreeForm, selecting({"Ideas"})},
    {"branch", MapKind::FreeForm, selecting({"East"})},
    {"siblings", MapKind::FreeForm, selecting({"North one", "North two", "South"})},
};

void PrintTo(const Selection &selection, std::ostream *out)
{
    *out << selection.name;
}

// What the inspector, the action bars and the menus that hold a value run for the table's rows
// that have no handler of their own.
const std::map<std::string, std::function<void(MindMap &)>> &valueCommands()
{
    static const std::map<std::string, std::function<void(MindMap &)>> commands {
        {"setupCheckboxes:",
         [](MindMap &map) {
             map.applyCheckedState(2, 60);
         }},
        {"addContactLink:",
         [](MindMap &map) {
             map.addContactLink(QStringLiteral("contact-9"), QString(), 5);
         }},
        {"addURLLink:",
         [](MindMap &map) {
             map.addDiagramLink(QStringLiteral("https://example.org/new"), QString(), 1);
         }},
        {"changeTextAlignment:",
         [](MindMap &map) {
             map.changeTextAlignment(QVariant(2));
         }},
        {"changeBorderStyle:",
         [](MindMap &map) {
             map.changeBorderStyle(QVariant(3));
         }},
        {"changeLineStyle:",
         [](MindMap &map) {
             map.changeLineStyle(QVariant(2));
         }},
        {"changeStrokeWidth:",
         [](MindMap &map) {
             map.changeStrokeWidth(QVariant(4.5));
         }},
        {"changePathStyle:",
         [](MindMap &map) {
             map.changePathStyle(QVariant(2));
         }},
        {"changeSourceArrowStyle:",
         [](MindMap &map) {
             map.changeSourceArrowStyle(QVariant(3));
         }},
        {"changeTargetArrowStyle:",
         [](MindMap &map) {
             map.changeTargetArrowStyle(QVariant(4));
         }},
    };
    return commands;
}

// The inspector's other commands, which no row of the table declares: each runs on every
// selection, as the map answers for what its selection holds.
const struct
{
    const char *name;
    std::function<void(MindMap &)> run;
} InspectorCommands[] = {
    {"font size",
     [](MindMap &map) {
         map.changeFontSize(QVariant(23));
     }},
    {"text colour",
     [](MindMap &map) {
         map.changeElementColor(QColor(10, 20, 30), 1);
     }},
    {"fill colour",
     [](MindMap &map) {
         map.changeElementColor(QColor(200, 100, 0), 2);
     }},
    {"stroke colour",
     [](MindMap &map) {
         map.changeElementColor(QColor(0, 90, 0), 32);
     }},
    {"minimum width",
     [](MindMap &map) {
         map.changeMinWidth(QVariant(140.0));
     }},
    {"minimum height",
     [](MindMap &map) {
         map.changeMinHeight(QVariant(60.0));
     }},
    {"call-out",
     [](MindMap &map) {
         map.changeCallOutStyle(QVariant(1));
     }},
    {"group padding",
     [](MindMap &map) {
         map.changeGroupPadding(QVariant(20));
     }},
    {"icon",
     [](MindMap &map) {
         map.selectIcon(QStringLiteral("priority_3"), 0, true);
     }},
    {"date",
     [](MindMap &map) {
         map.applyDate(QDateTime(QDate(2027, 2, 3), QTime(9, 30), QTimeZone::utc()));
     }},
    {"picture clipping",
     [](MindMap &map) {
         map.changeImageClipping(2);
     }},
    {"auto-numbering",
     [](MindMap &map) {
         map.changeAutoNumberingStyle(2);
     }},
    {"connection style",
     [](MindMap &map) {
         map.changeConnectionStyle(1);
     }},
    {"style sheet",
     [](MindMap &map) {
         map.applyStyleSheetWithKey(QStringLiteral("system.pastel-palette"));
     }},
};

class CommandUndoTest : public ::testing::TestWithParam<Selection>
{
protected:
    CommandUndoTest()
    {
        ServiceRegistry<Pasteboard>::registerService(&pasteboard);
        ServiceRegistry<ModelDialogs>::registerService(&dialogs);
        dialogs.chosenLayout = NodeLayoutParams(LayoutMode(4));
    }
    ~CommandUndoTest() override
    {
        ServiceRegistry<ModelDialogs>::registerService(nullptr);
        ServiceRegistry<Pasteboard>::registerService(nullptr);
        MindMap::resetStyleClipboard();
    }

    // A fresh map with the parameter's selection, a topic and its text on the pasteboard and a
    // style on the style clipboard; false when the selection is not there.
    bool prepare(MindMap &map)
    {
        if (!buildMap(map, GetParam().map))
            return false;
        map.validateElementStates();
        MindMapNode *source = map.nodes().constLast().get();
        map.setSelectedElement(source);
        map.copy();
        map.copyStyle();
        if (!GetParam().select(map))
            return false;
        map.undoManager()->setLevelsOfUndo(0);
        map.undoManager()->removeAllActions();
        map.validateElementStates();
        return true;
    }

    // Runs the command on a fresh map unless it declines (false), then undoes and redoes it; a
    // failure names the command.
    void check(const char *name, const std::function<bool(MindMap &)> &command)
    {
        SCOPED_TRACE(name);
        MindMap map(std::make_shared<CustomImageStore>(images.path()));
        CallLog log;
        FocusedEditor editor(&log, &map);
        map.setNodeEditor(&editor);
        const qsizetype unmarked = OvmxMindMapWriter::unmarkedChanges();
        if (prepare(map)) {
            const QByteArray before = document(map);
            const qsizetype steps = map.undoManager()->undoCount();
            if (command(map))
                undoAndRedo(map, before, steps);
        }
        EXPECT_EQ(OvmxMindMapWriter::unmarkedChanges(), unmarked)
            << "a topic changed its saved form without savedFormChanged() (named in the log)";
        map.setNodeEditor(nullptr);
    }

    void undoAndRedo(MindMap &map, const QByteArray &before, qsizetype steps)
    {
        map.validateElementStates();
        const QByteArray after = document(map);
        EXPECT_TRUE(matchesAFreshLoad(map, after));
        if (map.undoManager()->undoCount() == steps) {
            // No step: nothing of the map may have changed.
            EXPECT_TRUE(sameDocument(after, before)) << "changed without an undo step:\n"
                                                     << after.toStdString();
            return;
        }
        EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
        for (const bool undo : {true, false, true}) {
            if (undo)
                map.undoManager()->undo();
            else
                map.undoManager()->redo();
            map.validateElementStates();
            const QByteArray now = document(map);
            const QByteArray &expected = undo ? before : after;
            EXPECT_TRUE(sameDocument(now, expected)
                        && sameDocument(rewritten(now, map.imageStore()),
                                        rewritten(expected, map.imageStore())))
                << (undo ? "undo" : "redo") << " gave\n"
                << now.toStdString() << "instead of\n"
                << expected.toStdString();
            EXPECT_TRUE(matchesAFreshLoad(map, now)) << (undo ? "after undo" : "after redo");
        }
    }

    static ::testing::AssertionResult matchesAFreshLoad(const MindMap &map, const QByteArray &bytes)
    {
        const QByteArray live = shownMap(map);
        const QByteArray fresh = freshlyLoadedShownMap(bytes, map.imageStore());
        if (sameShownMap(live, fresh))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "live map:\n"
                                             << live.toStdString() << "fresh load:\n"
                                             << fresh.toStdString();
    }

    QTemporaryDir images;
    MemoryPasteboard pasteboard;
    RecordingModelDialogs dialogs;
};

bool enabled(MindMap &map, const MindMapCommand &row)
{
    UserInterfaceItem item {QString(row.selector), false, QString()};
    return map.validateUserInterfaceItem(item, nullptr);
}

} // namespace

TEST_P(CommandUndoTest, EveryCommandOfTheTableUndoesAndRedoesToAFreshLoad)
{
    for (const MindMapCommand &row : mindMapCommands().rows()) {
        const std::string selector(row.selector.data(), std::size_t(row.selector.size()));
        check(selector.c_str(), [&](MindMap &map) {
            if (!enabled(map, row))
                return false;
            if (row.hasHandler())
                row.perform(map, 4);
            else if (const auto value = valueCommands().find(selector);
                     value != valueCommands().end())
                value->second(map);
            return true;
        });
    }
}

TEST_P(CommandUndoTest, EveryCommandOfTheInspectorUndoesAndRedoesToAFreshLoad)
{
    for (const auto &command : InspectorCommands) {
        check(command.name, [&](MindMap &map) {
            command.run(map);
            return true;
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, CommandUndoTest, ::testing::ValuesIn(Selections),
                         caseFieldName);

// Each row runs something here, its own handler or the value command above, and is enabled on at
// least one of the selections above: a new command needs both before the test above runs it.
TEST(CommandUndoCoverageTest, EveryCommandOfTheTableRunsOnSomeSelection)
{
    MemoryPasteboard pasteboard;
    const ScopedServiceRegistration<Pasteboard> registration(&pasteboard);
    QSet<QString> enabledSomewhere;
    for (const Selection &selection : Selections) {
        MindMap map;
        CallLog log;
        FocusedEditor editor(&log, &map);
        map.setNodeEditor(&editor);
        ASSERT_TRUE(buildMap(map, selection.map));
        map.setSelectedElement(map.nodes().constLast().get());
        map.copy();
        map.copyStyle();
        ASSERT_TRUE(selection.select(map)) << selection.name;
        for (const MindMapCommand &row : mindMapCommands().rows()) {
            if (enabled(map, row))
                enabledSomewhere.insert(QString(row.selector));
        }
        map.setNodeEditor(nullptr);
    }
    MindMap::resetStyleClipboard();
    for (const MindMapCommand &row : mindMapCommands().rows()) {
        const std::string selector(row.selector.data(), std::size_t(row.selector.size()));
        EXPECT_TRUE(row.hasHandler() || valueCommands().count(selector))
            << selector << " has neither a handler nor a value command here";
        EXPECT_TRUE(enabledSomewhere.contains(QString(row.selector)))
            << selector << " is enabled on none of the selections";
    }
}
