/*
 * Small conversions between style numbers and Qt's alignment and font types.
 */
#include "core/text/FontStyles.h"

#include "core/text/SpanStyling.h"

#include <QFontDatabase>

#include <cmath>

Qt::Alignment textAlignmentToNSTextAlignment(qint64 alignment)
{
    switch (alignment) {
    case 3:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignLeft;
    default:
        return Qt::AlignHCenter;
    }
}

quint64 fontTraitMaskToFontStyle(quint64 fontTraitMask)
{
    // The two bits trade places between the numberings, so a mask can't be passed on as a style:
    // bold alone goes from 2 to 1.
    quint64 style = 0;
    if (fontTraitMask & BoldFontMask)
        style |= SpanFontEffectBold;
    if (fontTraitMask & ItalicFontMask)
        style |= SpanFontEffectItalic;
    return style;
}

std::optional<QFont> getDerivedFont(const QFont &font, quint64 fontStyle, double size)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(size > 0) || !std::isfinite(size))
        return std::nullopt;
    const QString family = font.family();
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        return std::nullopt;
    // Built from the family alone, so other attributes of the given font, such as underline, are
    // not carried over.
    QFont derived(family);
    derived.setWeight((fontStyle & SpanFontEffectBold) ? QFont::Bold : QFont::Normal);
    derived.setItalic((fontStyle & SpanFontEffectItalic) != 0);
    derived.setPointSizeF(size);
    return derived;
}
