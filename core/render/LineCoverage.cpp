#include "core/render/LineCoverage.h"

#include "core/render/BandedLines.h"
#include "core/render/PaintCancellation.h"
#include "core/support/Parallel.h"
#include "platform/graphics/WideLines.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// What the antialiased rasteriser may reach beyond a line's exact outline, and what it may fall
// short of filling inside it.
constexpr double touchMargin = 1.0 / 16;
// Pixels stepped along held lines from which drawing them in bands on the helper threads pays
// for laying the bands over the picture.
constexpr qint64 bandedSteps = 40000;

using Quad = std::array<QPointF, 4>;

int clampedInt(double value, int low, int high)
{
    if (!(value > low))
        return low;
    return value < high ? int(value) : high;
}

// What the rasteriser's flattening of a filled curve may cut off inside the curve.
constexpr double curveMargin = 0.5;

// The pixels [from, to) that the rounded rectangle (device pixels) fills completely between the
// heights y0 < y1; false when none.
bool roundedSpan(const QRectF &area, double radius, double y0, double y1, int *from, int *to)
{
    const QRectF inner = area.adjusted(touchMargin, touchMargin, -touchMargin, -touchMargin);
    if (y0 < inner.top() || y1 > inner.bottom() || !(y0 < y1))
        return false;
    double inset = 0;
    const double depth = std::max({inner.top() + radius - y0, y1 - (inner.bottom() - radius), 0.0});
    if (depth > 0)
        inset = radius - std::sqrt(std::max(0.0, radius * radius - depth * depth)) + curveMargin;
    const double left = std::ceil(inner.left() + inset);
    const double right = std::floor(inner.right() - inset);
    if (!(left < right) || !std::isfinite(left) || !std::isfinite(right))
        return false;
    *from = int(std::max(left, -1e9));
    *to = int(std::min(right, 1e9));
    return true;
}

} // namespace

// The pixels of a window of rows that opaque paint coming later fills completely, one bit a
// pixel: a line is looked at from the last painted back, row by row.
class RowCover
{
public:
    void reset(int width, int top, int rows)
    {
        m_width = std::max(width, 0);
        m_words = (m_width + 63) / 64;
        m_top = top;
        m_rows = std::max(rows, 0);
        m_bits.assign(size_t(m_words) * size_t(m_rows), 0);
    }
    int width() const { return m_width; }
    int top() const { return m_top; }
    int end() const { return m_top + m_rows; }

    // Whether every pixel [from, to) of the row is filled; from < to, both within the width.
    bool filled(int row, int from, int to) const
    {
        const quint64 *words = m_bits.data() + size_t(row - m_top) * size_t(m_words);
        const int first = from >> 6;
        const int last = (to - 1) >> 6;
        const quint64 firstMask = ~quint64(0) << (from & 63);
        const quint64 lastMask = ~quint64(0) >> (63 - ((to - 1) & 63));
        if (first == last)
            return (words[first] & (firstMask & lastMask)) == (firstMask & lastMask);
        if ((words[first] & firstMask) != firstMask || (words[last] & lastMask) != lastMask)
            return false;
        for (int w = first + 1; w < last; ++w) {
            if (words[w] != ~quint64(0))
                return false;
        }
        return true;
    }
    // Notes the pixels [from, to) of the row as filled; clipped to the width.
    void fill(int row, int from, int to)
    {
        from = std::max(from, 0);
        to = std::min(to, m_width);
        if (from >= to || row < m_top || row >= end())
            return;
        quint64 *words = m_bits.data() + size_t(row - m_top) * size_t(m_words);
        const int first = from >> 6;
        const int last = (to - 1) >> 6;
        const quint64 firstMask = ~quint64(0) << (from & 63);
        const quint64 lastMask = ~quint64(0) >> (63 - ((to - 1) & 63));
        if (first == last) {
            words[first] |= firstMask & lastMask;
            return;
        }
        words[first] |= firstMask;
        for (int w = first + 1; w < last; ++w)
            words[w] = ~quint64(0);
        words[last] |= lastMask;
    }

private:
    std::vector<quint64> m_bits;
    int m_width = 0;
    int m_words = 0;
    int m_top = 0;
    int m_rows = 0;
};

// Pixels of a whole picture band that the helper threads paint strips of rows into, each strip's
// rows copied in and back: only the pages of the rows painted are backed by memory. Lines come
// out exactly as on the band because the canvas has the band's size and layout: a line's pixels
// depend on where the device ends.
class StripCanvas
{
public:
    explicit StripCanvas(qsizetype bytes)
        : m_bytes(bytes)
    {
        void *pages = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        m_data = pages == MAP_FAILED ? nullptr : static_cast<uchar *>(pages);
    }
    ~StripCanvas()
    {
        if (m_data)
            munmap(m_data, size_t(m_bytes));
    }
    StripCanvas(const StripCanvas &) = delete;
    StripCanvas &operator=(const StripCanvas &) = delete;

    uchar *data() const { return m_data; }
    qsizetype size() const { return m_bytes; }

private:
    qsizetype m_bytes;
    uchar *m_data = nullptr;
};

// What painting a strip of rows needs besides the picture, kept for the strips of later pictures:
// the helper threads are new for each pass, and buffers grown afresh for each strip cost more
// (page faults) than the lines they list.
class StripScratch
{
public:
    struct Shown
    {
        QLineF line;
        quint32 pen;
        int first, last; // rows
        int columnFrom, columnTo; // holding every pixel touched
    };
    struct Buffers
    {
        RowCover cover;
        std::vector<Shown> showing;
    };

    static StripScratch &shared()
    {
        static StripScratch scratch;
        return scratch;
    }

    // Buffers no other strip uses until they are given back.
    std::unique_ptr<Buffers> take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_free.empty())
            return std::make_unique<Buffers>();
        std::unique_ptr<Buffers> buffers = std::move(m_free.back());
        m_free.pop_back();
        return buffers;
    }
    // Kept for as many strips as are painted at once, unless unusually big.
    void giveBack(std::unique_ptr<Buffers> buffers)
    {
        if (buffers->showing.capacity() > keptLines)
            return;
        const std::lock_guard lock(m_mutex);
        if (m_free.size() < size_t(parallelThreadLimit()))
            m_free.push_back(std::move(buffers));
    }

private:
    static constexpr size_t keptLines = size_t(1) << 17;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Buffers>> m_free;
};

struct LineCoverage::StripTarget
{
    struct Reach
    {
        int firstStrip, lastStrip; // none when first > last
        int left, right; // device columns, inclusive
        int top, bottom; // device rows, inclusive
    };

    uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
    int threads = 0;
    QPainter::RenderHints hints;
    QPointF brushOrigin;
    // Per pen: painted straight onto the rows, as Qt paints them, or by Qt itself on a canvas.
    std::vector<std::optional<WideLinePainter>> wideLines;
    bool allWide = true;
    int strips = 0;
    std::vector<Reach> reach;
    qint64 entries = 0;
};

