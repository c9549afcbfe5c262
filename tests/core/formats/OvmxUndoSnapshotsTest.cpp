// Undo snapshots write again only the topics that changed since the last one and take the others
// from the pieces they kept; every snapshot must still be byte for byte the map's full write.

#include "core/model/ModelFakes.h"

#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/OvmxUndoState.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/elements/NodeHullStyle.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/ImageSource.h"
#include "core/model/interfaces/MindMapSnapshots.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "platform/foundation/ServiceRegistry.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The snapshots commands take, each checked against a full write of the map at that moment.
class CheckedSnapshots final : public MindMapSnapshots
{
public:
    // Commands reach this through the registered service. The state is captured first and the full
    // write follows with nothing changing the map in between, so both describe the same moment.
    // The state that was checked is the one handed back, so a later undo works from it.
    MindMapUndoState captureState(MindMap *mindMap) override
    {
        const MindMapUndoState kept = OvmxMindMapWriter::captureUndoState(mindMap);
        check(kept.bytes(), OvmxMindMapWriter::writeMindMap(mindMap));
        ++taken;
        return kept;
    }
    // Nothing is compared here, because pieces written ahead are no document yet. If one of them
    // is stale, it shows up in the check of the snapshot that takes it.
    bool prepareState(MindMap *mindMap, qsizetype topics) override
    {
        return OvmxMindMapWriter::prepareUndoPieces(mindMap, topics);
    }
    void forgetState(const MindMap *mindMap) override
    {
        OvmxMindMapWriter::forgetUndoPieces(mindMap);
    }

    // Only counts and records, since it also runs deep inside a command, where a fatal assertion
    // would return from this function alone. The tests look at stale afterwards. Each mismatch is
    // counted, but only the first one found keeps its text, as later ones may merely follow from
    // it.
    void check(const QByteArray &kept, const QByteArray &full)
    {
        if (kept == full)
            return;
        ++stale;
        if (!firstDifference.empty())
            return;
        const QList<QByteArray> keptLines = kept.split('\n');
        const QList<QByteArray> fullLines = full.split('\n');
        // Runs to the longer of the two documents; value() gives an empty line past the end of the
        // shorter one. Documents that differ only in a last line break, such as "a" against "a\n",
        // therefore give no differing line, but they have already been counted as stale.
        for (qsizetype i = 0; i < std::max(keptLines.size(), fullLines.size()); ++i) {
            const QByteArray a = keptLines.value(i);
            const QByteArray b = fullLines.value(i);
            if (a != b) {
                // Copies the context as it stands at the first mismatch, because the context is
                // overwritten at the next step.
                firstDifference = (context + " kept: " + a + "\n full: " + b).toStdString();
                break;
            }
        }
    }

    // Counts only the snapshots asked for through the service. Those the tests take directly from
    // the writer are checked but leave this number alone.
    qsizetype taken = 0;
    qsizetype stale = 0;
    // Put before the first difference to tell which step of a history it belongs to. While a step
    // is still running it holds the step's number alone; the name of the action is appended once
    // the step has returned.
    QByteArray context;
    std::string firstDifference;
};

// Wide puts 40 children under one theme and a grandchild under ten of them, Deep is a single chain
// of 30 levels, Themes spreads chains over four themes with links, a group, a label and a note,
// and Large adds 2600 topics.
enum class Shape { Wide, Deep, Themes, Large };

// Fills a new map and leaves it laid out and with an empty undo stack, so the histories and counts
// of the tests start from a settled map.
void buildShape(MindMap &map, Shape shape)
{
    map.newMindMap(QStringLiteral("pieces"), true, QStringLiteral("Central theme"));
    MindMapNode *theme = map.mainCentralTheme();
    switch (shape) {
    case Shape::Wide:
        for (int i = 0; i < 40; ++i) {
            MindMapNode *child = addChild(map, theme, QStringLiteral("Child %1").arg(i));
            if (i % 4 == 0)
                addChild(map, child, QStringLiteral("Grandchild %1").arg(i));
        }
        break;
    case Shape::Deep: {
        MindMapNode *parent = theme;
        // Each new topic becomes the parent of the next, so the topics form one branch without
        // siblings.
        for (int i = 0; i < 30; ++i)
            parent = addChild(map, parent, QStringLiteral("Level %1").arg(i + 1));
        break;
    }
    case Shape::Themes: {
        // The list starts with the four themes at places 0 to 3, so the topics added below begin
        // at place 4. The fixed places used further down depend on this.
        QList<MindMapNode *> topics {theme};
        for (int t = 0; t < 3; ++t) {
            MindMapNode *other = addTheme(map, QStringLiteral("Theme %1").arg(t));
            other->setLocation(QPointF(500.0 * (t + 1), 200.0 * t));
            topics.append(other);
        }
        // The list grows by one in each round and holds 4 + i entries, so i % size is simply i.
        // The topic at place n thus hangs below the one at place n - 4, for example 4 below 0 and
        // 8 below 4, which gives each theme one chain.
        for (int i = 0; i < 30; ++i)
            topics.append(
                addChild(map, topics.at(i % topics.size()), QStringLiteral("T %1").arg(i)));
        // Places 5 and 20 lie in the chains of different themes, while 9 lies in the chain of
        // theme 1 itself (1, 5, 9). So one link crosses between trees and the other stays within
        // one. The group of 6 and 7 also spans two themes.
        map.internalAddCrossLinkFromSource(topics.at(5), topics.at(20));
        map.internalAddCrossLinkFromSource(topics.at(1), topics.at(9));
        map.createNodeGroupLoading({topics.at(6), topics.at(7)});
        topics.at(8)->addLabel()->setText(QStringLiteral("a label"), 1);
        topics.at(10)->setNote(QStringLiteral("A note with <markup> & more"), 1);
        break;
    }
    case Shape::Large: {
        // Enough topics for the snapshot to be written on several threads.
        QList<MindMapNode *> parents {theme};
        for (int i = 0; i < 2600; ++i) {
            // Parents are used up in the order they were added, eight children each: topics 0 to 7
            // go below the theme, 8 to 15 below topic 0, and the last one, 2599, below the entry
            // at place 324. The tree is therefore broad and only a few levels deep.
            MindMapNode *child
                = addChild(map, parents.at(i / 8), QStringLiteral("Topic %1").arg(i));
            parents.append(child);
        }
        break;
    }
    }
    map.validateElementStates();
    // Drops whatever building the map left on the undo stack, so that an undo in a random history
    // cannot go back behind the finished shape.
    map.undoManager()->removeAllActions();
}

