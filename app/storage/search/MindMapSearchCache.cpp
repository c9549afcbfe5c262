/*
 * Indexes shared info objects by a normalized map id, so lookups, additions and merges agree on
 * one key per map. Searches fold the query once and then ask each info in turn, which may make an
 * info read its map's texts on the way.
 */
#include "app/storage/search/MindMapSearchCache.h"

#include "app/storage/search/MindMapSearchInfo.h"
#include "core/formats/MindMapProvider.h"

MindMapSearchCache::MindMapSearchCache(MindMapProvider *provider)
    : m_provider(provider)
    , m_caseSensitiveIds(provider ? provider->hasCaseSensitiveIds() : true)
{ }

QString MindMapSearchCache::normalizedId(const QString &mindMapId) const
{
    if (m_caseSensitiveIds)
        return mindMapId;
    // Upper and lower case, and composed and decomposed accents, meet in one key: "/Maps/É.ovmx"
    // and "/maps/é.ovmx" give the same entry. The info itself keeps the id as it was passed.
    return mindMapId.toLower().normalized(QString::NormalizationForm_D);
}

std::shared_ptr<MindMapSearchInfo> MindMapSearchCache::get(const QString &mindMapId) const
{
    return m_items.value(normalizedId(mindMapId));
}

std::shared_ptr<MindMapSearchInfo> MindMapSearchCache::addSearchInfo(const QString &mindMapId)
{
    auto info = std::make_shared<MindMapSearchInfo>(mindMapId, m_provider);
    m_items.insert(normalizedId(mindMapId), info);
    return info;
}

void MindMapSearchCache::mergeSearchInfo(const std::shared_ptr<MindMapSearchInfo> &info)
{
    if (info)
        m_items.insert(normalizedId(info->mindMapId()), info);
}

// The infos are shared, not cloned, so both caches point to the same objects afterwards. Keys
// depend on the provider's case rule and infos hold its pointer, hence the refusal of a foreign
// cache.
void MindMapSearchCache::replaceItems(MindMapSearchCache &other)
{
    if (&other == this || other.m_provider != m_provider)
        return;
    m_items = other.m_items;
}

QList<std::shared_ptr<MindMapSearchInfo>>
MindMapSearchCache::getSearchMatches(const QString &text, bool fullTextSearch) const
{
    QList<std::shared_ptr<MindMapSearchInfo>> matches;
    const QString folded = MindMapSearchInfo::foldForSearch(text);
    if (folded.isEmpty())
        return matches;
    for (const std::shared_ptr<MindMapSearchInfo> &info : m_items) {
        if (info->isFoldedSearchMatch(folded, fullTextSearch))
            matches.append(info);
    }
    return matches;
}
