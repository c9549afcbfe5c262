#include "core/render/BandedLines.h"

#include "core/support/Parallel.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// Fewer rows than this per band cost more in lines drawn by several bands than they gain.
constexpr int minimumBandRows = 24;
// Bands per helper thread: lines crowd into some rows, so bands handed out one by one keep the
// threads busy to the end.
constexpr int bandsPerThread = 3;

// A transparent layer kept between paints; only the pixels drawn last time are cleared.
struct Layer
{
    QImage image;
    QRect drawn;
};

// Layers stay allocated between paints: a repaint of the view needs the same ones again.
class LayerPool
{
public:
    std::unique_ptr<Layer> take(const QSize &size)
    {
        {
            const std::lock_guard lock(m_mutex);
            for (auto it = m_free.begin(); it != m_free.end(); ++it) {
                if ((*it)->image.width() >= size.width()
                    && (*it)->image.height() >= size.height()) {
                    std::unique_ptr<Layer> layer = std::move(*it);
                    m_free.erase(it);
                    return layer;
                }
            }
        }
        auto layer = std::make_unique<Layer>();
        layer->image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (layer->image.isNull())
            return nullptr;
        layer->image.fill(Qt::transparent);
        return layer;
    }

    void giveBack(std::unique_ptr<Layer> layer)
    {
        const std::lock_guard lock(m_mutex);
        // Bounded: a picture far bigger than the view's leaves no more than this behind.
        constexpr size_t kept = 32;
        if (m_free.size() >= kept)
            m_free.erase(m_free.begin());
        m_free.push_back(std::move(layer));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Layer>> m_free;
};

LayerPool &layerPool()
{
    static LayerPool pool;
    return pool;
}

// What a line drawn with the pen may reach beyond its middle line, device pixels.
double reachOf(const QPen &pen, double scale)
{
    const double width = pen.isCosmetic() ? pen.widthF() : pen.widthF() * scale;
    const double half = std::max(width, 1.0) / 2;
    // Square caps reach out along the line, miters further; antialiasing one pixel more.
    return half * std::max(2.0, pen.miterLimit()) + 2;
}

} // namespace

qint64 lineDrawingSteps(const QTransform &transform, const QPen &pen, const QList<QLineF> &lines)
{
    const double scale = std::sqrt(std::abs(transform.determinant()));
    const double width = std::max(1.0, pen.isCosmetic() ? pen.widthF() : pen.widthF() * scale);
    double steps = 0;
    for (const QLineF &line : lines) {
        const QPointF d = transform.map(line.p2()) - transform.map(line.p1());
        steps += std::max(std::abs(d.x()), std::abs(d.y())) * width;
    }
    return std::isfinite(steps) ? qint64(std::min(steps, 1e15)) : qint64(1e15);
}