// One random step of a user's history: a command of some kind on a random element, an undo or a
// redo. Answers what it did.
QByteArray randomStep(MindMap &map, QRandomGenerator &random, int step)
{
    // Draws until a topic fits, at most 50 times, and then falls back to the first topic. That one
    // may be a theme even when themes are not allowed, so pick(false) makes a topic with a parent
    // very likely but does not promise one. The map must hold at least one topic.
    const auto pick = [&](bool allowTheme) -> MindMapNode * {
        for (int tries = 0; tries < 50; ++tries) {
            MindMapNode *node = map.nodes().at(random.bounded(map.nodes().size())).get();
            if (allowTheme || node->parent())
                return node;
        }
        return map.nodes().constFirst().get();
    };
    // Most commands below act on the map's selection and take no topic, so the target has to be
    // selected first.
    const auto select = [&](MindMapElement *element) {
        map.setSelectedElement(element);
    };
    const QString number = QString::number(step);
    // Draws 0 to 33. Undo has two of the 34 numbers and redo has one; 33 has no case of its own
    // and ends in the default, the rotation. All draws come from the one seeded generator, so a
    // failing history can be run again.
    const int kind = int(random.bounded(34));
    switch (kind) {
    case 0:
    case 1:
        if (map.undoManager()->canUndo())
            map.undoManager()->undo();
        return "undo";
    case 2:
        if (map.undoManager()->canRedo())
            map.undoManager()->redo();
        return "redo";
    case 3: {
        select(pick(true));
        // The setter is no command of its own. Announcing the operation first takes the snapshot
        // of the map before the change, which is what an undo gives back; announced after the
        // setter, the snapshot would already hold the new text.
        map.prepareUndoableOperation(QStringLiteral("text"));
        // The ampersand and the angle brackets make the writer escape the text, and the step
        // number keeps texts of different steps apart.
        map.selectedNode()->setText(QStringLiteral("Text ") + number + QStringLiteral(" & <b>"), 1);
        return "text";
    }
    case 4:
        select(pick(true));
        map.addChildNode();
        return "add child";
    case 5:
        select(pick(false));
        map.addSiblingNode();
        return "add sibling";
    case 6:
        select(pick(false));
        map.insertNode();
        return "insert";
    case 7:
        // Deletes only while more than five topics are left, so that a long run of deletions does
        // not use up the map the later steps need.
        if (map.nodes().size() > 5) {
            select(pick(false));
            map.deleteSelection();
        }
        return "delete";
    case 8: {
        MindMapNode *node = pick(false);
        MindMapNode *parent = pick(true);
        // Two random topics need not make a valid pair, so the model is asked first. When it
        // declines, the step changes nothing and takes no snapshot.
        if (node->isValidParentNode(parent)) {
            map.prepareUndoableOperation(QStringLiteral("move"));
            // The place may be any from 0 up to and including the child count, so the topic can
            // also go behind the last child: with two children the draw gives 0, 1 or 2.
            map.reconnectNode(node, parent, random.bounded(parent->childCount() + 1));
        }
        return "move";
    }
    case 9:
        select(pick(false));
        if (random.bounded(2))
            map.orderUpSelectedNode();
        else
            map.orderDownSelectedNode();
        return "order";
    case 10:
        select(pick(true));
        map.toggleCollapsed();
        return "fold";
    case 11:
        select(pick(false));
        // Shows everything again in about one of three draws, so hidden topics pile up for a while
        // but come back within the history.
        if (random.bounded(3) == 0)
            map.fullShow();
        else
            map.hideSelected();
        return "hide";
    case 12:
        select(pick(true));
        // The upper bound of bounded() is exclusive, so sizes run from 9 to 39. In the same way
        // the border styles below run from 1 to 5 and the palette indexes from 0 to 5.
        map.changeFontSize(QVariant(int(random.bounded(9, 40))));
        return "font size";
    case 13:
        select(pick(true));
        map.changeElementColor(QColor(int(random.bounded(256)), 40, 200), 2);
        return "fill colour";
    case 14:
        select(pick(true));
        map.changeBorderStyle(QVariant(int(random.bounded(1, 6))));
        return "border";
    case 15:
        select(pick(true));
        map.applyPaletteIndex(random.bounded(0, 6));
        return "palette";
    case 16: {
        MindMapNode *source = pick(true);
        MindMapNode *target = pick(true);
        // A link is added only where the model allows the pair and the two are not linked yet. The
        // operation is announced inside the condition, so a refused pair leaves no undo entry
        // without a change.
        if (MindMap::canCreateCrossLinkFromSource(source, target)
            && !map.containsCrossLinkBetween(source, target)) {
            map.prepareUndoableOperation(QStringLiteral("link"));
            map.addCrossLinkFromSource(source, target);
        }
        return "cross-link";
    }
    case 17:
        if (!map.crossLinks().isEmpty()) {
            // A link is removed like any other element, by selecting it and deleting the
            // selection.
            select(map.crossLinks().at(random.bounded(map.crossLinks().size())).get());
            map.deleteSelection();
        }
        return "remove cross-link";
    case 18:
        select(pick(true));
        map.addLabel();
        // Relies on addLabel() leaving the label selected. If no text element is selected
        // afterwards, the text step is skipped instead of working on null.
        if (MindMapText *label = map.selectedTextElement()) {
            map.prepareUndoableTextOperation(QStringLiteral("label"));
            label->setText(QStringLiteral("Label ") + number, 1);
        }
        return "label";
    case 19:
        select(pick(true));
        // The scale is 1, 1.5 or 2, because bounded(3) gives 0, 1 or 2 and is halved as a floating
        // point number.
        map.selectIcon(random.bounded(2) ? QStringLiteral(".icon:flag")
                                         : QStringLiteral(".icon:star"),
                       1 + random.bounded(3) / 2.0, random.bounded(2) == 1);
        return "icon";
    case 20: {
        select(pick(true));
        map.prepareUndoableOperation(QStringLiteral("note"));
        // One draw in three passes a null string, so histories also take notes away again and set
        // an empty note where there was none.
        map.selectedNode()->setNote(
            random.bounded(3) ? QStringLiteral("Note ") + number : QString(), 1);
        return "note";
    }
    case 21:
        select(pick(true));
        // The third day exists in each month, so all twelve draws give a valid date, and UTC keeps
        // the moment independent of the time zone of the machine. One draw in three passes an
        // invalid date, which stands for no date.
        map.applyDate(random.bounded(3) ? QDateTime(QDate(2026, 1 + random.bounded(12), 3),
                                                    QTime(12, 0), QTimeZone::utc())
                                        : QDateTime());
        return "date";
    case 22:
        select(pick(true));
        if (random.bounded(2))
            map.applyCheckedState(NodeCheckBox::ModeCheckbox, 0);
        else
            map.toggleCheckedState();
        return "checkbox";
    case 23:
        select(pick(true));
        // Progress runs from 0 to 100, both included.
        map.applyCheckedState(random.bounded(2) ? NodeCheckBox::ModeRollUp
                                                : NodeCheckBox::ModeProgressBar,
                              random.bounded(101));
        return "progress";
    case 24:
        select(pick(true));
        map.toggleShowHull();
        return "hull";
    case 25:
        select(pick(true));
        map.addDiagramLink(QStringLiteral("https://example.org/") + number, QString(), 1);
        return "hyperlink";
    case 26:
        select(pick(true));
        map.layoutModeSelected(NodeLayoutParams(LayoutMode(random.bounded(0, 4))));
        return "layout";
    case 27:
        select(pick(true));
        map.sortChildren();
        return "sort";
    case 28: {
        MindMapNode *node = pick(false);
        // The line to the parent is an element of its own and is selected in place of the topic.
        // It is selected again before the label is added, so the label goes to the line whatever
        // the style change left selected.
        select(node->parentRelation());
        map.changeLineStyle(QVariant(int(random.bounded(0, 4))));
        if (random.bounded(2)) {
            select(node->parentRelation());
            map.addLabel();
        }
        return "parent line";
    }
    case 29:
        select(pick(true));
        // The 39 fixed digits and the last digit of the step number make a name of 40 digits.
        // Steps 12 and 22 thus share one, so a history meets repeated as well as new pictures.
        if (random.bounded(2))
            map.addCustomImageWithHash(QStringLiteral("0123456789abcdef0123456789abcdef0123456")
                                           + number.right(1),
                                       QString(), QString(), nullptr);
        else
            map.selectEmbeddedImage(QStringLiteral("fedcba9876543210fedcba9876543210fedcba98"),
                                    nullptr, QStringLiteral("https://example.org/picture"));
        return "picture";
    case 30:
        select(pick(true));
        map.clearStyleCustomization();
        return "clear style";
    case 31:
        select(pick(true));
        map.toggleFontStyleAspect(1);
        return "bold";
    case 32:
        // Another style sheet restyles every topic.
        map.applyStyleSheetWithKey(random.bounded(2) ? QStringLiteral("system.pastel-palette")
                                                     : QStringLiteral("system.default"));
        return "style sheet";
    default:
        select(pick(true));
        map.rotateBranchBy(15);
        return "rotate";
    }
}

