/*
 * Builds, tests and draws the basic shapes of a paint pass. Rounded outlines and pens are kept in
 * thread-local stores, so lookups need no locks and each thread fills its own. The drawing helpers
 * turn away unusable input first and then leave the work to the painter or the path.
 */
#include "core/render/PaintPrimitives.h"

#include "platform/graphics/BezierPath.h"
#include "platform/graphics/RecentValues.h"

#include <QHash>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

struct RoundedRectKey
{
    // Compared exactly, without tolerance: a rectangle moved by the smallest step gets its own
    // outline.
    qreal x, y, width, height, radius;
    bool operator==(const RoundedRectKey &other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height
            && radius == other.radius;
    }
};

struct RoundedRectKeyHash
{
    size_t operator()(const RoundedRectKey &key) const
    {
        return qHashMulti(0, key.x, key.y, key.width, key.height, key.radius);
    }
};

std::unordered_map<RoundedRectKey, BezierPath, RoundedRectKeyHash> &roundedRectCache()
{
    thread_local std::unordered_map<RoundedRectKey, BezierPath, RoundedRectKeyHash> cache;
    return cache;
}

} // namespace

BezierPath roundedRectPath(const QRectF &rect, qreal radius)
{
    // Beyond this many outlines the cache starts afresh.
    constexpr qsizetype maximumEntries = 50'000;
    auto &cache = roundedRectCache();
    const RoundedRectKey key {rect.x(), rect.y(), rect.width(), rect.height(), radius};
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    // Everything goes at once, with no record of age. Callers get their path by value, so clearing
    // takes none away from them.
    if (qsizetype(cache.size()) >= maximumEntries)
        cache.clear();
    BezierPath path;
    appendRoundedRect(path, rect, radius);
    // Has to come before the emplace, which stores the path as it is at that moment.
    path.keepDrawingPath();
    cache.emplace(key, path);
    return path;
}

QPen plainPen(const QColor &color)
{
    thread_local RecentValues<QColor, QPen, 4> pens;
    return pens.value(color, [&color] { return QPen(color); });
}

void trimRoundedRectPaths(qsizetype kept)
{
    auto &cache = roundedRectCache();
    // All or nothing: with `kept` at 100, 100 outlines all stay, while 101 are all dropped.
    if (qsizetype(cache.size()) > kept)
        cache.clear();
}

bool isFinitePoint(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

bool isFiniteRect(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

void paintImage(QPainter &painter, const QImage &image, const QRectF &rect, qreal alpha)
{
    if (image.isNull() || !isFiniteRect(rect) || !(rect.width() > 0) || !(rect.height() > 0))
        return;
    const qreal previous = painter.opacity();
    // Multiplied into the painter's own opacity: 0.5 already set and an alpha of 0.5 draw at 0.25.
    // The old value is put back afterwards.
    painter.setOpacity(previous * alpha);
    painter.drawImage(rect, image, QRectF(image.rect()));
    painter.setOpacity(previous);
}

void strokeIfVisible(QPainter &painter, const BezierPath &path, const QColor &color)
{
    const qreal width = path.lineWidth();
    if (!color.isValid() || !(width > 0) || !std::isfinite(width) || path.isEmpty())
        return;
    path.stroke(painter, color);
}

void fillIfVisible(QPainter &painter, const BezierPath &path, const QColor &color)
{
    if (!color.isValid() || path.isEmpty())
        return;
    path.fill(painter, color);
}
