/*
 * Edits the shared list of points in place, judging a point by its provider and map ids and never
 * by its selection.
 */
#include "app/window/HistoryList.h"

#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapProviders.h"

const HistoryList::Items &HistoryList::validate(bool all)
{
    // Walking from the end keeps the indexes still to be visited unchanged when a point is
    // removed.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        const HistoryPoint *point = m_items.at(i).get();
        const MindMapProvider *provider
            = MindMapProviders::instance().getProviderById(point->provider());
        if (!provider || !provider->isValidMapId(point->mindMap()))
            m_items.removeAt(i);
        else if (!all)
            break;
    }
    return m_items;
}

void HistoryList::mindMapIdChanged(const QString &provider, const QString &oldId,
                                   const QString &newId)
{
    // Every matching point is renamed, and each keeps its selection.
    for (const std::shared_ptr<HistoryPoint> &point : std::as_const(m_items)) {
        if (point->isEqualTo(provider, oldId))
            point->setMindMap(newId);
    }
}

bool HistoryList::removeFromHistory(const HistoryPoint *point)
{
    if (!point)
        return false;
    return m_items.removeIf([point](const std::shared_ptr<HistoryPoint> &item) {
        return item->isEqualToPoint(point);
    }) > 0;
}

void HistoryList::removeProvider(const QString &provider)
{
    // Qt treats a null string as equal to an empty one, so a null id would otherwise remove points
    // whose provider id is empty.
    if (provider.isNull())
        return;
    m_items.removeIf([&provider](const std::shared_ptr<HistoryPoint> &item) {
        return item->provider() == provider;
    });
}