// Every snapshot also digests the topics not marked as changed, and fails on any whose saved form
// changed without its mark.
class UnmarkedChangeCheck
{
public:
    // The writer's count belongs to the whole process and may already hold changes found by
    // earlier tests, so the value at the start is kept and later subtracted. The check stays
    // switched on when this object goes.
    UnmarkedChangeCheck()
        : m_before(OvmxMindMapWriter::unmarkedChanges())
    {
        // Even where the run turned the check off (ORVELLA_UNDO_CHECK_PIECES=0).
        OvmxMindMapWriter::setCheckingUndoPieces(true);
    }
    // The number of topics found changed without a mark since this object was made; a test expects
    // zero.
    qsizetype found() const { return OvmxMindMapWriter::unmarkedChanges() - m_before; }

private:
    qsizetype m_before;
};

// Runs a repeatable history on one shape and checks the map after each step. A fatal assertion
// leaves only this function, so the caller still goes on with its next seed and shape.
void runRandomHistory(Shape shape, int steps, quint32 seed)
{
    const UnmarkedChangeCheck unmarked;
    CheckedSnapshots snapshots;
    // From here on the map's commands take their snapshots through the checked ones. The map is
    // declared after the registration and so is destroyed before it, which means the service is
    // still there while the map goes.
    const ScopedServiceRegistration<MindMapSnapshots> registration(&snapshots);
    MindMap map;
    buildShape(map, shape);
    QRandomGenerator random(seed);
    for (int step = 0; step < steps; ++step) {
        snapshots.context = QByteArray::number(step) + ' ';
        // The action is carried out before its name is appended, so a mismatch in a snapshot taken
        // by the command itself is reported with the number only.
        snapshots.context += randomStep(map, random, step);
        // Most steps are laid out before the next, as the view does; some are not.
        if (random.bounded(4) != 0)
            map.validateElementStates();
        // Taken from the writer directly, so it is checked without counting as taken. It also
        // covers steps that ended without a command and becomes the base from which the next
        // command's snapshot takes its unchanged topics.
        snapshots.check(OvmxMindMapWriter::captureUndoState(&map).bytes(),
                        OvmxMindMapWriter::writeMindMap(&map));
        ASSERT_EQ(snapshots.stale, 0) << snapshots.firstDifference;
        ASSERT_EQ(unmarked.found(), 0) << snapshots.context.toStdString();
    }
    // The history did take snapshots, and undid and redid many of them.
    EXPECT_GT(snapshots.taken, steps / 2);
}

} // namespace

// Two fixed seeds on four shapes make eight histories. The large map gets 60 steps instead of 300,
// since each step writes its thousands of topics in full at least once for the comparison.
TEST(OvmxUndoSnapshotsTest, RandomHistoriesGiveTheFullWriteOnEveryShape)
{
    const struct
    {
        const char *name;
        Shape shape;
        int steps;
    } shapes[] = {
        {"wide", Shape::Wide, 300},
        {"deep", Shape::Deep, 300},
        {"themes", Shape::Themes, 300},
        {"large", Shape::Large, 60},
    };
    for (const auto &shape : shapes) {
        for (const quint32 seed : {1u, 20261216u}) {
            // Names the shape and seed in a failure message, which is all that is needed to repeat
            // that history.
            SCOPED_TRACE(testing::Message() << shape.name << " seed " << seed);
            runRandomHistory(shape.shape, shape.steps, seed);
        }
    }
}

