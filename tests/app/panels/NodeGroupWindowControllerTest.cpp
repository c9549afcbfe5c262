/*
 * Drives the node group border dialog through mouse clicks and control values, and checks that a
 * style reaches its target only on confirmation. Two tests run the dialog modally: scripts queued
 * on a ScriptedModalDialogPresenter act on it while addNodeGroup or editNodeGroupStyle is still
 * running, so a script has to be appended before the call that opens the dialog. The other two
 * build the controller directly, change its style frame, and read the outcome by calling
 * commitStyle on a fresh NodeGroupStyle.
 */
#include "app/panels/NodeGroupWindowController.h"

#include "app/ScriptedPresenters.h"
#include "app/controls/ColorWell.h"
#include "app/editor/SegmentedControl.h"
#include "app/panels/NodeGroupStyleFrame.h"
#include "app/panels/StyleFrameKit.h"
#include "app/shell/AppModelDialogs.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/StylePreset.h"
#include "core/styles/StylePresets.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UndoManager.h"

#include <QColorDialog>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A dialog of another type is recorded as a failure, but EXPECT_TRUE does not stop the test: the
// null pointer is still returned, and callers dereference it at once.
NodeGroupWindowController *controllerOf(ModalDialog *dialog)
{
    auto *controller = qobject_cast<NodeGroupWindowController *>(dialog);
    EXPECT_TRUE(controller);
    return controller;
}

void clickSegment(SegmentedControl *control, int segment)
{
    QTest::mouseClick(control->segmentButton(segment), Qt::LeftButton);
}

