#pragma once

#include "core/text/StyledText.h"

#include <QFont>
#include <QSizeF>
#include <QString>

// What topics measure their text, outline number and date with. The shared measurer lays text
// out with the one text renderer the painter draws with; tests put a measurer of fixed metrics
// in its place to check the topic arithmetic with exact numbers.
class NodeTextMeasurer
{
public:
    virtual ~NodeTextMeasurer() = default;

    // Laid-out size of styled text; characters without a font use defaultFont.
    virtual QSizeF sizeOfStyledText(const StyledText &text, const QFont &defaultFont) const;
    // Size of a plain string in one font.
    virtual QSizeF sizeForText(const QString &text, const QFont &font) const;
    // Smallest useful text size of a font.
    virtual QSizeF minTextSizeForFont(const QFont &font) const;

    static const NodeTextMeasurer &shared();
    // Null brings back the renderer-based measurer. The caller keeps ownership.
    static void setShared(const NodeTextMeasurer *measurer);
    // No other measurer is set: sizes come from the text renderer and its cache.
    static bool measuresWithRenderer();
};