// Only the topics that changed since the last snapshot are written again; renumbered topics
// are not.
TEST(OvmxUndoSnapshotsTest, OnlyChangedTopicsAreWrittenAgain)
{
    MindMap map;
    buildShape(map, Shape::Wide);
    // Takes a snapshot, compares it with the full write and, unless -1 is passed, checks how many
    // topics it had to write itself. The count starts at -1, so a snapshot that did not report one
    // could not pass as having written none.
    const auto capture = [&map](qsizetype expectedWritten) {
        qsizetype written = -1;
        const QByteArray kept = OvmxMindMapWriter::captureUndoState(&map, &written).bytes();
        EXPECT_EQ(kept, OvmxMindMapWriter::writeMindMap(&map));
        if (expectedWritten >= 0) {
            EXPECT_EQ(written, expectedWritten);
        }
    };
    // The first snapshot writes every topic (unless pieces of a map that went before at the same
    // place happen to fit); an unchanged map then none.
    capture(-1);
    capture(0);
    MindMapNode *topic = map.mainCentralTheme()->children().at(3);
    // Changed by the setter alone, without a command or a layout, so just this one topic differs
    // from the last snapshot.
    topic->setText(QStringLiteral("Changed"), 1);
    capture(1);
    // A topic added before others renumbers them only (not laid out here, so that nothing else
    // of them changes).
    MindMapNode *added = addChild(map, map.mainCentralTheme(), QStringLiteral("Added"));
    // Moves the new topic from behind the 40 children to the front, so that each of them gets a
    // higher number while its own content stays the same. The snapshot after it is only compared
    // with the full write.
    ASSERT_TRUE(map.reconnectNode(added, map.mainCentralTheme(), 0));
    capture(-1);
    // The added topic now stands at place 0, so place 2 is Child 1, which has no children.
    // Removing it lowers the numbers of the topics behind it, and yet none of them may be written
    // again.
    map.removeMindMapNode(map.mainCentralTheme()->children().at(2));
    capture(0);
    // A note is written.
    topic->setNote(QStringLiteral("A note"), 1);
    capture(1);
    // A snapshot of another map in between leaves this one's pieces alone.
    MindMap other;
    buildShape(other, Shape::Deep);
    OvmxMindMapWriter::captureUndoState(&other);
    capture(0);
}

// The first snapshot of a large map writes every topic once, on several threads; the next ones
// take the unchanged topics from where that snapshot holds them.
TEST(OvmxUndoSnapshotsTest, PiecesOfAFirstSnapshotOnSeveralThreadsServeTheNext)
{
    MindMap map;
    buildShape(map, Shape::Large);
    const auto capture = [&map](qsizetype expectedWritten) {
        qsizetype written = -1;
        const QByteArray kept = OvmxMindMapWriter::captureUndoState(&map, &written).bytes();
        EXPECT_EQ(kept, OvmxMindMapWriter::writeMindMap(&map));
        if (expectedWritten >= 0) {
            EXPECT_EQ(written, expectedWritten);
        }
    };
    capture(-1);
    capture(0);
    const qsizetype count = map.nodes().size();
    // Takes places near the start, in the middle and at the end, so the changes do not all fall
    // into one stretch of the map. With more than 2600 topics the three places differ, hence the
    // count of 3 below.
    for (const qsizetype place : {qsizetype(1), count / 2, count - 1})
        map.nodes().at(place)->setText(QStringLiteral("Changed %1").arg(place), 1);
    capture(3);
    capture(0);
}

// A state shares with the one before it every run of pieces in which no topic changed, and the
// parents while the tree stays: a rename holds one run of its own, an added topic one or two.
// Each state still gives its own document.
TEST(OvmxUndoSnapshotsTest, StatesShareTheRunsInWhichNothingChanged)
{
    MindMap map;
    buildShape(map, Shape::Large);
    // Gives null when a state holds data of another kind. The first state is asserted below before
    // its runs are read.
    const auto stateOf = [](const MindMapUndoState &state) {
        return dynamic_cast<const OvmxUndoState *>(state.data());
    };
    // Counts the runs of the later state that the earlier one does not hold: runs A, B, C followed
    // by A, D, C give 1. A run is looked for at any place, so one that has only shifted still
    // counts as shared.
    const auto ownRuns = [&](const MindMapUndoState &earlier, const MindMapUndoState &later) {
        const OvmxPieceRuns &before = stateOf(earlier)->runs();
        qsizetype count = 0;
        for (const auto &run : stateOf(later)->runs())
            count += std::find(before.cbegin(), before.cend(), run) == before.cend() ? 1 : 0;
        return count;
    };
    // The full documents are written while the map is in each state, because they are needed at
    // the end, when the map has moved on.
    const QByteArray firstDocument = OvmxMindMapWriter::writeMindMap(&map);
    const MindMapUndoState first = OvmxMindMapWriter::captureUndoState(&map);
    ASSERT_TRUE(stateOf(first));
    // With fewer runs the counts below would say little: a state of one single run would also have
    // one run of its own after a rename, without sharing anything.
    ASSERT_GE(stateOf(first)->runs().size(), 3u);

    map.nodes().at(1500)->setText(QStringLiteral("Renamed"), 1);
    const QByteArray renamedDocument = OvmxMindMapWriter::writeMindMap(&map);
    const MindMapUndoState renamed = OvmxMindMapWriter::captureUndoState(&map);
    EXPECT_EQ(ownRuns(first, renamed), 1);
    // Compares addresses, not contents. A rename leaves the tree alone, so the parents must be the
    // same memory; an equal copy would fail here.
    EXPECT_EQ(stateOf(renamed)->parents().constData(), stateOf(first)->parents().constData());

    addChild(map, map.nodes().at(2000).get(), QStringLiteral("Added"));
    const MindMapUndoState added = OvmxMindMapWriter::captureUndoState(&map);
    // The new topic and the parent that gained a child may lie in the same run or in two different
    // ones, so up to two runs may be new.
    EXPECT_LE(ownRuns(renamed, added), 2);
    EXPECT_EQ(added.bytes(), OvmxMindMapWriter::writeMindMap(&map));
    // The earlier states are asked for their documents only now, after later states were taken
    // from the same runs. Had a later snapshot altered a shared run in place, these two would no
    // longer match.
    EXPECT_EQ(renamed.bytes(), renamedDocument);
    EXPECT_EQ(first.bytes(), firstDocument);
}

