/*
 * Checks single icons of four kinds: how each finds its picture, how pixels become points, and
 * when it tells its owner. Stock icons read the shared registry, while picture icons and embedded
 * images ask the recording owner, by hash. A picture icon works out its size again whenever its
 * scale, clipping or stored picture changes, and sends a notice just when the result differs.
 * Unknown names fall back to one common missing picture.
 */
#include "core/model/IconFakes.h"

#include "core/model/icons/CustomIcon.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/LinkIcon.h"
#include "core/model/icons/StockIcon.h"
#include "core/model/icons/StockIcons.h"
#include "core/model/images/ImageSource.h"

#include <gtest/gtest.h>

namespace {

class NodeIconTest : public ::testing::Test
{
protected:
    ~NodeIconTest() override { StockIcons::resetInstance(); }
};

TEST_F(NodeIconTest, StockIconSizeFollowsThePicturesPixelWidth)
{
    // The factor depends on the width: 16 and 32 pixels give 0.625 points per pixel, 48 and 96
    // give 0.5. So 32 becomes 20, but 48 becomes 24 and not 30.
    const struct
    {
        int pixels;
        qreal side;
    } cases[] = {{16, 10}, {32, 20}, {48, 24}, {96, 48}};
    for (const auto &c : cases) {
        const QString name = QStringLiteral("test_icon_%1").arg(c.pixels);
        // The picture is half as high as it is wide, yet the icon is square, which shows that the
        // height plays no part.
        StockIcons::instance().defineRuntimeIcon(name, pictureOfSize(c.pixels, c.pixels / 2));
        const auto icon = StockIcon::create(name);
        EXPECT_EQ(icon->size(), QSizeF(c.side, c.side)) << c.pixels;
        EXPECT_EQ(icon->imageName(), name);
    }
}

TEST_F(NodeIconTest, UnknownNamesShowTheMissingPicture)
{
    const QImage missing = NodeIcon::missingStockIconImage();
    const auto stock = StockIcon::create(QStringLiteral("no_such_icon"));
    EXPECT_EQ(stock->image().size(), missing.size());
    const auto link = LinkIcon::create(QStringLiteral("no_such_link_picture"));
    EXPECT_EQ(link->image().size(), missing.size());
    // A link icon takes half a point per pixel, also for the missing picture.
    EXPECT_EQ(link->size().width(), missing.width() / 2.0);

    RecordingIconOwner owner;
    const auto custom = CustomIcon::create(&owner, QStringLiteral("#absent"));
    EXPECT_EQ(custom->image().size(), missing.size());
}

TEST_F(NodeIconTest, PictureIconNamesNeedAHashAfterThePrefix)
{
    // A lone "#" and "a#" aren't picture names, though both still return a hash. Only the empty
    // name has a null one.
    const struct
    {
        const char *name;
        bool custom;
        const char *hash;
    } cases[] = {{"#", false, "#"},
                 {"#a", true, "a"},
                 {"#abc", true, "abc"},
                 {"a#", false, "#"},
                 {"", false, nullptr}};
    RecordingIconOwner owner;
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(CustomIcon::isCustomIconImageName(name), c.custom) << c.name;
        const auto icon = CustomIcon::create(&owner, name);
        // The table's hash column just tells whether a hash is expected; the value comes from the
        // name. With two or more characters the first is dropped, so "a#" gives "#", and a single
        // character is returned whole.
        if (c.hash)
            EXPECT_EQ(icon->imageHash(), name.size() < 2 ? name : name.mid(1)) << c.name;
        else
            EXPECT_TRUE(icon->imageHash().isNull());
    }
}

