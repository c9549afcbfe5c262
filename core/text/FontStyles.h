#pragma once

#include <QFont>

#include <optional>

// A style's font scale is its font size divided by this base size.
inline constexpr double cTextBaseFontSize = 14.0;

// Text alignment of the style (0 automatic, 1 centred, 2 left, 3 right) as drawn: automatic and
// centred both centre.
Qt::Alignment textAlignmentToNSTextAlignment(qint64 alignment);
// Font manager trait bits (italic 1, bold 2) to style bits (bold 1, italic 2).
quint64 fontTraitMaskToFontStyle(quint64 fontTraitMask);
// A font of the same family with bold (style bit 1) and italic (style bit 2) on or off, at the
// given size. Nothing when the family is unknown or the size is not positive.
std::optional<QFont> getDerivedFont(const QFont &font, quint64 fontStyle, double size);
