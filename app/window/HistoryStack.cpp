/*
 * Keeps the newest points: a push onto 32 drops the first, while pop takes the last.
 */
#include "app/window/HistoryStack.h"

void HistoryStack::push(const std::shared_ptr<HistoryPoint> &point)
{
    if (!point)
        return;
    m_items.append(point);
    while (m_items.size() > maximumCount)
        m_items.removeFirst();
}

std::shared_ptr<HistoryPoint> HistoryStack::pop()
{
    return m_items.isEmpty() ? nullptr : m_items.takeLast();
}
