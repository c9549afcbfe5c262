/*
 * Drives the creator tools through whole pointer gestures, from press through moves to release or
 * cancel, and checks the effect on the map. The fixture connects a map, a recording editor and the
 * tools; the tools act on the selected element, so a test focuses something before it presses.
 * Most gestures run inside a helper that demands one new undo step, no leftover locks or tokens,
 * and a map that undo restores to the same saved text. Since undo reloads the map, tests look
 * their topics up again afterwards. Scale and size presets are also checked as plain calculations.
 */
#include "core/model/ModelFakes.h"
#include "core/model/TextMeasurerFakes.h"

#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/SnapEngineOptions.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageSource.h"
#include "core/model/interfaces/SnapEngine.h"
#include "core/operations/NodeCreatorTools.h"
#include "core/styles/NodeStyle.h"
#include "core/support/AppPaths.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Radians in one degree. The test cases are written in degrees, while currentRotation() is
// compared in radians.
constexpr qreal Degree = std::numbers::pi / 180;

// Moves each point by (1, 1) instead of really snapping, so a test can tell a snapped position
// from the raw pointer: a drag by (40, 20) ends at (41, 21). Setting real hands over to the actual
// engine.
class RecordingSnapEngine : public SnapEngine
{
public:
    QPointF snap(MindMap *map, MindMapNode *refNode, const QPointF &point) override
    {
        ++snaps;
        // The dragged tool snaps as a free point, with no reference topic.
        EXPECT_EQ(refNode, nullptr);
        return real ? SnapEngine::snap(map, refNode, point) : point + QPointF(1, 1);
    }
    void cancelGuideLines() override { ++cancels; }

    int snaps = 0;
    int cancels = 0;
    // Snaps as the editor's engine does.
    bool real = false;
};

// Commits new topics at once, the way a finished in-place edit does, and adds the child that a
// dragged creator tool asks for.
class GestureEditor : public RecordingNodeEditor, public IEditorSnapEngineAccess
{
public:
    // Registers itself with the map, and the destructor takes the registration back, so the map
    // must outlive the editor.
    explicit GestureEditor(MindMap *map)
        : RecordingNodeEditor(&log)
        , m_map(map)
    {
        map->setNodeEditor(this);
    }
    ~GestureEditor() override { m_map->setNodeEditor(nullptr); }

    MindMap *mindMap() const override { return m_map; }
    SnapEngine *getSnapEngine() override { return &snapEngine; }
    // Handing the token back at once makes the new topic an undo step without any text being
    // typed.
    void startEditingNewNode(MindMapNode *, const MindMapUndoState &state) override
    {
        log.append(QStringLiteral("editor.startEditingNewNode"));
        m_map->pushDelayedUndoableOperation(state);
    }
    // Keeps the drop point for the test and really adds the child, so that a drag changes the map
    // and can be undone.
    void createToolInvokedAt(const QPointF &point) override
    {
        log.append(QStringLiteral("editor.createToolInvokedAt"));
        invokedAt = point;
        m_map->addChildNodeAtLocation(point);
    }
    void createToolMoved(qint64 code) override
    {
        log.append(QStringLiteral("editor.createToolMoved %1").arg(code));
    }
    // Records the request and leaves the relation as it is. The flag is logged as 1 or 0, which is
    // the form the relink test searches for.
    void relinkRelationTo(bool sourceEnd, const QPointF &location) override
    {
        log.append(QStringLiteral("editor.relinkRelationTo %1").arg(sourceEnd));
        relinkedAt = location;
    }
    void relinkRelationToolMoved(bool sourceEnd, const QPointF &) override
    {
        log.append(QStringLiteral("editor.relinkRelationToolMoved %1").arg(sourceEnd));
    }
    void invokeElementActionBar() override { log.append(QStringLiteral("editor.actionBar")); }

    CallLog log;
    RecordingSnapEngine snapEngine;
    QPointF invokedAt;
    QPointF relinkedAt;

private:
    MindMap *m_map;
};

