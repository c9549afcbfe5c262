#include "core/render/BandedImageWriter.h"
#include "core/support/Parallel.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Half-transparent colours that change with every picture row and column, so that a row written
// from the wrong place, a wrong filter base or a lost piece shows.
QRgb pictureColour(int x, int y)
{
    return qPremultiply(qRgba((x * 7 + y * 13) & 0xFF, (x ^ y) & 0xFF, (y * 3) & 0xFF,
                              (x + y) % 3 == 0 ? 255 : (x * y) & 0x7F));
}

// Paints rows from `top`; rows outside [0, height) would show as bright green.
void paintRows(QImage &band, int top, int height)
{
    for (int y = 0; y < band.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(band.scanLine(y));
        const int pictureRow = top + y;
        for (int x = 0; x < band.width(); ++x)
            row[x] = pictureRow >= 0 && pictureRow < height ? pictureColour(x, pictureRow)
                                                            : qRgba(0, 255, 0, 255);
    }
}

QImage expectedPicture(const QSize &size)
{
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    paintRows(whole, 0, size.height());
    return whole.convertToFormat(QImage::Format_RGBA8888);
}

// The IDAT chunks of a PNG joined: one zlib stream.
QByteArray pngImageData(const QByteArray &png)
{
    QByteArray data;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = quint32(uchar(png[at])) << 24 | quint32(uchar(png[at + 1])) << 16
            | quint32(uchar(png[at + 2])) << 8 | quint32(uchar(png[at + 3]));
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, length);
        at += 12 + qsizetype(length);
    }
    return data;
}

struct WriterCase
{
    const char *name;
    BandedImageWriter::Format format;
    QSize size;
    qint64 bandRows;
    qint64 pieceRows;
    int spareRows;
};

void PrintTo(const WriterCase &c, std::ostream *out)
{
    *out << c.name;
}

class BandedImageWriterTest : public ::testing::TestWithParam<WriterCase>
{
protected:
    void TearDown() override { setParallelThreadLimit(0); }

    QByteArray write(const WriterCase &c, QList<std::pair<int, int>> *painted = nullptr)
    {
        BandedImageWriter writer(c.format, c.size);
        const qint64 rowBytes = qint64(c.size.width()) * 4;
        writer.setBandBytes(c.bandRows * rowBytes);
        writer.setPieceBytes(c.pieceRows * rowBytes);
        writer.setSpareRows(c.spareRows);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QString reason;
        const int height = c.size.height();
        EXPECT_TRUE(writer.write(
            &buffer,
            [&](QImage &band, int top) {
                if (painted)
                    painted->append({top, band.height()});
                paintRows(band, top, height);
            },
            &reason))
            << reason.toStdString();
        return buffer.data();
    }
};

// Bands, the pieces deflated on their own and the spare rows never change a written pixel, and
// the file is the same byte for byte whether one thread writes it or several.
TEST_P(BandedImageWriterTest, FileHoldsExactlyThePictureWhateverTheThreads)
{
    const WriterCase &c = GetParam();
    QList<std::pair<int, int>> painted;
    const QByteArray file = write(c, &painted);
    QBuffer buffer;
    buffer.setData(file);
    QImageReader reader(&buffer, c.format == BandedImageWriter::PNG ? "png" : "tiff");
    const QImage read = reader.read().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(read.size(), c.size) << reader.errorString().toStdString();
    const QImage expected = expectedPicture(c.size);
    for (int y = 0; y < c.size.height(); ++y)
        ASSERT_EQ(std::memcmp(read.constScanLine(y), expected.constScanLine(y),
                              size_t(c.size.width()) * 4),
                  0)
            << "row " << y;

    if (c.format == BandedImageWriter::PNG) {
        // One zlib stream with a checksum that holds, whatever decoders choose to check.
        const QByteArray stream = pngImageData(file);
        uLongf length = uLongf(c.size.height()) * (uLongf(c.size.width()) * 4 + 1);
        QByteArray raw(qsizetype(length), '\0');
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(raw.data()), &length,
                             reinterpret_cast<const Bytef *>(stream.constData()),
                             uLong(stream.size())),
                  Z_OK);
        EXPECT_EQ(qsizetype(length), raw.size());
    }

    // Band after band, each with the spare rows the picture has above and below it.
    const int height = c.size.height();
    const int bandRows = int(std::min<qint64>(c.bandRows, height));
    const int spare = height > bandRows ? c.spareRows : 0;
    ASSERT_EQ(painted.size(), (height + bandRows - 1) / bandRows);
    for (int i = 0; i < painted.size(); ++i) {
        const int own = i * bandRows;
        const int above = std::min(own, spare);
        const int below = std::clamp(height - own - bandRows, 0, spare);
        EXPECT_EQ(painted[i], std::make_pair(own - above, bandRows + above + below)) << i;
    }

    setParallelThreadLimit(1);
    EXPECT_EQ(write(c), file);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BandedImageWriterTest,
    ::testing::Values(
        WriterCase {"OnePieceOneBand", BandedImageWriter::PNG, {37, 20}, 100, 100, 4},
        WriterCase {"RowPiecesInBands", BandedImageWriter::PNG, {29, 61}, 9, 1, 5},
        WriterCase {"PiecesAcrossBandEnds", BandedImageWriter::PNG, {64, 103}, 17, 5, 96},
        WriterCase {"OneRowBands", BandedImageWriter::PNG, {5, 23}, 1, 3, 2},
        WriterCase {"TiffStripsInBands", BandedImageWriter::TIFF, {31, 77}, 10, 10, 3}),
    [](const ::testing::TestParamInfo<WriterCase> &info) { return std::string(info.param.name); });

} // namespace