void LineCoverage::start(QPainter &painter, bool levelOfDetail)
{
    stop();
    m_levelOfDetail = levelOfDetail;
    const QPaintDevice *device = painter.device();
    const QPaintEngine *engine = painter.paintEngine();
    const QTransform transform = painter.deviceTransform();
    if (!device || !engine || engine->type() != QPaintEngine::Raster
        || transform.type() > QTransform::TxScale || transform.m11() != transform.m22()
        || !(transform.m11() > 0) || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    const double ratio = std::max(1.0, device->devicePixelRatioF());
    m_device = QRect(0, 0, int(std::ceil(device->width() * ratio)),
                     int(std::ceil(device->height() * ratio)));
    // A widget paints into its window's picture, its pixels offset by its place in the window:
    // the engine's device holds them all.
    if (const QPaintDevice *target = engine->paintDevice(); target && target != device) {
        const double targetRatio = std::max(1.0, target->devicePixelRatioF());
        m_device |= QRect(0, 0, int(std::ceil(target->width() * targetRatio)),
                          int(std::ceil(target->height() * targetRatio)));
    }
    m_painted = QRect(0, 0, device->width(), device->height());
    m_reach = m_device;
    const QRegion systemClip = engine->systemClip();
    if (!systemClip.isEmpty()) {
        if (systemClip.rectCount() != 1)
            return;
        m_painted &= systemClip.boundingRect();
        if (ratio == 1.0)
            m_reach &= systemClip.boundingRect();
    }
    if (painter.hasClipping()) {
        if (painter.clipRegion().rectCount() != 1)
            return;
        const QRectF clip = transform.mapRect(painter.clipBoundingRect());
        const QPoint topLeft(int(std::ceil(clip.left())), int(std::ceil(clip.top())));
        const QPoint end(int(std::floor(clip.right())), int(std::floor(clip.bottom())));
        m_painted &= QRect(topLeft, end - QPoint(1, 1));
        if (std::isfinite(clip.left()) && std::isfinite(clip.right()) && std::isfinite(clip.top())
            && std::isfinite(clip.bottom())) {
            const QRectF grid = QRectF(m_reach).intersected(clip);
            m_reach = grid.isEmpty()
                ? QRect()
                : QRect(
                    QPoint(int(std::floor(grid.left())), int(std::floor(grid.top()))),
                    QPoint(int(std::ceil(grid.right())) - 1, int(std::ceil(grid.bottom())) - 1));
        }
    }
    if (m_device.isEmpty())
        return;
    m_transform = transform;
    m_cancelled = PaintCancellation::flag();
    m_painter = &painter;
}

qsizetype LineCoverage::stop()
{
    const qsizetype leftOut = flush();
    m_painter = nullptr;
    m_coveredLater.clear();
    m_roundedLater.clear();
    m_coveredPixels.clear();
    m_coveredPixelsNoted = false;
    m_canvas.reset();
    return leftOut;
}

LineCoverage::Holding LineCoverage::beginHolding(QPainter &painter, const QPen &pen)
{
    // A cancelled picture is thrown away: nothing more needs painting.
    if (PaintCancellation::requested(m_cancelled))
        return Holding::Dropped;
    if (painter.deviceTransform() != m_transform || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        stop();
        return Holding::Refused;
    }
    // What is held so far is painted on the helper threads while more is held.
    if (m_held.size() >= m_holdLimit && !paintInBackground())
        flush();
    if (m_pens.isEmpty() || m_pens.last() != pen)
        m_pens.append(pen);
    return Holding::Held;
}

bool LineCoverage::hold(QPainter &painter, const QList<QLineF> &lines, const QPen &pen)
{
    if (m_painter != &painter)
        return false;
    if (const Holding holding = beginHolding(painter, pen); holding != Holding::Held)
        return holding == Holding::Dropped;
    if (m_levelOfDetail && !m_coveredPixelsNoted && !noteCoveredPixels())
        m_levelOfDetail = false;
    // The view's lines are cut to the open rows on flush, on the helper threads.
    for (const QLineF &line : lines)
        m_held.push_back(heldLine(line, m_pens.size() - 1));
    return true;
}

bool LineCoverage::holdParts(QPainter &painter, const std::vector<Parts> &parts, const QPen &pen)
{
    if (m_painter != &painter || m_levelOfDetail)
        return false;
    if (const Holding holding = beginHolding(painter, pen); holding != Holding::Held)
        return holding == Holding::Dropped;
    const quint32 index = quint32(m_pens.size() - 1);
    for (const Parts &p : parts) {
        if (p.first < 0 || p.last <= p.first || p.last > p.count)
            continue;
        m_held.push_back(
            {p.segment, index, p.joinedBefore, p.joinedAfter, p.count, p.first, p.last});
    }
    return true;
}

namespace {

// The end of part k of the segment's n parts, as the line was cut.
QPointF partEnd(const QLineF &segment, double n, double k)
{
    if (k <= 0)
        return segment.p1();
    if (k >= n)
        return segment.p2();
    return segment.p1() + (k / n) * (segment.p2() - segment.p1());
}

} // namespace

bool LineCoverage::partLine(const Parts &parts, qint32 k, double penWidth, QLineF *line)
{
    const QPointF a = partEnd(parts.segment, parts.count, k);
    const QPointF b = partEnd(parts.segment, parts.count, double(k) + 1);
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (!(length > 0))
        return false;
    const QPointF half = (b - a) * (penWidth / 2 / length);
    const bool before = k > parts.first || parts.joinedBefore;
    const bool after = k + 1 < parts.last || parts.joinedAfter;
    *line = QLineF(before ? a - half : a, after ? b + half : b);
    return true;
}

bool LineCoverage::partOf(const Held &held, qint32 k, QLineF *line) const
{
    return partLine({held.line, held.parts, held.first, held.last, bool(held.joinedBefore),
                     bool(held.joinedAfter)},
                    k, m_pens.at(held.pen).widthF(), line);
}

void LineCoverage::partsReaching(const Held &held, int rowFrom, int rowTo, qint32 *from,
                                 qint32 *to) const
{
    *from = held.first;
    *to = held.last;
    const QPointF a = toDevice(held.line.p1());
    const QPointF b = toDevice(held.line.p2());
    const QPen &pen = m_pens.at(held.pen);
    const double width
        = std::max(pen.isCosmetic() ? pen.widthF() : pen.widthF() * m_transform.m11(), 1.0);
    // A part's line reaches half the width beyond the part, its caps and antialiased edges as
    // far again; a part more on either side.
    const double grow = 2 * width + 3;
    const double dy = b.y() - a.y();
    const double n = held.parts;
    if (!(std::abs(dy) > 0) || !std::isfinite(dy))
        return;
    double t0 = (rowFrom - grow - a.y()) / dy;
    double t1 = (rowTo + grow - a.y()) / dy;
    if (t0 > t1)
        std::swap(t0, t1);
    const double k0 = std::floor(std::clamp(t0, -1.0, 2.0) * n) - 1;
    const double k1 = std::ceil(std::clamp(t1, -1.0, 2.0) * n) + 1;
    *from = qint32(std::clamp<double>(k0, held.first, held.last));
    *to = qint32(std::clamp<double>(k1, held.first, held.last));
}

void LineCoverage::expandParts()
{
    if (std::none_of(m_held.begin(), m_held.end(), [](const Held &held) { return held.parts; }))
        return;
    std::vector<Held> lines;
    lines.reserve(m_held.size());
    for (const Held &held : m_held) {
        if (!held.parts) {
            lines.push_back(held);
            continue;
        }
        for (qint32 k = held.first; k < held.last; ++k) {
            QLineF line;
            if (partOf(held, k, &line))
                lines.push_back(heldLine(line, held.pen));
        }
    }
    m_held.swap(lines);
}

qsizetype LineCoverage::flush()
{
    finishPainting();
    if (m_levelOfDetail) {
        // The areas covered later stay noted for the lines that come after these, as they are
        // painted over those too.
        qsizetype leftOut = 0;
        if (m_painter && !m_held.empty()) {
            leftOut = cutToOpenRows();
            leftOut += paintHeld({});
        }
        m_held.clear();
        m_pens.clear();
        return leftOut;
    }
    if (m_held.empty() || !m_painter) {
        m_held.clear();
        m_pens.clear();
        m_coveredLater.clear();
        m_roundedLater.clear();
        return 0;
    }
    qsizetype leftOut = 0;
    if (!paintInStrips(&leftOut))
        leftOut = paintOneByOne();
    m_held.clear();
    m_pens.clear();
    m_coveredLater.clear();
    m_roundedLater.clear();
    return leftOut;
}

void LineCoverage::coverAreas(RowCover &cover) const
{
    for (const QRect &area : m_coveredLater) {
        const int from = std::max(area.top(), cover.top());
        const int to = std::min(area.bottom() + 1, cover.end());
        for (int row = from; row < to; ++row)
            cover.fill(row, area.left(), area.right() + 1);
    }
    for (const Rounded &rounded : m_roundedLater) {
        const int from = clampedInt(std::floor(rounded.area.top()), cover.top(), cover.end());
        const int to = clampedInt(std::ceil(rounded.area.bottom()), cover.top(), cover.end());
        for (int row = from; row < to; ++row) {
            int left = 0;
            int right = 0;
            if (roundedSpan(rounded.area, rounded.radius, row, row + 1, &left, &right))
                cover.fill(row, left, right);
        }
    }
}

qsizetype LineCoverage::paintOneByOne()
{
    expandParts();
    // Window after window of rows, each line looked at in the windows it reaches, from the last
    // held back.
    const int windowRows = m_stripRows;
    const int windows = (m_device.height() + windowRows - 1) / windowRows;
    std::vector<std::vector<quint32>> lines(size_t(std::max(windows, 0)));
    for (size_t i = 0; i < m_held.size(); ++i) {
        int top = 0;
        int bottom = 0;
        if (!rowsReached(m_held[i].line, m_pens.at(m_held[i].pen), &top, &bottom))
            continue;
        for (int window = (top - m_device.top()) / windowRows;
             window <= (bottom - m_device.top()) / windowRows; ++window)
            lines[size_t(window)].push_back(quint32(i));
    }
    std::vector<quint8> shown(m_held.size(), 0);
    RowCover cover;
    for (int window = 0; window < windows; ++window) {
        const int top = m_device.top() + window * windowRows;
        cover.reset(m_device.right() + 1, top, std::min(windowRows, m_device.bottom() + 1 - top));
        coverAreas(cover);
        const std::vector<quint32> &reaching = lines[size_t(window)];
        for (size_t k = reaching.size(); k-- > 0;) {
            const quint32 i = reaching[k];
            const RowRange rows = showsInRows(m_held[i].line, m_pens.at(m_held[i].pen), cover);
            if (rows.first <= rows.last)
                shown[i] = 1;
        }
    }
    return paintHeld(shown);
}

bool LineCoverage::rowsReached(const QLineF &line, const QPen &pen, int *top, int *bottom) const
{
    const QPointF a = toDevice(line.p1());
    const QPointF b = toDevice(line.p2());
    const double width
        = std::max(pen.isCosmetic() ? pen.widthF() : pen.widthF() * m_transform.m11(), 1.0);
    // Caps, antialiased edges and the cover test's margins reach no further.
    const double grow = width + 3;
    const double from = std::min(a.y(), b.y()) - grow;
    const double to = std::max(a.y(), b.y()) + grow;
    if (!std::isfinite(from + to + width)) {
        *top = m_device.top();
        *bottom = m_device.bottom();
        return true;
    }
    *top = clampedInt(std::floor(from), m_device.top(), m_device.bottom() + 1);
    *bottom = clampedInt(std::ceil(to), m_device.top() - 1, m_device.bottom());
    return *top <= *bottom;
}

bool LineCoverage::paintInBackground()
{
    finishPainting();
    if (m_levelOfDetail || !m_painter || m_held.empty())
        return false;
    // Only lines painted straight onto the picture's rows: Qt's painter stays on this thread.
    auto target = std::make_shared<StripTarget>();
    if (!stripTarget(*target) || !target->allWide)
        return false;
    if (placeInStrips(*target)) {
        auto batch = std::make_shared<LineCoverage>();
        batch->m_transform = m_transform;
        batch->m_device = m_device;
        batch->m_painted = m_painted;
        batch->m_reach = m_reach;
        batch->m_stripRows = m_stripRows;
        batch->m_stripSteps = m_stripSteps;
        batch->m_cancelled = m_cancelled;
        batch->m_held = std::move(m_held);
        batch->m_pens = std::move(m_pens);
        batch->m_coveredLater = std::move(m_coveredLater);
        batch->m_roundedLater = std::move(m_roundedLater);
        try {
            m_painting = std::thread([batch, target] { batch->paintStrips(*target); });
        } catch (const std::system_error &) {
            batch->paintStrips(*target);
        }
    } else {
        paintOneByOne();
    }
    m_held.clear();
    m_pens.clear();
    m_coveredLater.clear();
    m_roundedLater.clear();
    return true;
}

void LineCoverage::finishPainting()
{
    if (m_painting.joinable())
        m_painting.join();
}

LineCoverage::~LineCoverage()
{
    finishPainting();
}

qsizetype LineCoverage::paintHeld(const std::vector<quint8> &shown)
{
    // Held lines in order, those of one pen in one call; a line with nothing shown is left out.
    std::vector<PenLines> runs;
    qsizetype leftOut = 0;
    qint64 steps = 0;
    QList<QLineF> run;
    for (size_t i = 0; i < m_held.size(); ++i) {
        if (!shown.empty() && !shown[i])
            ++leftOut;
        else
            run.append(m_held[i].line);
        const bool last = i + 1 == m_held.size() || m_held[i + 1].pen != m_held[i].pen;
        if (last && !run.isEmpty()) {
            const QPen &pen = m_pens.at(m_held[i].pen);
            if (m_levelOfDetail)
                steps += lineDrawingSteps(m_transform, pen, run);
            runs.push_back({pen, std::move(run)});
            run = {};
        }
    }
    QPainter &painter = *m_painter;
    // The view's repaint of many long lines: the helper threads draw bands of it. Exports and
    // prints are drawn directly, pixel for pixel as ever.
    if (m_levelOfDetail && steps >= bandedSteps && parallelThreadLimit() > 1
        && drawLinesInBands(painter, m_reach & m_device, runs))
        return leftOut;
    painter.save();
    for (const PenLines &penLines : runs) {
        painter.setPen(penLines.pen);
        painter.drawLines(penLines.lines);
    }
    painter.restore();
    return leftOut;
}

bool LineCoverage::paintInStrips(qsizetype *leftOut)
{
    StripTarget target;
    if (!stripTarget(target) || !placeInStrips(target))
        return false;
    *leftOut = paintStrips(target);
    return true;
}

bool LineCoverage::stripTarget(StripTarget &target)
{
    QPainter &painter = *m_painter;
    QPaintDevice *device = painter.device();
    const int threads = parallelThreadLimit();
    if (threads < 2 || m_held.empty() || !device || device->devType() != QInternal::Image
        || painter.hasClipping() || !painter.paintEngine()->systemClip().isEmpty()
        || m_reach != m_device || m_device.top() != 0)
        return false;
    QImage &image = *static_cast<QImage *>(device);
    if (image.rect() != m_device || image.devicePixelRatio() != 1.0 || image.depth() != 32)
        return false;
    target.bits = const_cast<uchar *>(image.constBits());
    target.bytesPerLine = image.bytesPerLine();
    target.size = image.size();
    target.format = image.format();
    target.threads = threads;
    target.hints = painter.renderHints();
    target.brushOrigin = painter.brushOrigin();
    target.wideLines.resize(size_t(m_pens.size()));
    for (qsizetype pen = 0; pen < m_pens.size(); ++pen) {
        if (WideLinePainter::reproduces(painter, m_pens.at(pen)))
            target.wideLines[size_t(pen)].emplace(target.bits, target.bytesPerLine, target.size,
                                                  m_transform, m_pens.at(pen));
        else
            target.allWide = false;
    }
    // One canvas for all strips: those painted at the same time lie a strip apart, and what a
    // strip paints beyond its rows stays within half a strip.
    const qsizetype bytes = target.bytesPerLine * target.size.height();
    if (!target.allWide && (!m_canvas || m_canvas->size() != bytes))
        m_canvas = std::make_shared<StripCanvas>(bytes);
    return target.allWide || m_canvas->data();
}

bool LineCoverage::placeInStrips(StripTarget &target)
{
    // Each row of the picture gets the same lines in the same order as when all are painted in
    // one go, and blending touches no other row: the strips are painted apart, each pixel as
    // ever. A strip looks only at the cover of its own bands, whose notes only the lines reaching
    // them change.
    using Reach = StripTarget::Reach;
    const int strips = (m_device.height() + m_stripRows - 1) / m_stripRows;
    const double scale = m_transform.m11();
    std::vector<Reach> &reach = target.reach;
    reach.assign(m_held.size(), Reach {});
    // Per range of lines: pixels stepped, strips met (those of parts of segments apart), and
    // whether all could be placed.
    struct Tally
    {
        qint64 steps = 0;
        qint64 entries = 0;
        qint64 partEntries = 0;
        qsizetype segments = 0;
        bool placed = true;
    };
    // The rows and strips a line reaches.
    const auto placeLine = [&](size_t i, Tally &tally) {
        const Held &held = m_held[i];
        const QPen &pen = m_pens.at(held.pen);
        const double width = std::max(pen.isCosmetic() ? pen.widthF() : pen.widthF() * scale, 1.0);
        // Caps, antialiased edges and the cover test's margins reach no further; a segment's
        // parts reach half the width beyond their ends.
        const double grow = held.parts ? 2 * width + 3 : width + 3;
        QPointF a = toDevice(held.line.p1());
        QPointF b = toDevice(held.line.p2());
        if (held.parts) {
            const double partHeight = std::abs(b.y() - a.y()) / held.parts;
            const QPointF d = b - a;
            a = toDevice(partEnd(held.line, held.parts, held.first));
            b = toDevice(partEnd(held.line, held.parts, held.last));
            // Each part is painted whole in the strips it reaches.
            if (!(partHeight + 2 * grow < m_stripRows / 2) || !std::isfinite(d.x() + d.y())) {
                tally.placed = false;
                return;
            }
        }
        const double top = std::min(a.y(), b.y()) - grow;
        const double bottom = std::max(a.y(), b.y()) + grow;
        const double left = std::min(a.x(), b.x()) - grow;
        const double right = std::max(a.x(), b.x()) + grow;
        if (!std::isfinite(top + bottom + left + right + width)) {
            tally.placed = false;
            return;
        }
        Reach &r = reach[i];
        r.top = clampedInt(std::floor(top), -1, m_device.bottom() + 1);
        r.bottom = clampedInt(std::ceil(bottom), -1, m_device.bottom() + 1);
        r.left = clampedInt(std::floor(left), 0, m_device.right());
        r.right = clampedInt(std::ceil(right), 0, m_device.right());
        if (r.bottom < 0 || r.top > m_device.bottom()) {
            r.firstStrip = 1;
            r.lastStrip = 0;
            return;
        }
        r.top = std::max(r.top, 0);
        r.bottom = std::min(r.bottom, m_device.bottom());
        r.firstStrip = r.top / m_stripRows;
        r.lastStrip = r.bottom / m_stripRows;
        if (held.parts) {
            tally.partEntries += r.lastStrip - r.firstStrip + 1;
            ++tally.segments;
        } else if (r.bottom - r.top >= m_stripRows / 2) {
            tally.placed = false;
            return;
        } else {
            tally.entries += r.lastStrip - r.firstStrip + 1;
        }
        tally.steps += qint64(
            std::min(std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())) * width, 1e12));
    };
    std::mutex tallyMutex;
    Tally total;
    forRangesInParallel(qsizetype(m_held.size()), 1 << 14, [&](qsizetype from, qsizetype to) {
        Tally tally;
        for (size_t i = size_t(from); i < size_t(to) && tally.placed; ++i)
            placeLine(i, tally);
        const std::lock_guard lock(tallyMutex);
        total.steps += tally.steps;
        total.entries += tally.entries;
        total.partEntries += tally.partEntries;
        total.segments += tally.segments;
        total.placed = total.placed && tally.placed;
    });
    if (!total.placed)
        return false;
    const qint64 steps = total.steps;
    const qint64 entries = total.entries;

    // Lines much taller than a strip would be stepped through once for each strip they cross;
    // a segment's parts are made strip by strip.
    if ((steps < m_stripSteps && total.segments == 0)
        || entries > 2 * qint64(m_held.size() - size_t(total.segments)) + strips)
        return false;
    target.strips = strips;
    target.entries = entries + total.partEntries;
    return true;
}

