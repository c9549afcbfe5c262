/*
 * Exercises a segmented control whose segments name actions, from validation through clicks to
 * menus, with recording responders in place of the window's document and the application.
 * Validation asks the responder that would handle a segment and passes the answer to the control's
 * button; a click then opens the segment's menu or sends its action along the same route. The
 * fixture installs both responders and takes them off again, because the dispatcher keeps them
 * outside the fixture. The last test hangs validation on a window's update tick and counts ticks
 * and segment changes.
 */
#include "app/editor/SegmentedControlItem.h"

#include "app/ScriptedPresenters.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/SegmentedToolbarItem.h"
#include "app/editor/ToolbarSegment.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/WindowUpdateTick.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Claims a fixed list of selectors and logs what it is asked to validate and perform, so a test
// can tell which responder was reached.
class Recorder : public ActionResponder
{
public:
    explicit Recorder(QStringList answered, bool enabled = true)
        : answered(std::move(answered))
        , enabled(enabled)
    { }
    bool respondsToAction(CommandId selector) const override
    {
        // The enabled flag plays no part here: a disabled recorder still claims its actions and
        // refuses them only on validation.
        return answered.contains(selector.selector());
    }
    void performAction(CommandId selector, QObject *sender) override
    {
        // Both lists grow together, so one index belongs to the same call in each.
        performed.append(selector.selector());
        senders.append(sender);
    }
    bool validateUserInterfaceItem(const UIValidator &item, QAction *) override
    {
        validated.append(item.action());
        return enabled;
    }

    QStringList answered;
    // Changeable from a test, which flips the verdict between two validations.
    bool enabled;
    QStringList performed;
    // Not owned; the tests only compare these addresses with the expected sender.
    QList<QObject *> senders;
    QStringList validated;
};

// A window whose document answers "copy:" and "paste:"; the application answers "newDocument:".
class SegmentedControlItemTest : public ::testing::Test
{
protected:
    SegmentedControlItemTest()
    {
        window.resize(300, 100);
        // Document and application are registered by address although they are members of the
        // fixture, which is why the destructor has to clear them.
        ActionDispatch::setWindowDocument(&window, &document);
        ActionDispatch::setApplicationResponder(&application);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    ~SegmentedControlItemTest() override
    {
        // The destructor's body runs before the members are destroyed, so no registration outlives
        // the recorder or window it names.
        ActionDispatch::setApplicationResponder(nullptr);
        ActionDispatch::setWindowDocument(&window, nullptr);
    }

    // Makes a segment whose tooltip derives from its action: "newDocument:" gives
    // "newDocument:tip". A null target leaves the action to the responder chain.
    static std::shared_ptr<ToolbarSegment> segment(const QString &action,
                                                   ActionResponder *target = nullptr)
    {
        QPixmap picture(16, 16);
        picture.fill(Qt::blue);
        return ToolbarSegment::toolbarSegment(picture, target, action,
                                              action + QLatin1String("tip"));
    }

    QWidget window;
    Recorder document {{QStringLiteral("copy:"), QStringLiteral("paste:")}};
    Recorder application {{QStringLiteral("newDocument:")}};
};

} // namespace

