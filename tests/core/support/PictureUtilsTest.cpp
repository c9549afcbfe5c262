/*
 * Checks the picture helpers: representation sizes, size limits, drawing, tinting, reading a size
 * from a header, and writing and decoding PNG. Pictures are built in memory, encoded with pngData
 * or rgbaPngData and decoded again, so no picture files are needed. Two decoding paths are set
 * against each other: decodePictureData takes bytes and may use the project's own PNG reader,
 * while decodePicture takes a device and goes through Qt's image plugins. expectSameDecoding
 * demands the same outcome from both, for damaged data as well. Noise comes from a seeded
 * generator, so a failure repeats.
 */
#include "core/support/PictureUtils.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// One row of the table below: the nominal size, the pixel sizes of the representations on offer,
// and the size that should win.
struct RepresentationCase
{
    QSizeF pointSize;
    QList<QSize> representations;
    QSizeF expected;
};

TEST(PictureUtilsTest, RepresentationSizeFollowsTheWidestOrOnlyRepresentation)
{
    const RepresentationCase cases[] = {
        // One representation wins even when it is smaller than the point size.
        {{144, 144}, {{72, 72}}, {72, 72}},
        {{72, 72}, {{72, 72}, {144, 144}}, {144, 144}},
        // Of several, only a wider one replaces the point size.
        {{100, 80}, {{50, 40}, {90, 70}}, {100, 80}},
        {{20, 10}, {}, {20, 10}},
        // A single representation without pixels leaves the point size.
        {{20, 10}, {{0, 0}}, {20, 10}},
    };
    for (const RepresentationCase &c : cases)
        EXPECT_EQ(getRepresentationSize(c.pointSize, c.representations), c.expected);

    // The ratio would make this image 32 x 16 in device-independent units; the result counts its
    // pixels and stays 64 x 32.
    QImage image(64, 32, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    EXPECT_EQ(getRepresentationSize(image), QSizeF(64, 32));
    EXPECT_EQ(getRepresentationSize(QImage()), QSizeF(0, 0));
}

TEST(PictureUtilsTest, PngSizeCheckHoldsForHugeAndInvalidValues)
{
    const double huge = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 50000 x 20000 is exactly 1,000,000,000 pixels and passes, while one more row does not.
    // Comparisons with NaN are false, so a check that only asks whether a side is too large would
    // let it through. An empty 0 x 0 picture counts as valid.
    const struct
    {
        double width, height;
        bool valid;
    } cases[] = {
        {50000, 20000, true}, {50000, 20001, false},
        {0, 0, true},         {2147483647.0, 2147483647.0, false},
        {huge, huge, false},  {std::numeric_limits<double>::infinity(), 1, false},
        {nan, 1, false},      {-1, 5, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidPngImageSize(c.width, c.height), c.valid) << c.width << " x " << c.height;
}

TEST(PictureUtilsTest, UnscaledImageIsOnePointPerTruncatedPixel)
{
    bool ran = false;
    // The sides are truncated, not rounded: 10.9 x 5.2 gives 10 x 5.
    const QImage image = unscaledImageWithDrawingBlock(
        [&ran](QPainter &painter) {
            ran = true;
            painter.fillRect(QRectF(0, 0, 5, 5), Qt::blue);
        },
        10.9, 5.2);
    ASSERT_TRUE(ran);
    EXPECT_EQ(image.size(), QSize(10, 5));
    EXPECT_EQ(image.devicePixelRatio(), 1.0);
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::blue));
    // Right of the 5 x 5 square nothing was painted, so the canvas must start out transparent.
    EXPECT_EQ(image.pixelColor(8, 2).alpha(), 0);

    const auto draw = [](QPainter &painter) {
        painter.fillRect(QRectF(0, 0, 1, 1), Qt::red);
    };
    // An empty drawing block yields a null image, not a blank one.
    EXPECT_TRUE(unscaledImageWithDrawingBlock({}, 10, 10).isNull());
    // 0.5 truncates to no pixels at all. 40000 x 10 is a small pixel count, so it is the side that
    // is refused, although isValidPngImageSize accepts a width of 50000: the limits differ.
    for (const double side :
         {0.0, 0.5, -3.0, 40000.0, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(unscaledImageWithDrawingBlock(draw, side, 10).isNull()) << side;
        EXPECT_TRUE(unscaledImageWithDrawingBlock(draw, 10, side).isNull()) << side;
    }
    // Each side is allowed, but the pixel count is not.
    EXPECT_TRUE(unscaledImageWithDrawingBlock(draw, 29000, 29000).isNull());
}

TEST(PictureUtilsTest, TintKeepsTheShapeAndAlpha)
{
    // Pixel 0 is opaque white, pixel 1 half-transparent black, and the other two are fully
    // transparent.
    QImage image(4, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(0, 0, QColor(255, 255, 255));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 128));

    // Brought to one known format, so the checks do not depend on the format the tint returns.
    const QImage tinted
        = tintWithColor(image, QColor(255, 0, 0)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(tinted.pixelColor(0, 0), QColor(255, 0, 0));
    // One step of tolerance leaves room for rounding while alpha is blended.
    EXPECT_NEAR(tinted.pixelColor(1, 0).alpha(), 128, 1);
    // The pixel was black, so full red shows that the colour is replaced; multiplying would have
    // left it black.
    EXPECT_EQ(tinted.pixelColor(1, 0).red(), 255);
    EXPECT_EQ(tinted.pixelColor(2, 0).alpha(), 0);
    // The tint works on its own copy and leaves the source as it was.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_TRUE(tintWithColor(QImage(), Qt::red).isNull());
}

TEST(PictureUtilsTest, PictureSizeIsReadFromTheHeaderWithinTheLimits)
{
    QImage source(30, 20, QImage::Format_ARGB32);
    source.fill(Qt::green);
    const QByteArray png = pngData(source);
    // The header's width and height, as a hostile file would declare them.
    const auto declared = [&png](quint32 width, quint32 height) {
        QByteArray data = png;
        // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
        // type, so the width lies at 16 and the height at 20, both big-endian. The chunk's
        // checksum is not updated, so the size has to be read without relying on it.
        qToBigEndian(width, data.data() + 16);
        qToBigEndian(height, data.data() + 20);
        return data;
    };
    QByteArray bmp;
    {
        // The inner scope ends the buffer before its bytes are used in the table.
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        source.copy(0, 0, 7, 5).save(&buffer, "BMP");
    }
    // Cut at 20 bytes, the file still has its width but no height. 0x80000000 turns negative when
    // read as a signed 32-bit number, and 20000 x 20000 comes to 400 million pixels. Every refusal
    // is an invalid QSize.
    const struct
    {
        const char *what;
        QByteArray data;
        QSize expected;
    } cases[] = {
        {"png", png, QSize(30, 20)},
        {"other format", bmp, QSize(7, 5)},
        {"widest allowed", declared(MaximumPictureSide, 1), QSize(MaximumPictureSide, 1)},
        {"too wide", declared(MaximumPictureSide + 1, 1), QSize()},
        {"too many pixels", declared(20000, 20000), QSize()},
        {"no width", declared(0, 20), QSize()},
        {"negative as signed", declared(0x80000000u, 20), QSize()},
        {"cut in the header", png.left(20), QSize()},
        {"not a picture", QByteArray("not a picture"), QSize()},
        {"empty", QByteArray(), QSize()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pictureDataSize(c.data), c.expected) << c.what;
    // The header the size was read from is the one decoding trusts.
    EXPECT_EQ(decodePictureData(png).size(), pictureDataSize(png));
}

TEST(PictureUtilsTest, DecodingAndPlatformPictures)
{
    // Read before any decoding, to be compared once an oversized picture has been refused.
    const int decoderLimit = QImageReader::allocationLimit();
    QImage source(30, 20, QImage::Format_ARGB32);
    source.fill(Qt::green);
    EXPECT_EQ(decodePictureData(pngData(source)).size(), QSize(30, 20));
    EXPECT_TRUE(decodePictureData(QByteArray("not a picture")).isNull());
    EXPECT_TRUE(decodePictureData({}).isNull());
    EXPECT_TRUE(decodePictureFile(QStringLiteral("/nonexistent/picture.png")).isNull());
    // A missing device, like unreadable bytes or a missing file, gives a null image.
    EXPECT_TRUE(decodePicture(nullptr).isNull());
    EXPECT_TRUE(pngData(QImage()).isNull());

    // The size limits are ours; the decoder's allocation limit is the whole process's and no
    // decoding changes it.
    EXPECT_TRUE(decodePictureData(pngData(QImage(MaximumPictureSide + 1, 1, QImage::Format_ARGB32)))
                    .isNull());
    EXPECT_EQ(QImageReader::allocationLimit(), decoderLimit);

    EXPECT_TRUE(imageUTTypes().contains(QStringLiteral("image/png")));
    EXPECT_FALSE(eraserImage().isNull());
    EXPECT_TRUE(systemImageNamed(QString()).isNull());
}

TEST(PictureUtilsTest, RgbaPngDecodesToThePicturesPixels)
{
    // Smooth and noisy rows (every row filter wins somewhere), every alpha, odd sizes, one pixel,
    // premultiplied and opaque sources, and a picture bigger than the smallest compression window.
    QImage smooth(37, 23, QImage::Format_ARGB32);
    QImage noisy(64, 9, QImage::Format_ARGB32);
    quint32 seed = 99;
    for (int y = 0; y < smooth.height(); ++y) {
        // The colours rise evenly without wrapping: red reaches 36 * 7 = 252 and green 22 * 11 =
        // 242. Alpha does wrap, since x * y goes up to 792.
        for (int x = 0; x < smooth.width(); ++x)
            smooth.setPixel(x, y, qRgba(x * 7, y * 11, (x + y) * 3, (x * y) % 256));
    }
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on every
            // platform. The whole value becomes the pixel, alpha included.
            seed = seed * 1664525u + 1013904223u;
            noisy.setPixel(x, y, seed);
        }
    }
    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(qRgba(1, 2, 3, 4));
    QImage opaque(300, 200, QImage::Format_RGB32);
    opaque.fill(QColor(10, 200, 30));
    // The painter is a temporary that ends with this statement, so the image is no longer being
    // painted on when it is copied below.
    QPainter(&opaque).drawEllipse(20, 20, 200, 150);
    QImage premultiplied = smooth.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const auto &[name, image] : {std::pair {"smooth", smooth},
                                      {"noisy", noisy},
                                      {"one", one},
                                      {"opaque", opaque},
                                      {"premultiplied", premultiplied}}) {
        SCOPED_TRACE(name);
        // Not const, because QBuffer takes a pointer to a byte array it may change.
        QByteArray png = rgbaPngData(image);
        // Through the image plugins, which our own reader of such files would otherwise mirror.
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const QImage decoded = decodePicture(&buffer);
        EXPECT_EQ(pictureDataSize(png), image.size());
        // Holds for the opaque source too: the file carries an alpha channel for every picture.
        EXPECT_EQ(decoded.format(), QImage::Format_ARGB32);
        // For the premultiplied source the expected pixels come from converting back, which is why
        // smooth itself is not the reference.
        EXPECT_TRUE(decoded == image.convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_TRUE(rgbaPngData(QImage()).isNull());
}

// What the image plugins make of the bytes.
QImage pluginDecoded(QByteArray data)
{
    // The array is taken by value because QBuffer wants a mutable one; it outlives the buffer that
    // points to it.
    QBuffer buffer(&data);
    return buffer.open(QIODevice::ReadOnly) ? decodePicture(&buffer) : QImage();
}

// Two null images count as equal, so damaged data passes when both paths refuse it. The checks do
// not stop at the first difference, and callers name the input with SCOPED_TRACE.
void expectSameDecoding(const QByteArray &data)
{
    const QImage ours = decodePictureData(data);
    const QImage theirs = pluginDecoded(data);
    EXPECT_EQ(ours.isNull(), theirs.isNull());
    EXPECT_EQ(ours.format(), theirs.format());
    EXPECT_TRUE(ours == theirs);
    // Comparing images with == looks at the pixels but not at density or text, so these are
    // compared separately.
    EXPECT_EQ(ours.dotsPerMeterX(), theirs.dotsPerMeterX());
    EXPECT_EQ(ours.dotsPerMeterY(), theirs.dotsPerMeterY());
    EXPECT_EQ(ours.textKeys(), theirs.textKeys());
}

TEST(PictureUtilsTest, PlainPngDecodesAsThePluginsDo)
{
    quint32 seed = 7;
    // Takes the image by value and returns it filled, while the seed is shared and runs on, so
    // each picture gets different noise. Every third row is a smooth gradient and the others are
    // noise, which gives the row filters both kinds to work on.
    const auto noise = [&seed](QImage image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                image.setPixel(x, y, (y % 3 == 0) ? qRgba(x, y, x ^ y, 255 - x) : seed);
            }
        }
        return image;
    };
    const QImage rgb = noise(QImage(41, 17, QImage::Format_RGB32));
    const QImage rgba = noise(QImage(33, 29, QImage::Format_ARGB32));
    QImage dense = rgb;
    // The two densities differ, so swapped axes would show.
    dense.setDotsPerMeterX(11811);
    dense.setDotsPerMeterY(5000);
    QImage described = rgb;
    described.setText(QStringLiteral("Title"), QStringLiteral("a picture"));
    // The plugins' writer picks its own filters and chunks; ours writes every filter too. Gray,
    // palette and 16-bit files go to the plugins, which the comparison covers as well.
    const QList<std::pair<const char *, QByteArray>> files = {
        {"RGB", pngData(rgb)},
        {"RGBA", pngData(rgba)},
        {"own RGBA", rgbaPngData(rgba)},
        {"one pixel", rgbaPngData(QImage(1, 1, QImage::Format_ARGB32))},
        {"wide row", pngData(noise(QImage(3000, 2, QImage::Format_RGB32)))},
        {"density", pngData(dense)},
        {"text", pngData(described)},
        {"gray", pngData(rgb.convertToFormat(QImage::Format_Grayscale8))},
        {"palette", pngData(rgb.convertToFormat(QImage::Format_Indexed8))},
        {"16-bit", pngData(rgba.convertToFormat(QImage::Format_RGBA64))},
    };
    // The checks after this loop pick entries by position, 0 for RGB and 6 for text, so new files
    // belong at the end of the list.
    for (const auto &[name, data] : files) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(data.isEmpty());
        expectSameDecoding(data);
    }
    // An empty optional means that the reader leaves the file to the plugins, as it does for the
    // one with text. The RGB picture needs 41 * 17 * 4 = 2788 bytes, which the limit used further
    // down misses by one.
    EXPECT_TRUE(decodePlainPng(files.at(0).second, std::numeric_limits<qint64>::max()));
    EXPECT_FALSE(decodePlainPng(files.at(6).second, std::numeric_limits<qint64>::max()));
    // Over the allocation limit the plugins decide; over the size limits nothing is decoded.
    EXPECT_FALSE(decodePlainPng(files.at(0).second, 41 * 17 * 4 - 1));
    const std::optional<QImage> tooWide = decodePlainPng(
        pngData(QImage(MaximumPictureSide + 1, 1, QImage::Format_ARGB32)),
        std::numeric_limits<qint64>::max());
    // Here the optional is set but holds a null image: the picture is refused outright and not
    // passed on to the plugins.
    ASSERT_TRUE(tooWide);
    EXPECT_TRUE(tooWide->isNull());

    // Cut anywhere, or with a byte changed in any chunk, a file decodes as the plugins decode it.
    const QByteArray small = rgbaPngData(noise(QImage(5, 4, QImage::Format_ARGB32)));
    // Starts at no bytes at all and stops one short of the whole file, so every input is
    // incomplete.
    for (qsizetype length = 0; length < small.size(); ++length) {
        SCOPED_TRACE(length);
        expectSameDecoding(small.left(length));
    }
    // Starts behind the 8-byte signature, so the damage falls on chunk lengths, types, contents
    // and checksums.
    for (qsizetype at = 8; at < small.size(); ++at) {
        SCOPED_TRACE(at);
        QByteArray changed = small;
        changed[at] = char(changed.at(at) ^ 0x21);
        expectSameDecoding(changed);
    }
}

} // namespace
