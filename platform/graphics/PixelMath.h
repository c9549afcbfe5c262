#pragma once

#include <QtGlobal>

// A premultiplied 32-bit pixel multiplied by an 8-bit alpha, rounded as Qt's raster engine
// rounds it, so that pictures blended here equal those Qt blends.
Q_ALWAYS_INLINE quint32 byteMultiply(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}
