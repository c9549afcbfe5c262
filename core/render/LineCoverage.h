#pragma once

#include <QLineF>
#include <QList>
#include <QPen>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

class QPainter;
class RowCover;
class StripCanvas;

// Opaque straight lines held back and painted together, leaving out those that later lines of
// the batch, or opaque areas painted after them (the topics), cover completely: they would not
// change a pixel. Long lines of a big map lie many deep on the same few pixels where they cross
// the view, mostly under the topics. Lines are looked at row by row of pixels, and a picture's
// lines are painted only in the rows where they show. The batch must be painted (flush) before
// anything else is.
//
// The interactive view's cheaper picture (level of detail) paints only the rows of each line that
// the areas painted later leave open, cut a little into the covered rows; the pixels it shows come
// out as the exact ones up to the rasteriser's rounding of the shortened lines.
class LineCoverage
{
public:
    LineCoverage() = default;
    LineCoverage(const LineCoverage &) = delete;
    LineCoverage &operator=(const LineCoverage &) = delete;
    // Waits for what is being painted.
    ~LineCoverage();

    // Starts holding lines for the painter's device, transform and clip; holds none when those
    // are not simple enough to know which pixels get painted.
    void start(QPainter &painter, bool levelOfDetail = false);
    // Paints what is held and holds no more; returns how many lines were left out.
    qsizetype stop();
    // Paints what is held; returns how many lines were left out.
    qsizetype flush();

    bool active() const { return m_painter != nullptr; }
    // The area (logical coordinates), a rectangle with corners rounded to the radius, is filled
    // opaquely after the lines held now: they need not show there.
    void coverLater(const QRectF &area, double cornerRadius = 0);

    // Holds the lines, to be drawn with the pen on flush; false (nothing held) when not active.
    // Beyond the limit of held lines what is held is painted first, so that memory stays
    // bounded however many lines cross the device (fewer lines are left out then).
    bool hold(QPainter &painter, const QList<QLineF> &lines, const QPen &pen);

    // A straight stretch of a flattened line cut into `count` equal parts, of which those from
    // `first` up to `last` are painted, each as a line of its own lengthened by half the pen's
    // width where the line goes on beyond it (joins).
    struct Parts
    {
        QLineF segment;
        qint32 count = 1;
        qint32 first = 0;
        qint32 last = 1;
        bool joinedBefore = false; // the part before `first` belongs to the same line
        bool joinedAfter = false; // so does the part at `last`
    };
    // The part `k` of the parts, drawn with a pen that wide; false when it has no length (it
    // paints nothing, but still joins its neighbours).
    static bool partLine(const Parts &parts, qint32 k, double penWidth, QLineF *line);
    // Holds the parts, as hold() would hold each of their lines in turn, for a picture whose lines
    // are painted strip by strip: a long line's parts are made only in the strips where it is not
    // covered. False (nothing held) where that is not done (not active, the view's cheaper
    // picture).
    bool holdParts(QPainter &painter, const std::vector<Parts> &parts, const QPen &pen);
    void setHoldLimit(size_t pieces) { m_holdLimit = std::max<size_t>(pieces, 1); }
    // Held lines of a picture are painted strip by strip of rows on the helper threads once they
    // step through this many pixels; strips of this many rows (a multiple of four).
    void setStrips(int rows, qint64 fromSteps)
    {
        m_stripRows = std::max(4, rows / 4 * 4);
        m_stripSteps = fromSteps;
    }

private:
    // A line, or the parts of a segment (parts > 0).
    struct Held
    {
        QLineF line;
        quint32 pen : 30;
        quint32 joinedBefore : 1;
        quint32 joinedAfter : 1;
        qint32 parts;
        qint32 first;
        qint32 last;
    };
    static Held heldLine(const QLineF &line, qsizetype pen)
    {
        return {line, quint32(pen), 0, 0, 0, 0, 0};
    }
    // What hold() and holdParts() do first: lines of a cancelled picture are dropped, those of a
    // painter whose state no longer suits are refused (all held is painted then), else the pen
    // is the last of m_pens.
    enum class Holding {
        Held,
        Dropped,
        Refused,
    };
    Holding beginHolding(QPainter &painter, const QPen &pen);
    bool partOf(const Held &held, qint32 k, QLineF *line) const;
    // The parts [*from, *to) of a held segment that may reach the device rows [rowFrom, rowTo).
    void partsReaching(const Held &held, int rowFrom, int rowTo, qint32 *from, qint32 *to) const;
    // Replaces held segments by the lines of their parts.
    void expandParts();
    // Rows [first, last] of the device; none when first > last.
    struct RowRange
    {
        int first;
        int last;
        // Device columns [columnFrom, columnTo) that hold every pixel the line touches there.
        int columnFrom = 0;
        int columnTo = std::numeric_limits<int>::max();
    };