// Ignores progress and keeps each notification in three parallel lists, so the entries at one
// index belong together.
class RecordingFeedback : public FeedbackProgressDelegate
{
public:
    void startProgress(double, const QString &) override { }
    void progress(double, const QString &) override { }
    void endProgress() override { }
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item, double duration) override
    {
        titles.append(item->title());
        messages.append(item->message());
        durations.append(duration);
    }

    QStringList titles;
    QStringList messages;
    QList<double> durations;
};

// Holds pictures in memory. An import never opens the file: it notes the path and the limit, and
// stores a 480 x 320 picture under "resized" whatever limit was asked for.
class PictureStore : public CustomImageStore
{
public:
    // An unknown hash gives a null image, since QHash::value() returns a default-constructed one.
    QImage customImageWithHash(const QString &hash, bool) override { return images.value(hash); }
    QString importImageFromFile(const QString &path, qint64 sizeLimit) override
    {
        importedPath = path;
        importedLimit = sizeLimit;
        images.insert(QStringLiteral("resized"), QImage(480, 320, QImage::Format_RGB32));
        return importResult;
    }

    QHash<QString, QImage> images;
    QString importedPath;
    qint64 importedLimit = -1;
    QString importResult = QStringLiteral("resized");
};

// Provides Main with two topics, an attached editor and visible tools, on top of the fixed text
// metrics. The undo count is not assumed to be zero; tests compare it with the value before the
// gesture.
struct GestureFixture : FixedMetricsTest
{
    void SetUp() override
    {
        FixedMetricsTest::SetUp();
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        first = addChild(map, theme, QStringLiteral("alpha beta gamma delta epsilon"));
        second = addChild(map, theme, QStringLiteral("second"));
        map.validateElementStates();
        editor = std::make_unique<GestureEditor>(&map);
        tools = std::make_unique<NodeCreatorTools>(editor.get());
        tools->setVisible(true);
    }
    void TearDown() override
    {
        // Taken down against the order of creation: the tools use the editor, and the editor's
        // destructor still calls the map. The feedback centre and the resize switch are shared
        // beyond this fixture, so they are reset for the next test.
        tools.reset();
        editor.reset();
        FeedbackCenter::resetFeedbackCenter();
        setTopicHasResizeTool(false);
        FixedMetricsTest::TearDown();
    }

    // The selection comes first, because the tools attach to whatever is selected at that moment.
    void focus(MindMapElement *element)
    {
        map.setSelectedElement(element);
        tools->attachToSelection();
    }

    // The map as saved, with what a paint would settle first.
    std::string saved()
    {
        map.validateElementStates();
        // The identifier itself is not used. Asking for it here settles it before writing, so that
        // two saves of an unchanged map do not differ just because a gesture asked first.
        if (MindMapElement *focused = map.selectedElement())
            focused->guid();
        return OvmxMindMapWriter::writeMindMap(&map).toStdString();
    }

    qsizetype undoCount() const { return map.undoManager()->undoCount(); }

    // Presses the tool where it sits and drags the pointer by the offsets in turn.
    void drag(qint64 code, const QList<QPointF> &moves,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Read once before the press, because the tool may move during the drag. The offsets all
        // count from this point, not from each other: {6, 0} followed by {40, 20} ends at start +
        // (40, 20). An empty list is a press without movement. The gesture stays open; the caller
        // ends or cancels it.
        const QPointF start = tools->toolLocation(code);
        tools->beginToolMove(code, start, modifiers);
        for (const QPointF &move : moves)
            EXPECT_TRUE(tools->moveActiveToolTo(start + move));
    }

    // The gesture is one undo step that undoes exactly; afterwards nothing of it is left over.
    template<typename Gesture> void expectOneExactStep(Gesture gesture)
    {
        // The text and the count are taken before the gesture and the text again after undo.
        // Requiring a difference in between rules out a gesture that records a step but does
        // nothing.
        const std::string before = saved();
        const qsizetype steps = undoCount();
        gesture();
        EXPECT_EQ(undoCount(), steps + 1);
        EXPECT_NE(saved(), before);
        // Checked before undo, so that a lock or token left by the gesture cannot be cleared by
        // the undo and go unnoticed.
        expectIdle();
        map.undoManager()->undo();
        EXPECT_EQ(saved(), before);
    }

