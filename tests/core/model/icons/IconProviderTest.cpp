/*
 * Checks the sources an icon can be picked from: stock icons, emoji, the custom-icon store and the
 * pictures of one map. A source passes its pick to a target, and the recording target used here
 * keeps stock picks by name and other picks as an image with a scale. There is no fixture, so the
 * tests themselves reset the shared stores they touch.
 */
#include "core/model/icons/IconProvider.h"

#include "core/model/IconSelectorFakes.h"
#include "core/model/MindMap.h"
#include "core/model/icons/EmojiIconStore.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/icons/StockIcons.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/AppPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fully opaque in one colour, so any pixel can later identify the picture.
QImage filledImage(int side, QRgb color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST(IconProviderTest, StockNamesMatchAcrossSizesAndSelectTheRequestedVariant)
{
    const StockIconProvider &stock = *StockIconProvider::instance();
    EXPECT_TRUE(stock.iconName(QStringLiteral("ic8_48_ok"), QStringLiteral("ic8_96_ok")));
    EXPECT_TRUE(stock.iconName(QStringLiteral("ic8_96_ok"), QStringLiteral("ic8_48_ok")));
    EXPECT_FALSE(stock.iconName(QStringLiteral("ic8_48_ok"), QStringLiteral("ic8_48_star")));
    // Matching across sizes belongs to the stock provider; the base class treats the two variants
    // as different names.
    EXPECT_FALSE(IconProvider().iconName(QStringLiteral("ic8_48_ok"), QStringLiteral("ic8_96_ok")));

    RecordingIconTarget target;
    // The second argument chooses the variant, true for 96 and false for 48, whatever size the
    // given name has. The last one is passed on as the append flag.
    stock.selectIcon(QStringLiteral("ic8_48_ok"), true, &target, true);
    stock.selectIcon(QStringLiteral("ic8_96_ok"), false, &target, false);
    ASSERT_EQ(target.stockPicks.size(), 2);
    EXPECT_EQ(target.stockPicks.at(0).name, QStringLiteral("ic8_96_ok"));
    EXPECT_TRUE(target.stockPicks.at(0).append);
    EXPECT_EQ(target.stockPicks.at(1).name, QStringLiteral("ic8_48_ok"));
    EXPECT_FALSE(target.stockPicks.at(1).append);

    FlatStockIcons::flatStockIcons();
    // The preview is 48 x 48 even when the large variant is named.
    EXPECT_EQ(stock.getPreviewImage(QStringLiteral("ic8_96_ok")).size(), QSize(48, 48));
    StockIcons::resetInstance();
}

TEST(IconProviderTest, EmojiAreInsertedAsDoubleSizePicturesAtHalfScale)
{
    AppPaths::resetInstance();
    const std::shared_ptr<IconProvider> emoji = getEmojiIconProvider();
    RecordingIconTarget target;
    // The large request draws 96 x 96 pixels and inserts them at scale 0.5, so the icon takes 48
    // points but has twice the detail. The small request draws 48 x 48.
    emoji->selectIcon(QStringLiteral("\U0001F600"), true, &target, false);
    emoji->selectIcon(QStringLiteral("\U0001F600"), false, &target, true);
    ASSERT_EQ(target.customPicks.size(), 2);
    EXPECT_EQ(target.customPicks.at(0).image.size(), QSize(96, 96));
    EXPECT_EQ(target.customPicks.at(0).customScale, 0.5);
    EXPECT_EQ(target.customPicks.at(1).image.size(), QSize(48, 48));
    EXPECT_TRUE(target.customPicks.at(1).append);
    EXPECT_EQ(emoji->getPreviewImage(QStringLiteral("\U0001F600")).size(), QSize(48, 48));
    EXPECT_EQ(emoji->identifier(), QStringLiteral("emoji"));
    EmojiIconStore::resetInstance();
}

TEST(IconProviderTest, PictureSourcesInsertOnlyPicturesTheirStoreHolds)
{
    // Declared before the store and the map, so the directory is removed after both are gone.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto store = std::make_shared<CustomImageStore>(folder.path());
    const QString hash = store->importImage(filledImage(64, qRgb(200, 10, 10)), 640);
    ASSERT_FALSE(hash.isEmpty());

    auto map = std::make_shared<MindMap>(store);
    MapCustomIconProvider mapPictures(map);
    EXPECT_EQ(mapPictures.customScale(), NoIconCustomScale);
    // A source without an identifier can't be named in a saved history.
    EXPECT_TRUE(mapPictures.identifier().isNull());
    // Set on the provider, this scale goes along with the picture it inserts later.
    mapPictures.setCustomScale(0.25);

    RecordingIconTarget target;
    // Neither a well-formed hash that the store doesn't hold nor a string that is no hash may
    // reach the target.
    mapPictures.selectIcon(QStringLiteral("0000000000000000000000000000000000000000"), false,
                           &target, false);
    mapPictures.selectIcon(QStringLiteral("../escape"), false, &target, false);
    EXPECT_TRUE(target.customPicks.isEmpty());

    mapPictures.selectIcon(hash, true, &target, true);
    ASSERT_EQ(target.customPicks.size(), 1);
    // A stored picture is inserted at its own size even when the large variant is asked for.
    EXPECT_EQ(target.customPicks.at(0).image.size(), QSize(64, 64));
    EXPECT_EQ(target.customPicks.at(0).customScale, 0.25);
    EXPECT_EQ(mapPictures.getPreviewImage(hash).pixel(1, 1), qRgb(200, 10, 10));

    // Without a custom-icon store nothing is offered or inserted.
    CustomImageStore::resetSharedImageStores();
    // The hash exists in the map's store, but this source doesn't look there, so the count stays
    // at 1.
    getCustomIconProvider()->selectIcon(hash, false, &target, false);
    EXPECT_EQ(target.customPicks.size(), 1);
    EXPECT_EQ(getCustomIconProvider()->identifier(), QStringLiteral("custom"));
}

TEST(IconProviderTest, TheSharedSourcesAreListedInFileOrder)
{
    const QList<std::shared_ptr<IconProvider>> providers = getIconProviders();
    ASSERT_EQ(providers.size(), 3);
    // These compare pointers, so the list has to hold the same shared objects that the getters
    // return.
    EXPECT_EQ(providers.at(0), getStockIconProvider());
    EXPECT_EQ(providers.at(1), getCustomIconProvider());
    EXPECT_EQ(providers.at(2), getEmojiIconProvider());
}

} // namespace
