#include "core/render/TextLayoutCache.h"

#include <QHash>

TextLayoutCache &TextLayoutCache::threadCache()
{
    thread_local TextLayoutCache cache;
    return cache;
}

const TextRenderer::Layout &TextLayoutCache::layout(const StyledText &text,
                                                    const QSizeF &containerSize,
                                                    const QFont &defaultFont)
{
    // The font's own hash and equality: its description string costs more than the lookup.
    size_t hash = qHash(text.string());
    hash = qHashMulti(hash, defaultFont, containerSize.width(), containerSize.height(),
                      text.formats().size());
    QList<Entry> &bucket = m_entries[hash];
    for (const Entry &entry : bucket) {
        if (entry.containerSize == containerSize && entry.font == defaultFont
            && entry.text == text) {
            ++m_hits;
            return entry.layout;
        }
    }
    ++m_misses;
    if (m_count >= maximumEntries) {
        m_entries.clear();
        m_count = 0;
        return layout(text, containerSize, defaultFont);
    }
    // A long text measured on this thread hands its layout over rather than being laid out again.
    std::optional<TextRenderer::Layout> kept
        = TextRenderer::takeKeptLayout(text, containerSize, defaultFont);
    bucket.append(
        {text, defaultFont, containerSize,
         kept ? std::move(*kept) : TextRenderer::layout(text, containerSize, defaultFont)});
    ++m_count;
    return bucket.last().layout;
}

qsizetype TextLayoutCache::size() const
{
    return m_count;
}

void TextLayoutCache::clear()
{
    m_entries.clear();
    m_count = 0;
    m_hits = 0;
    m_misses = 0;
}