    // After a gesture the automatic layout must be unlocked, and neither the tools nor the map may
    // keep a delayed undo token.
    void expectIdle()
    {
        EXPECT_FALSE(tools->isActive());
        EXPECT_FALSE(tools->layoutLocked());
        EXPECT_EQ(map.autoLayoutLock(), 0);
        EXPECT_TRUE(tools->undoState().isNull());
        EXPECT_TRUE(map.delayedUndoState().isNull());
    }

    // Finds a topic by its text, which survives an undo, unlike a pointer taken before it. Returns
    // the first match, or null if there is none.
    MindMapNode *topic(const QString &text) const
    {
        for (const auto &node : map.nodes()) {
            if (node->textAsPlainText() == text)
                return node.get();
        }
        return nullptr;
    }

    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *first = nullptr;
    MindMapNode *second = nullptr;
    std::unique_ptr<GestureEditor> editor;
    std::unique_ptr<NodeCreatorTools> tools;
};

} // namespace

TEST(NodeCreatorToolsPresetTest, ScaleAndSizePresets)
{
    // The preset calculations need no editor, so none is given.
    const NodeCreatorTools tools(nullptr);
    const struct
    {
        qreal scale;
        qreal preset;
    } scales[] = {
        {0, 1.0},    {1.05, 1.0},         {1.0555, 1.0}, {1.06, 300.0 / 270}, {1.17, 300.0 / 270},
        {1.2, 1.25}, {3.06, 300.0 / 100}, {3.07, 3.125}, {50, 3.125}};
    // The nearest preset wins. The middle between 1.0 and 300 / 270 is about 1.0556, so 1.0555
    // stays at 1.0 and 1.06 goes up; the middle between 3.0 and 3.125 is 3.0625, which parts 3.06
    // from 3.07. Values outside the range end at 1.0 or 3.125.
    for (const auto &c : scales)
        EXPECT_DOUBLE_EQ(tools.getScalePreset(c.scale), c.preset) << c.scale;

    // The size is rounded to the nearest ten with its sign dropped, so 57 and -57 both give 60.
    // The second argument can reject the result: against 70 the lower limit is 63, so 60 becomes
    // 0, meaning no preset.
    EXPECT_EQ(NodeCreatorTools::getSizePresetForSize(57, 60), 60);
    EXPECT_EQ(NodeCreatorTools::getSizePresetForSize(57, 70), 0) << "60 is below 63";
    EXPECT_EQ(NodeCreatorTools::getSizePresetForSize(-57, 60), 60);
    EXPECT_EQ(NodeCreatorTools::getSizePresetForSize(65, 0), 70) << "halves away from zero";
}

// The same press and release does two things: up to 3 points of movement it adds a child directly,
// and beyond the click distance it reports the drop point to the editor, which adds the child
// there.
TEST_F(GestureFixture, CreatorToolClickAddsAChildAndDragReportsItsLocation)
{
    focus(theme);
    expectOneExactStep([&] {
        drag(creatorToolIndex, {{3, 0}});
        EXPECT_FALSE(tools->isDragging()) << "3 points is still a click";
        EXPECT_TRUE(tools->endToolMove());
        EXPECT_EQ(theme->childCount(), 3);
    });
    EXPECT_FALSE(editor->log.contains(QStringLiteral("editor.createToolInvokedAt")));

    // The undo at the end of the first step reloaded the topics, so the member is pointed at the
    // new one before it is focused.
    theme = topic(QStringLiteral("Main"));
    focus(theme);
    const QPointF start = tools->toolLocation(creatorToolIndex);
    expectOneExactStep([&] {
        drag(creatorToolIndex, {{6, 0}, {40, 20}});
        EXPECT_TRUE(tools->isDragging());
        EXPECT_TRUE(tools->supportsAutoScroll());
        // Only the dragged tool shows, and it follows the snapped pointer.
        EXPECT_FALSE(tools->getActionBarTool().visible);
        EXPECT_TRUE(tools->getCreatorTool().visible);
        // The last offset (40, 20) plus the (1, 1) of the recording engine.
        EXPECT_EQ(tools->toolLocation(creatorToolIndex), start + QPointF(41, 21));
        EXPECT_TRUE(tools->endToolMove());
    });
    // Two moves, two reports and two snaps. The 3 point move of the earlier click is not among
    // them, so a click neither snaps nor reports.
    EXPECT_EQ(editor->log.count(QStringLiteral("editor.createToolMoved 0")), 2);
    EXPECT_EQ(editor->snapEngine.snaps, 2);
    EXPECT_GT(editor->snapEngine.cancels, 0);
    EXPECT_EQ(editor->invokedAt, start + QPointF(41, 21));
}

