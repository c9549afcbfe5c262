#pragma once

#include <algorithm>
#include <array>

// The last few values made for their keys, for one thread's use (keep one per thread). Painting
// asks for the same pens and brushes over and over; handing back the one made before saves the
// allocation, and a paint engine takes a shared pen or brush as unchanged. The oldest goes first.
template <typename Key, typename Value, int Size>
class RecentValues
{
public:
    template <typename Make>
    const Value &value(const Key &key, Make make)
    {
        for (int i = 0; i < m_used; ++i) {
            const int slot = (m_latest - i + Size) % Size;
            if (m_keys[slot] == key)
                return m_values[slot];
        }
        m_latest = (m_latest + 1) % Size;
        m_used = std::min(m_used + 1, Size);
        m_keys[m_latest] = key;
        m_values[m_latest] = make();
        return m_values[m_latest];
    }

private:
    std::array<Key, Size> m_keys {};
    std::array<Value, Size> m_values {};
    int m_latest = 0;
    int m_used = 0;
};
