#pragma once

#include <QFont>

#include <optional>

// The font text is drawn with. A family the machine lacks goes to the font database's
// substitute for it, "the system font" (and a font without family) to the platform's general
// font; size, weight and style are kept.
QFont resolvedPaintFont(const QFont &font);
QFont resolvedPaintFont(const std::optional<QFont> &font);
