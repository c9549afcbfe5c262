/*
 * Packs a colour per role into four 16-bit parts, with two bits in m_forms telling how to read
 * them. setColor() picks the form and writes the parts; color() reads the form first and rebuilds
 * the colour from plain integers for RGB or from half-float bit patterns for extended RGB. A role
 * not yet set has form 0 and reads back as an invalid colour.
 */
#include "core/model/elements/SchemeColors.h"

#include <QtCore/qfloat16.h>

#include <bit>
#include <cstring>

namespace {

quint16 halfBits(float value)
{
    return std::bit_cast<quint16>(qfloat16(value));
}

float halfValue(quint16 bits)
{
    return float(std::bit_cast<qfloat16>(bits));
}

} // namespace

QColor SchemeColors::color(Role role) const
{
    const quint16 *parts = m_parts[role];
    switch (form(role)) {
    case FormRgb:
        return QColor::fromRgba64(parts[0], parts[1], parts[2], parts[3]);
    case FormExtendedRgb: {
        // Set on an extended colour, the parts stay extended even when they lie within 0 to 1.
        QColor color(QColor::ExtendedRgb);
        color.setRgbF(halfValue(parts[0]), halfValue(parts[1]), halfValue(parts[2]),
                      halfValue(parts[3]));
        return color;
    }
    default:
        return {};
    }
}

void SchemeColors::setColor(Role role, const QColor &color)
{
    quint16 *parts = m_parts[role];
    Form form = FormInvalid;
    if (color.spec() == QColor::ExtendedRgb) {
        // An extended colour's parts are half floats: read as floats, they convert back exactly.
        form = FormExtendedRgb;
        parts[0] = halfBits(color.redF());
        parts[1] = halfBits(color.greenF());
        parts[2] = halfBits(color.blueF());
        parts[3] = halfBits(color.alphaF());
    } else if (color.isValid()) {
        Q_ASSERT(color.spec() == QColor::Rgb);
        form = FormRgb;
        const QRgba64 rgba = color.toRgb().rgba64();
        parts[0] = rgba.red();
        parts[1] = rgba.green();
        parts[2] = rgba.blue();
        parts[3] = rgba.alpha();
    } else {
        std::memset(parts, 0, sizeof m_parts[role]);
    }
    // Clears the role's two bits before setting them, leaving the other roles alone: Text (2) as
    // extended RGB clears 0x30 and adds 2 << 4 = 0x20.
    m_forms = quint8((m_forms & ~(0x3 << (2 * role))) | (form << (2 * role)));
}
