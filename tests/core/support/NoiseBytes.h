#pragma once

#include <QByteArray>

// Bytes no compressor shrinks, the same again for the same seed.
class NoiseBytes
{
public:
    explicit NoiseBytes(quint32 seed)
        : m_state(seed)
    { }
    QByteArray operator()(qsizetype size)
    {
        QByteArray data(size, Qt::Uninitialized);
        for (char &byte : data) {
            m_state = m_state * 1664525u + 1013904223u;
            byte = char(m_state >> 24);
        }
        return data;
    }

private:
    quint32 m_state;
};