qsizetype LineCoverage::paintStrips(StripTarget &target)
{
    using Reach = StripTarget::Reach;
    const std::vector<Reach> &reach = target.reach;
    const int strips = target.strips;
    const qint64 entries = target.entries;
    const int threads = target.threads;
    const qsizetype bytesPerLine = target.bytesPerLine;
    uchar *bits = target.bits;
    const int width = target.size.width();
    const int height = target.size.height();
    const std::vector<std::optional<WideLinePainter>> &wideLines = target.wideLines;
    const bool allWide = target.allWide;
    StripCanvas *canvas = allWide ? nullptr : m_canvas.get();
    // The same lines painted onto the canvas, between those Qt paints there.
    std::vector<std::optional<WideLinePainter>> wideLinesOnCanvas(size_t(m_pens.size()));
    for (qsizetype pen = 0; canvas && pen < m_pens.size(); ++pen) {
        if (wideLines[size_t(pen)])
            wideLinesOnCanvas[size_t(pen)].emplace(canvas->data(), bytesPerLine, target.size,
                                                   m_transform, m_pens.at(pen));
    }

    // The lines of each strip, in the order they were held: counted and filled in ranges of
    // lines on the threads, each range's lines of a strip after those of the ranges before.
    const qsizetype count = qsizetype(m_held.size());
    const qsizetype ranges = std::clamp<qsizetype>(count / (1 << 14), 1, qsizetype(threads) * 4);
    const auto rangeOf = [&](qsizetype range) {
        return std::pair<size_t, size_t>(size_t(count * range / ranges),
                                         size_t(count * (range + 1) / ranges));
    };
    // Per range, where its lines of each strip go.
    std::vector<qint64> next(size_t(ranges) * size_t(strips), 0);
    runInParallel(
        ranges,
        [&](qsizetype range) {
            qint64 *counts = next.data() + range * strips;
            const auto [from, to] = rangeOf(range);
            for (size_t i = from; i < to; ++i) {
                for (int strip = reach[i].firstStrip; strip <= reach[i].lastStrip; ++strip)
                    ++counts[strip];
            }
        },
        threads);
    std::vector<qint64> starts(size_t(strips) + 1, 0);
    for (int strip = 0; strip < strips; ++strip) {
        qint64 at = starts[size_t(strip)];
        for (qsizetype range = 0; range < ranges; ++range)
            at += std::exchange(next[size_t(range * strips + strip)], at);
        starts[size_t(strip) + 1] = at;
    }
    // With the rows each line reaches, looked up in order as the parts pick their lines.
    struct Entry
    {
        quint32 line;
        int top, bottom;
    };
    std::vector<Entry> order(static_cast<size_t>(entries));
    std::vector<quint8> shown(m_held.size(), 0);
    runInParallel(
        ranges,
        [&](qsizetype range) {
            qint64 *at = next.data() + range * strips;
            const auto [from, to] = rangeOf(range);
            for (size_t i = from; i < to; ++i) {
                const Reach &r = reach[i];
                for (int strip = r.firstStrip; strip <= r.lastStrip; ++strip)
                    order[size_t(at[strip]++)] = {quint32(i), r.top, r.bottom};
            }
        },
        threads);
    // Rows are looked at and painted apart: each strip on its own, its lines from the last held
    // back; an entry then holds the rows of its strip where its line shows.
    const std::atomic<bool> *cancelled = m_cancelled;
    const auto stripRows = [&](qsizetype strip, int *rowFrom, int *rowTo) {
        *rowFrom = int(strip) * m_stripRows;
        *rowTo = std::min(*rowFrom + m_stripRows, height);
    };
    const double scale = m_transform.m11();
    // The parts of a held segment that show in the strip's rows [rowFrom, rowTo), from the last
    // back, each with the rows where it shows. Where all that its parts may touch there is
    // covered already, none are made.
    const auto partsShowing = [&](const Held &held, const Reach &r, RowCover &cover, int rowFrom,
                                  int rowTo, const auto &shows) {
        const int first = std::max(rowFrom, r.top);
        const int last = std::min(rowTo - 1, r.bottom);
        if (first > last)
            return;
        const QPen &pen = m_pens.at(held.pen);
        const double penWidth
            = std::max(pen.isCosmetic() ? pen.widthF() : pen.widthF() * scale, 1.0);
        const double grow = 2 * penWidth + 3;
        const QPointF a = toDevice(partEnd(held.line, held.parts, held.first));
        const QPointF b = toDevice(partEnd(held.line, held.parts, held.last));
        double left = std::min(a.x(), b.x());
        double right = std::max(a.x(), b.x());
        if (const double dy = b.y() - a.y(); std::abs(dy) > 0) {
            const double t0 = std::clamp((first - grow - a.y()) / dy, 0.0, 1.0);
            const double t1 = std::clamp((last + 1 + grow - a.y()) / dy, 0.0, 1.0);
            const double x0 = a.x() + t0 * (b.x() - a.x());
            const double x1 = a.x() + t1 * (b.x() - a.x());
            left = std::min(x0, x1);
            right = std::max(x0, x1);
        }
        const int from = clampedInt(std::floor(left - grow), 0, width);
        const int to = clampedInt(std::ceil(right + grow), 0, width);
        if (from >= to)
            return;
        bool covered = true;
        for (int row = first; row <= last && covered; ++row)
            covered = cover.filled(row, from, to);
        if (covered)
            return;
        qint32 k0 = 0;
        qint32 k1 = 0;
        partsReaching(held, rowFrom, rowTo, &k0, &k1);
        for (qint32 k = k1; k-- > k0;) {
            QLineF line;
            if (!partOf(held, k, &line))
                continue;
            const RowRange rows = showsInRows(line, pen, cover);
            if (rows.first <= rows.last)
                shows(line, rows);
        }
    };
    const auto markShown = [&](quint32 i) {
        std::atomic_ref<quint8>(shown[i]).store(1, std::memory_order_relaxed);
    };
    StripScratch &scratch = StripScratch::shared();
    if (allWide) {
        // Only each strip's own rows are written, and of a line only the rows where it shows:
        // each strip is looked at and painted at once, all strips at the same time.
        using Shown = StripScratch::Shown;
        runInParallel(
            strips,
            [&](qsizetype strip) {
                if (PaintCancellation::requested(cancelled))
                    return;
                int rowFrom = 0;
                int rowTo = 0;
                stripRows(strip, &rowFrom, &rowTo);
                std::unique_ptr<StripScratch::Buffers> buffers = scratch.take();
                RowCover &cover = buffers->cover;
                std::vector<Shown> &showing = buffers->showing;
                cover.reset(width, rowFrom, rowTo - rowFrom);
                coverAreas(cover);
                showing.clear();
                for (qint64 k = starts[size_t(strip) + 1]; k-- > starts[size_t(strip)];) {
                    const Entry &entry = order[size_t(k)];
                    const quint32 i = entry.line;
                    const Held &held = m_held[i];
                    if (held.parts) {
                        partsShowing(held, reach[i], cover, rowFrom, rowTo,
                                     [&](const QLineF &line, const RowRange &rows) {
                                         showing.push_back({line, held.pen, rows.first, rows.last,
                                                            rows.columnFrom, rows.columnTo});
                                         markShown(i);
                                     });
                        continue;
                    }
                    if (entry.bottom < rowFrom || entry.top >= rowTo)
                        continue;
                    const RowRange rows = showsInRows(held.line, m_pens.at(held.pen), cover);
                    if (rows.first <= rows.last) {
                        showing.push_back({held.line, held.pen, rows.first, rows.last,
                                           rows.columnFrom, rows.columnTo});
                        markShown(i);
                    }
                }
                if (!PaintCancellation::requested(cancelled)) {
                    for (size_t k = showing.size(); k-- > 0;) {
                        const Shown &line = showing[k];
                        wideLines[line.pen]->draw(line.line, line.first, line.last + 1,
                                                  line.columnFrom, line.columnTo);
                    }
                }
                scratch.giveBack(std::move(buffers));
            },
            threads);
        return qsizetype(std::count(shown.begin(), shown.end(), quint8(0)));
    }

    runInParallel(
        strips,
        [&](qsizetype strip) {
            if (PaintCancellation::requested(cancelled))
                return;
            int rowFrom = 0;
            int rowTo = 0;
            stripRows(strip, &rowFrom, &rowTo);
            std::unique_ptr<StripScratch::Buffers> buffers = scratch.take();
            RowCover &cover = buffers->cover;
            cover.reset(width, rowFrom, rowTo - rowFrom);
            coverAreas(cover);
            for (qint64 k = starts[size_t(strip) + 1]; k-- > starts[size_t(strip)];) {
                Entry &entry = order[size_t(k)];
                const quint32 i = entry.line;
                if (m_held[i].parts) {
                    partsShowing(m_held[i], reach[i], cover, rowFrom, rowTo,
                                 [&](const QLineF &, const RowRange &) { markShown(i); });
                    continue;
                }
                if (entry.bottom < rowFrom || entry.top >= rowTo) {
                    entry.top = 1;
                    entry.bottom = 0;
                    continue;
                }
                const RowRange rows = showsInRows(m_held[i].line, m_pens.at(m_held[i].pen), cover);
                entry.top = rows.first;
                entry.bottom = rows.last;
                if (rows.first <= rows.last)
                    markShown(i);
            }
            scratch.giveBack(std::move(buffers));
        },
        threads);

    const QPainter::RenderHints hints = target.hints;
    const QPointF brushOrigin = target.brushOrigin;
    const QImage::Format format = target.format;
    // Calls paint(line) for the held line, or for those parts of a held segment that may reach
    // the rows.
    const auto forEachLine = [&](const Held &held, int rowFrom, int rowTo, const auto &paint) {
        if (!held.parts) {
            paint(held.line);
            return;
        }
        qint32 k0 = 0;
        qint32 k1 = 0;
        partsReaching(held, rowFrom, rowTo, &k0, &k1);
        for (qint32 k = k0; k < k1; ++k) {
            QLineF line;
            if (partOf(held, k, &line))
                paint(line);
        }
    };
    const auto paintStrip = [&](qsizetype strip) {
        const qint64 from = starts[size_t(strip)];
        const qint64 to = starts[size_t(strip) + 1];
        int left = width;
        int right = -1;
        int top = height;
        int bottom = -1;
        bool wide = true;
        for (qint64 k = from; k < to; ++k) {
            const quint32 i = order[size_t(k)].line;
            if (!shown[i])
                continue;
            wide = wide && wideLines[size_t(m_held[i].pen)];
            left = std::min(left, reach[i].left);
            right = std::max(right, reach[i].right);
            top = std::min(top, reach[i].top);
            bottom = std::max(bottom, reach[i].bottom);
        }
        if (left > right)
            return;
        const int rowFrom = std::max(int(strip) * m_stripRows, top);
        const int rowTo = std::min({int(strip + 1) * m_stripRows, height, bottom + 1});
        if (wide) {
            // The whole device is the lines' clip, as on the canvas; only the strip's rows get
            // painted.
            for (qint64 k = from; k < to; ++k) {
                const quint32 i = order[size_t(k)].line;
                if (!shown[i])
                    continue;
                const WideLinePainter &painter = *wideLines[size_t(m_held[i].pen)];
                forEachLine(m_held[i], rowFrom, rowTo,
                            [&](const QLineF &line) { painter.draw(line, rowFrom, rowTo); });
            }
            return;
        }
        const qsizetype columnBytes = qsizetype(right - left + 1) * 4;
        for (int row = rowFrom; row < rowTo; ++row) {
            const qsizetype offset = row * bytesPerLine + qsizetype(left) * 4;
            std::memcpy(canvas->data() + offset, bits + offset, size_t(columnBytes));
        }
        {
            QImage view(canvas->data(), width, height, bytesPerLine, format);
            QPainter p(&view);
            p.setRenderHints(hints);
            p.setBrushOrigin(brushOrigin);
            p.setTransform(m_transform);
            QList<QLineF> lines;
            qsizetype pen = -1;
            const auto draw = [&] {
                if (lines.isEmpty())
                    return;
                p.setPen(m_pens.at(pen));
                p.drawLines(lines);
                lines.clear();
            };
            for (qint64 k = from; k < to; ++k) {
                const quint32 i = order[size_t(k)].line;
                if (!shown[i])
                    continue;
                if (m_held[i].pen != pen)
                    draw();
                pen = m_held[i].pen;
                const auto &wide = wideLinesOnCanvas[size_t(pen)];
                forEachLine(m_held[i], rowFrom, rowTo, [&](const QLineF &line) {
                    if (wide)
                        wide->draw(line, rowFrom, rowTo);
                    else
                        lines.append(line);
                });
            }
            draw();
        }
        for (int row = rowFrom; row < rowTo; ++row) {
            const qsizetype offset = row * bytesPerLine + qsizetype(left) * 4;
            std::memcpy(bits + offset, canvas->data() + offset, size_t(columnBytes));
        }
    };
    // Even strips, then odd ones: what Qt paints on the canvas reaches beyond a strip's rows.
    for (int phase = 0; phase < 2; ++phase)
        runInParallel((strips - phase + 1) / 2,
                      [&](qsizetype part) {
                          if (!PaintCancellation::requested(cancelled))
                              paintStrip(2 * part + phase);
                      },
                      threads);
    return qsizetype(std::count(shown.begin(), shown.end(), quint8(0)));
}