TEST_F(NodeIconTest, PictureIconSizeRules)
{
    // At the default 0.625 points per pixel, 400 x 100 gives 250 x 62.5, which is shrunk to 96 x
    // 24 with its proportions kept. At scale 0.5, 4 x 1 would be 2 x 0.5, so it is enlarged until
    // the short side is 1, giving 4 x 1.
    const struct
    {
        QSize pixels;
        double customScale;
        // In these rows 1 and 3 cut the picture to a square and 2 doesn't, so the lowest bit
        // decides.
        quint64 clipping;
        // Added on both sides: a 40-point width with a margin of 3 gives 46.
        QSizeF margins;
        QSizeF size;
        // Half of what is cut off: 96 x 48 pixels make 60 x 30 points, clipped to 30 x 30, so (60
        // - 30) / 2 = 15.
        QPointF clipOffset;
    } cases[] = {
        {{64, 64}, NoIconCustomScale, 0, {0, 0}, {40, 40}, {}},
        {{64, 64}, 0.5, 0, {0, 0}, {32, 32}, {}},
        // Limited to the 96-point box.
        {{400, 100}, NoIconCustomScale, 0, {0, 0}, {96, 24}, {}},
        // The shorter side never drops below one point.
        {{1, 1}, NoIconCustomScale, 0, {0, 0}, {1, 1}, {}},
        {{4, 1}, 0.5, 0, {0, 0}, {4, 1}, {}},
        // A scale of 0.01 or less counts as none.
        {{64, 64}, 0.01, 0, {0, 0}, {40, 40}, {}},
        {{64, 32}, NoIconCustomScale, 0, {3, 0}, {46, 20}, {}},
        {{96, 48}, NoIconCustomScale, 1, {0, 0}, {30, 30}, {15, 0}},
        {{48, 96}, NoIconCustomScale, 3, {0, 0}, {30, 30}, {0, 15}},
        {{96, 48}, NoIconCustomScale, 2, {0, 0}, {60, 30}, {}},
    };
    for (const auto &c : cases) {
        RecordingIconOwner owner;
        owner.pictures.insert(QStringLiteral("p"),
                              pictureOfSize(c.pixels.width(), c.pixels.height()));
        const auto icon = CustomIcon::create(&owner, QStringLiteral("#p"), c.margins);
        icon->setCustomScale(c.customScale);
        icon->setClipping(c.clipping);
        EXPECT_EQ(icon->size(), c.size) << c.pixels.width() << "x" << c.pixels.height();
        EXPECT_EQ(icon->clipOffset(), c.clipOffset);
    }
}

TEST_F(NodeIconTest, PictureIconTellsItsOwnerOnlyWhenItsSizeChanges)
{
    RecordingIconOwner owner;
    owner.pictures.insert(QStringLiteral("p"), pictureOfSize(64, 64));
    const auto icon = CustomIcon::create(&owner, QStringLiteral("#p"));
    // Creating the icon already sends one notice, as its picture gives it 40 x 40.
    ASSERT_EQ(owner.changes.size(), 1);
    EXPECT_EQ(owner.changes.constFirst(), icon.get());

    icon->setCustomScale(NoIconCustomScale);
    icon->setClipping(0);
    // Same size by another way: a square picture is not changed by square clipping.
    icon->setClipping(1);
    EXPECT_EQ(owner.changes.size(), 1);
    // 64 pixels at 0.5 make 32 points in place of 40, a real change and so a second notice.
    icon->setCustomScale(0.5);
    EXPECT_EQ(owner.changes.size(), 2);
}

TEST_F(NodeIconTest, PictureIconFollowsTheStore)
{
    RecordingIconOwner owner;
    const auto icon = CustomIcon::create(&owner, QStringLiteral("#p"));
    const QSizeF missingSize = icon->size();

    // The owner now has the picture, but the icon keeps its old size until a notice arrives with
    // its own hash and a kind it handles; another hash, or the kind 7, is ignored.
    owner.pictures.insert(QStringLiteral("p"), pictureOfSize(64, 64));
    icon->customImagesChanged(QStringLiteral("other"), 0);
    icon->customImagesChanged(QStringLiteral("p"), 7);
    EXPECT_EQ(icon->size(), missingSize);
    icon->customImagesChanged(QStringLiteral("p"), 0);
    EXPECT_EQ(icon->size(), QSizeF(40, 40));

    // With kind 1 the icon returns to the missing picture and its size, although the owner still
    // holds the picture.
    icon->customImagesChanged(QStringLiteral("p"), 1);
    EXPECT_EQ(icon->image().size(), NodeIcon::missingStockIconImage().size());
    EXPECT_EQ(icon->size(), missingSize);
}

