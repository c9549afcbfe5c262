#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

// Posted with the store as object after the palette changed.
inline constexpr char EmojiIconsChangedNotification[] = "EmojiIconsChangedNotification";

// The user's emoji palette, kept in "emoji-icons.plist" of the support folder. Each entry is one
// grapheme cluster. Main thread only.
class EmojiIconStore
{
public:
    // Created on first use; creation loads the palette.
    static EmojiIconStore &instance();
    // Tests only: the next instance() loads the file afresh.
    static void resetInstance();

    EmojiIconStore();
    EmojiIconStore(const EmojiIconStore &) = delete;
    EmojiIconStore &operator=(const EmojiIconStore &) = delete;

    // Null when the store has no support folder.
    static QString emojiFilePath();
    // An empty or unreadable palette gets the six defaults, which are written by the next change.
    void loadEmojiIcons();

    // Batches nest; the outermost end saves and notifies once.
    void beginUpdate();
    void endUpdate();
    void changed();

    const QStringList &emojis() const { return m_emojis; }

    // An n x n picture for the picker, drawn top-down.
    QImage emojiImage(const QString &emoji, qint64 size) const;
    // An n x n pixel picture to insert as an icon, drawn bottom-up.
    QImage unscaledEmojiImage(const QString &emoji, qint64 size) const;
    // Black, in a font of round(0.85 h) pixels, centred and lowered by h/32 (raised when the
    // context counts y upwards).
    static void drawEmojiInCurrentContext(QPainter &painter, const QString &emoji,
                                          const QSizeF &iconSize, bool yUpwards = false);

    // The string's grapheme clusters; runs of regional indicators are paired into flags.
    static QStringList graphemeClusters(const QString &text);
    // Whether the cluster holds a pictographic code point (or is a keycap): plain letters,
    // digits and punctuation are no emoji.
    static bool isPictographicCluster(const QString &cluster);

    // Inserts every grapheme cluster of the string, in order, in one batch. Indexes beyond the
    // end append.
    void addEmojis(const QString &emojis, qsizetype index);
    // Inserts the entries as they are, in order, in one batch.
    void addEmojiList(const QStringList &emojis, qsizetype index);
    void addEmoji(const QString &emoji, qsizetype index);
    void addEmoji(const QString &emoji);
    void deleteEmojiAtIndex(qsizetype index);
    // A target above the source lands before the entry that stood at the target. False when
    // nothing moves.
    bool moveEmojiFromIndex(qsizetype from, qsizetype to);

    qint64 updateLock() const { return m_updateLock; }

private:
    void insertEmoji(const QString &emoji, qsizetype index);

    QStringList m_emojis;
    qint64 m_updateLock = 0;
};
