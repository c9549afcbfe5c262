/*
 * Checks how a floating picture turns its stored pixels, clipping and scale into a size on the
 * map, and how it follows changes of the picture store. The tests on elements build fresh
 * PictureFixtures, whose map reads from a store held in memory: a test fills that store, adds a
 * picture through the topic and reads the element's values. Changing the store alone does not
 * alter a picture that is already loaded; customImagesChanged() has to follow. The last test needs
 * no map and covers the link parser and the default clipping kept in the user defaults.
 */
#include "core/model/ModelFakes.h"

#include "core/model/elements/MindMapImage.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/PictureConstants.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Pictures by hash, without files.
class FakeImageStore : public CustomImageStore
{
public:
    // An unknown hash gives a null QImage, which is how a missing picture looks to the element.
    // The lookup is case-sensitive, so keys must be in lower case, the form in which the elements
    // keep their hashes.
    QImage customImageWithHash(const QString &hash, bool) override { return images.value(hash); }
    QHash<QString, QImage> images;
};

struct PictureFixture
{
    PictureFixture()
        : store(std::make_shared<FakeImageStore>())
    {
        map.setImageStore(store);
        topic = addTheme(map);
    }

    // An empty size leaves the picture out of the store, so the element starts with a missing
    // picture. Filling the store comes first because nothing here tells the element of a later
    // insertion. A thumbnail hash is only passed on; its picture must be stored by the caller.
    // Format_Mono keeps big cases affordable: 20000 by 10000 pixels take 25 MB at one bit each.
    MindMapImage *add(const QString &hash, const QSize &pixels, const QString &thumbnail = {})
    {
        if (!pixels.isEmpty())
            store->images.insert(hash.toLower(), QImage(pixels, QImage::Format_Mono));
        return topic->addCustomImage(hash, thumbnail);
    }

    std::shared_ptr<FakeImageStore> store;
    MindMap map;
    MindMapNode *topic = nullptr;
};

void expectNear(const QSizeF &actual, const QSizeF &expected, const char *name)
{
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << name;
}

TEST(MindMapImageTest, DisplayedSizeFromPixelsScaleAndClipping)
{
    struct Case
    {
        const char *name;
        QSize pixels;
        // Values 1 and 3 cut the picture to a centred square on its shorter side; 0, 2 and 4 keep
        // its full width and height.
        quint64 clipping;
        double scale;
        QSizeF deviceSize;
        QPointF clipOffset;
    };
    const double f = cDeviceScaleFactor;
    // The factor is about 0.533 points per pixel. A side of 20 pixels would give 10.7 points,
    // below the minimum of 24, so the scale rises to 2.25 and 20 by 30 becomes 24 by 36. The
    // circle then cuts 36 to 24, which leaves an offset of (36 - 24) / 2 = 6 at the top. A side of
    // 50 pixels gives 26.7 points and needs no enlarging.
    const QList<Case> cases {
        {"small enlarged", {20, 30}, 0, 2.25, {24, 36}, {}},
        {"small circle", {20, 30}, 1, 2.25, {24, 24}, {0, 6}},
        {"small ellipse keeps shape", {20, 30}, 2, 2.25, {24, 36}, {}},
        {"wide square", {100, 50}, 3, 1, {50 * f, 50 * f}, {25 * f, 0}},
        {"wide rectangle", {100, 50}, 4, 1, {100 * f, 50 * f}, {}},
        {"one pixel", {1, 1}, 0, 24 / f, {24, 24}, {}},
        {"huge", {20000, 10000}, 0, 1, {20000 * f, 10000 * f}, {}},
    };
    for (const Case &c : cases) {
        PictureFixture fixture;
        MindMapImage *picture = fixture.add(QStringLiteral("aa"), c.pixels);
        picture->setClipping(c.clipping);
        // The pixel size stays that of the whole picture, whatever the clipping; only the size in
        // points is cut.
        EXPECT_EQ(picture->getImageSize(), c.pixels) << c.name;
        EXPECT_NEAR(picture->scale(), c.scale, 1e-9) << c.name;
        expectNear(picture->deviceSize(), c.deviceSize, c.name);
        EXPECT_NEAR(picture->clipOffset().x(), c.clipOffset.x(), 1e-9) << c.name;
        EXPECT_NEAR(picture->clipOffset().y(), c.clipOffset.y(), 1e-9) << c.name;
        EXPECT_EQ(picture->bounds().center(), picture->location()) << c.name;
        expectNear(picture->bounds().size(), c.deviceSize, c.name);
    }
}

