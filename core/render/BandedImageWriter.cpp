#include "core/render/BandedImageWriter.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 OutputChunk = 256 * 1024;
// Rows of a TIFF strip aim at this many raw bytes: big enough to compress well, small enough for
// readers that load a strip at a time.
constexpr qint64 StripBytes = 1024 * 1024;
constexpr quint64 TiffFileLimit = 0xFFFFFFFFull;

void putBigEndian32(uchar *out, quint32 value)
{
    out[0] = uchar(value >> 24);
    out[1] = uchar(value >> 16);
    out[2] = uchar(value >> 8);
    out[3] = uchar(value);
}

// One deflate stream whose output goes to a sink in pieces of at most OutputChunk bytes.
class Deflater
{
public:
    using Sink = std::function<bool(const char *data, qint64 size)>;

    Deflater(int level, Sink sink)
        : m_sink(std::move(sink))
        , m_buffer(OutputChunk)
    {
        std::memset(&m_stream, 0, sizeof m_stream);
        m_ready = deflateInit(&m_stream, std::clamp(level, 0, 9)) == Z_OK;
    }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    bool ready() const { return m_ready; }

    bool add(const uchar *data, qint64 size) { return run(data, size, Z_NO_FLUSH); }
    bool finish() { return run(nullptr, 0, Z_FINISH); }

private:
    bool run(const uchar *data, qint64 size, int flush)
    {
        if (!m_ready)
            return false;
        // zlib counts input in 32 bits.
        do {
            const uInt piece = uInt(std::min<qint64>(size, 1 << 30));
            m_stream.next_in = const_cast<Bytef *>(data);
            m_stream.avail_in = piece;
            const int pieceFlush = piece == size ? flush : Z_NO_FLUSH;
            int result = Z_OK;
            do {
                m_stream.next_out = m_buffer.data();
                m_stream.avail_out = uInt(m_buffer.size());
                result = deflate(&m_stream, pieceFlush);
                if (result == Z_STREAM_ERROR)
                    return false;
                const qint64 produced = qint64(m_buffer.size()) - m_stream.avail_out;
                if (produced > 0
                    && !m_sink(reinterpret_cast<const char *>(m_buffer.data()), produced))
                    return false;
            } while (m_stream.avail_out == 0 || (pieceFlush == Z_FINISH && result != Z_STREAM_END));
            data += piece;
            size -= piece;
        } while (size > 0);
        return true;
    }

    z_stream m_stream;
    Sink m_sink;
    std::vector<uchar> m_buffer;
    bool m_ready = false;
};

