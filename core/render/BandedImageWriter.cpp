#include "core/render/BandedImageWriter.h"

#include "core/render/PaintCancellation.h"
#include "core/support/DataUtils.h"
#include "core/support/Parallel.h"
#include "core/support/PictureUtils.h"

#include <QIODevice>
#include <QPainter>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Rows of a TIFF strip aim at this many raw bytes: big enough to compress well, small enough for
// readers that load a strip at a time.
constexpr qint64 StripBytes = 1024 * 1024;
constexpr quint64 TiffFileLimit = 0xFFFFFFFFull;
// Rows converted to straight RGBA at a time by one piece's encoder.
constexpr qint64 ConvertBytes = 256 * 1024;

void putBigEndian32(uchar *out, quint32 value)
{
    out[0] = uchar(value >> 24);
    out[1] = uchar(value >> 16);
    out[2] = uchar(value >> 8);
    out[3] = uchar(value);
}

// One deflate stream whose output grows a byte array: a zlib stream, or raw deflate data whose
// end is either final or flushed to a byte boundary so that further raw data can follow it.
class Deflater
{
public:
    Deflater(int level, bool raw)
    {
        std::memset(&m_stream, 0, sizeof m_stream);
        // Runs only: the filtered rows of a map's picture are mostly runs of zeros, which this
        // packs smaller than the default matching does, at less cost.
        m_ready
            = deflateInit2(&m_stream, std::clamp(level, 0, 9), Z_DEFLATED, raw ? -15 : 15, 8, Z_RLE)
            == Z_OK;
    }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    bool add(const uchar *data, qint64 size) { return run(data, size, Z_NO_FLUSH); }
    // Z_FINISH ends the stream; Z_SYNC_FLUSH leaves it open on a byte boundary.
    bool finish(int flush) { return run(nullptr, 0, flush); }
    QByteArray take() { return std::exchange(m_output, {}); }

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
            for (;;) {
                if (m_output.size() - m_used < 64 * 1024)
                    m_output.resize(std::max<qsizetype>(m_output.size() * 2, 256 * 1024));
                m_stream.next_out = reinterpret_cast<Bytef *>(m_output.data() + m_used);
                const uInt room = uInt(std::min<qsizetype>(m_output.size() - m_used, 1 << 30));
                m_stream.avail_out = room;
                const int result = deflate(&m_stream, pieceFlush);
                if (result == Z_STREAM_ERROR)
                    return false;
                m_used += room - m_stream.avail_out;
                if (m_stream.avail_out != 0 && (pieceFlush != Z_FINISH || result == Z_STREAM_END))
                    break;
            }
            data += piece;
            size -= piece;
        } while (size > 0);
        if (flush != Z_NO_FLUSH)
            m_output.resize(m_used);
        return true;
    }

    z_stream m_stream;
    QByteArray m_output;
    qsizetype m_used = 0;
    bool m_ready = false;
};

// Rows of a painted band as straight 8-bit RGBA, converted by Qt as a whole picture would be.
QImage straightRows(const uchar *first, int width, int rows, qsizetype bytesPerLine)
{
    return QImage(first, width, rows, bytesPerLine, QImage::Format_ARGB32_Premultiplied)
        .convertToFormat(QImage::Format_RGBA8888);
}

// A filter byte read as signed: the smaller the magnitudes, the better deflate packs them.
inline uint magnitude(uchar byte)
{
    return uint(std::abs(int(static_cast<signed char>(byte))));
}

// Filter bytes summed in a 32-bit total at a time: at most 128 each.
constexpr qint64 FilterStretch = qint64(1) << 20;

// What one piece of a band turned into.
struct EncodedPiece
{
    QByteArray bytes;
    uLong adler = 1; // of the raw bytes, for a PNG piece
    qint64 rawBytes = 0;
    bool failed = false;
};
using EncodedBand = std::vector<EncodedPiece>;

