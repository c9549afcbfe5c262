/*
 * Checks image sources, small records that name a picture by id, and the cache folder that holds
 * their PNG files. Capturing a picture reduces it if needed, writes it under the digest of its
 * bytes and returns a source with that id; validating a source goes the other way, from the id to
 * the file and its size. The fixture works on the shared cache and removes its folder afterwards,
 * while the test for cleaning uses a temporary folder of its own.
 */
#include "core/model/images/ImageSource.h"

#include "core/support/AppPaths.h"
#include "core/support/DataUtils.h"
#include "core/support/PictureUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40));
    return image;
}

class ImageSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache takes its folder from the application paths, so these are reset first.
        AppPaths::resetInstance();
        ImageSourceCache::resetInstance();
        m_folder = ImageSourceCache::instance().cacheDirectory();
        ASSERT_FALSE(m_folder.isEmpty());
    }
    void TearDown() override
    {
        // The folder is deleted through the remembered path, before the cache and the paths are
        // reset.
        QDir(m_folder).removeRecursively();
        ImageSourceCache::resetInstance();
        AppPaths::resetInstance();
    }

    QString m_folder;
};

TEST_F(ImageSourceTest, CacheUsesTheStoreFolder)
{
    EXPECT_EQ(m_folder, AppPaths::instance().imageSourcesDirectory());
    EXPECT_TRUE(m_folder.endsWith(QStringLiteral("/Image Sources")));
    const ImageSourceCache &cache = ImageSourceCache::instance();
    EXPECT_EQ(cache.getCacheFileName(QStringLiteral("ab12")),
              m_folder + QStringLiteral("/ab12.png"));
    // Ids come from documents: only a plain file name may reach the folder.
    for (const char *id : {"", "../outside", "a/b", "."})
        EXPECT_TRUE(cache.getCacheFileName(QLatin1String(id)).isNull()) << id;
}

TEST_F(ImageSourceTest, CaptureKeepsAtMost1280PixelsNamedByDigest)
{
    // The longer side is limited to 1280 and the other follows in proportion: 4000 x 3000 is
    // scaled by 0.32, and 100 x 5000 by 0.256, where 25.6 becomes 26. Smaller pictures are not
    // enlarged.
    const struct
    {
        QSize picture;
        QSize kept;
    } cases[] = {
        {{4000, 3000}, {1280, 960}},
        {{200, 100}, {200, 100}},
        {{100, 5000}, {26, 1280}},
    };
    for (const auto &c : cases) {
        const std::shared_ptr<ImageSource> source
            = ImageSourceCache::captureImage(picture(c.picture.width(), c.picture.height()));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->type(), ImageSource::CacheType);
        EXPECT_EQ(source->size(), QSizeF(c.kept));
        QFile file(source->getCacheFileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The id is the digest of the file as written, after scaling, not of the picture handed
        // in.
        EXPECT_EQ(source->sourceId(), QString::fromLatin1(SHA1(bytes).toHex()));
        EXPECT_EQ(decodePictureData(bytes).size(), c.kept);
    }

    const std::shared_ptr<ImageSource> first = ImageSourceCache::captureImage(picture(300, 200));
    const std::shared_ptr<ImageSource> second = ImageSourceCache::captureImage(picture(300, 200));
    ASSERT_TRUE(first && second);
    // Equal pictures give separate source objects with one id, and so share one file. Changing one
    // source leaves the other alone.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->sourceId(), second->sourceId());

    EXPECT_EQ(ImageSourceCache::captureImage(QImage()), nullptr);
    // Without a folder (the extension programs) nothing is kept.
    ImageSourceCache detached;
    EXPECT_EQ(detached.doCapturePicture(picture(40, 40)), nullptr);
    EXPECT_TRUE(detached.getCacheFileName(first->sourceId()).isNull());
}

TEST_F(ImageSourceTest, ValidationNeedsTheCachedFileAndFillsInItsSize)
{
    const std::shared_ptr<ImageSource> captured = ImageSourceCache::captureImage(picture(60, 30));
    ASSERT_TRUE(captured);

    // A source built from an id alone has no size yet; validate() reads it from the cached file.
    ImageSource source(ImageSource::CacheType, captured->sourceId());
    EXPECT_EQ(source.size(), QSizeF(0, 0));
    EXPECT_TRUE(source.validate());
    EXPECT_EQ(source.size(), QSizeF(60, 30));
    EXPECT_EQ(source.getMaxDimension(), 60);

    // The id has a file in the cache, yet validation fails because the source is of another type.
    ImageSource drawing(ImageSource::DrawingType, captured->sourceId());
    EXPECT_FALSE(drawing.validate());
    ImageSource missing(ImageSource::CacheType, QStringLiteral("0123456789abcdef"));
    EXPECT_FALSE(missing.validate());
    ImageSource hostile(ImageSource::CacheType, QStringLiteral("../../etc/passwd"));
    EXPECT_FALSE(hostile.validate());
}

TEST_F(ImageSourceTest, CopiesAndDimensions)
{
    ImageSource source(ImageSource::DrawingType, QStringLiteral("id"));
    source.setScribbleId(QStringLiteral("scribble"));
    source.setSize(QSizeF(100.9, 200.7));
    // The longer side, 200.7, is cut to 200, not rounded up to 201.
    EXPECT_EQ(source.getMaxDimension(), 200);

    ImageSource copy;
    copy.assign(&source);
    EXPECT_EQ(copy.type(), ImageSource::DrawingType);
    EXPECT_EQ(copy.sourceId(), QStringLiteral("id"));
    EXPECT_EQ(copy.scribbleId(), QStringLiteral("scribble"));
    EXPECT_EQ(copy.size(), source.size());
    // Assigning from null leaves the earlier content in place.
    copy.assign(nullptr);
    EXPECT_EQ(copy.sourceId(), QStringLiteral("id"));

    ImageSource absurd;
    // The width is far beyond the integer range, so a plain conversion would be undefined. The
    // result only has to stay positive, and negative sides count as 0.
    absurd.setSize(QSizeF(1e300, -5));
    EXPECT_GT(absurd.getMaxDimension(), 0);
    absurd.setSize(QSizeF(-1, -5));
    EXPECT_EQ(absurd.getMaxDimension(), 0);
}

TEST(ImageSourceCacheTest, CleaningDeletesPngCopiesOlderThan45Days)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The time is taken once, so the ages are measured from the same moment. One day on either
    // side of 45 leaves room for the time the test takes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct
    {
        const char *name;
        int ageDays;
        bool kept;
    } files[] = {
        {"old.png", 46, false},
        {"recent.png", 44, true},
        {"old.PNG", 46, true},
        {"old.txt", 46, true},
    };
    for (const auto &f : files) {
        QFile file(folder.filePath(QLatin1String(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // Written out first, so that closing does not touch the date again.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(now.addDays(-f.ageDays), QFileDevice::FileModificationTime));
    }

    ImageSourceCache(folder.path()).cleanupImageSources();
    for (const auto &f : files)
        EXPECT_EQ(QFileInfo::exists(folder.filePath(QLatin1String(f.name))), f.kept) << f.name;

    // A cache without a folder has nothing to clean.
    ImageSourceCache().cleanupImageSources();
}

} // namespace
