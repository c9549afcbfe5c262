/*
 * Checks small editor widgets and styling helpers one at a time: a clickable progress icon, a
 * rounded notification background, a toolbar strip that sets controls in a row, and the width
 * given to segment buttons. The strip is fed with items whose controls have fixed size hints, so
 * the expected geometry can be worked out by hand, and whose counters show which calls were passed
 * on. Painting is checked by grabbing a widget.
 */
#include "app/editor/NotificationView.h"
#include "app/editor/ProgressIconView.h"
#include "app/editor/ToolbarBackground.h"
#include "app/editor/UIStylingUtils.h"
#include "core/render/ProgressIconPainter.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ProgressIconViewTest, ProgressIsClampedAndReachesThePainter)
{
    // Pairs of given and stored value: 150 is cut to 100 and -5 raised to 0, while 40 and the
    // limit 100 pass unchanged.
    const std::pair<qint64, qint64> cases[] = {{150, 100}, {-5, 0}, {40, 40}, {100, 100}};
    ProgressIconView view;
    for (const auto &[given, stored] : cases) {
        view.setProgress(given);
        EXPECT_EQ(view.progress(), stored) << given;
        // The painter is read as well, since a clamp in the view alone would let it draw something
        // other than progress() reports.
        EXPECT_EQ(view.painter()->progress(), stored) << given;
    }
    view.setCheckboxMode(3);
    EXPECT_EQ(view.painter()->checkboxMode(), 3);
    EXPECT_TRUE(view.enabledTintColor().isValid());
    EXPECT_TRUE(view.disabledTintColor().isValid());
}

TEST(ProgressIconViewTest, OnlyAReleaseInsideClicks)
{
    ProgressIconView view(QRect(0, 0, 20, 20), nullptr);
    QSignalSpy clicked(&view, &ProgressIconView::clicked);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 0) << "a press alone does nothing";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
    // x 30 lies outside the 20 pixel wide view, so this release ends the press without a click.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(clicked.count(), 1) << "dragged out before the release";

    // Painting with either tint must not fail.
    view.setEnabled(false);
    EXPECT_FALSE(view.grab().isNull());
}

TEST(NotificationViewTest, StartsWhiteAndTakesAColour)
{
    NotificationView view;
    view.resize(60, 30);
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::white));
    view.setBackgroundColor(Qt::red);
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::red));
    const QImage drawn = view.grab().toImage();
    // The middle of the 60 by 30 view, away from the rounded corners, has to show the full colour.
    EXPECT_EQ(drawn.pixelColor(30, 15), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0) << "rounded corner";
}

// Reports a chosen size hint, so the layout under test does not depend on fonts or style.
class FixedControl : public QWidget
{
public:
    explicit FixedControl(QSize size)
        : m_size(size)
    { }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

class RowItem : public SegmentedControlRowItem
{
public:
    explicit RowItem(QSize size)
        : control(new FixedControl(size))
    { }
    QWidget *segmentedControl() const override { return control; }
    bool containsSegment(const ToolbarSegment *segment) const override
    {
        // A plain address comparison: the segment is not read, so the pointer need not lead to a
        // real one.
        return segment == ownSegment;
    }
    void validate() override { ++validations; }
    void dropTargetReferences() override { ++drops; }

    QWidget *control; // owned by the strip once added
    const ToolbarSegment *ownSegment = nullptr;
    int validations = 0;
    int drops = 0;
};

TEST(ToolbarBackgroundTest, LaysControlsOutInARowAndForwards)
{
    ToolbarBackground strip;
    EXPECT_EQ(strip.addSegmentedControlItems({}), 0);

    auto first = std::make_shared<RowItem>(QSize(40, 22));
    auto second = std::make_shared<RowItem>(QSize(60, 30));
    auto third = std::make_shared<RowItem>(QSize(30, 22));
    // Any distinct addresses serve as segments.
    int segmentA = 0;
    int segmentB = 0;
    second->ownSegment = reinterpret_cast<const ToolbarSegment *>(&segmentA);
    // The controls start at y 5, so 32 leaves 5 pixels below one that is 22 high. The 30 pixel
    // control does not raise the result.
    EXPECT_EQ(strip.addSegmentedControlItems({first, second, third}), 22 + 10);
    // The row starts at x 8 with gaps of 10: 8 + 40 + 10 = 58, then 58 + 60 + 10 = 128.
    EXPECT_EQ(first->control->geometry(), QRect(8, 5, 40, 22));
    EXPECT_EQ(second->control->geometry(), QRect(58, 5, 60, 30));
    EXPECT_EQ(third->control->geometry(), QRect(128, 5, 30, 22));
    EXPECT_EQ(third->control->parentWidget(), &strip);
    EXPECT_EQ(third->control->focusPolicy(), Qt::NoFocus);

    strip.validateSegmentedControlItems();
    strip.dropTargetReferences();
    for (const auto &item : {first, second, third}) {
        EXPECT_EQ(item->validations, 1);
        EXPECT_EQ(item->drops, 1);
    }
    EXPECT_EQ(strip.locateToolbarSegment(second->ownSegment), second->control);
    // No item holds this address, and the null ownSegment of the first and third item does not
    // match it.
    EXPECT_EQ(strip.locateToolbarSegment(reinterpret_cast<const ToolbarSegment *>(&segmentB)),
              nullptr);
}

TEST(UIStylingUtilsTest, SegmentsGetTheToolbarWidth)
{
    QWidget control;
    for (int i = 0; i < 3; ++i)
        new QPushButton(QStringLiteral("wide segment title %1").arg(i), &control);
    UIStylingUtils::applyDefaultSegmentedControlWidths(&control);
    // The long titles ask for more than 30 pixels, so this width has to come from the helper.
    for (QPushButton *segment : control.findChildren<QPushButton *>())
        EXPECT_EQ(segment->width(), 30);
    EXPECT_TRUE(UIStylingUtils::selectedSegmentedColor().isValid());
}

} // namespace