TEST_F(NodeIconTest, EqualityIsNameAndExactCustomScale)
{
    RecordingIconOwner owner;
    const auto a = CustomIcon::create(&owner, QStringLiteral("#p"));
    const auto b = CustomIcon::create(&owner, QStringLiteral("#p"));
    EXPECT_TRUE(a->isEqualToIcon(b.get()));
    // Equal names aren't enough: the two icons differ until both have the same scale.
    b->setCustomScale(0.5);
    EXPECT_FALSE(a->isEqualToIcon(b.get()));
    a->setCustomScale(0.5);
    EXPECT_TRUE(a->isEqualToIcon(b.get()));
    EXPECT_FALSE(a->isEqualToIcon(CustomIcon::create(&owner, QStringLiteral("#P")).get()));
    EXPECT_FALSE(a->isEqualToIcon(nullptr));

    // Stock icons keep no custom scale.
    const auto stock = StockIcon::create(QStringLiteral("ic8_48_ok"));
    // The setter has no effect on a stock icon, so it still equals a newly created one.
    stock->setCustomScale(0.5);
    EXPECT_FALSE(stock->hasCustomScale());
    EXPECT_TRUE(stock->isEqualToIcon(StockIcon::create(QStringLiteral("ic8_48_ok")).get()));
}

TEST_F(NodeIconTest, EmbeddedPictureShowsOnePointPerPixelUpToItsBox)
{
    RecordingIconOwner owner;
    owner.pictures.insert(QStringLiteral("small"), pictureOfSize(100, 50));
    owner.pictures.insert(QStringLiteral("wide"), pictureOfSize(3000, 100));
    const auto small = EmbeddedImage::create(&owner, QStringLiteral("small"));
    EXPECT_EQ(small->imageHash(), QStringLiteral("small"));
    EXPECT_EQ(small->scale(), 1.875);
    EXPECT_EQ(small->size(), QSizeF(100, 50));
    const auto wide = EmbeddedImage::create(&owner, QStringLiteral("wide"));
    EXPECT_EQ(wide->getMaxBoxSize(), 2000);
    // The 3000-pixel width is scaled down to the 2000-point box, so the comparison allows for
    // rounding.
    EXPECT_DOUBLE_EQ(wide->size().width(), 2000);

    // setScale() limits its value to the range 0.5 to 5.
    small->setScale(10);
    EXPECT_EQ(small->scale(), 5);
    small->setScale(0.1);
    EXPECT_EQ(small->scale(), 0.5);
    // setDesignScale() changes the same scale but allows a wider range, 0.05 to 100.
    small->setDesignScale(0.01);
    EXPECT_EQ(small->scale(), 0.05);
    small->setDesignScale(1000);
    EXPECT_EQ(small->scale(), 100);
    // NaN compares false with both limits, so clamping alone wouldn't catch it; the previous value
    // has to stay.
    small->setScale(std::nan(""));
    EXPECT_EQ(small->scale(), 100);
}

TEST_F(NodeIconTest, EmbeddedPictureReportsLinksAndCopiesItsSource)
{
    RecordingIconOwner owner;
    owner.pictures.insert(QStringLiteral("p"), pictureOfSize(100, 50));
    const auto picture = EmbeddedImage::create(&owner, QStringLiteral("p"));
    // Drops the notices from creation, so the count below covers the links alone. Setting the same
    // link twice reports once.
    owner.changes.clear();
    picture->setLink(QStringLiteral("https://example.org/p.png"));
    picture->setLink(QStringLiteral("https://example.org/p.png"));
    EXPECT_EQ(owner.changes.size(), 1);

    ImageSource source(ImageSource::CacheType, QStringLiteral("abc"));
    picture->setImageSource(&source);
    ASSERT_NE(picture->imageSource(), nullptr);
    // The picture keeps its own copy. It therefore doesn't depend on the lifetime of this local
    // object, and the new id set below doesn't reach it.
    EXPECT_NE(picture->imageSource(), &source);
    source.setSourceId(QStringLiteral("changed"));
    EXPECT_EQ(picture->imageSource()->sourceId(), QStringLiteral("abc"));
    picture->setImageSource(nullptr);
    EXPECT_EQ(picture->imageSource(), nullptr);
}

} // namespace
