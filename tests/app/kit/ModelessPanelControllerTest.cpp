/*
 * Covers a floating panel that closes and deletes itself as soon as the user turns elsewhere, and
 * that reopens with the frame it was left with. The fixture opens panels under one autosave name
 * and watches them through a guarded pointer, since a closed panel is destroyed through the event
 * loop. A separate test covers the property that places a button's picture to the right of its
 * title in right-to-left layouts.
 */
#include "app/kit/ModelessPanelController.h"

#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ModelessPanelControllerTest : public ::testing::Test
{
protected:
    // The pointer is null once the panel has deleted itself, and deleting null does nothing. The
    // stored frame must go too, or the next test would open its panel there and not in the centre.
    void TearDown() override
    {
        delete panel;
        UserDefaults::standardUserDefaults().removeObjectForKey(
            ModelessPanelController::frameDefaultsKey(QStringLiteral("TestPanel")));
    }

    // A shown, active panel that nobody keeps.
    QPointer<ModelessPanelController> openPanel()
    {
        auto *created = new ModelessPanelController;
        created->setFrameAutosaveName(QStringLiteral("TestPanel"));
        // A stored frame has to win over this size: the second opening in the centring test
        // expects 260 by 140 although 220 by 120 is asked for again.
        created->resize(220, 120);
        created->showPanel();
        QApplication::setActiveWindow(created);
        QApplication::processEvents();
        return created;
    }

    // WA_DeleteOnClose deletes through a posted DeferredDelete event, which processEvents may
    // leave in the queue when called outside a running event loop. Sending those events explicitly
    // makes the deletion happen now, and the reference lets the caller's own pointer turn null.
    static bool closedAndGone(const QPointer<ModelessPanelController> &candidate)
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return candidate.isNull();
    }

    QPointer<ModelessPanelController> panel;
};

} // namespace

TEST_F(ModelessPanelControllerTest, ClosesAndGoesWhenDeactivatedOrAMenuOpensOrAShortcutFires)
{
    QWidget other;
    other.resize(100, 100);
    other.show();

    panel = openPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(panel->windowFlags() & Qt::WindowMaximizeButtonHint);
    QApplication::setActiveWindow(&other);
    EXPECT_TRUE(closedAndGone(panel));

    // A menu of the panel's own controls leaves it open; any other menu closes it.
    panel = openPanel();
    // Being a child of the panel is what marks this menu as the panel's own; the one below has no
    // parent.
    auto *own = new QMenu(panel);
    own->popup(QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_FALSE(panel.isNull());
    own->hide();
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(QPoint(10, 10));
    EXPECT_TRUE(closedAndGone(panel));
    menu.hide();

    panel = openPanel();
    QAction action(QStringLiteral("Act"));
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    other.addAction(&action);
    // Sending the event straight to the action triggers it without real key presses or focus. The
    // action belongs to the other window, not to the panel.
    QShortcutEvent shortcut(action.shortcut(), 0);
    QApplication::sendEvent(&action, &shortcut);
    EXPECT_TRUE(closedAndGone(panel));
}

TEST_F(ModelessPanelControllerTest, OpensCentredThenWhereItWasLeft)
{
    panel = openPanel();
    const QRect area = panel->screen()->availableGeometry();
    // The centre of a rectangle is rounded to whole pixels, so a small distance is allowed.
    EXPECT_LE((panel->frameGeometry().center() - area.center()).manhattanLength(), 2);
    panel->setGeometry(QRect(40, 50, 260, 140));
    panel->close();
    ASSERT_TRUE(closedAndGone(panel));

    panel = openPanel();
    EXPECT_EQ(panel->geometry(), QRect(40, 50, 260, 140));
}

TEST(RtlSupportTest, PicturesGoRightOfTitlesOnlyInRightToLeftLayoutsAndNeverOnPictureOnlyButtons)
{
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    QWidget view;
    auto *check = new QCheckBox(QStringLiteral("Wrap"), &view);
    check->setIcon(picture);
    auto *pictureOnly = new QToolButton(&view);
    pictureOnly->setIcon(picture);
    auto *box = new QGroupBox(&view);
    auto *nested = new QPushButton(QStringLiteral("Layout"), box);
    nested->setIcon(picture);
    // A property that was never set reads as an invalid QVariant, so isValid tells an untouched
    // button from one marked "right".
    const auto side = [](QWidget *button) {
        return button->property(ImagePositionProperty);
    };

    updateButtonImagePositions(&view, true);
    EXPECT_FALSE(hasRtlLayout(&view));
    EXPECT_FALSE(side(check).isValid());

    view.setLayoutDirection(Qt::RightToLeft);
    EXPECT_TRUE(hasRtlLayout(&view));
    // Without the second argument only direct children of the view are reached; the button inside
    // the group box waits for the call with true.
    updateButtonImagePositions(&view);
    EXPECT_EQ(side(check).toString(), QStringLiteral("right"));
    EXPECT_FALSE(side(pictureOnly).isValid());
    EXPECT_FALSE(side(nested).isValid());
    updateButtonImagePositions(&view, true);
    EXPECT_EQ(side(nested).toString(), QStringLiteral("right"));
}
