/*
 * Checks the zoom and offset state that a map keeps for its node editor. A state converts between
 * a zoom factor and a whole percentage, and copies as a value. A map creates its own state on
 * demand and passes changes to the attached editor, holding them back while an update batch is
 * open.
 */
#include "ModelFakes.h"

#include "core/model/MindMapEditorScrollState.h"
#include "core/model/MindMapExportOptions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MindMapEditorScrollStateTest, ZoomPercentageRoundsInSinglePrecision)
{
    // In double, 1.255 * 100 falls just below 125.5 and would round to 125; in float the product
    // lands on 125.5 and gives 126. Halves round away from zero, so 0.125 gives 13 and -0.125
    // gives -13. NaN and values whose percentage does not fit qint64 fall back to 100.
    const std::pair<double, qint64> cases[] = {
        {1.255, 126}, {0.02, 2},     {1.0, 100},
        {0.125, 13},  {-0.125, -13}, {std::numeric_limits<double>::quiet_NaN(), 100},
        {1e300, 100}, {-1e20, 100},
    };
    MindMapEditorScrollState state;
    for (const auto &[scale, percentage] : cases) {
        state.setZoomScale(scale);
        EXPECT_EQ(state.zoomPercentage(), percentage) << scale;
    }
    state.setZoomPercentage(150);
    EXPECT_DOUBLE_EQ(state.zoomScale(), 1.5);
}

TEST(MindMapEditorScrollStateTest, NewStateAndCopy)
{
    auto state = MindMapEditorScrollState::scrollState();
    EXPECT_DOUBLE_EQ(state->zoomScale(), 1.0);
    EXPECT_FALSE(state->offsetValid());
    EXPECT_EQ(state->restoreMode(), 0u);

    MindMapEditorScrollState other;
    other.setZoomScale(2);
    other.setOffset({3, 4});
    other.setOffsetValid(true);
    other.setRestoreMode(MindMapEditorScrollState::RestoreZoomAndOffset);
    state->setScrollState(other);
    EXPECT_DOUBLE_EQ(state->zoomScale(), 2);
    EXPECT_EQ(state->offset(), QPointF(3, 4));
    EXPECT_TRUE(state->offsetValid());
    EXPECT_EQ(state->restoreMode(), 2u);

    auto options = MindMapExportOptions::exportOptionsSelectionOnly(true);
    EXPECT_TRUE(options->selectionOnly());
    EXPECT_FALSE(options->transparentBackground());
    EXPECT_DOUBLE_EQ(options->scaleFactor(), 1.0);
}

TEST(MindMapEditorScrollStateTest, MapHandsTheStateToTheEditorOncePerBatch)
{
    MindMap map;
    EXPECT_EQ(map.loadedEditorScrollState(), nullptr);
    CallLog log;
    RecordingNodeEditor editor(&log);
    map.setNodeEditor(&editor);

    MindMapEditorScrollState state;
    // Both changes fall inside one batch, so the editor hears nothing until endUpdate and then
    // gets a single call, with the last zoom, 2.5, in place.
    map.beginUpdate();
    for (double zoom : {1.5, 2.5}) {
        state.setZoomScale(zoom);
        map.setEditorScrollState(state);
    }
    EXPECT_TRUE(log.isEmpty());
    map.endUpdate();
    EXPECT_EQ(log.count(QStringLiteral("editor.setEditorScrollState")), 1);
    EXPECT_DOUBLE_EQ(map.loadedEditorScrollState()->zoomScale(), 2.5);

    log.clear();
    map.setEditorScrollState(state);
    EXPECT_EQ(log, QStringList {QStringLiteral("editor.setEditorScrollState")});
    // The map's state is its own copy.
    state.setZoomScale(9);
    EXPECT_DOUBLE_EQ(map.getEditorScrollState()->zoomScale(), 2.5);
    // The map is declared before the editor and so destroyed after it; detaching here keeps it
    // from holding a pointer to a dead editor.
    map.setNodeEditor(nullptr);
}

TEST(MindMapEditorScrollStateTest, GettingTheStateCreatesIt)
{
    MindMap map;
    MindMapEditorScrollState *state = map.getEditorScrollState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(map.loadedEditorScrollState(), state);
}

} // namespace
