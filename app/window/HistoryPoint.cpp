/*
 * Pairs a provider id with a map id and compares such pairs; the selection plays no part in
 * equality.
 */
#include "app/window/HistoryPoint.h"

#include "core/formats/SelectionParcel.h"

HistoryPoint::HistoryPoint(const QString &provider, const QString &mindMap)
    : m_provider(provider)
    , m_mindMap(mindMap)
{ }

std::shared_ptr<HistoryPoint> HistoryPoint::historyPoint(const QString &provider,
                                                         const QString &mindMap)
{
    return std::make_shared<HistoryPoint>(provider, mindMap);
}

bool HistoryPoint::isEqualToPoint(const HistoryPoint *point) const
{
    return point && isEqualTo(point->m_provider, point->m_mindMap);
}

bool HistoryPoint::isEqualTo(const QString &provider, const QString &mindMap) const
{
    // Qt's comparison takes null and empty as equal, so null ids are ruled out first; two empty
    // ids do match.
    if (m_provider.isNull() || m_mindMap.isNull() || provider.isNull() || mindMap.isNull())
        return false;
    return m_provider == provider && m_mindMap.compare(mindMap, Qt::CaseInsensitive) == 0;
}
