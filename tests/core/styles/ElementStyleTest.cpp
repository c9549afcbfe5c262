/*
 * Checks when a style tells its listener about a change: once at the end of an outermost update,
 * at once outside an update, and not at all when the stored value stays the same. Each test
 * attaches a RecordingStyleListener, changes the style through its setters and compares the
 * listener's running count, so an expected number includes notifications from earlier steps of the
 * same test.
 */
#include "core/styles/ElementStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/StyleTestSupport.h"
#include "core/support/NamedColors.h"

#include <gtest/gtest.h>

TEST(ElementStyle, ChangesInsideAnOutermostUpdateNotifyOnceAtItsEnd)
{
    NodeStyle style;
    RecordingStyleListener listener;
    style.setListener(&listener);

    style.beginUpdate();
    style.setAlignment(textAlignmentLeft);
    style.beginUpdate();
    style.setFontScale(2.0);
    style.endUpdate();
    style.setBorderWidth(3.0);
    // Three changes at two nesting depths are held back here, because the inner endUpdate only
    // lowers the nesting count.
    EXPECT_EQ(listener.count(), 0);
    style.endUpdate();
    ASSERT_EQ(listener.count(), 1);
    EXPECT_EQ(listener.senders.first(), &style);

    // An update without changes tells nothing; a change outside any update tells at once.
    style.beginUpdate();
    style.endUpdate();
    EXPECT_EQ(listener.count(), 1);
    style.setAlignment(textAlignmentRight);
    EXPECT_EQ(listener.count(), 2);

    // A raw setter with the stored value is no change.
    style.setAlignment(textAlignmentRight);
    EXPECT_EQ(listener.count(), 2);
}

TEST(ElementStyle, UnbalancedEndUpdateKeepsLaterNotifications)
{
    ElementStyle style;
    RecordingStyleListener listener;
    style.setListener(&listener);
    // No update is open, so the count has to stay at 0; a count of -1 could make the change below
    // look like part of an update and keep it silent.
    style.endUpdate();
    EXPECT_EQ(style.updateCount(), 0);
    style.setCustomizedProps(1);
    EXPECT_EQ(listener.count(), 1);
}

TEST(ElementStyle, CustomizedBits)
{
    ElementStyle style;
    RecordingStyleListener listener;
    style.setListener(&listener);
    EXPECT_FALSE(style.isStored());

    style.setPropCustomized(0x05, true);
    EXPECT_EQ(style.customizedProps(), 0x05u);
    EXPECT_TRUE(style.isPropCustomized(0x04));
    // One shared bit is enough for a match: 0x05 holds 0x01 and 0x04, so 0x06 matches through 0x04
    // while 0x02 finds nothing.
    EXPECT_TRUE(style.isPropCustomized(0x06));
    EXPECT_FALSE(style.isPropCustomized(0x02));
    EXPECT_TRUE(style.isPropDefined(0x01));
    EXPECT_TRUE(style.isStored());
    EXPECT_EQ(listener.count(), 1);

    // The current set again signals nothing.
    style.setCustomizedProps(0x05);
    style.setPropCustomized(0x01, true);
    EXPECT_EQ(listener.count(), 1);

    style.setPropCustomized(0x04, false);
    EXPECT_EQ(style.customizedProps(), 0x01u);
    EXPECT_EQ(listener.count(), 2);
}

TEST(ElementStyle, ColoursCompareByModelSoClearIsNotTransparent)
{
    EXPECT_TRUE(ElementStyle::colorsEqual(QColor(), QColor()));
    EXPECT_FALSE(ElementStyle::colorsEqual(QColor(), QColor(Qt::black)));
    EXPECT_TRUE(ElementStyle::colorsEqual(QColor(10, 20, 30), QColor(10, 20, 30)));
    EXPECT_TRUE(ElementStyle::colorsEqual(normalizedClearColor(), normalizedClearColor()));
    EXPECT_FALSE(ElementStyle::colorsEqual(normalizedClearColor(), QColor(0, 0, 0, 0)));
    EXPECT_FALSE(ElementStyle::colorsEqual(QColor(0, 0, 0, 0), normalizedClearColor()));

    // Storing a transparent colour over the clear one is a change.
    NodeStyle style;
    RecordingStyleListener listener;
    // The clear colour goes in before the listener is attached, so the count of 1 belongs to the
    // transparent colour alone.
    style.setFillColor(normalizedClearColor());
    style.setListener(&listener);
    style.setFillColor(QColor(0, 0, 0, 0));
    EXPECT_EQ(listener.count(), 1);
}