TEST_F(GestureFixture, TheDraggedCreatorToolSnapsToTheGrid)
{
    // The options are one shared instance. They are reset before the test for a known start, and
    // after it so that the grid does not stay on for others.
    SnapEngineOptions::resetInstance();
    SnapEngineOptions::instance().setSnapToGrid(true);
    editor->snapEngine.real = true;
    focus(theme);
    drag(creatorToolIndex, {{6, 0}, {47, 23}});
    const QPointF snapped = tools->toolLocation(creatorToolIndex);
    // The offset (47, 23) is not on the grid by itself. A remainder of 0 for both coordinates
    // means that the tool's position, not its offset from the press, lies on a multiple of 20.
    EXPECT_EQ(std::fmod(snapped.x(), 20), 0);
    EXPECT_EQ(std::fmod(snapped.y(), 20), 0);
    tools->cancelToolMove();
    SnapEngineOptions::resetInstance();
}

TEST_F(GestureFixture, ClickOnlyToolsActOnlyWhenReleasedNearThePress)
{
    focus(first);
    const qsizetype steps = undoCount();
    // The distance is measured in a straight line: (3, 4) is 5 points away and too far, while (2,
    // 2) further down is about 2.8 and still counts as a click. The release is handled in both
    // cases, and neither records a step.
    drag(2, {{3, 4}});
    EXPECT_TRUE(tools->endToolMove());
    EXPECT_FALSE(editor->log.contains(QStringLiteral("editor.actionBar"))) << "5 points away";

    drag(2, {{2, 2}});
    EXPECT_TRUE(tools->endToolMove());
    EXPECT_TRUE(editor->log.contains(QStringLiteral("editor.actionBar")));
    EXPECT_EQ(undoCount(), steps);

    // Codes beyond the tools are refused; without a pressed tool a move is not handled.
    tools->beginToolMove(14, QPointF());
    // Code 14 was refused at the press, so there is no gesture to end and the call answers false.
    EXPECT_FALSE(tools->endToolMove());
    EXPECT_FALSE(tools->moveActiveToolTo(QPointF(50, 50)));
    expectIdle();

    // Hidden tools ignore presses.
    tools->setVisible(false);
    tools->beginToolMove(creatorToolIndex, tools->toolLocation(creatorToolIndex));
    EXPECT_FALSE(tools->isActive());
}

TEST_F(GestureFixture, WordWrapDragIsOneStepAndCancelRestoresTheMap)
{
    focus(first);
    const qreal textWidth = first->textSize().width();
    expectOneExactStep([&] {
        drag(rightWrapToolIndex, {{-10, 0}, {-50, 3}});
        // The layout is locked once for the whole drag, not once for each move, so a single
        // release is enough to free it.
        EXPECT_TRUE(tools->layoutLocked());
        EXPECT_EQ(map.autoLayoutLock(), 1);
        // The width from the press is kept although the second move has already wrapped the text.
        EXPECT_EQ(tools->initialTextWidth(), textWidth);
        EXPECT_TRUE(first->isWordWrapping());
        EXPECT_TRUE(tools->endToolMove());
        // The wrapping flag marks the running drag, not the result; that the new width stays is
        // shown by the changed text after the gesture.
        EXPECT_FALSE(first->isWordWrapping());
    });

    first = topic(QStringLiteral("alpha beta gamma delta epsilon"));
    ASSERT_NE(first, nullptr);
    focus(first);
    const std::string before = saved();
    const qsizetype steps = undoCount();
    drag(rightWrapToolIndex, {{-50, 0}});
    EXPECT_NE(saved(), before);
    // Cancelling has to restore the map by itself, since no undo step exists at this point.
    tools->cancelToolMove();
    EXPECT_EQ(saved(), before);
    EXPECT_EQ(undoCount(), steps);
    expectIdle();
}