LineCoverage::RowRange LineCoverage::showsInRows(const QLineF &line, const QPen &pen,
                                                 RowCover &cover) const
{
    const int rowFrom = std::max(cover.top(), m_device.top());
    const int rowTo = std::min(cover.end(), m_device.bottom() + 1);
    const RowRange everyRow {rowFrom, rowTo - 1};
    // As QTransform::map computes it for a transform that only scales and moves.
    const QPointF a = toDevice(line.p1());
    const QPointF b = toDevice(line.p2());
    // Far cheaper than hypot, and exact enough for margins of a sixteenth of a pixel; an
    // overflow shows the line in every row.
    const double length
        = std::sqrt((b.x() - a.x()) * (b.x() - a.x()) + (b.y() - a.y()) * (b.y() - a.y()));
    const double half = pen.widthF() * m_transform.m11() / 2;
    // A line thinner than a pixel fills none of them and is seldom hidden whole: not worth
    // looking up.
    if (!(length > 0) || !std::isfinite(length) || !(half >= 0.5) || !std::isfinite(half))
        return everyRow;
    const QPointF along = (b - a) / length;
    const QPointF across = QPointF(-along.y(), along.x()) * half;
    const QPointF cap = pen.capStyle() == Qt::SquareCap ? along * half : QPointF();
    const Quad quad {a - cap + across, b + cap + across, b + cap - across, a - cap - across};
    // The outline from its top corner down its left and right sides to the bottom corner, which
    // lies opposite the top one.
    int topCorner = 0;
    for (int i = 1; i < 4; ++i) {
        if (quad[size_t(i)].y() < quad[size_t(topCorner)].y())
            topCorner = i;
    }
    const QPointF t = quad[size_t(topCorner)];
    const QPointF b2 = quad[size_t((topCorner + 2) % 4)];
    const QPointF v1 = quad[size_t((topCorner + 1) % 4)];
    const QPointF v3 = quad[size_t((topCorner + 3) % 4)];
    if (!(b2.y() > t.y()))
        return everyRow;
    const auto leftness = [&](const QPointF &v) {
        return (b2.x() - t.x()) * (v.y() - t.y()) - (b2.y() - t.y()) * (v.x() - t.x());
    };
    const bool firstLeft = leftness(v1) > leftness(v3);
    const QPointF l = firstLeft ? v1 : v3;
    const QPointF r = firstLeft ? v3 : v1;
    const double topLeftSlope = l.y() > t.y() ? (l.x() - t.x()) / (l.y() - t.y()) : 0;
    const double bottomLeftSlope = b2.y() > l.y() ? (b2.x() - l.x()) / (b2.y() - l.y()) : 0;
    const double topRightSlope = r.y() > t.y() ? (r.x() - t.x()) / (r.y() - t.y()) : 0;
    const double bottomRightSlope = b2.y() > r.y() ? (b2.x() - r.x()) / (b2.y() - r.y()) : 0;
    // The outline's edges at a height within it.
    const auto leftAt = [&](double y) {
        return y < l.y() ? t.x() + (y - t.y()) * topLeftSlope
                         : l.x() + (y - l.y()) * bottomLeftSlope;
    };
    const auto rightAt = [&](double y) {
        return y < r.y() ? t.x() + (y - t.y()) * topRightSlope
                         : r.x() + (y - r.y()) * bottomRightSlope;
    };
    // Lines thinner than a pixel may be widened to one.
    const double margin = touchMargin + std::max(0.0, 0.5 - half);
    const int first = std::max(rowFrom, int(std::max(std::floor(t.y() - margin), -1e9)));
    const int last = std::min(rowTo - 1, int(std::min(std::floor(b2.y() + margin), 2e9)));
    const int width = cover.width();
    RowRange shown {1, 0};
    // Deep under later lines most lines are hidden in every row: the pixels of the outline's
    // bounding box tell that first.
    const auto [minX, maxX] = std::minmax({t.x(), l.x(), r.x(), b2.x()});
    const int boxFrom = clampedInt(std::floor(minX - margin), 0, width);
    const int boxTo = clampedInt(std::ceil(maxX + margin), 0, width);
    bool boxFilled = true;
    for (int row = first; row <= last && boxFilled && boxFrom < boxTo; ++row)
        boxFilled = cover.filled(row, boxFrom, boxTo);
    if (boxFilled)
        return shown;
    shown.columnFrom = boxFrom;
    shown.columnTo = boxTo;
    // Rows are looked at in runs over which the outline's sides move by at most an eighth of a
    // pixel: a steep line's pixels are then those of the run's ends, found once for the run. The
    // run's pixels touched hold each row's, and those it fills lie within each row's.
    const double steepness = std::abs(b.y() - a.y()) / std::max(std::abs(b.x() - a.x()), 1e-300);
    const int runRows = int(std::clamp(steepness / 8, 1.0, 32.0));
    bool any = false;
    for (int runFrom = first; runFrom <= last; runFrom += runRows) {
        const int runLast = std::min(last, runFrom + runRows - 1);
        // The outline's left side is convex, its right one concave: their extremes within the
        // rows lie at their ends or at the corners.
        const double y0 = std::clamp(double(runFrom), t.y(), b2.y());
        const double y1 = std::clamp(double(runLast + 1), t.y(), b2.y());
        double minX = std::min(leftAt(y0), leftAt(y1));
        double maxX = std::max(rightAt(y0), rightAt(y1));
        if (l.y() > y0 && l.y() < y1)
            minX = std::min(minX, l.x());
        if (r.y() > y0 && r.y() < y1)
            maxX = std::max(maxX, r.x());
        const int touchedFrom = clampedInt(std::floor(minX - margin), 0, width);
        const int touchedTo = clampedInt(std::ceil(maxX + margin), 0, width);
        // Rows filled lie a margin inside the ends.
        const double inner0 = std::max(double(runFrom), t.y() + touchMargin);
        const double inner1 = std::min(double(runLast + 1), b2.y() - touchMargin);
        const int fillFrom
            = std::max(m_painted.left(),
                       clampedInt(std::ceil(std::max(leftAt(inner0), leftAt(inner1)) + touchMargin),
                                  -1, width + 1));
        const int fillTo = std::min(
            m_painted.right() + 1,
            clampedInt(std::floor(std::min(rightAt(inner0), rightAt(inner1)) - touchMargin), -1,
                       width + 1));
        for (int row = runFrom; row <= runLast; ++row) {
            if (touchedFrom < touchedTo && !cover.filled(row, touchedFrom, touchedTo)) {
                if (!any)
                    shown.first = row;
                any = true;
                shown.last = row;
            }
            if (fillFrom < fillTo && t.y() <= row - touchMargin && b2.y() >= row + 1 + touchMargin
                && row >= m_painted.top() && row <= m_painted.bottom())
                cover.fill(row, fillFrom, fillTo);
        }
    }
    return shown;
}

