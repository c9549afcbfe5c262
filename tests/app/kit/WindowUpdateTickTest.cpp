#include "app/kit/WindowUpdateTick.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QVBoxLayout>
#include <QWidget>

// A map window held as a tab of another window keeps the tick it had as a window of its own:
// its widgets ask for that tick, and the window holding it, without a tick of its own, gets one
// apart. Taken out again, the map window keeps the same tick.
TEST(WindowUpdateTickTest, AWindowHeldInsideAnotherKeepsItsOwnTick)
{
    auto *held = new QMainWindow;
    auto *view = new QWidget(held);
    held->setCentralWidget(view);
    WindowUpdateTick *own = WindowUpdateTick::forWindow(held);
    ASSERT_TRUE(own);
    EXPECT_EQ(WindowUpdateTick::forWindow(view), own);

    QWidget holder;
    auto *layout = new QVBoxLayout(&holder);
    auto *beside = new QWidget(&holder);
    layout->addWidget(beside);
    layout->addWidget(held);
    EXPECT_EQ(WindowUpdateTick::forWindow(view), own);
    WindowUpdateTick *outer = WindowUpdateTick::forWindow(beside);
    ASSERT_TRUE(outer);
    EXPECT_NE(outer, own);
    EXPECT_EQ(WindowUpdateTick::forWindow(&holder), outer);

    // A change in the held window ticks there alone.
    own->tick();
    outer->tick();
    WindowUpdateTick::scheduleForWindow(view);
    EXPECT_TRUE(own->isPending());
    EXPECT_FALSE(outer->isPending());
    WindowUpdateTick::scheduleForWindow(beside);
    EXPECT_TRUE(outer->isPending());

    held->setParent(nullptr);
    EXPECT_EQ(WindowUpdateTick::forWindow(view), own);
    delete held;
}
