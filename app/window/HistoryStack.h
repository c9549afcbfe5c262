#pragma once

#include "app/window/HistoryList.h"

// Where the user came from in one document; the top is the last item.
class HistoryStack : public HistoryList
{
public:
    static constexpr qsizetype maximumCount = 32;

    // Null is ignored; the oldest points go beyond the limit.
    void push(const std::shared_ptr<HistoryPoint> &point);
    // The top point, removed; null when empty.
    std::shared_ptr<HistoryPoint> pop();
};