void LineCoverage::coverLater(const QRectF &area, double cornerRadius)
{
    if (!m_painter || area.isEmpty() || !area.isValid())
        return;
    const QRectF device = m_transform.mapRect(area);
    if (cornerRadius > 0) {
        const double radius
            = std::min({cornerRadius * m_transform.m11(), device.width() / 2, device.height() / 2});
        if (std::isfinite(radius) && device.intersects(QRectF(m_device))) {
            m_roundedLater.push_back({device, radius});
            m_coveredPixelsNoted = false;
        }
        return;
    }
    const double left = std::ceil(device.left() + touchMargin);
    const double top = std::ceil(device.top() + touchMargin);
    const double right = std::floor(device.right() - touchMargin);
    const double bottom = std::floor(device.bottom() - touchMargin);
    if (!(left < right && top < bottom) || !std::isfinite(left) || !std::isfinite(right)
        || !std::isfinite(top) || !std::isfinite(bottom))
        return;
    const QRect bounds = m_device.adjusted(-1, -1, 1, 1);
    const QRect pixels(QPoint(int(std::max<double>(left, bounds.left())),
                              int(std::max<double>(top, bounds.top()))),
                       QPoint(int(std::min<double>(right, bounds.right())) - 1,
                              int(std::min<double>(bottom, bounds.bottom())) - 1));
    if (!pixels.isEmpty()) {
        m_coveredLater.push_back(pixels);
        m_coveredPixelsNoted = false;
    }
}

