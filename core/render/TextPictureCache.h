#pragma once

#include "core/text/TextRenderer.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>

#include <memory>

class QPainter;
class QTextLayout;

// Pictures of laid-out texts at the size the view shows them. Past a few dozen device pixels a
// line of text is no longer drawn from cached glyphs but glyph by glyph as outlines, every
// repaint; the view draws such a text from its picture instead. One cache per thread, as the
// layouts it pictures belong to the thread that made them.
class TextPictureCache
{
public:
    static TextPictureCache &threadCache();

    // Draws the layout with the container's top left at origin, text without a colour of its
    // own in the painter's pen, as the layout would draw itself. False,
    // having drawn nothing, where a picture would not stand for it: a transform that does more
    // than scale alike in both directions and move, or a picture too big for the budget.
    bool draw(QPainter &painter, const TextRenderer::Layout &layout, const QPointF &origin);

    qint64 bytes() const { return m_bytes; }
    qsizetype size() const { return m_entries.size(); }
    qint64 hits() const { return m_hits; }
    qint64 misses() const { return m_misses; }
    // The least recently drawn pictures go beyond it.
    qint64 byteBudget() const { return m_byteBudget; }
    void setByteBudget(qint64 bytes);
    void clear();

    static constexpr qint64 defaultByteBudget = 32 * 1024 * 1024;

private:
    struct Key
    {
        const QTextLayout *layout;
        QRgb color;
        double scale;
        // Where the origin falls within its device pixel, in 64ths.
        int phaseX;
        int phaseY;
        bool antialiased;
        bool operator==(const Key &other) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed);
    struct Entry
    {
        QImage image;
        // Where the picture's top left lies from the origin's device pixel.
        QPoint offset;
        // Keeps the layout, and so the key's address, from being reused for another one.
        std::shared_ptr<QTextLayout> layout;
        quint64 lastUse = 0;
    };
    void makeRoom(qint64 bytes);

    QHash<Key, Entry> m_entries;
    qint64 m_bytes = 0;
    qint64 m_byteBudget = defaultByteBudget;
    quint64 m_clock = 0;
    qint64 m_hits = 0;
    qint64 m_misses = 0;
};
