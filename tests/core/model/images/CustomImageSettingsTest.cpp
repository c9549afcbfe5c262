/*
 * Checks the image settings: their defaults, the limits on thumbnail size and density, and how
 * they travel to and from the user defaults. Tests either change the shared settings object
 * through its setters, or plant raw values under the keys and let the settings load them. Since
 * the object keeps what it has loaded, a test resets it or builds a fresh one to see stored values
 * again.
 */
#include "core/model/images/CustomImageSettings.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// The order matters: Keys[3], the designer switch, is picked by index further down.
const QStringList Keys = {"Images.2.ThumbnailSize", "Images.2.DefaultDensity",
                          "Images.2.HighResImagesInExport", "Images.2.HighResImagesInDesigner"};

class CustomImageSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        // Stored values go before the shared object is reset, so the next access finds nothing
        // left by another test.
        for (const QString &key : Keys)
            UserDefaults::standardUserDefaults().removeObjectForKey(key);
        CustomImageSettings::resetCustomImageSettings();
    }
};

TEST_F(CustomImageSettingsTest, DefaultsAndClamps)
{
    CustomImageSettings &settings = CustomImageSettings::customImageSettings();
    EXPECT_TRUE(settings.highResImagesInExport());
    EXPECT_TRUE(settings.highResImagesInDesigner());
    EXPECT_EQ(settings.thumbnailSize(), 240);
    EXPECT_EQ(settings.defaultDensity(), 160);
    EXPECT_DOUBLE_EQ(settings.defaultImageScale(), 1.875);

    // Each pair is the value given and the value kept. Thumbnails are held within 24 to 640,
    // densities below within 96 to 300.
    const std::pair<qint64, qint64> thumbnails[] = {{10, 24}, {1000, 640}, {300, 300}};
    for (const auto &[given, kept] : thumbnails) {
        settings.setThumbnailSize(given);
        EXPECT_EQ(settings.thumbnailSize(), kept);
        EXPECT_EQ(settings.defaultEmbeddedImageSize(), kept);
    }
    const std::pair<qint64, qint64> densities[] = {{50, 96}, {400, 300}, {200, 200}};
    for (const auto &[given, kept] : densities) {
        settings.setDefaultDensity(given);
        EXPECT_EQ(settings.defaultDensity(), kept);
    }
}

TEST_F(CustomImageSettingsTest, LoadingKeepsAStoredDensityUnchecked)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The setter would raise 50 to 96, but loading keeps it. The oversized thumbnail is limited on
    // loading as well, from 5000 to 640.
    defaults.setInteger(50, QStringLiteral("Images.2.DefaultDensity"));
    defaults.setInteger(5000, QStringLiteral("Images.2.ThumbnailSize"));
    defaults.setBool(false, QStringLiteral("Images.2.HighResImagesInExport"));

    CustomImageSettings &settings = CustomImageSettings::customImageSettings();
    EXPECT_EQ(settings.defaultDensity(), 50);
    EXPECT_EQ(settings.thumbnailSize(), 640);
    EXPECT_FALSE(settings.highResImagesInExport());
    EXPECT_TRUE(settings.highResImagesInDesigner());

    // Nonsense in the settings file leaves the defaults, and a zero density divides nothing.
    defaults.setObject(QStringLiteral("many"), QStringLiteral("Images.2.ThumbnailSize"));
    defaults.setInteger(0, QStringLiteral("Images.2.DefaultDensity"));
    // The shared object has already loaded its values, so a separate one reads the changed keys.
    CustomImageSettings fresh;
    fresh.loadSettings();
    EXPECT_EQ(fresh.thumbnailSize(), 240);
    EXPECT_DOUBLE_EQ(fresh.defaultImageScale(), 1.875);
}

TEST_F(CustomImageSettingsTest, SavingWritesAllFourKeysAndOnlyTheDesignerSwitchPosts)
{
    CustomImageSettings &settings = CustomImageSettings::customImageSettings();
    int posted = 0;
    // Only posts sent by this settings object count. The callback refers to a local variable, so
    // the observer has to be removed before the test returns.
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(CustomImageSettingsChangedNotification), &settings,
        [&posted](const Notification &) { ++posted; });

    settings.setHighResImagesInExport(false);
    // The switch is already on, so this posts nothing. Only turning it off on the next line does,
    // hence a count of one.
    settings.setHighResImagesInDesigner(true);
    settings.setHighResImagesInDesigner(false);
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(UserDefaults::standardUserDefaults().hasUserValue(Keys[3]));

    // Until now the designer key was unwritten. This call stores the sizes together with both
    // switches, which is why they survive the reset.
    settings.setThumbnailSize(100, 120);
    NotificationCenter::defaultCenter().removeObserver(this);
    CustomImageSettings::resetCustomImageSettings();
    CustomImageSettings &reloaded = CustomImageSettings::customImageSettings();
    EXPECT_EQ(reloaded.thumbnailSize(), 100);
    EXPECT_EQ(reloaded.defaultDensity(), 120);
    EXPECT_FALSE(reloaded.highResImagesInExport());
    EXPECT_FALSE(reloaded.highResImagesInDesigner());
}

} // namespace