namespace {

// The largest of the values in ranges of positions: finds the positions whose value exceeds a
// bound in time that follows the positions found, not the range's length.
class MaximumTree
{
public:
    explicit MaximumTree(const std::vector<double> &values)
        : m_leaves(std::bit_ceil(std::max<size_t>(values.size(), 1)))
        , m_tree(2 * m_leaves, -std::numeric_limits<double>::infinity())
    {
        std::copy(values.begin(), values.end(), m_tree.begin() + qsizetype(m_leaves));
        for (size_t node = m_leaves - 1; node > 0; --node)
            m_tree[node] = std::max(m_tree[2 * node], m_tree[2 * node + 1]);
    }

    // The positions in [from, to) whose value is above the bound, in increasing order.
    void collect(size_t from, size_t to, double bound, std::vector<size_t> &found) const
    {
        found.clear();
        if (from >= to)
            return;
        // Nodes with the positions they span, left before right.
        struct Span
        {
            size_t node;
            size_t first;
            size_t end;
        };
        std::vector<Span> pending {{1, 0, m_leaves}};
        while (!pending.empty()) {
            const Span span = pending.back();
            pending.pop_back();
            if (span.end <= from || span.first >= to || !(m_tree[span.node] > bound))
                continue;
            if (span.node >= m_leaves) {
                found.push_back(span.first);
                continue;
            }
            const size_t middle = (span.first + span.end) / 2;
            pending.push_back({2 * span.node + 1, middle, span.end});
            pending.push_back({2 * span.node, span.first, middle});
        }
    }

private:
    size_t m_leaves;
    std::vector<double> m_tree;
};

} // namespace

