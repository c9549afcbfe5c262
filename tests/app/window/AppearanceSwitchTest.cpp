#include "app/editor/SegmentedControl.h"
#include "app/inspector/outline/OutlineViewAdapter.h"
#include "app/inspector/outline/OutlinerViewController.h"
#include "app/preferences/OV2ImageSettingsViewController.h"
#include "app/shell/AppAppearance.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/support/NamedColors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QTreeView>

// Switching the application's appearance redraws the pages that are open, without a restart.

namespace {

class AppearanceSwitchTest : public ::testing::Test
{
protected:
    AppearanceSwitchTest()
    {
        setDarkModeProbe([] { return AppAppearance::instance()->isDark(); });
        switchTo(AppAppearance::Light);
    }
    ~AppearanceSwitchTest() override
    {
        switchTo(AppAppearance::FollowSystem);
        setDarkModeProbe(nullptr);
    }

    // The widgets hear of the new palette from a posted event.
    void switchTo(AppAppearance::Appearance look)
    {
        appearance.setAppAppearance(look);
        QCoreApplication::processEvents();
    }

    AppAppearance appearance;
};

// The lightness of the picture's most opaque pixel.
int inkLightness(const QIcon &icon)
{
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (!ink.isValid() || pixel.alpha() > ink.alpha())
                ink = pixel;
        }
    }
    return ink.lightness();
}

} // namespace

TEST_F(AppearanceSwitchTest, TheOutlineTakesTheNewBackgroundAndRowColours)
{
    MindMap map;
    map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    map.setEnabled(true);
    OutlinerViewController page(&map);
    page.show();
    page.setHidden(false);
    const auto base = [&] {
        return page.outlineView()->palette().color(QPalette::Base);
    };
    const auto text = [&] {
        return page.outlineView()->palette().color(QPalette::Active, QPalette::Text);
    };
    EXPECT_GT(base().lightness(), 150);

    switchTo(AppAppearance::Dark);
    EXPECT_TRUE(page.adapter()->darkMode());
    EXPECT_LT(base().lightness(), 80);
    EXPECT_GT(text().lightness(), 180);

    switchTo(AppAppearance::Light);
    EXPECT_FALSE(page.adapter()->darkMode());
    EXPECT_GT(base().lightness(), 150);
    EXPECT_LT(text().lightness(), 80);
}

TEST_F(AppearanceSwitchTest, ThePicturesPageRedrawsItsShapesInTheTextColour)
{
    OV2ImageSettingsViewController page;
    SegmentedControl *shapes = page.clippingSegments();
    EXPECT_LT(inkLightness(shapes->image(1)), 80);
    switchTo(AppAppearance::Dark);
    EXPECT_GT(inkLightness(shapes->image(1)), 180);
    switchTo(AppAppearance::Light);
    EXPECT_LT(inkLightness(shapes->image(1)), 80);
}