    struct Rounded
    {
        QRectF area; // device pixels
        double radius;
    };

    // Held lines are drawn with a transform that only scales and moves.
    QPointF toDevice(const QPointF &p) const
    {
        return {p.x() * m_transform.m11() + m_transform.dx(),
                p.y() * m_transform.m22() + m_transform.dy()};
    }
    // Notes which pixels the areas covered later fill (the level of detail); false when the
    // picture is too big to note them pixel by pixel.
    bool noteCoveredPixels();
    // Replaces the held lines by their parts that reach rows the areas covered later leave open;
    // returns how many were left out whole.
    qsizetype cutToOpenRows();
    // Appends the parts of the line that reach open rows; 1 when there are none, else 0.
    qsizetype holdOpenRows(const QLineF &line, qsizetype pen, std::vector<Held> &out) const;
    // Paints what is held (all of it when shown is empty, else what shows); how many were left out.
    qsizetype paintHeld(const std::vector<quint8> &shown);
    // Leaves out and paints what is held strip by strip of rows on the helper threads, pixel for
    // pixel as painting it in one go; false, doing nothing, when the device is not a plain image.
    bool paintInStrips(qsizetype *leftOut);
    // Notes in the cover's rows the pixels the areas covered later fill.
    void coverAreas(RowCover &cover) const;
    // Paints what is held line after line; how many were left out.
    qsizetype paintOneByOne();
    // The device rows the line may touch; false when none.
    bool rowsReached(const QLineF &line, const QPen &pen, int *top, int *bottom) const;
    // Paints what is held, strip by strip, while the caller goes on; false, doing nothing, where
    // that cannot be done apart from the painter.
    bool paintInBackground();
    // Waits until what paintInBackground() began is painted.
    void finishPainting();
    // The steps of that: the picture and pens (false when not a plain image), the strips each
    // line reaches (false when they do not suit), and the leaving out and painting, which touch
    // nothing but the picture's pixels and what is held.
    struct StripTarget;
    bool stripTarget(StripTarget &target);
    bool placeInStrips(StripTarget &target);
    qsizetype paintStrips(StripTarget &target);
    // The rows of the cover where some device pixel the line touches is one that nothing painted
    // later fills; then notes in the cover the pixels the line fills itself.
    RowRange showsInRows(const QLineF &line, const QPen &pen, RowCover &cover) const;

    QPainter *m_painter = nullptr;
    QTransform m_transform;
    QRect m_device; // pixels the device has: nothing outside is ever painted
    QRect m_painted; // pixels surely painted where a line covers them
    QRect m_reach; // pixels the clip lets a line reach at all
    bool m_levelOfDetail = false;
    QList<QPen> m_pens;
    std::vector<Held> m_held;
    // About 40 MB of held pieces.
    size_t m_holdLimit = size_t(1) << 20;
    std::vector<QRect> m_coveredLater; // device pixels
    std::vector<Rounded> m_roundedLater;
    // Pixels of m_reach that the areas covered later fill: row bits, column after column.
    std::vector<quint64> m_coveredPixels;
    qint64 m_wordsPerColumn = 0;
    bool m_coveredPixelsNoted = false;
    const std::atomic<bool> *m_cancelled = nullptr;
    std::shared_ptr<StripCanvas> m_canvas;
    std::thread m_painting;
    int m_stripRows = 512;
    qint64 m_stripSteps = 1 << 20;
};