TEST_F(SegmentedControlItemTest, SegmentsEnableFromValidationAndFallBackAlongTheChain)
{
    // Both targets are declared before the item and so outlive the segments that point to them.
    Recorder lacking({QStringLiteral("zoomIn:")});
    Recorder target({QStringLiteral("copy:")});
    SegmentedControlItem item({
        segment(QStringLiteral("copy:"), &target), // answered by its own target
        segment(QStringLiteral("paste:"), &lacking), // the target lacks it: the document answers
        segment(QStringLiteral("newDocument:")), // the application answers
        segment(QStringLiteral("nobody:")), // nobody answers
        segment(QString()), // nothing to send: always enabled
    });
    // The document is registered for this window, so the control is put inside it before the chain
    // is asked.
    item.control()->setParent(&window);
    item.control()->show();
    SegmentedControl *control = item.control();
    ASSERT_EQ(control->segmentCount(), 5);
    EXPECT_EQ(control->toolTip(2), QStringLiteral("newDocument:tip"));

    EXPECT_EQ(item.segments().at(0)->findActionHandler(), &target);
    // An explicit target is only the first choice. This one does not answer "paste:", so the
    // search goes on to the document.
    EXPECT_EQ(item.segments().at(1)->findActionHandler(), &document);
    EXPECT_EQ(item.segments().at(2)->findActionHandler(), &application);
    EXPECT_EQ(item.segments().at(3)->findActionHandler(), nullptr);
    item.validate();
    // An action that nobody answers disables its segment (index 3), while having no action at all
    // does not (index 4).
    const QList<bool> enabled = {true, true, true, false, true};
    for (int i = 0; i < enabled.size(); ++i)
        EXPECT_EQ(control->isEnabledForSegment(i), enabled.at(i)) << i;
    // Only segment 1 resolves to the document; segment 0 keeps its own target with its own flag,
    // so the two must now differ.
    document.enabled = false;
    item.validate();
    EXPECT_FALSE(control->isEnabledForSegment(1));
    EXPECT_TRUE(control->isEnabledForSegment(0));
    // The buttons keep the result of the last validation and a disabled one ignores clicks, so
    // segment 1 is enabled again before the clicks below.
    document.enabled = true;
    item.validate();

    // The explicit target gets the segment as sender; the chain gets the control.
    QTest::mouseClick(control->segmentButton(0), Qt::LeftButton);
    EXPECT_EQ(target.performed, QStringList {"copy:"});
    EXPECT_EQ(target.senders.constFirst(), item.segments().at(0).get());
    QTest::mouseClick(control->segmentButton(1), Qt::LeftButton);
    EXPECT_EQ(document.performed, QStringList {"paste:"});
    EXPECT_EQ(document.senders.constFirst(), control);
    QTest::mouseClick(control->segmentButton(2), Qt::LeftButton);
    EXPECT_EQ(application.performed, QStringList {"newDocument:"});
    // Refused since the last validation: the click does nothing.
    document.enabled = false;
    // No validation ran after the flag changed, so the button is still enabled and it is the
    // handler's own check that keeps the count at 1.
    item.handleSegmentClicked(1);
    EXPECT_EQ(document.performed.size(), 1);
}

TEST_F(SegmentedControlItemTest, MenusOpenBelowTheirSegmentUnlessTheClickPerformsTheAction)
{
    // Menus end up in this recorder together with their positions, which the checks below read.
    RecordingMenuPresenter menus;
    SegmentedControlItem item({segment(QString()), segment(QStringLiteral("copy:"))});
    item.control()->setParent(&window);
    item.control()->show();
    item.control()->move(10, 10);
    QMenu first;
    QMenu second;
    item.control()->setMenu(&first, 0);
    item.control()->setMenu(&second, 1);
    item.validate();
    // This segment has no action, yet it must be enabled or a click could not reach its menu.
    EXPECT_TRUE(item.control()->isEnabledForSegment(0));

    QTest::mouseClick(item.control()->segmentButton(0), Qt::LeftButton);
    ASSERT_EQ(menus.menus.size(), 1);
    EXPECT_EQ(menus.menus.constFirst(), &first);
    // The menu opens 2 pixels in from the segment's left edge, which for segment 0 is the
    // control's own edge, and 2 pixels below the control.
    EXPECT_EQ(menus.positions.constFirst(),
              item.control()->mapToGlobal(QPoint(2, item.control()->height() + 2)));
    QTest::mouseClick(item.control()->segmentButton(1), Qt::LeftButton);
    EXPECT_EQ(menus.menus.size(), 2);
    // Segment 1 has an action that the document answers, so the empty log shows that opening the
    // menu replaced it.
    EXPECT_TRUE(document.performed.isEmpty());

    item.segments().at(1)->setHandleMenu(false);
    QTest::mouseClick(item.control()->segmentButton(1), Qt::LeftButton);
    EXPECT_EQ(menus.menus.size(), 2);
    EXPECT_EQ(document.performed, QStringList {"copy:"});

    // Without its segments the control keeps its look but does nothing.
    item.dropTargetReferences();
    QTest::mouseClick(item.control()->segmentButton(1), Qt::LeftButton);
    // Validation has to cope with a control that still has two buttons and an item that has no
    // segments left.
    item.validate();
    EXPECT_EQ(document.performed.size(), 1);
    EXPECT_EQ(menus.menus.size(), 2);
    EXPECT_EQ(item.control()->segmentCount(), 2);
}

