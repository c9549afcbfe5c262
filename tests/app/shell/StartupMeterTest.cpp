#include "app/shell/StartupMeter.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

namespace {

class PaintCountingView : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

TEST(StartupMeterTest, TheFigureComesOnlyAfterTheMapViewHasPainted)
{
    PaintCountingView other;
    PaintCountingView mapView;
    int paintsWhenReported = -1;
    double reported = -2;
    StartupMeter meter([&](const QWidget *widget) { return widget == &mapView; },
                       [&](double milliseconds) {
                           paintsWhenReported = mapView.paints;
                           reported = milliseconds;
                       });
    meter.install();

    // Another window showing and painting first is no end of start-up.
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTRY_VERIFY(other.paints > 0);
    QTest::qWait(20);
    EXPECT_FALSE(meter.isDone());

    mapView.resize(200, 150);
    mapView.show();
    QTRY_VERIFY(meter.isDone());
    EXPECT_GE(paintsWhenReported, 1);
    EXPECT_GT(reported, 0);
}

TEST(StartupMeterTest, TheFigureCountsFromBeforeTheMeasuringCodeRan)
{
    // The process started before this test did, so the figure covers at least the test's time.
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(30);
    const double figure = StartupMeter::millisecondsSinceProcessStart();
    EXPECT_GE(figure, double(clock.elapsed()));
}