bool drawLinesInBands(QPainter &painter, const QRect &area, const std::vector<PenLines> &runs,
                      int bands)
{
    const QTransform transform = painter.deviceTransform();
    // The layers are laid over pixel for pixel: what lies between the world and the device (a
    // widget's place in its window, the painter's window) may only move by whole pixels.
    const QTransform world = painter.worldTransform();
    bool invertible = false;
    const QTransform between = world.inverted(&invertible) * transform;
    const double moveX = std::round(between.dx());
    const double moveY = std::round(between.dy());
    if (transform.type() > QTransform::TxScale || !invertible
        || between.type() > QTransform::TxTranslate || std::abs(between.dx() - moveX) > 1e-6
        || std::abs(between.dy() - moveY) > 1e-6 || std::abs(moveX) > 1e7 || std::abs(moveY) > 1e7)
        return false;
    if (area.isEmpty())
        return true;
    if (bands <= 0) {
        const int threads = parallelThreadLimit();
        bands = threads > 1 ? threads * bandsPerThread : 1;
    }
    bands = std::clamp(bands, 1, std::max(1, area.height() / minimumBandRows));
    const double scale = std::sqrt(std::abs(transform.determinant()));

    // Device boxes of the lines, grown by what the pen reaches, in the order they are drawn.
    struct Box
    {
        double top, bottom, left, right;
    };
    std::vector<std::vector<Box>> boxes(runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
        const double reach = reachOf(runs[r].pen, scale);
        boxes[r].reserve(size_t(runs[r].lines.size()));
        for (const QLineF &line : runs[r].lines) {
            const QPointF a = transform.map(line.p1());
            const QPointF b = transform.map(line.p2());
            boxes[r].push_back({std::min(a.y(), b.y()) - reach, std::max(a.y(), b.y()) + reach,
                                std::min(a.x(), b.x()) - reach, std::max(a.x(), b.x()) + reach});
        }
    }

    const auto bandRows = [&](qsizetype band) {
        const int top = area.top() + int(qint64(area.height()) * band / bands);
        const int bottom = area.top() + int(qint64(area.height()) * (band + 1) / bands);
        return QRect(area.left(), top, area.width(), bottom - top);
    };
    const QPainter::RenderHints hints = painter.renderHints();
    std::vector<std::unique_ptr<Layer>> layers;
    layers.resize(size_t(bands));
    runInParallel(bands, [&](qsizetype band) {
        const QRect rows = bandRows(band);
        std::unique_ptr<Layer> layer = layerPool().take(rows.size());
        if (!layer)
            return;
        if (!layer->drawn.isEmpty()) {
            QPainter clear(&layer->image);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            clear.fillRect(layer->drawn, Qt::transparent);
        }
        layer->drawn = QRect();
        QPainter p(&layer->image);
        p.setRenderHints(hints);
        p.setClipRect(QRect(QPoint(0, 0), rows.size()));
        p.setTransform(transform * QTransform::fromTranslate(-rows.left(), -rows.top()));
        // The pixels drawn into; all of the band's when a box is not a number.
        double left = rows.right() + 1;
        double right = rows.left();
        double up = rows.bottom() + 1;
        double down = rows.top();
        bool unknown = false;
        QList<QLineF> lines;
        for (size_t r = 0; r < runs.size(); ++r) {
            lines.clear();
            const QList<QLineF> &all = runs[r].lines;
            for (qsizetype i = 0; i < all.size(); ++i) {
                const Box &box = boxes[r][size_t(i)];
                if (box.bottom < rows.top() || box.top > rows.bottom() + 1
                    || box.right < rows.left() || box.left > rows.right() + 1)
                    continue;
                lines.append(all.at(i));
                unknown = unknown || !(box.left <= box.right && box.top <= box.bottom);
                left = std::min(left, box.left);
                right = std::max(right, box.right);
                up = std::min(up, box.top);
                down = std::max(down, box.bottom);
            }
            if (lines.isEmpty())
                continue;
            p.setPen(runs[r].pen);
            p.drawLines(lines);
        }
        p.end();
        if (unknown) {
            left = rows.left();
            right = rows.right() + 1;
            up = rows.top();
            down = rows.bottom() + 1;
        }
        const auto pixel = [](double value, int low, int high) {
            return int(std::clamp(value, double(low), double(high)));
        };
        const int from = pixel(std::floor(left), rows.left(), rows.right() + 1);
        const int to = pixel(std::ceil(right), rows.left(), rows.right() + 1);
        const int rowFrom = pixel(std::floor(up), rows.top(), rows.bottom() + 1);
        const int rowTo = pixel(std::ceil(down), rows.top(), rows.bottom() + 1);
        if (from < to && rowFrom < rowTo)
            layer->drawn
                = QRect(from - rows.left(), rowFrom - rows.top(), to - from, rowTo - rowFrom);
        layers[size_t(band)] = std::move(layer);
    });

    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(-moveX, -moveY));
    for (int band = 0; band < bands; ++band) {
        std::unique_ptr<Layer> &layer = layers[size_t(band)];
        const QRect rows = bandRows(band);
        if (!layer) {
            // No memory for this band's layer: drawn directly, clipped to its rows.
            painter.save();
            painter.setClipRect(rows, Qt::IntersectClip);
            painter.setWorldTransform(world);
            for (const PenLines &run : runs) {
                painter.setPen(run.pen);
                painter.drawLines(run.lines);
            }
            painter.restore();
            continue;
        }
        if (!layer->drawn.isEmpty())
            painter.drawImage(rows.topLeft() + layer->drawn.topLeft(), layer->image, layer->drawn);
        layerPool().giveBack(std::move(layer));
    }
    painter.restore();
    return true;
}
