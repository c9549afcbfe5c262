#pragma once

#include "core/text/TextRenderer.h"

#include <QFont>
#include <QSizeF>

// Laid-out texts of the paint passes, keyed by styled text, default font and container size, so
// that a repaint draws the lines it found before instead of laying every text out again.
//
// One cache per thread: the layouts are never shared between threads, so paint passes on
// different threads run side by side without locks.
class TextLayoutCache
{
public:
    // The cache of the calling thread.
    static TextLayoutCache &threadCache();

    // The layout of the text in a container of the given size, made on first use.
    const TextRenderer::Layout &layout(const StyledText &text, const QSizeF &containerSize,
                                       const QFont &defaultFont);
    qsizetype size() const;
    qint64 hits() const { return m_hits; }
    qint64 misses() const { return m_misses; }
    void clear();

    // Beyond this many layouts the cache starts afresh.
    static constexpr qsizetype maximumEntries = 50'000;

private:
    struct Entry
    {
        StyledText text;
        QFont font;
        QSizeF containerSize;
        TextRenderer::Layout layout;
    };
    QHash<size_t, QList<Entry>> m_entries;
    qsizetype m_count = 0;
    qint64 m_hits = 0;
    qint64 m_misses = 0;
};
