#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class MindMapProvider;
class MindMapSearchInfo;

// The search index of one provider: map ids to what is known of each map. The provider owns its
// cache, so the cache only points back to it.
class MindMapSearchCache
{
public:
    explicit MindMapSearchCache(MindMapProvider *provider);

    MindMapProvider *provider() const { return m_provider; }
    const QHash<QString, std::shared_ptr<MindMapSearchInfo>> &items() const { return m_items; }

    std::shared_ptr<MindMapSearchInfo> get(const QString &mindMapId) const;
    // A new info for the id, replacing any.
    std::shared_ptr<MindMapSearchInfo> addSearchInfo(const QString &mindMapId);
    void mergeSearchInfo(const std::shared_ptr<MindMapSearchInfo> &info);
    // Takes the other cache's contents when it is another cache of the same provider.
    void replaceItems(MindMapSearchCache &other);
    // Matches in no particular order; none for an empty text.
    QList<std::shared_ptr<MindMapSearchInfo>> getSearchMatches(const QString &text,
                                                               bool fullTextSearch) const;

private:
    QString normalizedId(const QString &mindMapId) const;

    QHash<QString, std::shared_ptr<MindMapSearchInfo>> m_items;
    MindMapProvider *m_provider;
    bool m_caseSensitiveIds;
};