// The rows of one band: `above` spare rows lead the written ones in the canvas.
struct BandRows
{
    QImage canvas;
    int above = 0;
    int top = 0; // the picture's row of the first written row
    int rows = 0;
    bool last = false;
};

using BandEncoder = std::function<EncodedBand(const BandRows &band, const uchar *previousRow)>;
using BandSink = std::function<bool(EncodedBand &)>;

// Paints band after band on the calling thread into two canvases in turn; each painted band is
// encoded on a thread of its own (which shares its pieces with the helpers) while the next one is
// painted, and its output goes to the sink on the calling thread, in order. The encoder gets the
// picture's row above the band (premultiplied, as painted), or null for the first band.
bool paintAndEncode(const QSize &size, int bandRows, int spareRows, QRgb background,
                    const std::atomic<bool> *cancelled, const BandedImageWriter::BandPainter &paint,
                    const BandEncoder &encode, const BandSink &sink, QString *reason)
{
    const int width = size.width();
    const int height = size.height();
    const int spare = height > bandRows ? spareRows : 0;
    const int bands = (height + bandRows - 1) / bandRows;
    QImage canvases[2];
    for (int i = 0; i < std::min(bands, 2); ++i) {
        canvases[i] = QImage(width, bandRows + 2 * spare, QImage::Format_ARGB32_Premultiplied);
        if (canvases[i].isNull()) {
            *reason = QStringLiteral("no memory for a band of the picture");
            return false;
        }
    }
    const qsizetype rowBytes = qsizetype(width) * 4;
    std::vector<uchar> lastRows[2];
    // A canvas is cleared in pieces by the helpers: the first two here, each later one on the
    // thread that encoded the band it held, so the painting thread only paints.
    const auto clear = [background](QImage &store) {
        uchar *bits = store.bits();
        const qsizetype line = store.bytesPerLine();
        forRangesInParallel(store.height(), 256, [&](qsizetype from, qsizetype to) {
            if (background == 0) {
                std::memset(bits + from * line, 0, size_t((to - from) * line));
                return;
            }
            for (qsizetype y = from; y < to; ++y)
                std::fill_n(reinterpret_cast<QRgb *>(bits + y * line), line / 4, background);
        });
    };
    for (int i = 0; i < std::min(bands, 2); ++i)
        clear(canvases[i]);

    std::thread encoder;
    EncodedBand encoded;
    bool pending = false;
    const auto collect = [&] {
        if (encoder.joinable())
            encoder.join();
        if (!pending)
            return true;
        pending = false;
        return sink(encoded);
    };
    struct Joiner
    {
        std::thread &thread;
        ~Joiner()
        {
            if (thread.joinable())
                thread.join();
        }
    } joiner {encoder};

    for (int index = 0; index < bands; ++index) {
        if (PaintCancellation::requested(cancelled)) {
            *reason = QStringLiteral("the picture was cancelled");
            return false;
        }
        const int top = index * bandRows;
        const int above = std::min(top, spare);
        const int below = std::clamp(height - top - bandRows, 0, spare);
        QImage &store = canvases[index % 2];
        BandRows band;
        // The canvas spans exactly the band and its spare rows: what a line piece reaches depends
        // on where the device ends.
        band.canvas = QImage(store.bits(), width, bandRows + above + below, store.bytesPerLine(),
                             QImage::Format_ARGB32_Premultiplied);
        {
            const PaintCancellation scope(cancelled);
            paint(band.canvas, top - above);
        }
        if (PaintCancellation::requested(cancelled)) {
            *reason = QStringLiteral("the picture was cancelled");
            return false;
        }
        band.above = above;
        band.top = top;
        band.rows = std::min(bandRows, height - top);
        band.last = index + 1 == bands;
        if (!collect())
            return false;
        std::vector<uchar> &lastRow = lastRows[index % 2];
        lastRow.assign(band.canvas.constScanLine(above + band.rows - 1),
                       band.canvas.constScanLine(above + band.rows - 1) + rowBytes);
        const uchar *previousRow = index > 0 ? lastRows[(index + 1) % 2].data() : nullptr;
        pending = true;
        QImage *reused = index + 2 < bands ? &store : nullptr;
        const auto encodeBand = [&encoded, &encode, &clear, band, previousRow, reused] {
            encoded = encode(band, previousRow);
            if (reused)
                clear(*reused);
        };
        try {
            encoder = std::thread(encodeBand);
        } catch (const std::system_error &) {
            encodeBand();
        }
    }
    return collect();
}

} // namespace

