/*
 * Checks the layout chooser at three depths. Panels built directly from start parameters and a
 * context show which modes, directions and flows are offered and what layoutParams answers. The
 * static selectLayoutModeWithDelegate runs the chooser modally and hands an accepted answer to a
 * delegate. Finally changeLayoutMode on a map takes the whole way from the selected topic through
 * the dialog to the undo manager. The modal calls block until the chooser closes, so their script
 * is armed on a timer beforehand.
 */
#include "app/panels/LayoutModePanelController.h"

#include "app/shell/AppModelDialogs.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Writes one character per mode, with the mode's number as its position, so a whole row of buttons
// compares as one string. "100000000" means that mode 0 can be chosen and modes 1 to 8 cannot; in
// "111111101" just mode 7 is off.
QString enabledModes(const LayoutModePanelController &panel)
{
    QString mask;
    for (LayoutMode mode = 0; mode <= highLayoutMode; ++mode)
        mask += panel.modeButton(mode)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

// Asks isHidden and not isVisible because the panels counted here are never shown on screen:
// isVisible would be false for all their radios, while isHidden tells apart those the panel hid
// itself.
qsizetype shownRadios(const QList<QRadioButton *> &radios)
{
    return std::count_if(radios.cbegin(), radios.cend(),
                         [](const QRadioButton *radio) { return !radio->isHidden(); });
}

// Acts on the chooser once it runs modally, as the user would.
void whenPanelOpens(std::function<void(LayoutModePanelController *)> act)
{
    // Polls from inside the modal loop, since the caller is blocked there. The timer is stopped
    // before the script runs, so a script that takes a while cannot be started twice, and it is
    // freed with deleteLater because its slot is still running.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *panel = qobject_cast<LayoutModePanelController *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(panel);
        }
    });
    timer->start(10);
}

} // namespace

TEST(LayoutModePanelControllerTest, ModeButtonsFollowTheLayoutInForce)
{
    // A view mode of 0 stands for one topic, 1 for several and 2 for the defaults of new maps. The
    // mask depends on both fields: with effective mode 8 it goes from "100000000" to "111111101"
    // to "011111111" as the view mode rises.
    const struct
    {
        LayoutMode effective;
        quint64 viewMode;
        const char *enabled;
    } cases[] = {
        {1, 0, "111111111"}, // a free-form parent allows radial
        {2, 0, "111111101"}, {7, 0, "100000000"},
        {8, 0, "100000000"}, {1, 1, "111111101"}, // never radial for several topics
        {8, 1, "111111101"},
        {1, 2, "011111111"}, // a new map has no parent, and its root may be radial
        {8, 2, "011111111"},
    };
    for (const auto &c : cases) {
        LayoutModeContext context;
        context.effectiveMode = c.effective;
        context.viewMode = c.viewMode;
        LayoutModePanelController panel(NodeLayoutParams(), context);
        EXPECT_EQ(enabledModes(panel), QLatin1String(c.enabled))
            << "effective " << c.effective << " view mode " << c.viewMode;
    }
}

TEST(LayoutModePanelControllerTest, TheParentButtonNamesTheInheritedLayoutForOneTopic)
{
    LayoutModeContext context;
    // With one topic the button for mode 0 carries two lines, its own name and, in parentheses,
    // the name of mode 4. With several topics the second line is dropped although effectiveMode is
    // still 4.
    context.effectiveMode = 4;
    LayoutModePanelController one(NodeLayoutParams(), context);
    EXPECT_EQ(one.modeButton(0)->text(),
              localizedLayoutModeName(0) + QStringLiteral("\n(") + localizedLayoutModeName(4)
                  + QLatin1Char(')'));
    context.viewMode = 1;
    LayoutModePanelController several(NodeLayoutParams(), context);
    EXPECT_EQ(several.modeButton(0)->text(), localizedLayoutModeName(0));
    // Every mode but "as parent" shows its picture.
    for (LayoutMode mode = 0; mode <= highLayoutMode; ++mode)
        EXPECT_EQ(several.modeButton(mode)->icon().isNull(), mode == 0) << "mode " << mode;
}

TEST(LayoutModePanelControllerTest, AModeOffersItsDirectionsAndFlowsAndResetsToItsDefaults)
{
    // One panel goes through all the rows, so each row also checks that nothing is left over from
    // the one before. After mode 8 with its three flows, mode 1 has to hide the flows and answer
    // flow 0; after mode 7, mode 0 has to be left without any direction.
    const struct
    {
        LayoutMode mode;
        qsizetype directions;
        qsizetype flows; // 0: the flow choices are hidden
        NodeLayoutParams result;
    } cases[] = {
        {4, 3, 3, NodeLayoutParams(4, 0, 3)}, {8, 1, 3, NodeLayoutParams(8, 5, 3)},
        {1, 1, 0, NodeLayoutParams(1, 6, 0)}, {2, 5, 0, NodeLayoutParams(2, 0, 0)},
        {6, 4, 3, NodeLayoutParams(6, 8, 3)}, {7, 2, 2, NodeLayoutParams(7, 0, 0)},
        {0, 0, 0, NodeLayoutParams(0, 0, 0)},
    };
    LayoutModeContext context;
    context.effectiveMode = 1;
    // Starts at strict horizontal going left, which every case replaces.
    LayoutModePanelController panel(NodeLayoutParams(2, 3, 0), context);
    for (const auto &c : cases) {
        panel.setLayoutMode(c.mode);
        EXPECT_EQ(shownRadios(panel.directionRadios()), c.directions) << "mode " << c.mode;
        // The flow radios are hidden through their parent widget, which leaves their own hidden
        // flag as it was. Counting the radios alone could report flows that cannot be seen, so a
        // hidden parent counts as 0.
        const bool flowsShown = !panel.flowRadios().constFirst()->parentWidget()->isHidden();
        EXPECT_EQ(flowsShown ? shownRadios(panel.flowRadios()) : 0, c.flows) << "mode " << c.mode;
        EXPECT_EQ(panel.layoutParams(), c.result) << "mode " << c.mode;
        EXPECT_TRUE(panel.modeButton(c.mode)->isChecked());
    }
}