// Every band is handed over holding only the background, although its canvas held the band two
// before it, and what the painter adds lands on that background in the file.
TEST(BandedImageWriterBackground, BandsAreHandedOverHoldingOnlyTheBackground)
{
    for (const QRgb background : {QRgb(0), qRgb(250, 240, 200)}) {
        for (const int threads : {1, 0}) {
            SCOPED_TRACE(testing::Message()
                         << "background " << background << " threads " << threads);
            setParallelThreadLimit(threads);
            const QSize size(19, 71);
            BandedImageWriter writer(BandedImageWriter::PNG, size);
            writer.setBandBytes(8 * 19 * 4);
            writer.setPieceBytes(3 * 19 * 4);
            writer.setSpareRows(3);
            writer.setBackground(background);
            // A mark on every fifth picture row, painted over what the band holds.
            const auto marked = [](int row) {
                return row % 5 == 0;
            };
            const QRgb mark = qPremultiply(qRgba(20, 90, 160, 128));
            int bands = 0;
            int unclean = 0;
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            ASSERT_TRUE(writer.write(&buffer, [&](QImage &band, int top) {
                ++bands;
                QPainter painter(&band);
                for (int y = 0; y < band.height(); ++y) {
                    const QRgb *row = reinterpret_cast<const QRgb *>(band.constScanLine(y));
                    unclean += int(std::count_if(row, row + band.width(),
                                                 [&](QRgb pixel) { return pixel != background; }));
                    if (marked(top + y))
                        painter.fillRect(QRect(0, y, band.width(), 1), QColor::fromRgba(mark));
                }
            }));
            EXPECT_EQ(bands, 9);
            EXPECT_EQ(unclean, 0);

            QImage expected(size, QImage::Format_ARGB32_Premultiplied);
            expected.fill(background);
            {
                QPainter painter(&expected);
                for (int y = 0; y < size.height(); ++y) {
                    if (marked(y))
                        painter.fillRect(QRect(0, y, size.width(), 1), QColor::fromRgba(mark));
                }
            }
            expected = expected.convertToFormat(QImage::Format_RGBA8888);
            QImageReader reader(&buffer, "png");
            buffer.seek(0);
            const QImage read = reader.read().convertToFormat(QImage::Format_RGBA8888);
            ASSERT_EQ(read.size(), size);
            for (int y = 0; y < size.height(); ++y)
                ASSERT_EQ(std::memcmp(read.constScanLine(y), expected.constScanLine(y),
                                      size_t(size.width()) * 4),
                          0)
                    << "row " << y;
        }
    }
    setParallelThreadLimit(0);
}

// A picture within the rows of the two canvases a default band and its spare rows take is
// painted as one band, on a canvas no larger; a taller one keeps the default bands.
TEST(BandedImageWriterBands, LowPicturesArePaintedAsOneBand)
{
    struct Case
    {
        QSize size;
        int spareRows;
        bool oneBand;
    };
    // 200,000 pixels a row: a default band holds 83 rows, with its spare rows 275.
    for (const Case &test : {Case {{200000, 550}, 96, true}, Case {{200000, 551}, 96, false},
                             Case {{200000, 166}, 0, true}, Case {{200000, 167}, 0, false},
                             Case {{1000, 200}, 96, true}, Case {{1000, 40000}, 96, false}}) {
        SCOPED_TRACE(testing::Message() << test.size.width() << " x " << test.size.height());
        const qint64 bytes = BandedImageWriter::bandBytesFor(test.size, test.spareRows);
        EXPECT_GE(bytes, BandedImageWriter::defaultBandBytes);
        BandedImageWriter writer(BandedImageWriter::PNG, test.size);
        writer.setBandBytes(bytes);
        EXPECT_EQ(writer.bandHeight() == test.size.height(), test.oneBand);
    }
}