TEST(MindMapImageTest, MissingPictureIsPlaceholderAndReloadsWhenStored)
{
    PictureFixture fixture;
    MindMapImage *picture = fixture.add(QStringLiteral("AbC"), QSize());
    EXPECT_EQ(picture->imageHash(), QStringLiteral("abc"));
    EXPECT_TRUE(picture->image().isNull());
    EXPECT_EQ(picture->deviceSize(), QSizeF(32, 32));
    EXPECT_EQ(picture->clipOffset(), QPointF());
    EXPECT_EQ(picture->stringForToolTip(), QStringLiteral("Image"));
    EXPECT_FALSE(picture->shouldShowUnlockTool());

    fixture.store->images.insert(QStringLiteral("abc"), QImage(400, 400, QImage::Format_RGB32));
    // The store already holds the picture, but a notice about another hash must not trigger a
    // reload.
    picture->customImagesChanged(QStringLiteral("other"), 0);
    EXPECT_TRUE(picture->image().isNull());
    picture->customImagesChanged(QStringLiteral("abc"), 0);
    EXPECT_EQ(picture->getImageSize(), QSize(400, 400));
    // 400 pixels at 0.53 points each is over the unlock size.
    EXPECT_TRUE(picture->shouldShowUnlockTool());
    // With 1 as second argument the element drops its picture although the store still has it, so
    // the notice decides and not the store's content.
    picture->customImagesChanged(QStringLiteral("abc"), 1);
    EXPECT_TRUE(picture->image().isNull());
    EXPECT_EQ(picture->deviceSize(), QSizeF(32, 32));
    // A null hash matches no picture and must not bring the dropped one back.
    picture->customImagesChanged(QString(), 0);
    EXPECT_TRUE(picture->image().isNull());

    // A map without store shows the placeholder too.
    MindMap bare(std::shared_ptr<CustomImageStore> {});
    MindMapImage *orphan = addTheme(bare)->addCustomImage(QStringLiteral("abc"), QString());
    EXPECT_EQ(orphan->deviceSize(), QSizeF(32, 32));
}

TEST(MindMapImageTest, ThumbnailIsShownBeforeFullSizePicture)
{
    PictureFixture fixture;
    fixture.store->images.insert(QStringLiteral("thumb"), QImage(60, 60, QImage::Format_RGB32));
    MindMapImage *picture
        = fixture.add(QStringLiteral("FULL"), QSize(600, 600), QStringLiteral("THUMB"));
    EXPECT_EQ(picture->thumbnailHash(), QStringLiteral("thumb"));
    EXPECT_EQ(picture->getImageSize(), QSize(60, 60));
    EXPECT_TRUE(picture->hasFullSizeView());
    // Both hashes are reported, although just the thumbnail is on display, so that the full
    // picture counts as used too.
    QSet<QString> hashes;
    picture->collectReferencedImages(hashes);
    EXPECT_EQ(hashes, (QSet<QString> {QStringLiteral("full"), QStringLiteral("thumb")}));

    // A thumbnail missing from the store falls back to the full picture.
    fixture.store->images.remove(QStringLiteral("thumb"));
    picture->customImagesChanged(QStringLiteral("thumb"), 1);
    EXPECT_EQ(picture->getImageSize(), QSize(600, 600));

    picture->setImageLink(QStringLiteral("C:\\pics\\a.png"));
    EXPECT_EQ(picture->imageLink(), QStringLiteral("C:/pics/a.png"));
    // New hashes clear the link; equal hashes (null and empty alike) change nothing.
    picture->setImageHash(QStringLiteral("full"), QStringLiteral("thumb"));
    EXPECT_EQ(picture->imageLink(), QStringLiteral("C:/pics/a.png"));
    // The full hash is equal once lowered, so it is the lost thumbnail that counts as a change
    // here and clears the link.
    picture->setImageHash(QStringLiteral("FULL"), QString());
    EXPECT_TRUE(picture->imageLink().isNull());
    EXPECT_TRUE(picture->thumbnailHash().isEmpty());
    EXPECT_FALSE(picture->hasFullSizeView());
    picture->setImageLink(QStringLiteral("https://example.org/a.png"));
    EXPECT_TRUE(picture->hasFullSizeView());
    picture->setImageLink(QString());
    EXPECT_TRUE(picture->imageLink().isNull());
    // The comparison itself respects case, so hashes have to be lowered before they reach it.
    EXPECT_TRUE(MindMapImage::equalStrings(QString(), QStringLiteral("")));
    EXPECT_FALSE(MindMapImage::equalStrings(QStringLiteral("a"), QStringLiteral("A")));
}