// A movement of 2 points is a click, which means nothing for this tool. It shows one hint instead
// and has to leave both the map and the undo stack as they were.
TEST_F(GestureFixture, WordWrapClickLeavesNoStepAndShowsAHint)
{
    RecordingFeedback feedback;
    FeedbackCenter::feedbackCenter().setDelegate(&feedback);
    focus(first);
    const std::string before = saved();
    const qsizetype steps = undoCount();
    drag(rightWrapToolIndex, {{2, 0}});
    EXPECT_TRUE(tools->endToolMove());
    EXPECT_EQ(undoCount(), steps);
    EXPECT_EQ(saved(), before);
    expectIdle();
    EXPECT_EQ(feedback.titles, QStringList {localized("undoable_op_word_wrap")});
    EXPECT_EQ(feedback.messages, QStringList {localized("word_wrap_tool_tapped_hint")});
    EXPECT_EQ(feedback.durations, QList<double> {4});
    // The feedback object is local to this test, so the centre must let go of it before it is
    // destroyed.
    FeedbackCenter::feedbackCenter().setDelegate(nullptr);
}

TEST_F(GestureFixture, RotateSnapsToStepsAndIsOneStep)
{
    // Places one topic 100 to the right of the theme and one 80 below it, so the expected
    // positions are plain cosines and sines of a known radius.
    theme->setLocation(QPointF(0, 0));
    first->setLocation(QPointF(100, 0));
    second->setLocation(QPointF(0, 80));
    focus(theme);
    const QPointF centre = theme->location();
    const qreal radius = 100;
    // Pressed on the tool itself, so the pointer's angle about the centre is the tool's.
    const auto pointer = [&](qreal degrees) {
        // Sine is used for x and cosine for y because the tool's angle starts on the downward
        // axis: 0 degrees gives centre + (0, 100).
        return centre + radius * QPointF(std::sin(degrees * Degree), std::cos(degrees * Degree));
    };
    expectOneExactStep([&] {
        tools->beginToolMove(rotateToolIndex, tools->toolLocation(rotateToolIndex));
        const struct
        {
            qreal pointerDegrees;
            // The angles snap to multiples of 3.75: 10 / 3.75 is about 2.67 and rounds to 3,
            // giving 11.25; 7.5 is exactly 2 steps; -20 is about -5.33 steps and becomes -5,
            // giving -18.75.
            qreal snappedDegrees;
        } cases[] = {{10, 11.25}, {7.5, 7.5}, {-20, -18.75}};
        for (const auto &c : cases) {
            EXPECT_TRUE(tools->moveActiveToolTo(pointer(c.pointerDegrees)));
            const qreal g = c.snappedDegrees * Degree;
            EXPECT_NEAR(tools->currentRotation(), g, 1e-6) << c.pointerDegrees;
            // Turned about the theme from where the branch was at the press.
            EXPECT_NEAR(first->location().x(), 100 * std::cos(-g), 1e-3);
            // A positive rotation lowers the angle, hence -g. At 11.25 degrees the first topic
            // goes from (100, 0) to about (98.1, -19.5). The next case starts from (100, 0) again,
            // so rounding errors do not add up over a long drag.
            EXPECT_NEAR(first->location().y(), 100 * std::sin(-g), 1e-3);
            EXPECT_NEAR(second->location().x(), 80 * std::cos(std::numbers::pi / 2 - g), 1e-3);
            EXPECT_NEAR(second->location().y(), 80 * std::sin(std::numbers::pi / 2 - g), 1e-3);
            const QPointF rotateTool = tools->getRotateTool().offset;
            EXPECT_NEAR(rotateTool.x(), tools->rotateToolVOffset() * std::sin(g), 1e-4);
            EXPECT_NEAR(rotateTool.y(), tools->rotateToolVOffset() * std::cos(g), 1e-4);
        }
        EXPECT_TRUE(tools->endToolMove());
    });

    // A press that never became a drag, then cancelled, leaves no step and changes nothing.
    theme = topic(QStringLiteral("Main"));
    focus(theme);
    const std::string before = saved();
    const qsizetype steps = undoCount();
    tools->beginToolMove(rotateToolIndex, tools->toolLocation(rotateToolIndex));
    tools->cancelToolMove();
    EXPECT_EQ(undoCount(), steps);
    EXPECT_EQ(saved(), before);
    expectIdle();
}