bool LineCoverage::noteCoveredPixels()
{
    m_coveredPixelsNoted = true;
    const QRect grid = m_reach;
    m_wordsPerColumn = (qint64(grid.height()) + 63) / 64;
    if (grid.isEmpty() || qint64(grid.width()) * m_wordsPerColumn > (qint64(1) << 22))
        return false;
    m_coveredPixels.assign(size_t(grid.width() * m_wordsPerColumn), 0);
    // Rows [rowFrom, rowTo) of the columns [from, to), device pixels.
    const auto coverRows = [&](int from, int to, int rowFrom, int rowTo) {
        from = std::max(from, grid.left());
        to = std::min(to, grid.right() + 1);
        rowFrom = std::max(rowFrom, grid.top()) - grid.top();
        rowTo = std::min(rowTo, grid.bottom() + 1) - grid.top();
        for (int x = from; x < to; ++x) {
            quint64 *words = m_coveredPixels.data() + qint64(x - grid.left()) * m_wordsPerColumn;
            for (int row = rowFrom; row < rowTo;) {
                const int bit = row % 64;
                const int count = std::min(64 - bit, rowTo - row);
                words[row / 64] |= (count == 64 ? ~quint64(0) : (quint64(1) << count) - 1) << bit;
                row += count;
            }
        }
    };
    for (const QRect &area : m_coveredLater)
        coverRows(area.left(), area.right() + 1, area.top(), area.bottom() + 1);
    // Rounded areas column by column; where two of them overlap top to bottom (topics stacked in
    // a column), the row they share is covered by the two together, up to what the antialiased
    // edges of both let through.
    std::sort(m_roundedLater.begin(), m_roundedLater.end(),
              [](const Rounded &a, const Rounded &b) { return a.area.top() < b.area.top(); });
    std::vector<double> bottoms;
    bottoms.reserve(m_roundedLater.size());
    for (const Rounded &rounded : m_roundedLater)
        bottoms.push_back(rounded.area.bottom());
    const MaximumTree reachingBelow(bottoms);
    std::vector<size_t> reaching;
    for (size_t i = 0; i < m_roundedLater.size(); ++i) {
        const Rounded &rounded = m_roundedLater[i];
        const QRectF inner
            = rounded.area.adjusted(touchMargin, touchMargin, -touchMargin, -touchMargin);
        const double radius = rounded.radius;
        const int firstColumn = clampedInt(std::floor(inner.left()), grid.left(), grid.right() + 1);
        const int endColumn = clampedInt(std::ceil(inner.right()), grid.left(), grid.right() + 1);
        for (int x = firstColumn; x < endColumn; ++x) {
            if (x < inner.left() || x + 1 > inner.right())
                continue;
            const double depth
                = std::max({inner.left() + radius - x, x + 1 - (inner.right() - radius), 0.0});
            const double inset = depth > 0
                ? radius - std::sqrt(std::max(0.0, radius * radius - depth * depth)) + curveMargin
                : 0.0;
            const double top = std::ceil(inner.top() + inset);
            const double bottom = std::floor(inner.bottom() - inset);
            if (top < bottom)
                coverRows(x, x + 1, clampedInt(top, grid.top(), grid.bottom() + 1),
                          clampedInt(bottom, grid.top(), grid.bottom() + 1));
        }
        // The areas that start above this one's end and reach further down; found through the
        // tree of bottoms, so that a pile of areas at one place costs no pair of them.
        const double meetTo = rounded.area.bottom() - touchMargin;
        const auto firstApart = std::partition_point(
            m_roundedLater.begin() + qsizetype(i) + 1, m_roundedLater.end(),
            [meetTo](const Rounded &r) { return !(r.area.top() + touchMargin > meetTo); });
        reachingBelow.collect(i + 1, size_t(firstApart - m_roundedLater.begin()),
                              rounded.area.bottom(), reaching);
        for (const size_t j : reaching) {
            const Rounded &below = m_roundedLater[j];
            const double meetFrom = below.area.top() + touchMargin;
            const double row = std::floor(meetFrom);
            if (row + 1 > meetTo + 1 || row < grid.top() || row > grid.bottom())
                continue;
            int aboveFrom = 0, aboveTo = 0, belowFrom = 0, belowTo = 0;
            if (roundedSpan(rounded.area, radius, row, std::min(meetTo, row + 1), &aboveFrom,
                            &aboveTo)
                && roundedSpan(below.area, below.radius, std::max(meetFrom, row), row + 1,
                               &belowFrom, &belowTo))
                coverRows(std::max(aboveFrom, belowFrom), std::min(aboveTo, belowTo), int(row),
                          int(row) + 1);
        }
    }
    return true;
}

