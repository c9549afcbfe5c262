/*
 * Remembers measured text sizes in two hash tables, a newer and an older generation, both behind
 * one mutex. A lookup tries the newer table first and copies a hit from the older one into it, so
 * entries in use outlive the next turnover. Once the newer table is full it replaces the older
 * one, which drops whatever was not used in the meantime. Hashing and equality both leave colours
 * out and have to stay in step, or equal keys would land in different buckets.
 */
#include "core/text/TextMeasureCache.h"

#include <QMutexLocker>

namespace {

// Cheap to compute, spread enough; equality settles the rest.
size_t fontHash(const QFont &font, size_t seed)
{
    return qHashMulti(seed, font.family(), font.pointSizeF(), font.pixelSize(), int(font.weight()),
                      int(font.style()));
}

// Colours do not change where lines break or how high they are: a text restyled in another
// colour keeps its size.
constexpr int colourProperties[]
    = {QTextFormat::ForegroundBrush, StyledText::ForegroundColorAttribute};

int metricPropertyCount(const QTextCharFormat &format)
{
    // Formats that differ in colour alone must hash alike, so a weight plus a foreground brush
    // counts as 1, the same as the weight by itself.
    int count = format.propertyCount();
    for (int property : colourProperties)
        count -= format.hasProperty(property) ? 1 : 0;
    return count;
}

bool sameMetrics(const QTextCharFormat &a, const QTextCharFormat &b)
{
    // Equal formats return here without the copies that clearing the colours needs.
    if (a == b)
        return true;
    QTextCharFormat first = a;
    QTextCharFormat second = b;
    for (int property : colourProperties) {
        first.clearProperty(property);
        second.clearProperty(property);
    }
    return first == second;
}

bool sameMetrics(const StyledText &a, const StyledText &b)
{
    if (a.string() != b.string())
        return false;
    const QList<QTextLayout::FormatRange> &first = a.formats();
    const QList<QTextLayout::FormatRange> &second = b.formats();
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const QTextLayout::FormatRange &x = first.at(i);
        const QTextLayout::FormatRange &y = second.at(i);
        if (x.start != y.start || x.length != y.length || !sameMetrics(x.format, y.format))
            return false;
    }
    return true;
}

} // namespace

bool TextMeasureCache::Key::operator==(const Key &other) const
{
    // The stored hash rejects most mismatches before any text is compared. Width and height are
    // compared exactly, as they were hashed; QSizeF's own equality is fuzzy and could match keys
    // with different hashes.
    return hash == other.hash && container.width() == other.container.width()
        && container.height() == other.container.height() && font == other.font
        && sameMetrics(text, other.text);
}

size_t TextMeasureCache::Key::hashOf(const StyledText &text, const QFont &font,
                                     const QSizeF &container)
{
    size_t hash = qHashMulti(0, text.string(), container.width(), container.height());
    hash = fontHash(font, hash);
    for (const QTextLayout::FormatRange &range : text.formats()) {
        hash = qHashMulti(hash, range.start, range.length, metricPropertyCount(range.format));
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
        // A lookup moves from the key only on a hit, so after a miss it is still whole for the
        // insert below.
        if (const std::optional<QSizeF> size = lookup(key))
            return *size;
    }
    // Two threads missing the same text both measure it; the later insert replaces the earlier
    // value.
    const QSizeF size = measure();
    QMutexLocker lock(&m_mutex);
    insert(std::move(key), size);
    return size;
}

std::optional<QSizeF> TextMeasureCache::find(const StyledText &text, const QFont &defaultFont,
                                             const QSizeF &containerSize)
{
    Key key {text, defaultFont, containerSize, Key::hashOf(text, defaultFont, containerSize)};
    QMutexLocker lock(&m_mutex);
    return lookup(key);
}

void TextMeasureCache::store(QList<Entry> &&entries)
{
    QMutexLocker lock(&m_mutex);
    for (Entry &entry : entries)
        insert(std::move(entry.key), entry.size);
}

std::optional<QSizeF> TextMeasureCache::lookup(Key &key)
{
    if (const auto found = m_current.constFind(key); found != m_current.cend())
        return found.value();
    if (const auto found = m_previous.constFind(key); found != m_previous.cend()) {
        // Copied first: the insert may replace the older table and destroy the entry found points
        // to.
        const QSizeF size = found.value();
        insert(std::move(key), size);
        return size;
    }
    return std::nullopt;
}

void TextMeasureCache::insert(Key &&key, const QSizeF &size)
{
    // Checked before inserting, so a table never exceeds half the capacity: 262144 allows 131072
    // entries in each.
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
    // An entry copied to the newer table also stays in the older one until the turnover and counts
    // twice here.
    return m_current.size() + m_previous.size();
}

TextMeasureCache &TextMeasureCache::shared()
{
    // Room for the topics and labels of a few very large maps, about 30 MB at the most.
    static TextMeasureCache cache(1 << 18);
    return cache;
}