TEST(MindMapImageTest, ScaleIsClampedAndRaisedToMinimumSize)
{
    struct Case
    {
        const char *name;
        bool design;
        double requested;
        double stored;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A 1000 pixel picture reaches the 24 point minimum at scale 0.045.
    const QList<Case> cases {
        {"normal", false, 2, 2},          {"too small", false, 0.01, 0.1},
        {"too large", false, 50, 10},     {"infinite", false, inf, 10},
        {"not a number", false, nan, 1},  {"design small", true, 0.01, 0.05},
        {"design large", true, 500, 100}, {"design not a number", true, nan, 1},
    };
    // Both lower bounds stay visible with 1000 pixels: 0.1 gives 53.3 points and 0.05 gives 26.7,
    // each above the minimum of 24. NaN cannot be clamped by comparing and becomes 1.
    for (const Case &c : cases) {
        PictureFixture fixture;
        MindMapImage *picture = fixture.add(QStringLiteral("p"), QSize(1000, 1000));
        if (c.design)
            picture->setDesignScale(c.requested);
        else
            picture->setScale(c.requested);
        EXPECT_DOUBLE_EQ(picture->scale(), c.stored) << c.name;
        EXPECT_NEAR(picture->deviceSize().width(), 1000 * c.stored * cDeviceScaleFactor, 1e-9)
            << c.name;
    }

    // The lower bound may still be raised so the shorter side reaches the minimum size.
    PictureFixture fixture;
    MindMapImage *picture = fixture.add(QStringLiteral("p"), QSize(100, 100));
    // The bound of 0.1 would give 100 * 0.1 * 0.533 = 5.3 points, so the stored scale is raised
    // further to 0.45, which makes 24 points.
    picture->setScale(0.01);
    EXPECT_NEAR(picture->scale(), 24 / (100 * cDeviceScaleFactor), 1e-12);
    EXPECT_NEAR(picture->deviceSize().width(), 24, 1e-9);
}

TEST(MindMapImageTest, PositionLockAndNaNPositions)
{
    PictureFixture fixture;
    MindMapImage *picture = fixture.add(QStringLiteral("p"), QSize(50, 50));
    // At 26.7 points the picture is far smaller than the 213 points that show the tool in the
    // reload test; here the lock brings it up.
    picture->setPositionLocked(true);
    EXPECT_TRUE(picture->positionLocked());
    EXPECT_TRUE(picture->shouldShowUnlockTool());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN position must simply miss, and the next valid position must make the picture reachable
    // again.
    picture->setRelLocation(QPointF(nan, 0));
    EXPECT_FALSE(picture->hitTest(QPointF(0, 0)));
    picture->setRelLocation(QPointF(5, 5));
    EXPECT_TRUE(picture->hitTest(fixture.topic->location() + QPointF(5, 5)));
}

TEST(MindMapImageTest, ToolTipNamesSizeScaleAndDensity)
{
    PictureFixture fixture;
    MindMapImage *picture = fixture.add(QStringLiteral("p"), QSize(120, 80));
    picture->setScale(2);
    const QStringList lines = picture->stringForToolTip().split(QLatin1Char('\n'));
    // Must stop the test on failure, since the accesses by index below need all five lines. A
    // missing picture has a one-line tool tip instead.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.at(1).isEmpty());
    EXPECT_EQ(lines.at(4), QStringLiteral("150 dpi"));
}

TEST(MindMapImageTest, FullSizeLinksAndDefaultClipping)
{
    struct Case
    {
        QString link;
        bool found;
        QString hash;
    };
    const QList<Case> cases {
        {QStringLiteral("map_images://0a1b2c"), true, QStringLiteral("0a1b2c")},
        {QStringLiteral("map_images://"), true, QString()},
        {QStringLiteral("/home/user/map_images://x"), false, QString()},
        {QStringLiteral("MAP_IMAGES://x"), false, QString()},
        {QString(), false, QString()},
    };
    for (const Case &c : cases) {
        // Declared anew for each row, so a link that is not recognised shows an empty hash and not
        // the one of the row before.
        QString hash;
        EXPECT_EQ(extractFullSizeImageHash(c.link, &hash), c.found) << c.link.toStdString();
        EXPECT_EQ(hash, c.hash) << c.link.toStdString();
    }
    EXPECT_TRUE(extractFullSizeImageHash(QStringLiteral("map_images://a"), nullptr));

    // The setting outlives a test, so the key is removed first to see the built-in value 4, and
    // again at the end to leave nothing behind.
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("DefaultImageClipping"));
    EXPECT_EQ(getDefaultImageClipping(), 4u);
    setDefaultImageClipping(1);
    EXPECT_EQ(getDefaultImageClipping(), 1u);
    // A stored 0 has to be told apart from a missing key, which would give 4.
    setDefaultImageClipping(0);
    EXPECT_EQ(getDefaultImageClipping(), 0u);
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("DefaultImageClipping"));
}

} // namespace
