#include "app/window/NotificationViewController.h"

#include "app/editor/NotificationView.h"
#include "core/model/FeedbackCenter.h"
#include "core/support/NamedColors.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class NotificationViewControllerTest : public ::testing::Test
{
protected:
    NotificationViewControllerTest()
    {
        pane.resize(600, 400);
        mapView->setGeometry(0, 30, 600, 370);
    }

    void show(const char *title, quint64 state, double duration = 6,
              const QString &message = QStringLiteral("details"))
    {
        banners.showEditorNotification(
            std::make_shared<FeedbackItem>(QLatin1String(title), message, state), mapView,
            duration);
    }
    QString caption() const { return banners.captionText()->text(); }

    ManualClock clock;
    QWidget pane;
    QWidget *mapView = new QWidget(&pane);
    NotificationViewController banners {&clock};
};

} // namespace

TEST_F(NotificationViewControllerTest, BannersGrowOverTheMapAndGoAfterTheirTime)
{
    EXPECT_EQ(banners.notifyLevel(), -1);
    EXPECT_FALSE(banners.isViewLoaded());
    show("Saved", 0, 6);
    ASSERT_TRUE(banners.isShowing());
    NotificationView *view = banners.notificationView();
    EXPECT_EQ(view->parentWidget(), &pane);
    EXPECT_EQ(view->geometry(), QRect(0, 30, 320, 0));
    EXPECT_EQ(banners.detailsText()->text(), QStringLiteral("details"));
    clock.advance(0.35);
    EXPECT_EQ(view->geometry(), QRect(0, 30, 320, 94));
    QColor blue = materialLightBlue100();
    blue.setAlphaF(0.8f);
    EXPECT_EQ(view->backgroundColor(), blue);
    clock.advance(5.7);
    EXPECT_FALSE(banners.isShowing());

    // The hide button takes it away at once, and is off again for the next banner.
    show("Saved", 0);
    banners.hideButton()->click();
    EXPECT_FALSE(banners.isShowing());
    show("Saved again", 0);
    EXPECT_FALSE(banners.hideButton()->isChecked());
    EXPECT_TRUE(banners.isShowing());
}

TEST_F(NotificationViewControllerTest, LowerLevelsAreDroppedWhileAHigherBannerShows)
{
    show("Error", 2, 6);
    QColor red = materialRedA200();
    red.setAlphaF(0.8f);
    EXPECT_EQ(banners.notificationView()->backgroundColor(), red);
    clock.advance(2);
    show("Warning", 1);
    EXPECT_EQ(caption(), QStringLiteral("Error"));
    show("Another error", 2, 6);
    EXPECT_EQ(caption(), QStringLiteral("Another error"));
    // Replacing restarted the timer: four seconds after the first error's end it still shows.
    clock.advance(5);
    EXPECT_TRUE(banners.isShowing());
    clock.advance(1.1);
    EXPECT_FALSE(banners.isShowing());
    // Gone: a warning shows again, and an information banner replaces it only by level.
    show("Warning", 1);
    EXPECT_EQ(caption(), QStringLiteral("Warning"));
    show("Information", 0);
    EXPECT_EQ(caption(), QStringLiteral("Warning"));
    show("Second warning", 1);
    EXPECT_EQ(caption(), QStringLiteral("Second warning"));
    // States above 2 count as errors.
    show("Severe", 7);
    EXPECT_EQ(banners.notifyLevel(), 2);
}

// A message longer than the banner holds makes it taller, never taller than the map view, so that
// no line is cut off.
TEST_F(NotificationViewControllerTest, ALongMessageMakesTheBannerTallerWithinTheMap)
{
    const QString sentence = QStringLiteral("2 events were added to a new calendar in the folder "
                                            "“/home/someone/.local/share/Orvella/Calendars/"
                                            "04cf8a00-4468-4a7f-81e7-0b68b4bf7253”. ");
    const struct
    {
        int sentences;
        bool whole;
    } cases[] = {{3, true}, {40, false}};
    // Laid out as on screen.
    pane.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sentences);
        show("Export to Calendar", 0, 6, sentence.repeated(c.sentences));
        clock.advance(0.35);
        const QRect banner = banners.notificationView()->geometry();
        const QLabel *details = banners.detailsText();
        EXPECT_GT(banner.height(), NotificationViewController::BannerHeight);
        EXPECT_LE(banner.height(), mapView->height());
        EXPECT_EQ(details->height() >= details->heightForWidth(details->width()), c.whole);
        banners.hideEditorNotification();
    }
}

// A title wider than the banner, even one long file name, takes more lines rather than being cut
// off at the banner's edge.
TEST_F(NotificationViewControllerTest, ALongTitleWrapsWhole)
{
    pane.show();
    for (const QString &title :
         {QStringLiteral("“Packing list for the trip.ovmx” was changed by another program."),
          QStringLiteral("“packing_list_for_the_summer_trip_to_the_mountains.ovmx” was changed "
                         "by another program.")}) {
        SCOPED_TRACE(title.toStdString());
        banners.showEditorNotification(std::make_shared<FeedbackItem>(title, QString(), 1), mapView,
                                       6);
        clock.advance(0.35);
        const QLabel *label = banners.captionText();
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, label->contentsRect().width(), 10000), Qt::TextWordWrap, label->text());
        EXPECT_TRUE(label->wordWrap());
        EXPECT_LE(needed.width(), label->contentsRect().width());
        EXPECT_LE(needed.height(), label->contentsRect().height());
        EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)), title);
        EXPECT_LE(label->geometry().bottom(), banners.detailsText()->y());
        banners.hideEditorNotification();
    }
}
