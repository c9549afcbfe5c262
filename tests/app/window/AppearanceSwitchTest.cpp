#include "app/PictureInk.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/text/TextViewEx.h"
#include "app/inspector/EmbeddedNotePanelController.h"
#include "app/inspector/outline/OutlineViewAdapter.h"
#include "app/inspector/outline/OutlinerViewController.h"
#include "app/preferences/OV2ImageSettingsViewController.h"
#include "app/shell/AppAppearance.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/support/NamedColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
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
    return pictureInk(icon, QIcon::Normal).lightness();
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

// The note's box and its text follow each switch at once, whether a topic's note is open in it
// or the box is disabled for want of one.
TEST_F(AppearanceSwitchTest, TheNoteBoxTakesTheNewBackgroundAndTextColours)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        EmbeddedNotePanelController page(nullptr);
        page.resize(300, 200);
        page.show();
        page.setHidden(false);
        page.setEnabled(enabled);
        TextViewEx *memo = page.noteMemo();
        const auto base = [&] {
            return memo->palette().color(QPalette::Base);
        };
        const auto text = [&] {
            return memo->palette().color(QPalette::Active, QPalette::Text);
        };
        EXPECT_GT(base().lightness(), 150);
        EXPECT_LT(text().lightness(), 80);

        switchTo(AppAppearance::Dark);
        EXPECT_LT(base().lightness(), 80);
        EXPECT_GT(text().lightness(), 180);

        switchTo(AppAppearance::Light);
        EXPECT_GT(base().lightness(), 150);
        EXPECT_LT(text().lightness(), 80);
    }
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

// In the dark appearance a disabled menu item is clearly dimmer than an enabled one.
TEST_F(AppearanceSwitchTest, DisabledMenuItemsStandOutFromEnabledOnesWhenDark)
{
    switchTo(AppAppearance::Dark);
    QMenu menu;
    QAction *enabled = menu.addAction(QStringLiteral("Enabled item"));
    QAction *disabled = menu.addAction(QStringLiteral("Disabled item"));
    disabled->setEnabled(false);
    menu.ensurePolished();
    menu.adjustSize();
    const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    // The greys of a row and how often each occurs.
    const auto greys = [&](QAction *action) {
        const QRect rect = menu.actionGeometry(action);
        std::map<int, int> counts;
        for (int y = int(rect.top() * ratio); y < int(rect.bottom() * ratio); ++y)
            for (int x = int(rect.left() * ratio); x < int(rect.right() * ratio); ++x)
                ++counts[qGray(image.pixel(x, y))];
        return counts;
    };
    // The row's background is its commonest grey; its text the grey farthest from it that the
    // glyphs' solid strokes reach, not a few edge pixels of smoothing or an etched copy.
    const auto contrast = [](const std::map<int, int> &counts) {
        int background = 0;
        int commonest = 0;
        for (const auto &[grey, count] : counts) {
            if (count > commonest) {
                background = grey;
                commonest = count;
            }
        }
        int farthest = 0;
        for (const auto &[grey, count] : counts)
            if (count >= 5)
                farthest = std::max(farthest, std::abs(grey - background));
        return farthest;
    };
    const int enabledContrast = contrast(greys(enabled));
    const int disabledContrast = contrast(greys(disabled));
    EXPECT_GT(enabledContrast, 120);
    EXPECT_LE(disabledContrast, enabledContrast * 2 / 5)
        << enabledContrast << " " << disabledContrast;
}
