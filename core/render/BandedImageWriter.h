#pragma once

#include <QBrush>
#include <QImage>
#include <QSize>
#include <QString>

#include <algorithm>
#include <atomic>
#include <functional>

class QIODevice;

// Writes a picture as PNG or TIFF while it is painted in horizontal bands, top to bottom, so that
// only two bands of pixels are held whatever the picture's height: while one band is painted on
// the calling thread, the one before is filtered and deflated in pieces on the helper threads.
// Rows are stored as 8-bit RGBA without premultiplication, deflated with zlib. The file's bytes
// do not depend on how many threads there are.
class BandedImageWriter
{
public:
    enum Format {
        PNG,
        TIFF,
    };

    // The longest side either file may have: PNG's own limit (31-bit dimensions). TIFF could
    // store 32 bits but keeps the same limit, so both exports accept the same pictures; its
    // 32-bit file offsets also cap the written file at 4 GiB.
    static constexpr qint64 maximumSide = 2147483647;
    // Pixel bytes of one band unless a row alone is larger.
    static constexpr qint64 defaultBandBytes = 64 * 1024 * 1024;

    // Paints the picture's rows from `top` into `band`, whose first row is that row; the band is
    // transparent when it is handed over, or filled with the background pixel when one is set.
    // With spare rows it starts up to that many rows above the rows to be written and reaches as
    // far below them.
    using BandPainter = std::function<void(QImage &band, int top)>;

    BandedImageWriter(Format format, const QSize &size);

    // Pixel bytes of a band for a picture painted with these spare rows: the default, or the
    // whole picture when it has no more rows than the two canvases of a default band and its
    // spare rows, which the writer would hold anyway. Painted in bands, a wide, low picture
    // would paint most of its rows again for every band, as the spare rows of each.
    static qint64 bandBytesFor(const QSize &size, int spareRows);

    void setBandBytes(qint64 bytes) { m_bandBytes = bytes; }
    // Rows painted above and below each band, where the picture has them, and then dropped.
    void setSpareRows(int rows) { m_spareRows = std::max(rows, 0); }
    // Raw bytes of one piece of a PNG band that is deflated on its own (at least one row); the
    // pieces join into one zlib stream.
    void setPieceBytes(qint64 bytes) { m_pieceBytes = bytes; }
    // A premultiplied pixel that every band holds when it is handed over (0: transparent): the
    // helpers fill it, so the painter need not paint an opaque background itself.
    void setBackground(QRgb pixel) { m_background = pixel; }
    // Once the flag is set the writing stops, within the band being painted, and fails.
    void setCancelFlag(const std::atomic<bool> *flag) { m_cancelled = flag; }

    // The pixel that Qt's painter leaves where it fills a whole pixel with the brush, or 0 unless
    // the brush is one opaque colour (the pixel would depend on its place or on what lies beneath).
    static QRgb opaqueFillPixel(const QBrush &brush);

    // The number of rows a band gets for this picture.
    int bandHeight() const;

    // False with a reason when the size is unusable, the device refuses bytes or, for TIFF, the
    // file would pass 4 GiB. A TIFF needs a seekable device; a PNG takes any.
    bool write(QIODevice *device, const BandPainter &paint, QString *errorString = nullptr);

private:
    bool writePng(QIODevice *device, const BandPainter &paint, QString *errorString);
    bool writeTiff(QIODevice *device, const BandPainter &paint, QString *errorString);
    int rowsPerStrip() const;
    int rowsPerPiece() const;

    Format m_format;
    QSize m_size;
    // zlib level; 1, the fastest: a picture of a map is mostly flat colour, which the fast level
    // packs nearly as well as the slow ones.
    int m_compressionLevel = 1;
    qint64 m_bandBytes = defaultBandBytes;
    qint64 m_pieceBytes = 2 * 1024 * 1024;
    int m_spareRows = 0;
    QRgb m_background = 0;
    const std::atomic<bool> *m_cancelled = nullptr;
};