BandedImageWriter::BandedImageWriter(Format format, const QSize &size)
    : m_format(format)
    , m_size(size)
{ }

QRgb BandedImageWriter::opaqueFillPixel(const QBrush &brush)
{
    if (brush.style() != Qt::SolidPattern || !brush.color().isValid()
        || !brush.color().rgba64().isOpaque())
        return 0;
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    QPainter painter(&probe);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, 1, 1), brush);
    painter.end();
    return reinterpret_cast<const QRgb *>(probe.constScanLine(0))[0];
}

int BandedImageWriter::rowsPerStrip() const
{
    const qint64 rowBytes = qint64(m_size.width()) * 4;
    return int(std::clamp<qint64>(std::min(StripBytes, m_bandBytes) / std::max<qint64>(rowBytes, 1),
                                  1, 8192));
}

int BandedImageWriter::rowsPerPiece() const
{
    const qint64 rowBytes = qint64(std::max(m_size.width(), 1)) * 4;
    return int(std::clamp<qint64>(m_pieceBytes / rowBytes, 1, INT_MAX));
}

qint64 BandedImageWriter::bandBytesFor(const QSize &size, int spareRows)
{
    const qint64 rowBytes = qint64(std::max(size.width(), 1)) * 4;
    const qint64 rows = std::max<qint64>(defaultBandBytes / rowBytes, 1);
    if (size.height() <= 2 * (rows + 2 * qint64(std::max(spareRows, 0))))
        return std::max<qint64>(qint64(size.height()) * rowBytes, defaultBandBytes);
    return defaultBandBytes;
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

    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    uchar header[13];
    putBigEndian32(header, quint32(width));
    putBigEndian32(header + 4, quint32(height));
    header[8] = 8; // bits per sample
    header[9] = 6; // RGBA
    header[10] = header[11] = header[12] = 0;
    if (!writeWholly(device, signature, 8)
        || !writePngChunk(device, "IHDR", reinterpret_cast<const char *>(header), 13))
        return fail(device->errorString());

    // Each piece of a band is deflated on its own as raw data ending on a byte boundary, the
    // picture's last piece as the final block; behind one zlib header and the checksum combined
    // from the pieces' they form one zlib stream.
    const int level = std::clamp(m_compressionLevel, 0, 9);
    const int levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    QByteArray zlibHeader(2, '\0');
    zlibHeader[0] = char(0x78);
    zlibHeader[1] = char((levelFlags << 6) + (31 - ((0x78 << 8) + (levelFlags << 6)) % 31) % 31);
    const int pieceRows = rowsPerPiece();
    const int compressionLevel = m_compressionLevel;

    // Each row takes the Sub or the Up filter, whichever leaves the smaller bytes; the row above
    // the first is zero, as the format defines it.
    const auto encodePiece = [&](const BandRows &band, const uchar *previousRow, int first,
                                 int count, bool last, EncodedPiece &out) {
        const qsizetype bytesPerLine = band.canvas.bytesPerLine();
        const uchar *canvasRow = band.canvas.constScanLine(band.above + first);
        std::vector<uchar> previous(size_t(rowBytes), 0);
        const uchar *above = first > 0 ? canvasRow - bytesPerLine : previousRow;
        if (above) {
            const QImage row = straightRows(above, width, 1, bytesPerLine);
            std::memcpy(previous.data(), row.constScanLine(0), size_t(rowBytes));
        }
        std::vector<uchar> sub(size_t(rowBytes) + 1);
        std::vector<uchar> up(size_t(rowBytes) + 1);
        sub[0] = 1;
        up[0] = 2;
        Deflater deflater(compressionLevel, true);
        uLong adler = adler32_z(0, nullptr, 0);
        const int groupRows = int(std::clamp<qint64>(ConvertBytes / rowBytes, 1, count));
        for (int done = 0; done < count; done += groupRows) {
            const int rows = std::min(groupRows, count - done);
            const QImage straight
                = straightRows(canvasRow + bytesPerLine * done, width, rows, bytesPerLine);
            if (straight.isNull()) {
                out.failed = true;
                return;
            }
            for (int y = 0; y < rows; ++y) {
                const uchar *row = straight.constScanLine(y);
                const uchar *prior = y > 0 ? straight.constScanLine(y - 1) : previous.data();
                // Both filters and their sums in one pass that the compiler vectorises.
                uchar *subBytes = sub.data() + 1;
                uchar *upBytes = up.data() + 1;
                const qint64 head = std::min<qint64>(4, rowBytes);
                qint64 subSum = 0;
                qint64 upSum = 0;
                for (qint64 i = 0; i < head; ++i) {
                    subBytes[i] = row[i];
                    upBytes[i] = uchar(row[i] - prior[i]);
                    subSum += magnitude(subBytes[i]);
                    upSum += magnitude(upBytes[i]);
                }
                for (qint64 start = head; start < rowBytes; start += FilterStretch) {
                    const qint64 end = std::min(rowBytes, start + FilterStretch);
                    uint subPart = 0;
                    uint upPart = 0;
                    for (qint64 i = start; i < end; ++i) {
                        const uchar s = uchar(row[i] - row[i - 4]);
                        const uchar u = uchar(row[i] - prior[i]);
                        subBytes[i] = s;
                        upBytes[i] = u;
                        subPart += magnitude(s);
                        upPart += magnitude(u);
                    }
                    subSum += subPart;
                    upSum += upPart;
                }
                const std::vector<uchar> &chosen
                    = std::min<qint64>(upSum, INT_MAX) <= std::min<qint64>(subSum, INT_MAX) ? up
                                                                                            : sub;
                adler = adler32_z(adler, chosen.data(), size_t(rowBytes) + 1);
                if (!deflater.add(chosen.data(), rowBytes + 1)) {
                    out.failed = true;
                    return;
                }
            }
            std::memcpy(previous.data(), straight.constScanLine(rows - 1), size_t(rowBytes));
        }
        if (!deflater.finish(last ? Z_FINISH : Z_SYNC_FLUSH)) {
            out.failed = true;
            return;
        }
        out.bytes = deflater.take();
        out.adler = adler;
        out.rawBytes = qint64(count) * (rowBytes + 1);
    };
    const BandEncoder encode = [&](const BandRows &band, const uchar *previousRow) {
        const int pieces = (band.rows + pieceRows - 1) / pieceRows;
        EncodedBand encoded(size_t(pieces), EncodedPiece {});
        runInParallel(pieces, [&](qsizetype piece) {
            const int first = int(piece) * pieceRows;
            encodePiece(band, previousRow, first, std::min(pieceRows, band.rows - first),
                        band.last && piece + 1 == pieces, encoded[size_t(piece)]);
        });
        return encoded;
    };

    bool started = false;
    uLong adler = adler32_z(0, nullptr, 0);
    bool compressFailed = false;
    const BandSink sink = [&](EncodedBand &band) {
        for (size_t i = 0; i < band.size(); ++i) {
            EncodedPiece &piece = band[i];
            if (piece.failed) {
                compressFailed = true;
                return false;
            }
            adler = adler32_combine64(adler, piece.adler, piece.rawBytes);
            if (!started) {
                piece.bytes.prepend(zlibHeader);
                started = true;
            }
            piece.bytes.squeeze();
            if (!writePngChunk(device, "IDAT", piece.bytes.constData(), piece.bytes.size()))
                return false;
            piece.bytes = {};
        }
        return true;
    };
    QString reason;
    if (!paintAndEncode(m_size, bandHeight(), m_spareRows, m_background, m_cancelled, paint, encode,
                        sink, &reason))
        return fail(!reason.isEmpty()    ? reason
                        : compressFailed ? QStringLiteral("the picture could not be compressed")
                                         : device->errorString());
    uchar trailer[4];
    putBigEndian32(trailer, quint32(adler));
    if (!writePngChunk(device, "IDAT", reinterpret_cast<const char *>(trailer), 4)
        || !writePngChunk(device, "IEND", nullptr, 0))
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
    const int stripRows = rowsPerStrip();
    const int compressionLevel = m_compressionLevel;

    const qint64 start = device->pos();
    // Little-endian header; the directory's offset is filled in at the end.
    QByteArray head("II");
    putLittle16(head, 42);
    putLittle32(head, 0);
    if (!writeWholly(device, head.constData(), head.size()))
        return fail(device->errorString());
    quint64 offset = 8;

    // Strips are zlib streams of their own: each is one piece of its band.
    const BandEncoder encode = [&](const BandRows &band, const uchar *) {
        const int strips = (band.rows + stripRows - 1) / stripRows;
        EncodedBand encoded(size_t(strips), EncodedPiece {});
        runInParallel(strips, [&](qsizetype strip) {
            EncodedPiece &out = encoded[size_t(strip)];
            const int first = int(strip) * stripRows;
            const int count = std::min(stripRows, band.rows - first);
            const QImage straight = straightRows(band.canvas.constScanLine(band.above + first),
                                                 width, count, band.canvas.bytesPerLine());
            Deflater deflater(compressionLevel, false);
            out.failed = straight.isNull();
            for (int y = 0; y < count && !out.failed; ++y)
                out.failed = !deflater.add(straight.constScanLine(y), rowBytes);
            if (!out.failed && !deflater.finish(Z_FINISH))
                out.failed = true;
            out.bytes = deflater.take();
        });
        return encoded;
    };

    QList<quint32> stripOffsets;
    QList<quint32> stripCounts;
    bool tooLarge = false;
    bool compressFailed = false;
    const BandSink sink = [&](EncodedBand &band) {
        for (EncodedPiece &strip : band) {
            if (strip.failed) {
                compressFailed = true;
                return false;
            }
            // Values and directories start on even offsets.
            const qint64 size = strip.bytes.size();
            const quint64 end = offset + quint64(size) + quint64(size % 2);
            if (end > TiffFileLimit) {
                tooLarge = true;
                return false;
            }
            if (!writeWholly(device, strip.bytes.constData(), size)
                || (size % 2 && !writeWholly(device, "", 1)))
                return false;
            stripOffsets.append(quint32(offset));
            stripCounts.append(quint32(size));
            offset = end;
            strip.bytes = {};
        }
        return true;
    };
    QString reason;
    if (!paintAndEncode(m_size, bandHeight(), m_spareRows, m_background, m_cancelled, paint, encode,
                        sink, &reason))
        return fail(!reason.isEmpty()    ? reason
                        : tooLarge       ? QStringLiteral("the TIFF file would pass 4 GiB")
                        : compressFailed ? QStringLiteral("the picture could not be compressed")
                                         : device->errorString());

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
    if (!writeWholly(device, table.constData(), table.size())
        || !writeWholly(device, values.constData(), values.size()))
        return fail(device->errorString());
    const qint64 end = device->pos();
    QByteArray pointer;
    putLittle32(pointer, quint32(directory));
    if (!device->seek(start + 4) || !writeWholly(device, pointer.constData(), 4) || !device->seek(end))
        return fail(device->errorString());
    return true;
}