TEST_F(GestureFixture, TopicResizeSetsMinimumSizePresets)
{
    // Switched on before the topic is focused, and switched off again in TearDown().
    setTopicHasResizeTool(true);
    focus(first);
    const QPointF centre = first->location();
    expectOneExactStep([&] {
        const QPointF start = tools->toolLocation(11);
        tools->beginToolMove(11, start);
        // The handle at (7 + 118, 33) from the centre asks for 236 x 66.
        EXPECT_TRUE(tools->moveActiveToolTo(centre + QPointF(125, 33)));
        EXPECT_EQ(map.autoLayoutLock(), 1);
        // The requested 236 and 66 go to the nearest ten, as in the size preset test.
        EXPECT_DOUBLE_EQ(first->style()->minWidth(), 240);
        EXPECT_DOUBLE_EQ(first->style()->minHeight(), 70);
        EXPECT_TRUE(first->style()->isPropCustomized(0x200));
        // Pulled back inside the text: the minimum width is no longer customised.
        EXPECT_TRUE(tools->moveActiveToolTo(centre + QPointF(20, 33)));
        // The pointer at x = 20 asks for (20 - 7) * 2 = 26, less than the text needs, so the
        // width's mark 0x200 is cleared. The height was not changed by this move and keeps its own
        // mark, 0x400.
        EXPECT_FALSE(first->style()->isPropCustomized(0x200));
        EXPECT_TRUE(first->style()->isPropCustomized(0x400));
        EXPECT_TRUE(tools->endToolMove());
    });
}

TEST_F(GestureFixture, RelationEndsAreRelinkedByDragOnly)
{
    CrossLink *link = addCrossLink(map, first, second);
    map.validateElementStates();
    focus(link);
    for (const qint64 code : {7, 8}) {
        // Cleared for each end, so a match cannot come from the pass before. Code 7 has to report
        // 1 and code 8 has to report 0.
        editor->log.clear();
        drag(code, {{10, 10}});
        EXPECT_TRUE(tools->endToolMove());
        const QString end = code == 7 ? QStringLiteral("1") : QStringLiteral("0");
        EXPECT_TRUE(editor->log.contains(QStringLiteral("editor.relinkRelationToolMoved ") + end))
            << editor->log.join(u',').toStdString();
        EXPECT_TRUE(editor->log.contains(QStringLiteral("editor.relinkRelationTo ") + end));
        focus(link);
    }
    editor->log.clear();
    // About 1.4 points is a click: nothing is relinked, but the editor is still told that the map
    // changed.
    drag(7, {{1, 1}});
    EXPECT_TRUE(tools->endToolMove());
    EXPECT_FALSE(editor->log.contains(QStringLiteral("editor.relinkRelationTo 1")));
    EXPECT_TRUE(editor->log.contains(QStringLiteral("editor.mindMapChanged")));
}

