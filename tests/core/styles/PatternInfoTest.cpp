/*
 * Checks pattern pictures from their bundled form through to how a map style paints with them.
 * Small synthetic images with a known colour split stand in for real pictures, so averages,
 * stretch geometry and preview pixels can be worked out by hand. The bundled patterns are walked
 * through the shipped order list, whose keys are turned into resource names. The last test joins
 * both sides: a pattern set on a default style has to reach a document that inherits from it,
 * until the document has its own colour.
 */
#include "core/styles/PatternInfo.h"

#include "core/styles/LeveledMindMapStyle.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/PatternImages.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Columns below width / 2 get the left colour and the rest the right one, so width 4 gives two of
// each. The non-premultiplied format keeps the colour of fully transparent pixels, which the
// average colour test needs for its clear white pixel.
QImage twoColorImage(int width, int height, QColor left, QColor right)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, x < width / 2 ? left : right);
    }
    return image;
}

// Reads the shipped order list, one key to a line, and leaves out the blank entry because it has
// no picture resource. The split keeps empty parts, so an empty line in the list would come back
// as an empty key.
QStringList builtInKeys()
{
    QStringList keys;
    for (const QString &line : QString::fromUtf8(bundledPatternsOrder()).split(QLatin1Char('\n'))) {
        if (line != QLatin1String(BlankPatternKey))
            keys.append(line);
    }
    return keys;
}

} // namespace

TEST(PatternInfoTest, BuiltInPicturesAreSmallOpaqueAndRepeatable)
{
    const QStringList keys = builtInKeys();
    // Guards the loop below, which would pass without checking a thing if the list came back
    // empty.
    ASSERT_TRUE(keys.contains(QStringLiteral(".system.dust_scratches")));
    ASSERT_TRUE(keys.contains(QStringLiteral(".system.low_contrast_linen")));
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        // Drops the eight characters of ".system.", so ".system.dust_scratches" becomes
        // "pattern_dust_scratches".
        const QString resource = QStringLiteral("pattern_") + key.mid(8);
        ASSERT_TRUE(hasBuiltInPatternImage(resource));
        const QImage image = builtInPatternImage(resource);
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 128);
        EXPECT_LE(image.width(), 256);
        EXPECT_FALSE(image.hasAlphaChannel());
        // A second request has to give the same pixels, so nothing random may vary between calls.
        EXPECT_EQ(image, builtInPatternImage(resource));

        const auto pattern = PatternInfo::patternInfoWithKey(key, resource);
        EXPECT_TRUE(pattern->isValid());
        EXPECT_FALSE(pattern->isCustomPattern());
        EXPECT_FALSE(pattern->isBlank());
        EXPECT_EQ(pattern->averageColor().alpha(), 255);
    }
    EXPECT_FALSE(hasBuiltInPatternImage(QStringLiteral("pattern_blank")));
    EXPECT_TRUE(builtInPatternImage(QStringLiteral("pattern_../x")).isNull());
    // An unknown name still yields an object, not null; callers have to ask isValid().
    EXPECT_FALSE(
        PatternInfo::patternInfoWithKey(QStringLiteral(".system.x"), QStringLiteral("pattern_x"))
            ->isValid());
}

TEST(PatternInfoTest, AverageColorIsTheMeanOfThePixels)
{
    // 4 red and 4 blue pixels: 127.5 rounds up.
    PatternInfo halves(QStringLiteral("#a"), twoColorImage(4, 2, Qt::red, Qt::blue));
    // Red and blue each sum to 4 * 255 = 1020 over 8 pixels, which is 127.5 and becomes 128.
    EXPECT_EQ(halves.averageColor(), QColor(128, 0, 128, 255));

    // Clear pixels count as transparent black.
    PatternInfo clearHalf(QStringLiteral("#b"),
                          twoColorImage(2, 1, QColor(255, 255, 255, 0), QColor(0, 0, 0)));
    // The white of the clear pixel adds nothing, so the colour stays black; alpha is (0 + 255) / 2
    // = 127.5, rounded to 128.
    EXPECT_EQ(clearHalf.calcAverageColor(), QColor(0, 0, 0, 128));

    // A null image gives an invalid pattern whose colour, brush and preview are empty values, so
    // callers can use the results without a crash.
    PatternInfo empty(QStringLiteral("#c"), QImage());
    EXPECT_FALSE(empty.isValid());
    EXPECT_FALSE(empty.averageColor().isValid());
    EXPECT_EQ(empty.patternColor().style(), Qt::NoBrush);
    EXPECT_TRUE(empty.previewImageOfSize(QSize(10, 10), 0).isNull());

    // Kept once computed or set.
    halves.setImage(twoColorImage(2, 2, Qt::green, Qt::green));
    // The picture is now green, yet the average computed from the first picture is still answered.
    // Replacing the image does not refresh it; setAverageColor does replace it.
    EXPECT_EQ(halves.averageColor(), QColor(128, 0, 128, 255));
    halves.setAverageColor(Qt::yellow);
    EXPECT_EQ(halves.averageColor(), QColor(Qt::yellow));
}