// Pieces written ahead in slices, as a map just opened does while its window is idle, serve the
// first snapshot as a snapshot's own would, whatever happens to the map between the slices.
TEST(OvmxUndoSnapshotsTest, PiecesWrittenAheadInSlicesServeTheFirstSnapshot)
{
    CheckedSnapshots snapshots;
    const ScopedServiceRegistration<MindMapSnapshots> registration(&snapshots);
    // TopicsChange and Command happen when only the first slice has been written; the three values
    // ending in After happen once all slices are done.
    enum class Between { Nothing, TopicsChange, Command, TextAfter, TextsAfter, SelectionAfter };
    const struct
    {
        const char *name;
        Between between;
    } cases[] = {
        {"nothing", Between::Nothing},
        {"topics change", Between::TopicsChange},
        {"a command", Between::Command},
        {"a text changed once all is written ahead", Between::TextAfter},
        {"more texts changed once all is written ahead than marks are remembered",
         Between::TextsAfter},
        {"a topic without identity selected once all is written ahead", Between::SelectionAfter},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        MindMap map;
        buildShape(map, Shape::Large);
        const qsizetype count = map.nodes().size();
        // The selection is part of the map's saved form, named by an identity that a command
        // would give the topic first.
        map.setSelectedElement(map.nodes().at(count / 2).get());
        // Called for its effect alone: the identity exists before the original document is
        // written, so the comparison after the undo is not upset by one made later.
        map.selectedNode()->guid();
        const QByteArray original = OvmxMindMapWriter::writeMindMap(&map);
        // The answer tells whether everything is written ahead. One slice of 1000 cannot cover
        // more than 2600 topics, so it has to be false, which also proves that the cases below
        // really start from a half prepared map.
        ASSERT_FALSE(OvmxMindMapWriter::prepareUndoPieces(&map, 1000));
        // The most topics the final snapshot may still have to write itself; zero when nothing
        // changes.
        qsizetype changed = 0;
        switch (test.between) {
        case Between::Nothing:
            break;
        case Between::TopicsChange:
            // One topic written ahead and one not yet change; one goes and one comes, so that the
            // order is taken again.
            map.nodes().at(10)->setText(QStringLiteral("Changed early"), 1);
            map.nodes().at(count - 10)->setText(QStringLiteral("Changed late"), 1);
            map.removeMindMapNode(map.nodes().at(count - 1).get());
            addChild(map, map.nodes().at(20).get(), QStringLiteral("Added"));
            // The two changed topics, the new one and the parent that lost a child.
            changed = 4;
            break;
        case Between::Command: {
            // The first command's snapshot takes what was written ahead and writes the rest.
            map.prepareUndoableOperation(QStringLiteral("text"));
            // The snapshot was taken by announcing the operation; the setter adds none, so exactly
            // one is counted.
            map.selectedNode()->setText(QStringLiteral("Edited"), 1);
            EXPECT_EQ(snapshots.taken, 1);
            ASSERT_EQ(snapshots.stale, 0) << snapshots.firstDifference;
            // Nothing is left to write ahead, and the undo gives back the map that was.
            EXPECT_TRUE(OvmxMindMapWriter::prepareUndoPieces(&map, 1000));
            // Undoing may take snapshots of its own through the service, which is why stale is
            // looked at once more below.
            map.undoManager()->undo();
            EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&map).toStdString(), original.toStdString());
            ASSERT_EQ(snapshots.stale, 0) << snapshots.firstDifference;
            // The checked snapshots are shared by all cases, so the count is reset for the next
            // one. The continue then leaves the switch and goes to the next case, skipping the
            // remaining slices and the final snapshot, which this case has already dealt with.
            snapshots.taken = 0;
            continue;
        }
        case Between::TextAfter:
        case Between::TextsAfter:
        case Between::SelectionAfter:
            // The condition does all the work: it writes slice after slice until nothing is left,
            // so the change that follows meets a map that is prepared completely.
            while (!OvmxMindMapWriter::prepareUndoPieces(&map, 1000)) { }
            changed = test.between == Between::TextsAfter ? 40 : 1;
            if (test.between == Between::SelectionAfter) {
                // The snapshot gives it its identity as it writes the selection.
                map.setSelectedElement(map.nodes().at(count / 3).get());
                break;
            }
            // Every seventh topic from a third of the map onwards is changed. A count of 2601
            // gives places 867, 874 and so on up to 1140, all different and inside the map.
            for (qsizetype i = 0; i < changed; ++i)
                map.nodes().at(count / 3 + i * 7)->setText(QStringLiteral("Changed after"), 1);
            break;
        }
        // Starts at 1 for the slice already written above. About three slices cover the map, so
        // the limit of ten only keeps the test from running forever if preparing should never
        // finish.
        int slices = 1;
        while (!OvmxMindMapWriter::prepareUndoPieces(&map, 1000))
            ASSERT_LT(++slices, 10);
        qsizetype written = -1;
        snapshots.check(OvmxMindMapWriter::captureUndoState(&map, &written).bytes(),
                        OvmxMindMapWriter::writeMindMap(&map));
        ASSERT_EQ(snapshots.stale, 0) << snapshots.firstDifference;
        // An upper bound, because slices written after a change may already have taken it in and
        // left less for the snapshot. Where nothing changed the bound is zero, so the snapshot
        // must live on the prepared pieces alone.
        EXPECT_LE(written, changed);
    }
}