// A segment whose click performs its action still reaches its menu: held down, it opens it below
// itself, and letting go over the menu performs nothing.
TEST_F(SegmentedControlItemTest, HoldingASegmentOpensItsMenuWhereAClickPerformsTheAction)
{
    RecordingMenuPresenter menus;
    SegmentedControlItem item(
        {segment(QStringLiteral("copy:")), segment(QStringLiteral("paste:"))});
    item.control()->setParent(&window);
    item.control()->show();
    item.control()->move(10, 10);
    QMenu menu;
    item.control()->setMenu(&menu, 1);
    item.segments().at(1)->setHandleMenu(false);
    item.validate();
    QToolButton *button = item.control()->segmentButton(1);

    // A short click comes first, so that the press below differs from it only in how long it
    // lasts.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(document.performed, QStringList {"paste:"});
    EXPECT_TRUE(menus.menus.isEmpty());

    QTest::mousePress(button, Qt::LeftButton);
    // The menu appears after a delay, so the event loop must run while the button is held. The
    // wait ends once a menu is recorded, or after 5000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menus.menus.isEmpty(); }, 5000));
    QTest::mouseRelease(button, Qt::LeftButton);
    ASSERT_EQ(menus.menus.size(), 1);
    EXPECT_EQ(menus.menus.constFirst(), &menu);
    // Segment 1 does not start at the control's left edge, so the button's own x goes into the
    // expected position.
    EXPECT_EQ(menus.positions.constFirst(),
              item.control()->mapToGlobal(QPoint(button->x() + 2, item.control()->height() + 2)));
    // Still the single entry from the first click: the release that ends a hold is not a click.
    EXPECT_EQ(document.performed, QStringList {"paste:"});
    EXPECT_FALSE(button->isDown());
}

// The labelled item is compared with an unlabelled one, so the font check does not depend on a
// point size that varies with the platform.
TEST_F(SegmentedControlItemTest, LabelsUseTheSmallFontAndToolbarItemsForwardToTheirControl)
{
    auto labelled = segment(QStringLiteral("copy:"));
    labelled->setLabel(QStringLiteral("Copy"));
    SegmentedToolbarItem withLabel(QStringLiteral("Copy"), labelled);
    SegmentedToolbarItem plain(QStringLiteral("Paste"), {segment(QStringLiteral("paste:"))});
    EXPECT_EQ(withLabel.itemIdentifier(), QStringLiteral("Copy"));
    EXPECT_EQ(withLabel.segmentedControl()->label(0), QStringLiteral("Copy"));
    EXPECT_LT(withLabel.segmentedControl()->font().pointSizeF(),
              plain.segmentedControl()->font().pointSizeF());
    EXPECT_EQ(withLabel.segmentedControl()->segmentButton(0)->toolButtonStyle(),
              Qt::ToolButtonTextBesideIcon);
    document.enabled = false;
    plain.validate();
    EXPECT_FALSE(plain.segmentedControl()->isEnabledForSegment(0));
    // The call goes through the toolbar item to the inner control item, whose segment list must
    // then be empty.
    plain.dropTargetReferences();
    EXPECT_TRUE(plain.controlItem()->segments().isEmpty());
}

TEST_F(SegmentedControlItemTest, TheWindowTickCoalescesAndUnchangedStatesTouchNoWidget)
{
    SegmentedControlItem item(
        {segment(QStringLiteral("copy:")), segment(QStringLiteral("nobody:"))});
    item.control()->setParent(&window);
    item.control()->show();
    auto *field = new QLineEdit(&window);
    field->show();
    // Looked up from a child or from the window itself, the tick is the same object.
    WindowUpdateTick *tick = WindowUpdateTick::forWindow(field);
    EXPECT_EQ(tick, WindowUpdateTick::forWindow(&window));
    // From here on a tick validates the item, which is why this test does not call validate()
    // itself.
    QObject::connect(tick, &WindowUpdateTick::windowDidUpdate, &item,
                     &SegmentedControlItem::validate);
    // Showing the widgets may have left a tick pending. It is run off first, so the count read
    // next is a steady base.
    QApplication::processEvents();
    const quint64 ticks = tick->tickCount();

    // Input and explicit requests before the tick runs give one tick.
    QTest::keyClick(field, Qt::Key_A);
    tick->schedule();
    tick->schedule();
    // Three requests have come in, yet nothing runs before control returns to the event loop.
    EXPECT_TRUE(tick->isPending());
    QApplication::processEvents();
    EXPECT_EQ(tick->tickCount(), ticks + 1);
    // Proof that the tick reached validate(): nobody answers this action, so its segment went
    // disabled.
    EXPECT_FALSE(item.control()->isEnabledForSegment(1));

    // The counter is static and therefore shared by all controls, so only differences from this
    // value mean anything.
    const quint64 changes = SegmentedControl::segmentChanges();
    // Calls the tick directly, past the scheduling, to repeat the validation ten times with the
    // same outcome.
    for (int i = 0; i < 10; ++i)
        tick->tick();
    EXPECT_EQ(SegmentedControl::segmentChanges(), changes);
    document.enabled = false;
    tick->tick();
    // Exactly one more: "copy:" goes from enabled to disabled, while "nobody:" was disabled
    // already.
    EXPECT_EQ(SegmentedControl::segmentChanges(), changes + 1);
}
