/*
 * Checks the group border editor both as a dialog started from the map and as a bare panel. The
 * map test arms a timer script and then calls addNodeGroup, which runs the editor modally and
 * comes back once the script has pressed a button, so the script has to be armed first. The other
 * tests build the panel around a start style, set its controls and let commitToStyle write into a
 * second, fresh style. The checks read that second style, so they see what the panel wrote and not
 * what it was given.
 */
#include "app/panels/GroupBorderPanel.h"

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
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Acts on the editor once it runs modally, as the user would.
void whenPanelOpens(std::function<void(GroupBorderPanel *)> act)
{
    // The modal loop blocks the caller, so the script has to come from an event inside that loop.
    // The timer polls every 10 ms until the active modal widget is of the right type. It stops
    // before acting so that the script runs once, and uses deleteLater because its own slot is
    // still executing.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *panel = qobject_cast<GroupBorderPanel *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(panel);
        }
    });
    timer->start(10);
}

} // namespace

TEST(GroupBorderPanelTest, AddGroupBorderMakesAGroupOnlyWhenConfirmed)
{
    AppModelDialogs dialogs;
    ScopedServiceRegistration<ModelDialogs> registration(&dialogs);
    MindMap map;
    map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    MindMapNode *a = addChild(map, theme, QStringLiteral("a"));
    MindMapNode *b = addChild(map, theme, QStringLiteral("b"));
    map.setSelectedElement(a);
    // The toggle adds b to the selection instead of replacing a, which is why the group holds two
    // nodes further down.
    map.toggleSelection(b, false);
    map.validateElementStates();
    // Drops whatever building the map recorded, so that canUndo below answers for the group
    // command alone.
    map.undoManager()->removeAllActions();

    whenPanelOpens([](GroupBorderPanel *panel) {
        panel->borderStyleBox()->setCurrentIndex(groupBorderEllipse);
        panel->cancelButton()->click();
    });
    map.addNodeGroup();
    EXPECT_TRUE(map.nodeGroups().isEmpty());
    EXPECT_FALSE(map.undoManager()->canUndo());

    whenPanelOpens([](GroupBorderPanel *panel) {
        panel->borderStyleBox()->setCurrentIndex(groupBorderEllipse);
        panel->strokeStyleBox()->setCurrentIndex(borderStrokeDashLong);
        panel->paddingBox()->setValue(12);
        panel->okButton()->click();
    });
    map.addNodeGroup();
    ASSERT_EQ(map.nodeGroups().size(), 1);
    const NodeGroup *group = map.nodeGroups().constFirst().get();
    EXPECT_EQ(group->nodes().size(), 2);
    EXPECT_EQ(group->style()->borderStyle(), groupBorderEllipse);
    EXPECT_EQ(group->style()->strokeStyle(), borderStrokeDashLong);
    EXPECT_EQ(group->style()->padding(), 12);

    map.undoManager()->undo();
    EXPECT_TRUE(map.nodeGroups().isEmpty());
}

TEST(GroupBorderPanelTest, APresetClickLoadsTheControlsAndLaterChangesWin)
{
    const auto &presets = NodeGroupStylePresets::nodeGroupStylePresets().presets();
    ASSERT_FALSE(presets.isEmpty());
    const auto *preset = dynamic_cast<const NodeGroupStylePreset *>(presets.constLast().get());
    ASSERT_TRUE(preset);
    const NodeGroupStyle *presetStyle = preset->nodeGroupStyle().get();

    NodeGroupStyle start;
    GroupBorderPanel panel(&start, 0);
    QListWidget *list = panel.presetList();
    // The last row is taken to show the last preset, the one whose values are compared below; a
    // list in another order would break this.
    QListWidgetItem *item = list->item(list->count() - 1);
    list->show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    // The offset makes the width differ from the preset's, so the result shows that a change made
    // after the click is kept while the other values stay the preset's.
    panel.borderWidthBox()->setValue(presetStyle->borderWidth() + 1.5);

    NodeGroupStyle result;
    panel.commitToStyle(&result);
    EXPECT_EQ(result.borderStyle(), presetStyle->borderStyle());
    EXPECT_EQ(result.strokeStyle(), presetStyle->strokeStyle());
    EXPECT_EQ(result.padding(), presetStyle->padding());
    EXPECT_DOUBLE_EQ(result.borderWidth(), presetStyle->borderWidth() + 1.5);
}

TEST(GroupBorderPanelTest, OnlyAnOpaqueFillIsKept)
{
    const struct
    {
        // The second colour differs from the first in its alpha alone: 128 is translucent, and the
        // style then ends up with the clear colour, not with an opaque version of the red.
        QColor chosen;
        bool kept;
    } cases[] = {
        {QColor(200, 20, 20), true},
        {QColor(200, 20, 20, 128), false},
        {normalizedClearColor(), false},
    };
    for (const auto &c : cases) {
        NodeGroupStyle start;
        GroupBorderPanel panel(&start, 1);
        panel.setFillColor(c.chosen);
        NodeGroupStyle result;
        panel.commitToStyle(&result);
        if (c.kept)
            EXPECT_EQ(result.fillColor(), c.chosen);
        else
            EXPECT_TRUE(isNormalizedClearColor(result.fillColor())) << c.chosen.name().toStdString();
    }
}