// Each change of what a topic's element holds, made through the model's own setters, marks the
// topic: the next snapshot writes it again and is the full write, and the one after writes none.
TEST(OvmxUndoSnapshotsTest, EveryChangeOfASavedFormMarksItsTopic)
{
    const UnmarkedChangeCheck unmarked;
    using Edit = std::function<void(MindMap &, MindMapNode *)>;
    // Relies on the order in which each map below is furnished: the label is added first and the
    // picture second, so they stand at places 0 and 1. The casts are unchecked, so a change of
    // that order must be followed here.
    const auto label = [](MindMapNode *topic) {
        return static_cast<MindMapText *>(topic->containedElements().at(0).get());
    };
    const auto picture = [](MindMapNode *topic) {
        return static_cast<MindMapImage *>(topic->containedElements().at(1).get());
    };
    const auto lineLabel = [](MindMapNode *topic) {
        return static_cast<MindMapText *>(topic->parentRelation()->containedElements().at(0).get());
    };
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    // The edits capture this by value and pass the address of their own copy. That copy lives in
    // the table until the test ends, longer than any of the maps that are given it.
    const ImageSource source(ImageSource::DrawingType, QStringLiteral("drawing"));
    const struct
    {
        const char *name;
        Edit edit;
        // What the topic holds before the first snapshot, when the edit needs it.
        Edit before = nullptr;
    } edits[] = {
        {"location",
         [](MindMap &, MindMapNode *t) {
             t->setLocation({123, 45});
         }},
        {"identity given",
         [](MindMap &, MindMapNode *t) {
             t->setGuid(QStringLiteral("abc"));
         }},
        {"identity made",
         [](MindMap &, MindMapNode *t) {
             // Clearing the identity first makes the following guid() create a new one, so the
             // change comes from a call that looks like a mere read.
             t->setGuid({}), t->guid();
         }},
        {"text",
         [](MindMap &, MindMapNode *t) {
             t->setText(QStringLiteral("New"), 1);
         }},
        {"text format",
         [](MindMap &, MindMapNode *t) {
             // Sets the same text again with another format, so only the format differs and a
             // comparison of the texts alone would miss the change.
             t->setText(t->text(), 2);
         }},
        {"note",
         [](MindMap &, MindMapNode *t) {
             t->setNote(QStringLiteral("A note"), 1);
         }},
        {"note format", [](MindMap &, MindMapNode *t) { t->setNote(t->note(), 2); },
         [](MindMap &, MindMapNode *t) {
             t->setNote(QStringLiteral("Noted"), 1);
         }},
        {"fill colour",
         [](MindMap &, MindMapNode *t) {
             t->setColor(Qt::red);
         }},
        {"border style",
         [](MindMap &, MindMapNode *t) {
             // The change is made on the style object the topic holds, not on the topic, so the
             // mark has to find its way from the style to its topic.
             t->style()->setPropCustomized(NodeStylePropBorderWidth, true);
             t->style()->setBorderWidth(5);
         }},
        {"palette",
         [](MindMap &, MindMapNode *t) {
             t->setColorPaletteIndex(3);
         }},
        {"palette info",
         [](MindMap &, MindMapNode *t) {
             t->setPaletteInfo(5);
         }},
        {"hull",
         [](MindMap &, MindMapNode *t) {
             t->assureHullStyle();
         }},
        {"no hull", [](MindMap &, MindMapNode *t) { t->setHullStyle(nullptr); },
         [](MindMap &, MindMapNode *t) {
             // The hull has to be there before the first snapshot, or taking it away would change
             // nothing.
             t->assureHullStyle();
         }},
        {"checkbox",
         [](MindMap &, MindMapNode *t) {
             t->setShowCheckbox(true);
         }},
        {"progress",
         [](MindMap &, MindMapNode *t) {
             t->setCheckboxMode(NodeCheckBox::ModeProgressBar);
             t->setProgress(40);
         }},
        {"collapsed",
         [](MindMap &, MindMapNode *t) {
             t->setCollapsed(true);
         }},
        {"branch collapsed",
         [](MindMap &, MindMapNode *t) {
             t->fullCollapse();
         }},
        {"outline collapsed",
         [](MindMap &, MindMapNode *t) {
             t->setOutlineCollapsed(true);
         }},
        {"hidden",
         [](MindMap &, MindMapNode *t) {
             t->setIsHidden(true);
         }},
        {"layout",
         [](MindMap &, MindMapNode *t) {
             t->setLayout(NodeLayoutParams(4));
         }},
        {"date",
         [](MindMap &, MindMapNode *t) {
             t->setDate(QDateTime(QDate(2026, 5, 1), QTime(9, 0), QTimeZone::utc()));
         }},
        {"voice memo",
         [](MindMap &, MindMapNode *t) {
             t->setVoiceMemo(QStringLiteral("m"));
         }},
        {"icon",
         [](MindMap &, MindMapNode *t) {
             t->setIconName(QStringLiteral(".icon:flag"));
         }},
        {"second icon",
         [](MindMap &, MindMapNode *t) {
             t->assureIconContainer()->addIconWithName(QStringLiteral(".icon:star"), 0);
         }},
        {"icon scale",
         [](MindMap &, MindMapNode *t) {
             t->setIconName(QStringLiteral("#0123456789abcdef0123456789abcdef01234567"));
             t->icon()->setCustomScale(2);
         }},
        {"embedded picture",
         [hash](MindMap &, MindMapNode *t) {
             t->setEmbeddedImageName(hash);
         }},
        {"embedded picture scale, link, source and clipping",
         [hash, source](MindMap &, MindMapNode *t) {
             t->setEmbeddedImageName(hash);
             t->embeddedImage()->setScale(2);
             t->embeddedImage()->setLink(QStringLiteral("https://example.org"));
             t->embeddedImage()->setImageSource(&source);
             t->setImageClipping(2);
         }},
        {"hyperlink",
         [](MindMap &, MindMapNode *t) {
             t->linkToURL(QStringLiteral("https://a"));
         }},
        {"hyperlink changed in place",
         [](MindMap &, MindMapNode *t) {
             t->linkToURL(QStringLiteral("https://a"));
             // Works on the link object the topic already holds rather than giving it another, so
             // the object's own setters are exercised too.
             t->diagramLink()->linkToURL(QStringLiteral("https://b"));
             t->diagramLink()->setEncodedBookmark(QStringLiteral("mark"));
         }},
        {"no hyperlink", [](MindMap &, MindMapNode *t) { t->clearHyperlink(); },
         [](MindMap &, MindMapNode *t) {
             t->linkToURL(QStringLiteral("https://a"));
         }},
        {"label text",
         [label](MindMap &, MindMapNode *t) {
             label(t)->setText(QStringLiteral("Other"), 1);
         }},
        {"label place",
         [label](MindMap &, MindMapNode *t) {
             label(t)->setRelLocation({9, 9});
         }},
        {"label nested",
         [label](MindMap &, MindMapNode *t) {
             label(t)->setNested(true);
         }},
        {"label colour",
         [label](MindMap &, MindMapNode *t) {
             label(t)->setColor(Qt::blue);
         }},
        {"label identity",
         [label](MindMap &, MindMapNode *t) {
             label(t)->guid();
         }},
        {"label removed",
         [label](MindMap &, MindMapNode *t) {
             label(t)->remove();
         }},
        {"label reordered",
         [label](MindMap &, MindMapNode *t) {
             // Label and picture change places. Neither of them changes in itself, but the order
             // of contained elements is part of the topic's saved form.
             t->moveContainedElement(label(t), 1);
         }},
        {"picture scale",
         [picture](MindMap &, MindMapNode *t) {
             picture(t)->setScale(2);
         }},
        {"picture link",
         [picture](MindMap &, MindMapNode *t) {
             picture(t)->setImageLink(QStringLiteral("x"));
         }},
        {"picture source",
         [picture, source](MindMap &, MindMapNode *t) {
             picture(t)->setImageSource(&source);
         }},
        {"picture locked",
         [picture](MindMap &, MindMapNode *t) {
             picture(t)->setPositionLocked(true);
         }},
        {"picture clipping",
         [picture](MindMap &, MindMapNode *t) {
             picture(t)->setClipping(2);
         }},
        {"picture hashes",
         [picture](MindMap &, MindMapNode *t) {
             picture(t)->setImageHash(QStringLiteral("aa"), QStringLiteral("bb"));
         }},
        {"picture embedded",
         [picture](MindMap &, MindMapNode *t) {
             t->embedFloatingImage(picture(t));
         }},
        {"line colour",
         [](MindMap &, MindMapNode *t) {
             // The line to the parent is saved with the topic it leads to, so changes of the line
             // and of its label must mark that topic.
             t->parentRelation()->setColor(Qt::green);
         }},
        {"line path",
         [](MindMap &, MindMapNode *t) {
             t->parentRelation()->moveCustomPoint({300, 300});
         }},
        {"line identity",
         [](MindMap &, MindMapNode *t) {
             t->parentRelation()->guid();
         }},
        {"line label text",
         [lineLabel](MindMap &, MindMapNode *t) {
             lineLabel(t)->setText(QStringLiteral("Line text"), 1);
         }},
        {"line label added",
         [](MindMap &, MindMapNode *t) {
             t->parentRelation()->addLabel();
         }},
        {"made a theme",
         [](MindMap &map, MindMapNode *t) {
             map.reconnectNode(t, nullptr, 0);
         }},
        {"last child removed",
         [](MindMap &map, MindMapNode *t) { map.removeMindMapNode(t->children().constFirst()); },
         [](MindMap &, MindMapNode *t) {
             // Child is the only child of the topic, so the edit leaves a folded topic with
             // nothing below it. The edit touches only the child, yet the topic that lost it must
             // be written again.
             t->setCollapsed(true);
             t->setOutlineCollapsed(true);
         }},
        {"selected in a changed map",
         [](MindMap &map, MindMapNode *t) {
             // Written, the selection gives the topic its identity; a topic added makes the
             // snapshot walk the tree.
             addChild(map, t->parent());
             // The snapshot gives the selected element an identity only in a changed map, so the
             // map is marked as changed before the selection is made.
             map.markModified();
             map.setSelectedElement(t);
         },
         [](MindMap &map, MindMapNode *t) {
             map.setSelectedElement(nullptr);
             // Clears the identity so that writing the selection has to make a new one, which in
             // turn changes the topic's saved form during the snapshot itself.
             t->setGuid({});
         }},
        {"line selected in a changed map",
         [](MindMap &map, MindMapNode *t) {
             addChild(map, t->parent());
             map.markModified();
             map.setSelectedElement(t->parentRelation());
         },
         [](MindMap &map, MindMapNode *) {
             map.setSelectedElement(nullptr);
         }},
        {"map topic style",
         [](MindMap &map, MindMapNode *t) {
             t->style()->setPropCustomized(NodeStylePropStrokeColor, true);
             t->style()->setStrokeColor(Qt::black);
             map.style()->nodeStyle()->setPropCustomized(NodeStylePropFillColor, true);
             map.style()->nodeStyle()->setFillColor(Qt::yellow);
         }},
        {"style sheet",
         [](MindMap &map, MindMapNode *t) {
             // The topic gets a customized colour before the sheet is applied, so the change of
             // sheet meets a topic that carries a style of its own.
             t->style()->setPropCustomized(NodeStylePropStrokeColor, true);
             t->style()->setStrokeColor(Qt::black);
             map.applyStyleSheetWithKey(QStringLiteral("system.pastel-palette"));
         }},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        // A document, so that the map can be changed: a snapshot gives the selected element of
        // a changed map an identity.
        RecordingDocument document;
        // The map is given the document's address, so the document is declared first and outlives
        // it. Each edit gets a fresh map, which keeps the edits from influencing one another.
        MindMap map(&document);
        map.newMindMap(QStringLiteral("marks"), true, QStringLiteral("Theme"));
        MindMapNode *theme = map.mainCentralTheme();
        MindMapNode *topic = addChild(map, theme, QStringLiteral("Topic"));
        addChild(map, topic, QStringLiteral("Child"));
        addChild(map, theme, QStringLiteral("Sibling"));
        // The order of these two lines fixes the places that the label and picture helpers above
        // look at.
        topic->addLabel()->setText(QStringLiteral("Label"), 1);
        topic->addCustomImage(QStringLiteral("feedfeedfeedfeedfeedfeedfeedfeedfeedfeed"), {});
        topic->parentRelation()->addLabel()->setText(QStringLiteral("On the line"), 1);
        if (edit.before)
            edit.before(map, topic);
        map.validateElementStates();
        qsizetype written = -1;
        // The first snapshot writes what is there and the second must write nothing. Only from
        // such a settled state can the count after the edit be put down to the edit.
        OvmxMindMapWriter::captureUndoState(&map, &written);
        OvmxMindMapWriter::captureUndoState(&map, &written);
        ASSERT_EQ(written, 0);
        edit.edit(map, topic);
        const QByteArray kept = OvmxMindMapWriter::captureUndoState(&map, &written).bytes();
        EXPECT_EQ(kept.toStdString(), OvmxMindMapWriter::writeMindMap(&map).toStdString());
        // At least one and not exactly one, since some edits reach further than the topic, such as
        // adding a sibling or changing the style sheet.
        EXPECT_GE(written, 1);
        EXPECT_EQ(unmarked.found(), 0);
        // Laid out, the map's topics may move; what moved is written once more, then nothing.
        map.validateElementStates();
        OvmxMindMapWriter::captureUndoState(&map, &written);
        EXPECT_EQ(OvmxMindMapWriter::captureUndoState(&map, &written).bytes(),
                  OvmxMindMapWriter::writeMindMap(&map));
        EXPECT_EQ(written, 0);
        EXPECT_EQ(unmarked.found(), 0);
    }
}