bool writeAll(QIODevice *device, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device->write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool writePngChunk(QIODevice *device, const char type[4], const char *data, qint64 size)
{
    uchar head[8];
    putBigEndian32(head, quint32(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
    if (size > 0)
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(data), size_t(size));
    uchar tail[4];
    putBigEndian32(tail, quint32(crc));
    return writeAll(device, reinterpret_cast<const char *>(head), 8) && writeAll(device, data, size)
        && writeAll(device, reinterpret_cast<const char *>(tail), 4);
}

// The band's pixels as straight 8-bit RGBA, in place where Qt can.
void toStraightRgba(QImage &band)
{
    band.convertTo(QImage::Format_RGBA8888);
}

void backToPainting(QImage &band)
{
    band.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

int sumOfMagnitudes(const uchar *bytes, qint64 size)
{
    // Filter bytes read as signed: the smaller their magnitudes, the better deflate packs them.
    qint64 sum = 0;
    for (qint64 i = 0; i < size; ++i)
        sum += std::abs(int(static_cast<signed char>(bytes[i])));
    return int(std::min<qint64>(sum, INT_MAX));
}

} // namespace

BandedImageWriter::BandedImageWriter(Format format, const QSize &size)
    : m_format(format)
    , m_size(size)
{ }

int BandedImageWriter::rowsPerStrip() const
{
    const qint64 rowBytes = qint64(m_size.width()) * 4;
    return int(std::clamp<qint64>(std::min(StripBytes, m_bandBytes) / std::max<qint64>(rowBytes, 1),
                                  1, 8192));
}

int BandedImageWriter::bandHeight() const
{
    const qint64 rowBytes = qint64(std::max(m_size.width(), 1)) * 4;
    qint64 rows = std::max<qint64>(m_bandBytes / rowBytes, 1);
    if (m_format == TIFF) {
        // Whole strips per band, so that each strip is compressed from one band.
        const int strip = rowsPerStrip();
        rows = std::max<qint64>(rows / strip, 1) * strip;
    }
    return int(std::min<qint64>(rows, std::max(m_size.height(), 1)));
}

bool BandedImageWriter::write(QIODevice *device, const BandPainter &paint, QString *errorString)
{
    auto fail = [&](const QString &reason) {
        if (errorString)
            *errorString = reason;
        return false;
    };
    if (!device || !device->isWritable())
        return fail(QStringLiteral("the output cannot be written"));
    if (m_size.width() <= 0 || m_size.height() <= 0)
        return fail(QStringLiteral("the picture has no size"));
    if (m_format == TIFF && device->isSequential())
        return fail(QStringLiteral("a TIFF needs an output that can seek"));
    return m_format == PNG ? writePng(device, paint, errorString)
                           : writeTiff(device, paint, errorString);
}

bool BandedImageWriter::writePng(QIODevice *device, const BandPainter &paint, QString *errorString)
{
    auto fail = [&](const QString &reason) {
        if (errorString)
            *errorString = reason;
        return false;
    };
    const int width = m_size.width();
    const int height = m_size.height();
    const qint64 rowBytes = qint64(width) * 4;
    const int bandRows = bandHeight();
    QImage band(width, bandRows, QImage::Format_ARGB32_Premultiplied);
    if (band.isNull())
        return fail(QStringLiteral("no memory for a band of the picture"));

    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    uchar header[13];
    putBigEndian32(header, quint32(width));
    putBigEndian32(header + 4, quint32(height));
    header[8] = 8; // bits per sample
    header[9] = 6; // RGBA
    header[10] = header[11] = header[12] = 0;
    if (!writeAll(device, signature, 8)
        || !writePngChunk(device, "IHDR", reinterpret_cast<const char *>(header), 13))
        return fail(device->errorString());

    bool sinkFailed = false;
    Deflater deflater(m_compressionLevel, [&](const char *data, qint64 size) {
        if (!writePngChunk(device, "IDAT", data, size)) {
            sinkFailed = true;
            return false;
        }
        return true;
    });
    if (!deflater.ready())
        return fail(QStringLiteral("the compressor could not start"));

    // Each row takes the Sub or the Up filter, whichever leaves the smaller bytes; the row above
    // the first is zero, as the format defines it.
    std::vector<uchar> previous(size_t(rowBytes), 0);
    std::vector<uchar> sub(size_t(rowBytes) + 1);
    std::vector<uchar> up(size_t(rowBytes) + 1);
    sub[0] = 1;
    up[0] = 2;
    for (int top = 0; top < height; top += bandRows) {
        band.fill(Qt::transparent);
        paint(band, top);
        toStraightRgba(band);
        const int rows = std::min(bandRows, height - top);
        for (int y = 0; y < rows; ++y) {
            const uchar *row = band.constScanLine(y);
            for (qint64 i = 0; i < rowBytes; ++i) {
                sub[size_t(i) + 1] = uchar(row[i] - (i >= 4 ? row[i - 4] : 0));
                up[size_t(i) + 1] = uchar(row[i] - previous[size_t(i)]);
            }
            const std::vector<uchar> &chosen = sumOfMagnitudes(up.data() + 1, rowBytes)
                    <= sumOfMagnitudes(sub.data() + 1, rowBytes)
                ? up
                : sub;
            if (!deflater.add(chosen.data(), rowBytes + 1))
                return fail(sinkFailed ? device->errorString()
                                       : QStringLiteral("the picture could not be compressed"));
            std::memcpy(previous.data(), row, size_t(rowBytes));
        }
        backToPainting(band);
    }
    if (!deflater.finish())
        return fail(sinkFailed ? device->errorString()
                               : QStringLiteral("the picture could not be compressed"));
    if (!writePngChunk(device, "IEND", nullptr, 0))
        return fail(device->errorString());
    return true;
}

namespace {

// Little-endian TIFF pieces.
void putLittle16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void putLittle32(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

struct TiffEntry
{
    quint16 tag;
    quint16 type; // 3 SHORT, 4 LONG, 5 RATIONAL
    QList<quint32> values;
};

} // namespace

bool BandedImageWriter::writeTiff(QIODevice *device, const BandPainter &paint, QString *errorString)
{
    auto fail = [&](const QString &reason) {
        if (errorString)
            *errorString = reason;
        return false;
    };
    const int width = m_size.width();
    const int height = m_size.height();
    const qint64 rowBytes = qint64(width) * 4;
    const int bandRows = bandHeight();
    const int stripRows = rowsPerStrip();
    QImage band(width, bandRows, QImage::Format_ARGB32_Premultiplied);
    if (band.isNull())
        return fail(QStringLiteral("no memory for a band of the picture"));

    const qint64 start = device->pos();
    // Little-endian header; the directory's offset is filled in at the end.
    QByteArray head("II");
    putLittle16(head, 42);
    putLittle32(head, 0);
    if (!writeAll(device, head.constData(), head.size()))
        return fail(device->errorString());
    quint64 offset = 8;

    QList<quint32> stripOffsets;
    QList<quint32> stripCounts;
    bool tooLarge = false;
    auto sink = [&](const char *data, qint64 size) {
        if (offset + quint64(size) > TiffFileLimit) {
            tooLarge = true;
            return false;
        }
        if (!writeAll(device, data, size))
            return false;
        offset += quint64(size);
        return true;
    };
    auto failedWrite = [&] {
        return fail(tooLarge ? QStringLiteral("the TIFF file would pass 4 GiB")
                             : device->errorString());
    };
    for (int top = 0; top < height; top += bandRows) {
        band.fill(Qt::transparent);
        paint(band, top);
        toStraightRgba(band);
        const int rows = std::min(bandRows, height - top);
        for (int first = 0; first < rows; first += stripRows) {
            const int count = std::min(stripRows, rows - first);
            const quint64 stripStart = offset;
            Deflater deflater(m_compressionLevel, sink);
            if (!deflater.ready())
                return fail(QStringLiteral("the compressor could not start"));
            for (int y = first; y < first + count; ++y) {
                if (!deflater.add(band.constScanLine(y), rowBytes))
                    return failedWrite();
            }
            if (!deflater.finish())
                return failedWrite();
            stripOffsets.append(quint32(stripStart));
            stripCounts.append(quint32(offset - stripStart));
            // Values and directories start on even offsets.
            if (offset % 2 && !sink("", 1))
                return failedWrite();
        }
        backToPainting(band);
    }

    const QList<TiffEntry> entries = {
        {256, 4, {quint32(width)}},
        {257, 4, {quint32(height)}},
        {258, 3, {8, 8, 8, 8}},
        {259, 3, {8}}, // deflate
        {262, 3, {2}}, // RGB
        {273, 4, stripOffsets},
        {277, 3, {4}},
        {278, 4, {quint32(stripRows)}},
        {279, 4, stripCounts},
        {282, 5, {72, 1}},
        {283, 5, {72, 1}},
        {284, 3, {1}}, // chunky
        {296, 3, {2}}, // inches
        {338, 3, {2}}, // unassociated alpha
    };
    // The directory, then the values too long to sit in their entries.
    const quint64 directory = offset;
    const quint64 directoryBytes = 2 + quint64(entries.size()) * 12 + 4;
    QByteArray table;
    QByteArray values;
    putLittle16(table, quint16(entries.size()));
    for (const TiffEntry &entry : entries) {
        const int count = entry.type == 5 ? int(entry.values.size() / 2) : int(entry.values.size());
        QByteArray packed;
        for (quint32 value : entry.values) {
            if (entry.type == 3)
                putLittle16(packed, quint16(value));
            else
                putLittle32(packed, value);
        }
        putLittle16(table, entry.tag);
        putLittle16(table, entry.type);
        putLittle32(table, quint32(count));
        if (packed.size() <= 4) {
            packed.append(QByteArray(4 - packed.size(), '\0'));
            table.append(packed);
        } else {
            const quint64 at = directory + directoryBytes + quint64(values.size());
            if (at > TiffFileLimit)
                return fail(QStringLiteral("the TIFF file would pass 4 GiB"));
            putLittle32(table, quint32(at));
            values.append(packed);
        }
    }
    putLittle32(table, 0); // no further directory
    if (directory + directoryBytes + quint64(values.size()) > TiffFileLimit)
        return fail(QStringLiteral("the TIFF file would pass 4 GiB"));
    if (!writeAll(device, table.constData(), table.size())
        || !writeAll(device, values.constData(), values.size()))
        return fail(device->errorString());
    const qint64 end = device->pos();
    QByteArray pointer;
    putLittle32(pointer, quint32(directory));
    if (!device->seek(start + 4) || !writeAll(device, pointer.constData(), 4) || !device->seek(end))
        return fail(device->errorString());
    return true;
}
