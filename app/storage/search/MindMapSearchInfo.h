#pragma once

#include "platform/foundation/FileDate.h"

#include <QString>
#include <QStringList>

#include <optional>

class MindMapProvider;

// What a search knows of one map without opening it: title, date, size, availability and, loaded
// on demand, the map's texts. Matching ignores case and accents; the folded forms are kept so
// that a keystroke only compares.
class MindMapSearchInfo
{
public:
    MindMapSearchInfo(const QString &mindMapId, MindMapProvider *provider);

    // Canonical decomposition, marks dropped, case folded: "École" and "ecole" fold alike.
    static QString foldForSearch(const QString &text);
    // Full-text loads of this process (benchmarks count what a search parsed).
    static quint64 fullTextLoadCount();

    const QString &mindMapId() const { return m_mindMapId; }
    // Null until loaded.
    const std::optional<QStringList> &fullText() const { return m_fullText; }
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    const std::optional<FileDate> &timestamp() const { return m_timestamp; }
    void setTimestamp(const std::optional<FileDate> &timestamp) { m_timestamp = timestamp; }
    quint64 size() const { return m_size; }
    void setSize(quint64 size) { m_size = size; }
    void setAvailable(bool available) { m_available = available; }

    void clearFullText();
    // Reads the texts once, only for an available map with a date; an unreadable map keeps an
    // empty list and is not read again.
    void assureDetailsLoaded();
    // The same with a text already folded by foldForSearch().
    bool isFoldedSearchMatch(const QString &foldedText, bool fullTextSearch);

private:
    std::optional<QStringList> m_fullText;
    // The folded texts, joined by NUL, which folded queries never hold.
    QString m_foldedFullText;
    MindMapProvider *m_provider;
    bool m_available = true;
    QString m_mindMapId;
    QString m_title;
    QString m_foldedTitle;
    std::optional<FileDate> m_timestamp;
    quint64 m_size = 0;
};