// A snapshot takes over the last one's order of topics only while the tree stays as it was: each
// change of the tree gives the next snapshot the order of a full write.
TEST(OvmxUndoSnapshotsTest, TheKeptOrderOfTopicsFollowsEveryChangeOfTheTree)
{
    using Edit = std::function<void(MindMap &, MindMapNode *)>;
    const struct
    {
        const char *name;
        Edit edit;
    } edits[] = {
        {"children reordered",
         [](MindMap &, MindMapNode *theme) {
             theme->moveChildFromIndex(0, 2);
         }},
        {"children sorted",
         [](MindMap &, MindMapNode *theme) {
             theme->sortChildren();
         }},
        {"leaf added",
         [](MindMap &map, MindMapNode *theme) {
             addChild(map, theme->childAtIndex(1));
         }},
        {"leaf removed",
         [](MindMap &map, MindMapNode *theme) {
             map.removeMindMapNode(theme->childAtIndex(0)->childAtIndex(0));
         }},
        {"branch removed",
         [](MindMap &map, MindMapNode *theme) {
             map.removeMindMapNode(theme->childAtIndex(0));
         }},
        {"branch moved",
         [](MindMap &map, MindMapNode *theme) {
             map.reconnectNode(theme->childAtIndex(0), theme->childAtIndex(2), 0);
         }},
        {"theme added",
         [](MindMap &map, MindMapNode *) {
             addTheme(map, QStringLiteral("Other"));
         }},
        {"branch made a theme",
         [](MindMap &map, MindMapNode *theme) {
             map.reconnectNode(theme->childAtIndex(1), nullptr, 0);
         }},
        {"undone",
         [](MindMap &map, MindMapNode *theme) {
             map.setSelectedElement(theme->childAtIndex(2));
             map.addChildNode();
             map.undoManager()->undo();
         }},
    };
    // The order kept by a state, by pieces written ahead of the first one, and by pieces of
    // which only some were written ahead when the tree changed.
    enum class Before { Snapshot, WrittenAhead, HalfWrittenAhead };
    for (const auto &edit : edits) {
        for (const Before before :
             {Before::Snapshot, Before::WrittenAhead, Before::HalfWrittenAhead}) {
            SCOPED_TRACE(edit.name);
            SCOPED_TRACE(int(before));
            // Registered because the last edit works through a command and an undo; the snapshots
            // these take are then checked as well and count in stale below.
            CheckedSnapshots snapshots;
            const ScopedServiceRegistration<MindMapSnapshots> registration(&snapshots);
            MindMap map;
            map.newMindMap(QStringLiteral("order"), true, QStringLiteral("Theme"));
            MindMapNode *theme = map.mainCentralTheme();
            // The names are out of order on purpose, so that sorting really moves the branches.
            // Each gets a leaf, so that a moved or removed branch takes a topic along and shifts
            // more than one place.
            for (const char *text : {"c", "a", "b"})
                addChild(map, addChild(map, theme, QString::fromLatin1(text)),
                         QStringLiteral("leaf"));
            map.validateElementStates();
            // Brings the map to one of the three starting points. Slices of two cannot cover the
            // theme and the six topics below it at once, so a single slice leaves the map half
            // prepared, which the last branch asserts.
            if (before == Before::Snapshot)
                OvmxMindMapWriter::captureUndoState(&map);
            else if (before == Before::WrittenAhead)
                while (!OvmxMindMapWriter::prepareUndoPieces(&map, 2)) { }
            else
                ASSERT_FALSE(OvmxMindMapWriter::prepareUndoPieces(&map, 2));
            edit.edit(map, theme);
            // Finishes the preparation after the tree has changed, so pieces written under the old
            // order have to fit together with those written under the new one.
            if (before == Before::HalfWrittenAhead)
                while (!OvmxMindMapWriter::prepareUndoPieces(&map, 2)) { }
            snapshots.check(OvmxMindMapWriter::captureUndoState(&map).bytes(),
                            OvmxMindMapWriter::writeMindMap(&map));
            map.validateElementStates();
            // The snapshot before this one was the first to see the changed tree, so this one
            // checks the order that it left behind, together with whatever the layout has moved.
            snapshots.check(OvmxMindMapWriter::captureUndoState(&map).bytes(),
                            OvmxMindMapWriter::writeMindMap(&map));
            EXPECT_EQ(snapshots.stale, 0) << snapshots.firstDifference;
        }
    }
}