qsizetype LineCoverage::cutToOpenRows()
{
    // Pieces of lines in order; each piece of the pass cuts its own lines.
    constexpr qsizetype linesPerPiece = 1024;
    const qsizetype count = qsizetype(m_held.size());
    const qsizetype pieces
        = std::clamp<qsizetype>(count / linesPerPiece, 1, qsizetype(parallelThreadLimit()) * 4);
    std::vector<std::vector<Held>> cut(size_t(pieces), std::vector<Held> {});
    std::vector<qsizetype> leftOut(size_t(pieces), 0);
    runInParallel(pieces, [&](qsizetype piece) {
        std::vector<Held> &out = cut[size_t(piece)];
        for (qsizetype i = count * piece / pieces; i < count * (piece + 1) / pieces; ++i)
            leftOut[size_t(piece)]
                += holdOpenRows(m_held[size_t(i)].line, m_held[size_t(i)].pen, out);
    });
    m_held.clear();
    qsizetype total = 0;
    for (qsizetype piece = 0; piece < pieces; ++piece) {
        m_held.insert(m_held.end(), cut[size_t(piece)].begin(), cut[size_t(piece)].end());
        total += leftOut[size_t(piece)];
    }
    return total;
}

qsizetype LineCoverage::holdOpenRows(const QLineF &line, qsizetype pen,
                                     std::vector<Held> &out) const
{
    const QRect grid = m_reach;
    const QPointF a = toDevice(line.p1());
    const QPointF b = toDevice(line.p2());
    const double half = m_pens.at(pen).widthF() * m_transform.m11() / 2;
    // What the line's ends and antialiased edges reach beyond its middle line.
    const double reach = half + 1.5;
    const double left = std::min(a.x(), b.x()) - reach;
    const double right = std::max(a.x(), b.x()) + reach;
    const double top = std::min(a.y(), b.y()) - reach;
    const double bottom = std::max(a.y(), b.y()) + reach;
    if (!std::isfinite(left + right + top + bottom + half)) {
        out.push_back(heldLine(line, pen));
        return 0;
    }
    const int y0 = clampedInt(std::floor(top), grid.top(), grid.bottom() + 1) - grid.top();
    const int y1 = clampedInt(std::ceil(bottom), grid.top(), grid.bottom() + 1) - grid.top();
    if (clampedInt(std::floor(left), grid.left(), grid.right() + 1)
            >= clampedInt(std::ceil(right), grid.left(), grid.right() + 1)
        || y0 >= y1)
        return 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // The runs [from, to) of rows (grid-relative) where some pixel the line touches stays open,
    // 64 rows at a time, each with the columns the line crosses in those rows.
    thread_local std::vector<std::pair<int, int>> runs;
    runs.clear();
    for (int w = y0 / 64; w <= (y1 - 1) / 64; ++w) {
        const int rowFrom = std::max(y0, w * 64);
        const int rowTo = std::min(y1, w * 64 + 64);
        double xFrom = left;
        double xTo = right;
        if (std::abs(dy) > 0) {
            const double t0 = std::clamp((rowFrom + grid.top() - reach - a.y()) / dy, 0.0, 1.0);
            const double t1 = std::clamp((rowTo + grid.top() + reach - a.y()) / dy, 0.0, 1.0);
            xFrom = std::min(a.x() + t0 * dx, a.x() + t1 * dx) - reach;
            xTo = std::max(a.x() + t0 * dx, a.x() + t1 * dx) + reach;
        }
        const int x0 = clampedInt(std::floor(xFrom), grid.left(), grid.right() + 1);
        const int x1 = clampedInt(std::ceil(xTo), grid.left(), grid.right() + 1);
        if (x0 >= x1)
            continue;
        quint64 covered = ~quint64(0);
        for (int x = x0; x < x1 && covered; ++x)
            covered &= m_coveredPixels[size_t(qint64(x - grid.left()) * m_wordsPerColumn + w)];
        quint64 open = ~covered;
        const int from = rowFrom - w * 64;
        const int to = rowTo - w * 64;
        open &= ~quint64(0) << from;
        if (to < 64)
            open &= (quint64(1) << to) - 1;
        while (open) {
            const int first = std::countr_zero(open);
            const int length = std::countr_one(open >> first);
            const int runFrom = w * 64 + first;
            if (!runs.empty() && runs.back().second == runFrom)
                runs.back().second = runFrom + length;
            else
                runs.push_back({runFrom, runFrom + length});
            open = first + length >= 64 ? 0 : open & (~quint64(0) << (first + length));
        }
    }
    if (runs.empty())
        return 1;
    // Only steep lines are cut by rows; a flat one crosses too few for it to pay, and a cut pays
    // only across enough covered rows. Cut ends lie that far inside the covered rows.
    const double margin = half + 2;
    const double shortestCut = 2 * margin + 12;
    if (!(std::abs(dy) >= 2 * std::abs(dx)) || !(std::abs(dy) > shortestCut)) {
        out.push_back(heldLine(line, pen));
        return 0;
    }
    const auto holdPart = [&](double from, double to) { // grid rows
        const double t0 = std::clamp((from + grid.top() - a.y()) / dy, 0.0, 1.0);
        const double t1 = std::clamp((to + grid.top() - a.y()) / dy, 0.0, 1.0);
        const double lo = std::min(t0, t1);
        const double hi = std::max(t0, t1);
        if (lo <= 0 && hi >= 1) {
            out.push_back(heldLine(line, pen));
            return;
        }
        const QPointF p = line.p1();
        const QPointF d = line.p2() - p;
        out.push_back(heldLine(QLineF(p + lo * d, p + hi * d), pen));
    };
    double partFrom = runs.front().first - margin;
    double partTo = runs.front().second + margin;
    for (size_t r = 1; r < runs.size(); ++r) {
        if (runs[r].first - partTo > shortestCut - 2 * margin) {
            holdPart(partFrom, partTo);
            partFrom = runs[r].first - margin;
        }
        partTo = runs[r].second + margin;
    }
    holdPart(partFrom, partTo);
    return 0;
}
