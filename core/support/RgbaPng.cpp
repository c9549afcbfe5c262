#include "core/support/PictureUtils.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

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

// Each row gets the filter whose bytes, read as signed, sum smallest in magnitude: the usual
// choice, which compresses pictures with smooth parts far better than no filter.
void filterRow(const uchar *row, const uchar *previous, qsizetype length, uchar *out)
{
    constexpr int pixelBytes = 4;
    std::array<QByteArray, 5> candidates;
    std::array<quint64, 5> costs {};
    for (int filter = 0; filter < 5; ++filter) {
        QByteArray &bytes = candidates[size_t(filter)];
        bytes.resize(length);
        for (qsizetype i = 0; i < length; ++i) {
            const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const int up = previous ? previous[i] : 0;
            const int upLeft = previous && i >= pixelBytes ? previous[i - pixelBytes] : 0;
            int predicted = 0;
            switch (filter) {
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = up;
                break;
            case 3:
                predicted = (left + up) / 2;
                break;
            case 4:
                predicted = paeth(left, up, upLeft);
                break;
            default:
                break;
            }
            const auto value = uchar(row[i] - predicted);
            bytes[i] = char(value);
            costs[size_t(filter)] += quint64(std::abs(int(qint8(value))));
        }
    }
    int best = 0;
    for (int filter = 1; filter < 5; ++filter) {
        if (costs[size_t(filter)] < costs[size_t(best)])
            best = filter;
    }
    out[0] = uchar(best);
    std::memcpy(out + 1, candidates[size_t(best)].constData(), size_t(length));
}

} // namespace

bool writePngChunk(QIODevice *device, const char type[4], const char *data, qint64 size)
{
    uchar head[8];
    qToBigEndian<quint32>(quint32(size), head);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
    if (size > 0)
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(data), size_t(size));
    uchar tail[4];
    qToBigEndian<quint32>(quint32(crc), tail);
    const auto writeAll = [device](const char *bytes, qint64 count) {
        while (count > 0) {
            const qint64 written = device->write(bytes, count);
            if (written <= 0)
                return false;
            bytes += written;
            count -= written;
        }
        return true;
    };
    return writeAll(reinterpret_cast<const char *>(head), 8) && writeAll(data, size)
        && writeAll(reinterpret_cast<const char *>(tail), 4);
}

QByteArray rgbaPngData(const QImage &image)
{
    if (image.isNull() || !sizeWithinLimits(image.size()))
        return {};
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const int width = pixels.width();
    const int height = pixels.height();
    const qsizetype rowLength = qsizetype(width) * 4;
    QByteArray filtered((rowLength + 1) * height, Qt::Uninitialized);
    std::vector<uchar> row(static_cast<size_t>(rowLength));
    std::vector<uchar> previous(static_cast<size_t>(rowLength));
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        uchar *bytes = row.data();
        for (int x = 0; x < width; ++x) {
            bytes[4 * x] = uchar(qRed(in[x]));
            bytes[4 * x + 1] = uchar(qGreen(in[x]));
            bytes[4 * x + 2] = uchar(qBlue(in[x]));
            bytes[4 * x + 3] = uchar(qAlpha(in[x]));
        }
        filterRow(bytes, y > 0 ? previous.data() : nullptr, rowLength,
                  reinterpret_cast<uchar *>(filtered.data()) + y * (rowLength + 1));
        row.swap(previous);
    }

    // A small picture needs no more window and hash table than its size: setting them up was
    // most of the work of compressing one.
    int windowBits = 9;
    while (windowBits < 15 && (qsizetype(1) << windowBits) < filtered.size())
        ++windowBits;
    z_stream stream {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits,
                     std::min(8, windowBits - 6), Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    QByteArray compressed(qsizetype(deflateBound(&stream, uLong(filtered.size()))),
                          Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(filtered.data());
    stream.avail_in = uInt(filtered.size());
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    const int result = deflate(&stream, Z_FINISH);
    compressed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};

    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 6; // red, green, blue and alpha
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(png.size() + compressed.size() + 64);
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::Append)
        || !writePngChunk(&buffer, "IHDR", header.constData(), header.size())
        || !writePngChunk(&buffer, "IDAT", compressed.constData(), compressed.size())
        || !writePngChunk(&buffer, "IEND", nullptr, 0))
        return {};
    return png;
}
