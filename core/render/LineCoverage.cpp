#include "core/render/LineCoverage.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Rows per band: a band is covered only where all its rows are, so taller bands cost less to
// look up and lose a little at the slanted edges of lines.
constexpr int bandRows = 4;
// What the antialiased rasteriser may reach beyond a line's exact outline, and what it may fall
// short of filling inside it.
constexpr double touchMargin = 1.0 / 16;

using Quad = std::array<QPointF, 4>;

// The span of the convex outline on the horizontal line at y; false when the line misses it.
bool chord(const Quad &quad, double y, double *left, double *right)
{
    bool found = false;
    for (int i = 0; i < 4; ++i) {
        const QPointF &a = quad[i];
        const QPointF &b = quad[(i + 1) % 4];
        if (y < std::min(a.y(), b.y()) || y > std::max(a.y(), b.y()))
            continue;
        const double l = a.y() == b.y() ? std::min(a.x(), b.x())
                                        : a.x() + (y - a.y()) / (b.y() - a.y()) * (b.x() - a.x());
        const double r = a.y() == b.y() ? std::max(a.x(), b.x()) : l;
        *left = found ? std::min(*left, l) : l;
        *right = found ? std::max(*right, r) : r;
        found = true;
    }
    return found;
}

} // namespace

void LineCoverage::start(QPainter &painter)
{
    stop();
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
    m_painted = QRect(0, 0, device->width(), device->height());
    const QRegion systemClip = engine->systemClip();
    if (!systemClip.isEmpty()) {
        if (systemClip.rectCount() != 1)
            return;
        m_painted &= systemClip.boundingRect();
    }
    if (painter.hasClipping()) {
        if (painter.clipRegion().rectCount() != 1)
            return;
        const QRectF clip = transform.mapRect(painter.clipBoundingRect());
        const QPoint topLeft(int(std::ceil(clip.left())), int(std::ceil(clip.top())));
        const QPoint end(int(std::floor(clip.right())), int(std::floor(clip.bottom())));
        m_painted &= QRect(topLeft, end - QPoint(1, 1));
    }
    if (m_device.isEmpty())
        return;
    m_transform = transform;
    m_painter = &painter;
}

qsizetype LineCoverage::stop()
{
    const qsizetype leftOut = flush();
    m_painter = nullptr;
    return leftOut;
}

bool LineCoverage::hold(QPainter &painter, const QList<QLineF> &lines, const QPen &pen)
{
    if (m_painter != &painter)
        return false;
    if (painter.deviceTransform() != m_transform || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        stop();
        return false;
    }
    if (m_pens.isEmpty() || m_pens.last() != pen)
        m_pens.append(pen);
    for (const QLineF &line : lines)
        m_held.push_back({line, m_pens.size() - 1});
    return true;
}