// A big map's tree is walked branch by branch on several threads: the topics still come in the
// map's hierarchical order, each naming its parent's place, on every theme.
TEST(OvmxUndoSnapshotsTest, ABigMapIsWrittenInTheOrderOfItsTree)
{
    MindMap map;
    buildShape(map, Shape::Large);
    // A second theme with five short branches beside the large tree, so that parents' places must
    // also be right in a tree that does not begin at the start of the document.
    MindMapNode *other = addTheme(map, QStringLiteral("Other theme"));
    for (int i = 0; i < 5; ++i)
        addChild(map, addChild(map, other, QStringLiteral("Other %1").arg(i)),
                 QStringLiteral("Deep %1").arg(i));
    QList<MindMapNode *> ordered;
    // The expected order comes from the model's own walk and not from the writer, so the two are
    // independent of each other.
    map.collectHierarchicallyOrderedNodes(ordered);
    QByteArray expected;
    for (const MindMapNode *node : std::as_const(ordered)) {
        // One line for each topic, with the place of its parent and its text. A theme has no
        // parent and gets -1; with the central theme at place 0, its first child gives "0 Topic
        // 0".
        expected += QByteArray::number(node->parent() ? ordered.indexOf(node->parent()) : -1) + ' '
            + node->text().toUtf8() + '\n';
    }
    for (const QByteArray &bytes : {OvmxMindMapWriter::writeMindMap(&map),
                                    OvmxMindMapWriter::captureUndoState(&map).bytes()}) {
        // Picks number, parent and text out of each topic's opening tag, and excluding ">" keeps a
        // match from running into the next one. The texts of this map hold no characters that need
        // escaping, so they can be compared as they stand in the document.
        static const QRegularExpression topic(
            QStringLiteral("<topic id=\"(\\d+)\" parent=\"(-?\\d+)\"[^>]* text=\"([^\"]*)\""));
        QByteArray written;
        qsizetype id = 0;
        for (const auto &match : topic.globalMatch(QString::fromUtf8(bytes))) {
            // The numbers must count up from 0 without a gap, because a parent is named by its
            // place in this same order.
            EXPECT_EQ(match.captured(1).toLongLong(), id++);
            written += match.captured(2).toUtf8() + ' ' + match.captured(3).toUtf8() + '\n';
        }
        // If the pattern matched nothing, the collected lines would be empty and differ from the
        // expected ones, so the test cannot pass without having read the topics.
        EXPECT_EQ(written.toStdString(), expected.toStdString());
    }
}