// Scrolls first because visualRect answers in viewport coordinates: a row out of view would have
// its centre outside the viewport, and the click would miss it.
void clickPreset(QListView *grid, int row)
{
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace

// Runs the same command twice on two selected nodes, once cancelled and once confirmed. The first
// pass must leave no group behind, so the single group found after the second pass can only come
// from that one.
TEST(NodeGroupWindowControllerTest, AddGroupBorderMakesAGroupOnlyWhenConfirmed)
{
    AppModelDialogs dialogs;
    ScopedServiceRegistration<ModelDialogs> registration(&dialogs);
    ScriptedModalDialogPresenter presenter;
    MindMap map;
    map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    MindMapNode *a = addChild(map, theme, QStringLiteral("a"));
    MindMapNode *b = addChild(map, theme, QStringLiteral("b"));
    map.setSelectedElement(a);
    map.toggleSelection(b, false);
    map.validateElementStates();
    // Undo actions left from building the map are dropped, so that canUndo() below answers for
    // addNodeGroup alone.
    map.undoManager()->removeAllActions();

    presenter.scripts.append([](ModalDialog *dialog) {
        // A shape is picked before Cancel so that there is an edit to throw away.
        clickSegment(controllerOf(dialog)->styleFrame()->borderStyleSegments(), groupBorderEllipse);
        QTest::mouseClick(controllerOf(dialog)->cancelButton(), Qt::LeftButton);
    });
    map.addNodeGroup();
    EXPECT_TRUE(map.nodeGroups().isEmpty());
    EXPECT_FALSE(map.undoManager()->canUndo());

    presenter.scripts.append([](ModalDialog *dialog) {
        NodeGroupStyleFrame *frame = controllerOf(dialog)->styleFrame();
        clickSegment(frame->borderStyleSegments(), groupBorderEllipse);
        clickSegment(frame->strokeStyleSegments(), borderStrokeDashLong);
        frame->paddingSlider()->setValue(12);
        QTest::mouseClick(controllerOf(dialog)->okButton(), Qt::LeftButton);
    });
    map.addNodeGroup();
    // The cancelled run showed its dialog too, hence two equal titles for one group.
    EXPECT_EQ(presenter.titles, QStringList(2, localized("action_add_group_border")));
    ASSERT_EQ(map.nodeGroups().size(), 1);
    const NodeGroup *group = map.nodeGroups().constFirst().get();
    EXPECT_EQ(group->nodes().size(), 2);
    EXPECT_EQ(group->style()->borderStyle(), groupBorderEllipse);
    EXPECT_EQ(group->style()->strokeStyle(), borderStrokeDashLong);
    EXPECT_EQ(group->style()->padding(), 12);

    // A single undo step has to take back the whole group, its style included.
    map.undoManager()->undo();
    EXPECT_TRUE(map.nodeGroups().isEmpty());
}

// Sends one style through a closed dialog and then a confirmed one. The first run must leave it
// untouched, so the second starts again from the diamond and widen can repeat the same check.
TEST(NodeGroupWindowControllerTest, TheCallersStyleIsWrittenOnlyOnOk)
{
    ScriptedModalDialogPresenter presenter;
    NodeGroupStyle style;
    style.setBorderStyle(groupBorderDiamond);
    style.setPadding(7);
    const auto widen = [](ModalDialog *dialog) {
        NodeGroupWindowController *controller = controllerOf(dialog);
        // The frame starts from the caller's style, through a copy.
        EXPECT_EQ(controller->styleFrame()->borderStyleSegments()->selectedSegment(),
                  groupBorderDiamond);
        EXPECT_NE(controller->style().get(), nullptr);
        // The new width goes to the frame only; how the dialog ends decides whether it reaches the
        // caller's style.
        controller->styleFrame()->borderWidthSlider()->setDoubleValue(9.5);
    };
    presenter.scripts.append([widen](ModalDialog *dialog) {
        widen(dialog);
        dialog->close();
    });
    EXPECT_FALSE(NodeGroupWindowController::editNodeGroupStyle(&style, 1));
    // No width was set on the style above, so an untouched style still has the default.
    EXPECT_DOUBLE_EQ(style.borderWidth(), cDefaultGroupBorderWidth);

    presenter.scripts.append([widen](ModalDialog *dialog) {
        widen(dialog);
        controllerOf(dialog)->okButton()->click();
    });
    EXPECT_TRUE(NodeGroupWindowController::editNodeGroupStyle(&style, 1));
    EXPECT_DOUBLE_EQ(style.borderWidth(), 9.5);
    // Shape and padding were not edited in the dialog, so writing the whole style back must not
    // disturb them.
    EXPECT_EQ(style.borderStyle(), groupBorderDiamond);
    EXPECT_EQ(style.padding(), 7);
    EXPECT_EQ(presenter.titles.value(0), localized("action_edit_group_border"));
}

TEST(NodeGroupWindowControllerTest, APresetClickLoadsTheControlsAndLaterChangesWin)
{
    const auto &presets = NodeGroupStylePresets::nodeGroupStylePresets().presets();
    ASSERT_FALSE(presets.isEmpty());
    const auto *preset = dynamic_cast<const NodeGroupStylePreset *>(presets.constLast().get());
    ASSERT_TRUE(preset);
    const NodeGroupStyle *presetStyle = preset->nodeGroupStyle().get();

    ManualClock clock;
    NodeGroupStyle start;
    // Handing in the clock makes the selection timeout follow advance() instead of real time.
    NodeGroupWindowController controller(&start, nullptr, &clock);
    controller.show();
    QListView *grid = controller.collectionView();
    ASSERT_EQ(grid->model()->rowCount(), presets.size());
    // Grid rows follow the order of the preset list, so the last preset sits at row size - 1.
    clickPreset(grid, int(presets.size()) - 1);
    EXPECT_EQ(controller.selectedPreset(), preset);
    // The selection shows for a moment, then goes so that the preset can be clicked again.
    clock.advance(NodeGroupWindowController::SelectionDelay - 0.01);
    EXPECT_TRUE(grid->selectionModel()->hasSelection());
    // The clock stood 0.01 before the delay; another 0.02 takes it 0.01 past.
    clock.advance(0.02);
    EXPECT_FALSE(grid->selectionModel()->hasSelection());
    EXPECT_EQ(controller.selectedPreset(), nullptr);

    // The offset guarantees a width that differs from the preset's, so the result shows whether
    // the later change or the preset won.
    controller.styleFrame()->borderWidthSlider()->setDoubleValue(presetStyle->borderWidth() + 1.5);
    NodeGroupStyle result;
    controller.commitStyle(&result);
    EXPECT_EQ(result.borderStyle(), presetStyle->borderStyle());
    EXPECT_EQ(result.strokeStyle(), presetStyle->strokeStyle());
    EXPECT_EQ(result.padding(), presetStyle->padding());
    EXPECT_DOUBLE_EQ(result.borderWidth(), presetStyle->borderWidth() + 1.5);
}

TEST(NodeGroupWindowControllerTest, OnlyAnOpaqueFillIsKept)
{
    const struct
    {
        QColor chosen;
        bool kept;
    } cases[] = {
        {QColor(200, 20, 20), true},
        {QColor(200, 20, 20, 128), false},
        {normalizedClearColor(), false},
    };
    for (const auto &c : cases) {
        NodeGroupStyle start;
        NodeGroupWindowController controller(&start);
        ColorWell *well = controller.styleFrame()->fillColorWell();
        // The colour panel is shared by the wells. Only while this well is active does it take the
        // panel's colour, and it is deactivated again before the next case sets another one.
        well->activate();
        ColorWell::sharedColorPanel()->setCurrentColor(c.chosen);
        well->deactivate();
        NodeGroupStyle result;
        controller.commitStyle(&result);
        // A half transparent colour is dropped altogether: alpha 128 gives the clear colour, not
        // an opaque version of the same red.
        if (c.kept)
            EXPECT_EQ(result.fillColor(), c.chosen);
        else
            EXPECT_TRUE(isNormalizedClearColor(result.fillColor()))
                << c.chosen.name().toStdString();
    }
    // The transparent button empties the fill whatever the well held.
    NodeGroupStyle start;
    // Starts from an opaque fill, which would be kept on commit, so a clear result is the button's
    // doing.
    start.setFillColor(QColor(10, 200, 10));
    NodeGroupWindowController controller(&start);
    controller.styleFrame()->transparentButton()->click();
    NodeGroupStyle result;
    controller.commitStyle(&result);
    EXPECT_TRUE(isNormalizedClearColor(result.fillColor()));
}