qsizetype LineCoverage::flush()
{
    if (m_held.empty() || !m_painter) {
        m_held.clear();
        m_pens.clear();
        m_coveredLater.clear();
        return 0;
    }
    // From the last line painted back: a line is left out where those above it cover it.
    m_bands.assign((m_device.height() + bandRows - 1) / bandRows, {});
    // Areas filled later, and where two of them meet top to bottom, the strip they share: a band
    // can lie across both.
    std::sort(m_coveredLater.begin(), m_coveredLater.end(),
              [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    const auto cover = [&](const QRect &area) {
        const int firstBand = std::max(0, (area.top() - m_device.top() + bandRows - 1) / bandRows);
        const int endBand
            = std::min<int>(int(m_bands.size()), (area.bottom() + 1 - m_device.top()) / bandRows);
        for (int band = firstBand; band < endBand; ++band)
            addSpan(band, area.left(), area.right() + 1);
    };
    for (size_t i = 0; i < m_coveredLater.size(); ++i) {
        const QRect &area = m_coveredLater[i];
        cover(area);
        for (size_t j = i + 1;
             j < m_coveredLater.size() && m_coveredLater[j].top() <= area.bottom() + 1; ++j) {
            const QRect &below = m_coveredLater[j];
            const int left = std::max(area.left(), below.left());
            const int right = std::min(area.right(), below.right());
            if (left <= right && below.bottom() > area.bottom())
                cover(QRect(QPoint(left, area.top()), QPoint(right, below.bottom())));
        }
    }
    m_coveredLater.clear();
    std::vector<QRect> shown(m_held.size());
    for (size_t i = m_held.size(); i-- > 0;)
        shown[i] = visiblePart(m_held[i].line, m_pens.at(m_held[i].pen));
    QPainter &painter = *m_painter;
    painter.save();
    QList<QLineF> run;
    qsizetype leftOut = 0;
    for (size_t i = 0; i < m_held.size(); ++i) {
        if (shown[i].isEmpty())
            ++leftOut;
        else
            run.append(m_held[i].line);
        const bool last = i + 1 == m_held.size() || m_held[i + 1].pen != m_held[i].pen;
        if (last && !run.isEmpty()) {
            painter.setPen(m_pens.at(m_held[i].pen));
            painter.drawLines(run);
            run.clear();
        }
    }
    painter.restore();
    m_held.clear();
    m_pens.clear();
    m_bands.clear();
    return leftOut;
}

QRect LineCoverage::visiblePart(const QLineF &line, const QPen &pen)
{
    const QPointF a = m_transform.map(line.p1());
    const QPointF b = m_transform.map(line.p2());
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    const double half = pen.widthF() * m_transform.m11() / 2;
    // A line thinner than a pixel fills none of them and is seldom hidden whole: not worth
    // looking up.
    if (!(length > 0) || !std::isfinite(length) || !(half >= 0.5) || !std::isfinite(half))
        return m_device;
    const QPointF along = (b - a) / length;
    const QPointF across = QPointF(-along.y(), along.x()) * half;
    const QPointF cap = pen.capStyle() == Qt::SquareCap ? along * half : QPointF();
    const Quad quad {a - cap + across, b + cap + across, b + cap - across, a - cap - across};
    double top = quad[0].y();
    double bottom = top;
    for (const QPointF &p : quad) {
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // Lines thinner than a pixel may be widened to one.
    const double margin = touchMargin + std::max(0.0, 0.5 - half);
    const int bandCount = int(m_bands.size());
    const int firstBand = std::max(0, int(std::floor((top - margin - m_device.top()) / bandRows)));
    const int lastBand
        = std::min(bandCount - 1, int(std::floor((bottom + margin - m_device.top()) / bandRows)));

    struct Extent
    {
        int band;
        int solidFrom, solidTo; // pixels filled over the whole band; empty when from >= to
    };
    thread_local std::vector<Extent> extents;
    extents.clear();
    int partLeft = m_device.right() + 1;
    int partRight = m_device.left() - 1;
    int partTop = m_device.bottom() + 1;
    int partBottom = m_device.top() - 1;
    for (int band = firstBand; band <= lastBand; ++band) {
        const int rowsFrom = m_device.top() + band * bandRows;
        const int rowsTo = std::min(rowsFrom + bandRows, m_device.bottom() + 1);
        const double ys = std::clamp(double(rowsFrom), top, bottom);
        const double ye = std::clamp(double(rowsTo), top, bottom);
        double minX = m_device.left() - 1.0;
        double maxX = m_device.right() + 1.0;
        double l = 0;
        double r = 0;
        if (chord(quad, ys, &l, &r)) {
            minX = l;
            maxX = r;
            if (chord(quad, ye, &l, &r)) {
                minX = std::min(minX, l);
                maxX = std::max(maxX, r);
            }
            for (const QPointF &p : quad) {
                if (p.y() >= ys && p.y() <= ye) {
                    minX = std::min(minX, p.x());
                    maxX = std::max(maxX, p.x());
                }
            }
        }
        const int touchedFrom = std::max(m_device.left(), int(std::floor(minX - margin)));
        const int touchedTo = std::min(m_device.right() + 1, int(std::ceil(maxX + margin)));
        if (touchedFrom >= touchedTo)
            continue;
        // The pixels of the band no later line fills: from the first to the last of them.
        int left = touchedFrom;
        int right = touchedTo - 1;
        const std::vector<Span> &spans = m_bands[band];
        auto span = std::upper_bound(spans.begin(), spans.end(), left,
                                     [](int x, const Span &s) { return x < s.to; });
        if (span != spans.end() && span->from <= left)
            left = span->to;
        span = std::upper_bound(spans.begin(), spans.end(), right,
                                [](int x, const Span &s) { return x < s.to; });
        if (span != spans.end() && span->from <= right)
            right = span->from - 1;
        if (left <= right) {
            partLeft = std::min(partLeft, left);
            partRight = std::max(partRight, right);
            partTop = std::min(partTop, rowsFrom);
            partBottom = std::max(partBottom, rowsTo - 1);
        }
        if (top <= rowsFrom - touchMargin && bottom >= rowsTo + touchMargin
            && rowsFrom >= m_painted.top() && rowsTo <= m_painted.bottom() + 1) {
            double l0 = 0, r0 = 0, l1 = 0, r1 = 0;
            if (chord(quad, rowsFrom, &l0, &r0) && chord(quad, rowsTo, &l1, &r1)) {
                const int from
                    = std::max(m_painted.left(), int(std::ceil(std::max(l0, l1) + touchMargin)));
                const int to = std::min(m_painted.right() + 1,
                                        int(std::floor(std::min(r0, r1) - touchMargin)));
                if (from < to)
                    extents.push_back({band, from, to});
            }
        }
    }
    const QRect part(QPoint(partLeft, partTop), QPoint(partRight, partBottom));
    if (part.isEmpty())
        return {};
    for (const Extent &extent : extents)
        addSpan(extent.band, extent.solidFrom, extent.solidTo);
    return part;
}

void LineCoverage::addSpan(int band, int from, int to)
{
    std::vector<Span> &spans = m_bands[band];
    // Spans stay sorted and apart: the new one swallows those it meets or touches.
    auto first = std::lower_bound(spans.begin(), spans.end(), from,
                                  [](const Span &span, int x) { return span.to < x; });
    auto last = first;
    while (last != spans.end() && last->from <= to) {
        from = std::min(from, last->from);
        to = std::max(to, last->to);
        ++last;
    }
    first = spans.erase(first, last);
    spans.insert(first, {from, to});
}

void LineCoverage::coverLater(const QRectF &area)
{
    if (!m_painter || area.isEmpty() || !area.isValid())
        return;
    const QRectF device = m_transform.mapRect(area);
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
    if (!pixels.isEmpty())
        m_coveredLater.push_back(pixels);
}
