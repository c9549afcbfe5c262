#pragma once

#include "core/text/StyledText.h"

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QSizeF>

#include <functional>
#include <optional>

// Laid-out text sizes by everything that determines them: the styled text with its per-range
// attributes but the colours, the default font and the container size. Opening, reloading an undo
// snapshot or restyling a map measures only texts whose inputs changed. Bounded: two generations of
// at most half the capacity each; an entry used in the older one moves to the newer one.
class TextMeasureCache
{
public:
    explicit TextMeasureCache(qsizetype capacity);

    // The cached size, or measure()'s result, which is then kept. Safe from several threads;
    // measure runs outside the lock.
    QSizeF size(const StyledText &text, const QFont &defaultFont, const QSizeF &containerSize,
                const std::function<QSizeF()> &measure);

    // The cached size alone, or nothing; a hit counts as a use.
    std::optional<QSizeF> find(const StyledText &text, const QFont &defaultFont,
                               const QSizeF &containerSize);
    // Several at once, taking the lock once: threads measuring many texts store their sizes in
    // pieces rather than contending for it text by text.
    struct Entry;
    void store(QList<Entry> &&entries);

    void clear();
    qsizetype count() const;
    qsizetype capacity() const { return m_capacity; }

    // The one the text renderer measures through.
    static TextMeasureCache &shared();

    struct Key
    {
        StyledText text;
        QFont font;
        QSizeF container;
        size_t hash = 0; // of the fields above, computed once
        bool operator==(const Key &other) const;
        static size_t hashOf(const StyledText &text, const QFont &font, const QSizeF &container);
    };

    struct Entry
    {
        Key key;
        QSizeF size;
        Entry(const StyledText &text, const QFont &defaultFont, const QSizeF &containerSize,
              const QSizeF &measured)
            : key {text, defaultFont, containerSize, Key::hashOf(text, defaultFont, containerSize)}
            , size(measured)
        { }
    };

private:
    // Under the lock.
    void insert(Key &&key, const QSizeF &size);
    std::optional<QSizeF> lookup(Key &key);

    mutable QMutex m_mutex;
    QHash<Key, QSizeF> m_current;
    QHash<Key, QSizeF> m_previous;
    qsizetype m_capacity;
};

inline size_t qHash(const TextMeasureCache::Key &key, size_t seed = 0)
{
    return key.hash ^ seed;
}