TEST(LayoutModePanelControllerTest, StartingValuesReplaceTheDefaultsOnlyWhereOffered)
{
    const struct
    {
        // A start value is kept if the mode offers it: mode 4 keeps direction 5 and flow 2, but
        // turns 9 and 7 into its defaults 0 and 3. Mode 0 offers neither choice, so its 3 and 2
        // both become 0.
        NodeLayoutParams start;
        NodeLayoutParams result;
    } cases[] = {
        {NodeLayoutParams(4, 5, 2), NodeLayoutParams(4, 5, 2)},
        {NodeLayoutParams(4, 9, 7), NodeLayoutParams(4, 0, 3)}, // not offered: the defaults
        {NodeLayoutParams(0, 3, 2), NodeLayoutParams(0, 0, 0)},
        {NodeLayoutParams(2, 3, 0), NodeLayoutParams(2, 3, 0)},
    };
    for (const auto &c : cases) {
        LayoutModePanelController panel(c.start, LayoutModeContext());
        EXPECT_EQ(panel.layoutParams(), c.result) << "mode " << c.start.mode();
    }

    // For the defaults of new maps, a stored "as parent" starts as free form, direction manual.
    LayoutModeContext defaults;
    defaults.effectiveMode = 1;
    // This is what sets the case apart from the table above, where the same start values (0, 3, 2)
    // stay in mode 0 and give (0, 0, 0).
    defaults.viewMode = 2;
    LayoutModePanelController panel(NodeLayoutParams(0, 3, 2), defaults);
    EXPECT_EQ(panel.layoutParams(), NodeLayoutParams(1, 6, 0));
    EXPECT_TRUE(panel.modeButton(1)->isChecked());
    EXPECT_FALSE(panel.modeButton(0)->isEnabled());
}

namespace {

// Keeps the answers in a list instead of the latest one, so a test can tell no answer from one and
// one from several.
struct RecordingDelegate : LayoutModePanelDelegate
{
    void layoutModeSelected(const NodeLayoutParams &params) override { answers.append(params); }
    QList<NodeLayoutParams> answers;
};

} // namespace

TEST(LayoutModePanelControllerTest, TheDefaultsOfNewMapsReachTheirDelegateOnlyOnOk)
{
    LayoutModeContext defaults;
    defaults.effectiveMode = 1;
    defaults.viewMode = 2;
    RecordingDelegate delegate;

    // The close box ends the dialog without an answer.
    whenPanelOpens([](LayoutModePanelController *panel) {
        // A mode is picked before closing, so an empty list of answers shows that the pick was
        // discarded and not that there was nothing to report.
        panel->modeButton(7)->click();
        panel->close();
    });
    LayoutModePanelController::selectLayoutModeWithDelegate(&delegate, NodeLayoutParams(2), defaults);
    EXPECT_TRUE(delegate.answers.isEmpty());

    whenPanelOpens([](LayoutModePanelController *panel) {
        panel->modeButton(7)->click();
        panel->flowRadios().at(1)->click(); // compact
        panel->okButton()->click();
    });
    LayoutModePanelController::selectLayoutModeWithDelegate(&delegate, NodeLayoutParams(2), defaults);
    ASSERT_EQ(delegate.answers.size(), 1);
    // Mode 7 starts with flow 0, as the table of modes above shows, so the 4 comes from the click
    // on the second flow radio.
    EXPECT_EQ(delegate.answers.constFirst(), NodeLayoutParams(7, 0, 4));
}

TEST(LayoutModePanelControllerTest, TheChosenLayoutReachesTheSelectedTopicAsOneUndoStep)
{
    AppModelDialogs dialogs;
    ScopedServiceRegistration<ModelDialogs> registration(&dialogs);
    MindMap map;
    map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    // The parent gets a mode of its own, while the new child stays at mode 0 and follows it. That
    // 0 is the value both the cancelled run and the undo have to end with.
    theme->setLayout(NodeLayoutParams(1));
    MindMapNode *child = addChild(map, theme, QStringLiteral("a"));
    map.setSelectedElement(child);
    map.validateElementStates();
    map.undoManager()->removeAllActions();

    // Cancelled: nothing changes and nothing is recorded.
    whenPanelOpens([](LayoutModePanelController *panel) {
        panel->modeButton(4)->click();
        panel->cancelButton()->click();
    });
    map.changeLayoutMode();
    EXPECT_EQ(child->layoutMode(), 0);
    EXPECT_FALSE(map.undoManager()->canUndo());

    whenPanelOpens([](LayoutModePanelController *panel) {
        panel->modeButton(4)->click();
        panel->directionRadios().at(2)->click(); // bottom
        panel->okButton()->click();
    });
    map.changeLayoutMode();
    // The topic is looked up again through the selection, and after the undo through the theme's
    // children, so the checks do not rely on the earlier pointer outliving either step.
    child = map.selectedNode();
    ASSERT_TRUE(child);
    // Mode 4 and direction 5 come from the two clicks; flow 3 was not touched and is the default
    // of mode 4.
    EXPECT_EQ(NodeLayoutParams::createWithNode(*child), NodeLayoutParams(4, 5, 3));

    map.undoManager()->undo();
    MindMapNode *restored = map.centralThemes().constFirst()->children().value(0);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->layoutMode(), 0);
}
