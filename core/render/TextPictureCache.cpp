/*
 * Draws a laid-out text by placing a ready-made image of it, painting that image the first time it
 * is asked for. The device position is split into a whole pixel and a sub-pixel phase: the phase
 * is part of the key, the whole pixel only decides where the image lands. Room is made before a
 * picture is stored, and m_bytes has to match the images held, since the budget is judged by it
 * alone. After a refusal the caller has to draw the text itself.
 */
#include "core/render/TextPictureCache.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

size_t qHash(const TextPictureCache::Key &key, size_t seed)
{
    return qHashMulti(seed, key.layout, key.color, key.scale, key.phaseX, key.phaseY,
                      key.antialiased);
}

namespace {

constexpr int phaseSteps = 64;

} // namespace

TextPictureCache &TextPictureCache::threadCache()
{
    thread_local TextPictureCache cache;
    return cache;
}

bool TextPictureCache::draw(QPainter &painter, const TextRenderer::Layout &layout,
                            const QPointF &origin)
{
    const std::shared_ptr<QTextLayout> &textLayout = layout.textLayout();
    if (!textLayout || layout.lineCount() <= 0)
        return false;
    const QTransform world = painter.worldTransform();
    const QTransform device = painter.deviceTransform();
    if (world.type() > QTransform::TxScale || device.type() > QTransform::TxScale)
        return false;
    const double scale = device.m11();
    // The negated test refuses NaN along with zero and mirrored scales.
    if (!(scale > 0) || !std::isfinite(scale) || device.m22() != scale)
        return false;
    // What lies between the world and the device: a view transform, the pixel ratio.
    bool invertible = false;
    const QTransform fromWorld = world.inverted(&invertible) * device;
    if (!invertible)
        return false;
    const QTransform toWorld = fromWorld.inverted(&invertible);
    if (!invertible)
        return false;

    const QPointF at = device.map(origin);
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::abs(at.x()) > 1e9
        || std::abs(at.y()) > 1e9)
        return false;
    double pixelX = std::floor(at.x());
    double pixelY = std::floor(at.y());
    // In the 64ths of a pixel Qt places glyphs by, so that the letters fall on the pixels as
    // they would drawn in place.
    int phaseX = int(std::lround((at.x() - pixelX) * phaseSteps));
    int phaseY = int(std::lround((at.y() - pixelY) * phaseSteps));
    // An origin at 10.26 gives pixel 10 and phase 17 (16.64 rounded). One at 9.995 rounds up to
    // 64, which is phase 0 of pixel 10; without the carry the same picture would be kept under two
    // keys.
    if (phaseX == phaseSteps) {
        phaseX = 0;
        pixelX += 1;
    }
    if (phaseY == phaseSteps) {
        phaseY = 0;
        pixelY += 1;
    }

    const Key key{textLayout.get(), painter.pen().color().rgba(), scale, phaseX, phaseY,
                  painter.testRenderHint(QPainter::TextAntialiasing)};
    auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        const QRectF lines = layout.linesRect();
        if (lines.isEmpty())
            return false;
        // Room for what overhangs the lines: slanted letters, marks above capitals.
        const double margin = lines.height() / layout.lineCount() / 2 + 1 / scale;
        const QRectF box = lines.adjusted(-margin, -margin, margin, margin);
        const double left = std::floor(box.left() * scale);
        const double top = std::floor(box.top() * scale);
        // The extra pixel holds the shift by the phase, which is at most 63/64 of a pixel.
        const double width = std::ceil(box.right() * scale) - left + 1;
        const double height = std::ceil(box.bottom() * scale) - top + 1;
        // With the default budget one picture may take 8 MiB, for example 2048 by 1024 pixels. A
        // refused text counts neither as a hit nor as a miss.
        if (!(width > 0 && height > 0) || width > 8192 || height > 8192
            || width * height * 4 > double(m_byteBudget) / 4)
            return false;
        ++m_misses;
        QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter picture(&image);
        picture.setRenderHints(painter.renderHints());
        picture.setPen(painter.pen());
        // Moves the box's corner to the image's (0, 0) plus the phase. The offset stored below
        // adds left and top back when the picture is placed.
        picture.translate(double(phaseX) / phaseSteps - left, double(phaseY) / phaseSteps - top);
        picture.scale(scale, scale);
        layout.draw(picture, QPointF());
        picture.end();
        const qint64 bytes = image.sizeInBytes();
        // Has to come before the insert: the new entry starts with lastUse 0 and would be the
        // first to go.
        makeRoom(bytes);
        m_bytes += bytes;
        found = m_entries.insert(key, {image, QPoint(int(left), int(top)), textLayout, 0});
    } else {
        ++m_hits;
    }
    found->lastUse = ++m_clock;
    // The painter still applies fromWorld after the world transform, so toWorld cancels it and the
    // image lands one to one on whole device pixels.
    painter.setWorldTransform(QTransform::fromTranslate(pixelX + found->offset.x(),
                                                        pixelY + found->offset.y())
                              * toWorld);
    painter.drawImage(QPointF(), found->image);
    painter.setWorldTransform(world);
    return true;
}

void TextPictureCache::makeRoom(qint64 bytes)
{
    if (m_bytes + bytes <= m_byteBudget)
        return;
    // Down to three quarters of the budget at once, so that a full cache sorts seldom.
    std::vector<std::pair<quint64, Key>> byUse;
    byUse.reserve(m_entries.size());
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        byUse.push_back({it->lastUse, it.key()});
    std::sort(byUse.begin(), byUse.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // Oldest first. With a budget of 32 MiB this stops once the kept pictures and the new one
    // together take at most 24 MiB.
    for (const auto &[lastUse, key] : byUse) {
        if (m_bytes + bytes <= m_byteBudget * 3 / 4)
            break;
        auto it = m_entries.find(key);
        m_bytes -= it->image.sizeInBytes();
        m_entries.erase(it);
    }
}

void TextPictureCache::setByteBudget(qint64 bytes)
{
    // A negative budget counts as zero, which empties the cache and makes draw refuse every text.
    m_byteBudget = std::max<qint64>(bytes, 0);
    makeRoom(0);
}

void TextPictureCache::clear()
{
    m_entries.clear();
    m_bytes = 0;
    m_hits = 0;
    m_misses = 0;
}
