#pragma once

#include <QList>

#include <algorithm>

// Clamps a user's reorder request the way every reorderable list here does: `to` may be one past
// the end, `from` is kept inside the list. False when nothing is to be moved.
inline bool clampListMove(qsizetype count, qsizetype &from, qsizetype &to)
{
    if (count == 0 || from < 0 || to < 0)
        return false;
    to = std::min(to, count);
    from = std::min(from, count - 1);
    return from != to;
}

// Moves one entry to `target` by exchanging neighbours, which keeps the order of the others.
template<typename T>
void moveByExchangingNeighbours(QList<T> &list, qsizetype from, qsizetype target)
{
    for (qsizetype index = from; index > target; --index)
        list.swapItemsAt(index, index - 1);
    for (qsizetype index = from; index < target; ++index)
        list.swapItemsAt(index, index + 1);
}
