#pragma once

#include "app/window/HistoryPoint.h"

#include <QList>

#include <memory>

// The common part of the back stacks and the recent list: points in order, kept consistent
// with the providers as maps are renamed or deleted and providers go.
class HistoryList
{
public:
    using Items = QList<std::shared_ptr<HistoryPoint>>;

    virtual ~HistoryList() = default;

    qsizetype count() const { return m_items.size(); }
    const Items &items() const { return m_items; }

    // Drops points whose provider is not registered or refuses the map id, from the last to the
    // first; without all the walk stops at the first valid point.
    const Items &validate(bool all);
    void mindMapIdChanged(const QString &provider, const QString &oldId, const QString &newId);
    bool removeFromHistory(const HistoryPoint *point);
    void removeProvider(const QString &provider);

protected:
    Items m_items;
};
