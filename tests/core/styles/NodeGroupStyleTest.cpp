/*
 * Checks the style of a node group, which stands alone: it has no parent to ask, so its properties
 * count as customised at all times and it is always stored. The tests read the initial values,
 * follow fill and border through to the transparency answer, and watch the listener for real
 * changes only.
 */
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/StyleTestSupport.h"
#include "core/support/NamedColors.h"

#include <gtest/gtest.h>

TEST(NodeGroupStyle, NewStyleIsFilledWithAVisibleBorder)
{
    const NodeGroupStyle style;
    EXPECT_EQ(style.borderStyle(), groupBorderRoundRect);
    EXPECT_EQ(style.borderWidth(), 4.0);
    EXPECT_EQ(style.strokeStyle(), borderStrokeSolid);
    EXPECT_EQ(style.fillColor(), materialBlue100());
    EXPECT_EQ(style.strokeColor(), materialBlue700());
    EXPECT_EQ(style.padding(), 4);
    EXPECT_TRUE(style.isFilled());
    EXPECT_TRUE(style.isBorderVisible());
    EXPECT_FALSE(style.isFullyTransparent());
}

TEST(NodeGroupStyle, Transparency)
{
    NodeGroupStyle style;
    style.setFillColor(normalizedClearColor());
    style.setStrokeColor(normalizedClearColor());
    EXPECT_TRUE(style.isFullyTransparent());

    // A border shows only with both a colour and a width above zero: blue at width 1 is visible,
    // blue at width 0 is not.
    style.setStrokeColor(Qt::blue);
    style.setBorderWidth(1);
    EXPECT_FALSE(style.isFullyTransparent());
    style.setBorderWidth(0);
    EXPECT_TRUE(style.isFullyTransparent());

    // A transparent colour is still a colour: only the shared clear colour means none.
    style.setFillColor(QColor(0, 0, 0, 0));
    EXPECT_TRUE(style.isFilled());
}

TEST(NodeGroupStyle, AlwaysCustomisedAndStored)
{
    NodeGroupStyle style;
    RecordingStyleListener listener;
    style.setListener(&listener);
    // Attempts to clear the bits have no effect and notify nobody.
    style.setCustomizedProps(0);
    style.setPropCustomized(0xFF, false);
    EXPECT_TRUE(style.isStored());
    EXPECT_TRUE(style.isPropCustomized(0x01));
    EXPECT_TRUE(style.isPropDefined(0x40));
    EXPECT_EQ(listener.count(), 0);

    // 4 is the padding already stored, so nothing is notified; 9 is a change.
    style.setPadding(4);
    EXPECT_EQ(listener.count(), 0);
    style.setPadding(9);
    EXPECT_EQ(listener.count(), 1);
}

TEST(NodeGroupStyle, AssignCopiesEveryProperty)
{
    NodeGroupStyle source;
    // Each value differs from the initial one, so a property missed by assign() would show up
    // below.
    source.setBorderStyle(groupBorderCloudHull);
    source.setBorderWidth(2.5);
    source.setStrokeStyle(borderStrokeDashMedium);
    source.setFillColor(normalizedClearColor());
    source.setStrokeColor(Qt::red);
    source.setPadding(12);

    NodeGroupStyle copy;
    RecordingStyleListener listener;
    copy.setListener(&listener);
    copy.assign(&source);
    // Six properties are copied, but the listener is told once, after a single assign().
    EXPECT_EQ(listener.count(), 1);
    EXPECT_EQ(copy.borderStyle(), groupBorderCloudHull);
    EXPECT_EQ(copy.borderWidth(), 2.5);
    EXPECT_EQ(copy.strokeStyle(), borderStrokeDashMedium);
    EXPECT_TRUE(isNormalizedClearColor(copy.fillColor()));
    EXPECT_EQ(copy.strokeColor(), QColor(Qt::red));
    EXPECT_EQ(copy.padding(), 12);

    WarningCapture warnings;
    copy.assign(nullptr);
    EXPECT_EQ(warnings.lines, QStringList(QStringLiteral("NodeGroupStyle.assign(nil)")));
}
