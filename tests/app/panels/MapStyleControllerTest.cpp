/*
 * Checks the map style dialog through the command that opens it, editMindMapStyle, on a map whose
 * own style already customises a text colour, a font and a path style. Each test hands runDialog a
 * script that works the dialog's frames and ends it with OK or Cancel. It then looks at the map's
 * style and at the number of undo steps, so both what was written and how it was recorded are
 * covered. The command answers true after OK and false after Cancel, even if Apply has already
 * written something.
 */
#include "app/panels/MapStyleController.h"

#include "app/ScriptedPresenters.h"
#include "app/editor/SegmentedControl.h"
#include "app/panels/NodeStyleFrame.h"
#include "app/panels/RelationStyleFrame.h"
#include "app/panels/TextStyleFrame.h"
#include "app/shell/AppModelDialogs.h"
#include "core/model/MindMap.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/TextStyle.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UndoManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class MapStyleControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        map.newMindMap(QStringLiteral("m"), true, QStringLiteral("Main"));
        // The map's own layer customises a few things, among them a font size that the topic
        // frame's size list does not hold.
        MindMapStyle *style = map.style().get();
        NodeStyle *topics = style->nodeStyle().get();
        topics->setPropCustomized(NodeStylePropTextColor | NodeStylePropFont, true);
        topics->setTextColor(QColor(180, 0, 0));
        topics->setFontStyle(1);
        topics->setFontSize(40);
        RelationStyle *relations = style->parentRelationStyle().get();
        relations->setPropCustomized(RelationStylePropPathStyle, true);
        relations->setRelationPathStyle(relationPathOrtho);
        // The edits above are part of the setup, so the history is emptied and the tests can count
        // undo steps from 0.
        map.undoManager()->removeAllActions();
    }

    // Runs the menu command with the script acting on the dialog.
    bool runDialog(std::function<void(MapStyleController *)> act)
    {
        // The script is queued before the dialog opens, because editMindMapStyle does not return
        // until the dialog has ended. The ASSERT leaves just the script and not the test, which is
        // why it sits in a lambda without a result.
        presenter.scripts.append([act](ModalDialog *dialog) {
            auto *controller = qobject_cast<MapStyleController *>(dialog);
            ASSERT_TRUE(controller);
            act(controller);
        });
        return MapStyleController::editMindMapStyle(&map);
    }

    // The order of these members matters: the registration takes the address of dialogs, so
    // dialogs has to be built before it and destroyed after it.
    AppModelDialogs dialogs;
    ScopedServiceRegistration<ModelDialogs> registration {&dialogs};
    ScriptedModalDialogPresenter presenter;
    MindMap map;
};

// Clicks near the left edge, on the tick mark. A check box reacts on its mark and text and not on
// the empty space beside them, so a click in the middle of a wide one could miss.
void clickCheckBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

TEST_F(MapStyleControllerTest, UnchangedOkAnswersYesWithoutAnUndoStep)
{
    // A separate copy, since comparing the map's style with itself would hold whatever the dialog
    // had done to it.
    const auto before = MindMapStyle::create(nullptr);
    before->assign(map.style().get());
    EXPECT_TRUE(runDialog([](MapStyleController *dialog) {
        EXPECT_EQ(dialog->tabView()->count(), 4);
        EXPECT_EQ(dialog->tabView()->currentIndex(), 0);
        EXPECT_FALSE(dialog->nodeStyleFrame()->fontSizePopup()->isVisible());
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(presenter.titles.value(0), localized("map_style_dialog_title"));
    EXPECT_EQ(map.undoManager()->undoCount(), 0);
    EXPECT_TRUE(map.style()->equals(before.get()));
    // The size list has no entry for 40, so this shows that OK does not replace the size with one
    // the list can display.
    EXPECT_EQ(map.style()->nodeStyle()->fontSize(), 40);
}

TEST_F(MapStyleControllerTest, UntickingRemovesTheCustomisationAsOneUndoStep)
{
    EXPECT_TRUE(runDialog([](MapStyleController *dialog) {
        clickCheckBox(dialog->nodeStyleFrame()->textColorCheck());
        // The second edit is in another frame and changes another part of the style; both still
        // have to end up in the single undo step counted below.
        clickCheckBox(dialog->parentStyleFrame()->pathStyleCheck());
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    }));
    EXPECT_FALSE(map.style()->nodeStyle()->isPropCustomized(NodeStylePropTextColor));
    EXPECT_FALSE(map.style()->parentRelationStyle()->isPropCustomized(RelationStylePropPathStyle));
    EXPECT_TRUE(map.style()->nodeStyle()->isPropCustomized(NodeStylePropFont));
    ASSERT_EQ(map.undoManager()->undoCount(), 1);
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("map_style_dialog_title"));

    map.undoManager()->undo();
    EXPECT_TRUE(map.style()->nodeStyle()->isPropCustomized(NodeStylePropTextColor));
    EXPECT_EQ(map.style()->nodeStyle()->textColor(), QColor(180, 0, 0));
    EXPECT_TRUE(map.style()->parentRelationStyle()->isPropCustomized(RelationStylePropPathStyle));
}

TEST_F(MapStyleControllerTest, ApplyWritesAtOnceAndClosingKeepsIt)
{
    EXPECT_FALSE(runDialog([](MapStyleController *dialog) {
        SegmentedControl *borders = dialog->nodeStyleFrame()->borderStyleSegments();
        QTest::mouseClick(borders->segmentButton(sbsDiamond), Qt::LeftButton);
        QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        // Apply again without a change: no second step.
        QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        // This edit comes after the last Apply, so Cancel has something to discard while the
        // border chosen before stays.
        dialog->textStyleFrame()->callOutSegments()->segmentButton(2)->click();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(map.style()->nodeStyle()->borderStyle(), quint64(sbsDiamond));
    EXPECT_TRUE(map.style()->nodeStyle()->isPropCustomized(NodeStylePropBorderStyle));
    // The cancelled edit after Apply is not written.
    EXPECT_FALSE(map.style()->textStyle()->isPropCustomized(TextStylePropCallOut));
    // The first Apply makes the one step; the second Apply found no change, and Cancel neither
    // adds a step nor takes the first one back.
    EXPECT_EQ(map.undoManager()->undoCount(), 1);
}