// Adds a 600 x 400 picture to the first topic and focuses it. Its scale is set to 1, so a factor
// applied to the start size is also the expected scale before snapping.
struct PictureGestureFixture : GestureFixture
{
    void SetUp() override
    {
        GestureFixture::SetUp();
        store = std::make_shared<PictureStore>();
        store->images.insert(QStringLiteral("abc"), QImage(600, 400, QImage::Format_RGB32));
        map.setImageStore(store);
        picture = first->addCustomImage(QStringLiteral("abc"), QString());
        picture->setScale(1);
        map.validateElementStates();
        focus(picture);
    }

    // The pointer where the resize handle stands for the picture scaled by the factor.
    QPointF handleFor(qreal factor) const
    {
        // The size has to be stored before the press, because the picture's own bounds change
        // during the drag. The handle stands 4 to the right of and 7 above the top right corner,
        // with y growing downwards. For a start size of 300 x 200, factor 1.2 gives (184, -127)
        // from the centre.
        const QSizeF size = startSize;
        return picture->location()
            + QPointF(factor * size.width() / 2 + 4, -(factor * size.height() / 2 + 7));
    }

    std::shared_ptr<PictureStore> store;
    MindMapImage *picture = nullptr;
    QSizeF startSize;
};

TEST_F(PictureGestureFixture, FreeResizeSnapsToScalePresets)
{
    expectOneExactStep([&] {
        startSize = picture->bounds().size();
        tools->beginToolMove(5, tools->toolLocation(5));
        // Without a source there is nothing to import again, so the drag sets only the picture's
        // scale.
        EXPECT_FALSE(tools->isResizingImage()) << "no image source";
        const struct
        {
            qreal factor;
            qreal scale;
        } cases[] = {{1.2, 1.25}, {1.17, 300.0 / 270}, {1.05, 1.0}, {3.1, 3.125}};
        for (const auto &c : cases) {
            EXPECT_TRUE(tools->moveActiveToolTo(handleFor(c.factor)));
            EXPECT_DOUBLE_EQ(picture->scale(), c.scale) << c.factor;
        }
        EXPECT_TRUE(tools->endToolMove());
    });
}

TEST_F(PictureGestureFixture, SourceResizeReimportsInStepsOf16WithinLimits)
{
    // Both shared instances are replaced, and the cache is pointed at a temporary folder. They are
    // reset again at the end, while that folder still exists.
    AppPaths::resetInstance();
    ImageSourceCache::resetInstance();
    QTemporaryDir cacheFolder;
    ImageSourceCache::instance().setCacheDirectory(cacheFolder.path());
    const std::shared_ptr<ImageSource> source
        = ImageSourceCache::captureImage(QImage(600, 400, QImage::Format_RGB32));
    ASSERT_NE(source, nullptr);
    picture->setImageSource(source.get());
    picture->setImageLink(QStringLiteral("https://example.org/full.png"));

    expectOneExactStep([&] {
        startSize = picture->bounds().size();
        tools->beginToolMove(5, tools->toolLocation(5));
        EXPECT_TRUE(tools->isResizingImage());
        EXPECT_EQ(tools->maxImageSize(), 600);
        const struct
        {
            qreal factor;
            qint64 pixels;
        } cases[] = {{0.5, 304}, {2, 600}, {0.8, 480}};
        // Widths go to the nearest multiple of 16: 0.5 * 600 = 300 is 18.75 steps and becomes 19 *
        // 16 = 304, and 480 is exactly 30 steps. Factor 2 asks for 1200 and stops at the source's
        // 600, which need not be a multiple of 16.
        for (const auto &c : cases) {
            EXPECT_TRUE(tools->moveActiveToolTo(handleFor(c.factor)));
            EXPECT_NEAR(picture->scale(), qreal(c.pixels) / 600, 1e-9) << c.factor;
        }
        // Released where the picture would be 30 pixels wide: never below 48.
        EXPECT_TRUE(tools->moveActiveToolTo(handleFor(0.05)));
        EXPECT_TRUE(tools->endToolMove());
        // The limit passed to the import is the final width in pixels: 0.05 * 600 = 30 is raised
        // to 48.
        EXPECT_EQ(store->importedLimit, 48);
        EXPECT_EQ(store->importedPath, source->getCacheFileName());
        EXPECT_EQ(picture->imageHash(), QStringLiteral("resized"));
        EXPECT_EQ(picture->thumbnailHash(), QStringLiteral(""));
        EXPECT_EQ(picture->imageLink(), QStringLiteral("https://example.org/full.png"));
        EXPECT_DOUBLE_EQ(picture->scale(), 1.0) << "back to the start scale";
    });

    // With Shift held the same picture is resized by presets instead.
    picture = map.selectedImage();
    ASSERT_NE(picture, nullptr);
    focus(picture);
    tools->beginToolMove(5, tools->toolLocation(5), Qt::ShiftModifier);
    EXPECT_FALSE(tools->isResizingImage());
    tools->cancelToolMove();
    expectIdle();

    ImageSourceCache::resetInstance();
    AppPaths::resetInstance();
}