TEST(PatternInfoTest, StretchedRectCoversTheArea)
{
    struct Case
    {
        QSize image;
        QSizeF area;
        QRectF expected;
    };
    // The larger of the two side ratios sets the scale and the overflow is split evenly. For
    // 2048x1024 in 1000x1000 the height decides: the picture becomes 2000x1000 and starts at (1000
    // - 2000) / 2 = -500. The third case shows that enlarging is allowed, by a factor of 2. An
    // empty rect means no stretching: one short side is enough, as 4096x1000 shows, and so is a
    // zero or infinite area.
    const Case cases[] = {
        {{2048, 1024}, {1000, 1000}, {-500, 0, 2000, 1000}},
        {{1024, 1024}, {500, 300}, {0, -100, 500, 500}},
        {{1024, 2048}, {2048, 1024}, {0, -1536, 2048, 4096}},
        {{512, 512}, {1000, 1000}, {}},
        {{4096, 1000}, {1000, 1000}, {}},
        {{2048, 2048}, {0, 100}, {}},
        {{2048, 2048}, {qInf(), 100}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PatternInfo::stretchedImageRect(c.image, c.area), c.expected)
            << c.image.width() << "x" << c.image.height();

    // The canvas is declared before the painter so that it is destroyed after it; a painter must
    // not outlive its device.
    QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    CustomPattern small(QStringLiteral("#s"), twoColorImage(512, 512, Qt::red, Qt::red));
    // False tells the caller that nothing was stretched: 512 pixels a side is too small, while
    // 1024 is enough.
    EXPECT_FALSE(small.stretchDrawBackgroundImage(painter, QSizeF(10, 10)));
    CustomPattern large(QStringLiteral("#l"), twoColorImage(1024, 1024, Qt::red, Qt::blue));
    EXPECT_TRUE(large.stretchDrawBackgroundImage(painter, QSizeF(10, 10)));
}

TEST(PatternInfoTest, PreviewsFollowTheKindOfPattern)
{
    const auto blank = PatternInfo::blankPattern();
    EXPECT_TRUE(blank->isBlank());
    EXPECT_TRUE(blank->isValid());
    EXPECT_EQ(blank->key(), QLatin1String(".system.blank"));
    const QImage blankPreview = blank->previewImageOfSize(QSize(100, 50), 0);
    ASSERT_EQ(blankPreview.size(), QSize(100, 50));
    EXPECT_GT(blankPreview.pixelColor(50, 25).alpha(), 200);
    // A centred square as high as the preview would cover x from 25 to 75, so x = 20 lies beside
    // it.
    EXPECT_EQ(blankPreview.pixelColor(20, 25).alpha(), 0); // outside the centred square

    // Tiles from the origin; a corner radius clears the corners.
    const auto grid = PatternInfo::patternInfoWithKey(QStringLiteral(".system.graph_paper"),
                                                      QStringLiteral("pattern_graph_paper"));
    const QImage tile = grid->image();
    EXPECT_EQ(grid->previewImageOfSize(QSize(40, 40), 0).pixel(0, 0), tile.pixel(0, 0));
    const QImage rounded = grid->previewImageOfSize(QSize(40, 40), 10);
    EXPECT_EQ(rounded.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(rounded.pixel(20, 20), tile.pixel(20, 20));

    // A large user picture is shown whole, scaled down; other pictures are tiled.
    const QImage halves = twoColorImage(1000, 1000, Qt::red, Qt::blue);
    const QImage custom
        = CustomPattern(QStringLiteral("#c"), halves).previewImageOfSize({100, 100}, 0);
    // Scaled from 1000 to 100 pixels, the colour border moves from x = 500 to x = 50, so 20 is red
    // and 80 is blue.
    EXPECT_EQ(custom.pixelColor(20, 50), QColor(Qt::red));
    EXPECT_EQ(custom.pixelColor(80, 50), QColor(Qt::blue));
    const QImage tiled
        = PatternInfo(QStringLiteral("#t"), halves).previewImageOfSize({100, 100}, 0);
    // Tiled at full size the border stays at x = 500, so x = 80 is still in the red half.
    EXPECT_EQ(tiled.pixelColor(80, 50), QColor(Qt::red));
}

TEST(PatternInfoTest, CustomPatternHashIsTheKeyWithoutPrefix)
{
    // One leading "#" is the mark of a user pattern and not part of the hash; a key without it is
    // taken as it is.
    EXPECT_EQ(CustomPattern(QStringLiteral("#abc"), QImage()).hashValue(), QLatin1String("abc"));
    EXPECT_EQ(CustomPattern(QStringLiteral("abc"), QImage()).hashValue(), QLatin1String("abc"));
    EXPECT_TRUE(CustomPattern(QStringLiteral("#abc"), QImage()).isCustomPattern());
}

TEST(PatternInfoTest, MapStyleBackgroundUsesPatternUntilColorIsCustomised)
{
    const auto pattern = std::make_shared<PatternInfo>(QStringLiteral("#p"),
                                                       twoColorImage(4, 2, Qt::red, Qt::blue));
    const auto defaultStyle = LeveledMindMapStyle::createDefault();
    const auto document = MindMapStyle::create(defaultStyle);
    EXPECT_FALSE(document->useBackgroundPattern());
    EXPECT_EQ(document->backgroundFillColor().color(), QColor(Qt::white));
    EXPECT_EQ(document->effectiveBackgroundColor(), QColor(Qt::white));

    // Set on the default style and not on the document, so the document sees it through
    // inheritance.
    defaultStyle->setBackgroundPattern(pattern);
    ASSERT_TRUE(document->useBackgroundPattern());
    EXPECT_EQ(document->backgroundFillColor().textureImage(), pattern->image());
    EXPECT_EQ(document->effectiveBackgroundColor(), QColor(128, 0, 128));

    // Storing the colour and flagging it as customised are separate steps. After both, the
    // document's own colour wins over the inherited pattern.
    document->setBackgroundColor(Qt::green);
    document->setPropCustomized(MindMapStylePropBackgroundColor, true);
    EXPECT_FALSE(document->useBackgroundPattern());
    EXPECT_EQ(document->backgroundFillColor().color(), QColor(Qt::green));
    EXPECT_EQ(document->effectiveBackgroundColor(), QColor(Qt::green));
}
