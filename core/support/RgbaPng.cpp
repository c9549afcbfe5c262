/*
 * Encodes pictures as 8-bit RGBA PNGs and decodes a narrow set of PNGs, using zlib directly.
 * Encoding filters each row against the unfiltered row above, deflates all rows in one call and
 * wraps the result in chunks. Decoding first walks the chunks and verifies their checksums, then
 * checks the size, inflates everything and reverses the filters from top to bottom. Both
 * directions share the prediction templates, so a change there alters both. From the decoder an
 * empty optional means "use the full decoder", while a null image is a final refusal.
 */
#include "core/support/PictureUtils.h"

#include "core/support/DataUtils.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// Picks the neighbour closest to left + up - upLeft. For 10, 20 and 12 the estimate is 18, the
// distances are 8, 2 and 6, and the result is 20. The PNG format fixes the order for ties as left,
// up, upLeft; another order would decode to wrong pixels.
int paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// What a row's filter predicts a byte from: the bytes to its left, above and above left.
template<int Filter> int predicted(int left, int up, int upLeft)
{
    // The filter is chosen at compile time, so the loops over bytes carry no branch for it. The
    // average is summed as int and cannot wrap: 250 and 10 give 130.
    if constexpr (Filter == 1)
        return left;
    else if constexpr (Filter == 2)
        return up;
    else if constexpr (Filter == 3)
        return (left + up) / 2;
    else if constexpr (Filter == 4)
        return paeth(left, up, upLeft);
    else
        return 0;
}

template<int Filter>
int predictedAt(const uchar *row, const uchar *previous, qsizetype i, qsizetype pixelBytes)
{
    // The left neighbour is the same channel of the pixel before, pixelBytes back. The first pixel
    // of a row has none, and zero stands in for it and for its upper left.
    const bool inside = i >= pixelBytes;
    return predicted<Filter>(inside ? row[i - pixelBytes] : 0, previous[i],
                             inside ? previous[i - pixelBytes] : 0);
}

constexpr qsizetype RgbaBytes = 4;

template<int Filter> quint64 filterCost(const uchar *row, const uchar *previous, qsizetype length)
{
    // The difference wraps to a byte and is then read as signed, so a small step down is cheap: 3
    // predicted as 5 is stored as 254, read as -2 and costs 2.
    quint64 cost = 0;
    for (qsizetype i = 0; i < length; ++i)
        cost += quint64(
            std::abs(int(qint8(uchar(row[i] - predictedAt<Filter>(row, previous, i, RgbaBytes))))));
    return cost;
}

template<int Filter>
void writeFiltered(const uchar *row, const uchar *previous, qsizetype length, uchar *out)
{
    // Wraps modulo 256, which unfilter's addition undoes: 3 - 5 is stored as 254, and 254 + 5
    // wraps back to 3. The output must not be the row itself, since later bytes are predicted from
    // the original ones.
    for (qsizetype i = 0; i < length; ++i)
        out[i] = uchar(row[i] - predictedAt<Filter>(row, previous, i, RgbaBytes));
}

// Each row gets the filter whose bytes, read as signed, sum smallest in magnitude: the usual
// choice, which compresses pictures with smooth parts far better than no filter. The first row
// has zeros above it.
void filterRow(const uchar *row, const uchar *previous, qsizetype length, uchar *out)
{
    using Cost = quint64 (*)(const uchar *, const uchar *, qsizetype);
    using Writer = void (*)(const uchar *, const uchar *, qsizetype, uchar *);
    // The position in both tables is the PNG filter number that goes into the file, so their order
    // must not change.
    static constexpr Cost costs[]
        = {filterCost<0>, filterCost<1>, filterCost<2>, filterCost<3>, filterCost<4>};
    static constexpr Writer writers[] = {writeFiltered<0>, writeFiltered<1>, writeFiltered<2>,
                                         writeFiltered<3>, writeFiltered<4>};
    int best = 0;
    quint64 lowest = costs[0](row, previous, length);
    for (int filter = 1; filter < 5; ++filter) {
        // Only a strictly lower cost replaces the choice, so ties keep the lower number and a row
        // of zeros stays unfiltered.
        if (const quint64 cost = costs[filter](row, previous, length); cost < lowest) {
            best = filter;
            lowest = cost;
        }
    }
    // The filter number precedes the row, so out needs length + 1 bytes.
    out[0] = uchar(best);
    writers[best](row, previous, length, out + 1);
}

// Reverses a row's filter in place, with the row above (zeros for the first row).
template<int Filter>
void unfilter(uchar *row, const uchar *previous, qsizetype length, qsizetype pixelBytes)
{
    if constexpr (Filter != 0) {
        // Must run from front to back: each byte is predicted from bytes of this row that have
        // already been restored.
        for (qsizetype i = 0; i < length; ++i)
            row[i] = uchar(row[i] + predictedAt<Filter>(row, previous, i, pixelBytes));
    }
}

} // namespace