TEST_F(PictureGestureFixture, EmbeddedPictureResizeFollowsItsCorner)
{
    second->setEmbeddedImageName(QStringLiteral("abc"));
    map.validateElementStates();
    focus(second);
    EmbeddedImage *embedded = second->embeddedImage();
    ASSERT_NE(embedded, nullptr);
    // The bounds already contain this scale, so the pointer position below divides by it: half the
    // size at scale 1, times 1.2. The nearest preset to 1.2 is 1.25.
    const qreal startScale = embedded->scale();
    expectOneExactStep([&] {
        tools->beginToolMove(5, tools->toolLocation(5));
        const QRectF bounds = second->embeddedImageBounds();
        // The handle sits 4 points in from the right and 7 down from the top.
        const QPointF corner = bounds.center()
            + 1.2 / startScale * QPointF(bounds.width() / 2, -bounds.height() / 2);
        EXPECT_TRUE(tools->moveActiveToolTo(corner - QPointF(4, -7)));
        EXPECT_DOUBLE_EQ(second->embeddedImage()->scale(), 1.25);
        EXPECT_TRUE(tools->endToolMove());
    });
}

TEST_F(GestureFixture, AddSiblingIsAClickOnAutomaticLayout)
{
    theme->setLayout(NodeLayoutParams(2));
    map.validateElementStates();
    focus(second);
    ASSERT_TRUE(second->isAutoLayout());
    expectOneExactStep([&] {
        drag(addSiblingToolIndex, {{30, 30}});
        // Even a move by (30, 30) does not make this tool a drag, and releasing there still adds
        // the topic.
        EXPECT_FALSE(tools->isDragging());
        EXPECT_TRUE(tools->endToolMove(Qt::ShiftModifier));
        // Shift inserts the new topic before the focused one.
        ASSERT_EQ(theme->childCount(), 3);
        // The order is first, new topic, second, so the focused topic moves from index 1 to 2. A
        // failed assertion above leaves only this lambda; the checks for the undo step still run.
        EXPECT_EQ(theme->children().at(2)->textAsPlainText(), QStringLiteral("second"));
    });
}

TEST_F(GestureFixture, HideToolOnAParentRelationTogglesItsTopic)
{
    ParentRelation *relation = second->parentRelation();
    focus(relation);
    expectOneExactStep([&] {
        drag(hideTopicToolIndex, {});
        EXPECT_TRUE(tools->endToolMove());
        EXPECT_TRUE(topic(QStringLiteral("second"))->isHidden());
        // The relation has to stay selected after its topic is hidden. Both are fetched by text
        // here instead of through the pointers taken before the gesture.
        EXPECT_EQ(map.selectedElement(), topic(QStringLiteral("second"))->parentRelation());
    });
}

// The selection can vanish between press and move. The move is then refused, but the gesture is
// still open, and cancelling it must release the locks and tokens although no element is selected
// any more.
TEST_F(GestureFixture, AMoveWithoutFocusIsNotHandled)
{
    focus(theme);
    drag(creatorToolIndex, {});
    map.setSelectedElement(nullptr);
    EXPECT_FALSE(tools->moveActiveToolTo(QPointF(300, 300)));
    tools->cancelToolMove();
    expectIdle();
}
