#include "core/text/TextMeasureCache.h"

#include <QMutexLocker>

namespace {

// Cheap to compute, spread enough; equality settles the rest.
size_t fontHash(const QFont &font, size_t seed)
{
    return qHashMulti(seed, font.family(), font.pointSizeF(), font.pixelSize(), int(font.weight()),
                      int(font.style()));
}

} // namespace

bool TextMeasureCache::Key::operator==(const Key &other) const
{
    return hash == other.hash && container.width() == other.container.width()
        && container.height() == other.container.height() && text == other.text
        && font == other.font;
}

size_t TextMeasureCache::Key::hashOf(const StyledText &text, const QFont &font,
                                     const QSizeF &container)
{
    size_t hash = qHashMulti(0, text.string(), container.width(), container.height());
    hash = fontHash(font, hash);
    for (const QTextLayout::FormatRange &range : text.formats()) {
        hash = qHashMulti(hash, range.start, range.length, range.format.propertyCount());
        if (const std::optional<QFont> font = StyledText::font(range.format))
            hash = fontHash(*font, hash);
    }
    return hash;
}

TextMeasureCache::TextMeasureCache(qsizetype capacity)
    : m_capacity(std::max<qsizetype>(capacity, 2))
{ }

QSizeF TextMeasureCache::size(const StyledText &text, const QFont &defaultFont,
                              const QSizeF &containerSize, const std::function<QSizeF()> &measure)
{
    Key key {text, defaultFont, containerSize, Key::hashOf(text, defaultFont, containerSize)};
    {
        QMutexLocker lock(&m_mutex);
        if (const auto found = m_current.constFind(key); found != m_current.cend())
            return found.value();
        if (const auto found = m_previous.constFind(key); found != m_previous.cend()) {
            const QSizeF size = found.value();
            insert(std::move(key), size);
            return size;
        }
    }
    const QSizeF size = measure();
    QMutexLocker lock(&m_mutex);
    insert(std::move(key), size);
    return size;
}

void TextMeasureCache::insert(Key &&key, const QSizeF &size)
{
    if (m_current.size() >= m_capacity / 2) {
        m_previous = std::move(m_current);
        m_current = {};
    }
    m_current.insert(std::move(key), size);
}

void TextMeasureCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_current.clear();
    m_previous.clear();
}

qsizetype TextMeasureCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_current.size() + m_previous.size();
}

TextMeasureCache &TextMeasureCache::shared()
{
    // Room for the topics and labels of a few very large maps, about 30 MB at the most.
    static TextMeasureCache cache(1 << 18);
    return cache;
}