bool writePngChunk(QIODevice *device, const char type[4], const char *data, qint64 size)
{
    // The length counts the data alone, not the type or the checksum.
    uchar head[8];
    qToBigEndian<quint32>(quint32(size), head);
    std::memcpy(head + 4, type, 4);
    // The checksum covers the type and the data but not the length.
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
    // An empty chunk may come with null data, for which zlib returns its start value and would
    // discard the checksum of the type.
    if (size > 0)
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(data), size_t(size));
    uchar tail[4];
    qToBigEndian<quint32>(quint32(crc), tail);
    return writeWholly(device, reinterpret_cast<const char *>(head), 8)
        && writeWholly(device, data, size)
        && writeWholly(device, reinterpret_cast<const char *>(tail), 4);
}

QByteArray rgbaPngData(const QImage &image)
{
    // The size limits also keep the byte counts within zlib's 32-bit fields: 67108864 pixels take
    // 268435456 bytes, plus one for each row.
    if (image.isNull() || !sizeWithinLimits(image.size()))
        return {};
    // Straight red, green, blue and alpha bytes in that order: a PNG's rows as they stand.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    const int width = pixels.width();
    const int height = pixels.height();
    const qsizetype rowLength = qsizetype(width) * 4;
    // Each row has one byte more than its pixels, for the filter number: 100 x 50 pixels take 401
    // * 50 = 20050 bytes.
    QByteArray filtered((rowLength + 1) * height, Qt::Uninitialized);
    const std::vector<uchar> zeros(static_cast<size_t>(rowLength), 0);
    for (int y = 0; y < height; ++y)
        filterRow(pixels.constScanLine(y), y > 0 ? pixels.constScanLine(y - 1) : zeros.data(),
                  rowLength, reinterpret_cast<uchar *>(filtered.data()) + y * (rowLength + 1));

    // A small picture needs no more window and hash table than its size: setting them up was
    // most of the work of compressing one.
    int windowBits = 9;
    // Stops at the first window that holds all the data. A 16 x 16 picture filters to 65 * 16 =
    // 1040 bytes, more than 1024, so it gets 11 bits and memory level 5; the largest window gets
    // level 8.
    while (windowBits < 15 && (qsizetype(1) << windowBits) < filtered.size())
        ++windowBits;
    z_stream stream {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits,
                     std::min(8, windowBits - 6), Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    // With room for deflateBound's worst case a single call with Z_FINISH completes the stream,
    // and any result but Z_STREAM_END is a failure.
    QByteArray compressed(qsizetype(deflateBound(&stream, uLong(filtered.size()))),
                          Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(filtered.data());
    stream.avail_in = uInt(filtered.size());
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    const int result = deflate(&stream, Z_FINISH);
    compressed.resize(qsizetype(stream.total_out));
    // Comes before the result is tested, so that zlib's memory is released on failure too.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};

    // The last three bytes stay zero: standard compression, standard filtering and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 6; // red, green, blue and alpha
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // Besides the signature and the compressed pixels, the three chunks add 25 + 12 + 12 = 49
    // bytes, so 64 is enough to avoid growing the array again.
    png.reserve(png.size() + compressed.size() + 64);
    QBuffer buffer(&png);
    // Append starts behind the signature already in the array; without it the chunks would be
    // written from the front.
    if (!buffer.open(QIODevice::Append)
        || !writePngChunk(&buffer, "IHDR", header.constData(), header.size())
        || !writePngChunk(&buffer, "IDAT", compressed.constData(), compressed.size())
        || !writePngChunk(&buffer, "IEND", nullptr, 0))
        return {};
    return png;
}

std::optional<QImage> decodePlainPng(const QByteArray &data, qint64 allocationLimit)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!data.startsWith(signature))
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    quint32 width = 0;
    quint32 height = 0;
    bool alpha = false;
    std::optional<std::pair<quint32, quint32>> dotsPerMeter;
    // The compressed pixels lie in consecutive data chunks, read where they are.
    QList<std::pair<qsizetype, quint32>> pixelChunks;
    bool ended = false;
    for (qsizetype at = signature.size(); !ended;) {
        // A chunk takes at least 12 bytes: length, type and checksum. Data that stops before its
        // end chunk leaves the loop here.
        if (size - at < 12)
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(bytes + at);
        // Keeps the body and its checksum inside the data: with 100 bytes in all and a chunk at
        // 33, the length may be at most 55.
        if (length > 0x7fffffffu || qint64(length) > size - at - 12)
            return std::nullopt;
        const uchar *type = bytes + at + 4;
        const uchar *body = bytes + at + 8;
        const uLong crc = crc32_z(crc32(0, type, 4), body, length);
        if (crc != qFromBigEndian<quint32>(body + length))
            return std::nullopt;
        const auto is = [type](const char *name) {
            return std::memcmp(type, name, 4) == 0;
        };
        const bool first = at == signature.size();
        // One test for both directions: the first chunk must be the header, and no later one may
        // be.
        if (first != is("IHDR"))
            return std::nullopt;
        // Once the pixels have begun, only more of them or the end may follow, which makes the
        // data chunks consecutive.
        if (!pixelChunks.isEmpty() && !is("IDAT") && !is("IEND"))
            return std::nullopt;
        if (is("IHDR")) {
            // 8-bit RGB or RGBA, compressed and filtered the standard way, not interlaced.
            if (length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0
                || body[11] != 0 || body[12] != 0)
                return std::nullopt;
            width = qFromBigEndian<quint32>(body);
            height = qFromBigEndian<quint32>(body + 4);
            alpha = body[9] == 6;
        } else if (is("pHYs")) {
            if (length != 9 || dotsPerMeter)
                return std::nullopt;
            // Unit 1 is the metre. Without it the two numbers give only a ratio, and no density is
            // set.
            if (body[8] == 1)
                dotsPerMeter = {qFromBigEndian<quint32>(body), qFromBigEndian<quint32>(body + 4)};
        } else if (is("IDAT")) {
            // Only the offset and length are noted; the bytes stay in data, which the caller keeps
            // alive for the whole call.
            pixelChunks.append({at + 8, length});
        } else if (is("IEND")) {
            ended = true;
        } else {
            // Colour spaces, texts, palettes, transparency and the rest: the full decoder.
            return std::nullopt;
        }
        at += 12 + qsizetype(length);
    }
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu
        || pixelChunks.isEmpty())
        return std::nullopt;
    const QSize pictureSize(static_cast<int>(width), static_cast<int>(height));
    if (!sizeWithinLimits(pictureSize))
        return QImage();
    // Counts four bytes per pixel for RGB as well, since the resulting image uses 32 bits either
    // way: 1000 x 1000 needs 4000000.
    if (qint64(width) * height * 4 > allocationLimit)
        return std::nullopt;

    const qsizetype pixelBytes = alpha ? 4 : 3;
    const qsizetype rowLength = qsizetype(width) * pixelBytes;
    const qsizetype filteredLength = (rowLength + 1) * qsizetype(height);
    std::vector<uchar> filtered(static_cast<size_t>(filteredLength));
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_out = filtered.data();
    stream.avail_out = uInt(std::min<qsizetype>(filteredLength, 0x7fffffff));
    int result = Z_OK;
    // All chunks form one zlib stream that may be cut anywhere, so a single state runs through
    // them, and only the input pointers change.
    for (const auto &[offset, length] : std::as_const(pixelChunks)) {
        stream.next_in = const_cast<Bytef *>(bytes + offset);
        stream.avail_in = length;
        // Ends when the chunk is used up, the stream ends, the data is damaged, or the output is
        // full and zlib can make no more progress.
        while (stream.avail_in > 0 && result == Z_OK)
            result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK)
            break;
    }
    // Requires a finished stream, no bytes left in the current chunk and exactly the expected
    // number of bytes for all rows.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0
        && qsizetype(stream.total_out) == filteredLength;
    // Fails when the stream ended in an earlier chunk, which would leave later ones unread. Like
    // the test above, it reads the stream's fields before inflateEnd.
    const bool lastChunkUsed
        = stream.next_in == bytes + pixelChunks.constLast().first + pixelChunks.constLast().second;
    inflateEnd(&stream);
    // Anything short, long or damaged is left to the full decoder, which says what it makes of it.
    if (!whole || !lastChunkUsed)
        return std::nullopt;

    QImage image(pictureSize, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    std::vector<uchar> zeros(static_cast<size_t>(rowLength), 0);
    const uchar *previous = zeros.data();
    // Rows go from top to bottom because each is predicted from the restored row above.
    for (quint32 y = 0; y < height; ++y) {
        uchar *row = filtered.data() + qsizetype(y) * (rowLength + 1);
        using Unfilter = void (*)(uchar *, const uchar *, qsizetype, qsizetype);
        static constexpr Unfilter unfilters[]
            = {unfilter<0>, unfilter<1>, unfilter<2>, unfilter<3>, unfilter<4>};
        // Checked before the byte is used as an index; the format defines filters 0 to 4 only.
        if (row[0] >= std::size(unfilters))
            return std::nullopt;
        unfilters[row[0]](row + 1, previous, rowLength, pixelBytes);
        // Points into filtered, where the restored row stays in place for the next one.
        previous = row + 1;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        const uchar *in = row + 1;
        if (alpha) {
            // qRgba packs the channels into the 32-bit value the image format expects on either
            // byte order; qRgb below also sets alpha to 255.
            for (quint32 x = 0; x < width; ++x, in += 4)
                out[x] = qRgba(in[0], in[1], in[2], in[3]);
        } else {
            for (quint32 x = 0; x < width; ++x, in += 3)
                out[x] = qRgb(in[0], in[1], in[2]);
        }
    }
    if (dotsPerMeter) {
        // QImage holds the density as a signed int, so larger values are capped before the
        // conversion.
        image.setDotsPerMeterX(int(std::min<quint32>(dotsPerMeter->first, 0x7fffffff)));
        image.setDotsPerMeterY(int(std::min<quint32>(dotsPerMeter->second, 0x7fffffff)));
    }
    return image;
}
