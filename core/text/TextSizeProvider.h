#pragma once

#include <QSizeF>
#include <QString>

// Measures strings in its owner's font; word wrapping uses the widths.
class TextSizeProvider
{
public:
    virtual ~TextSizeProvider() = default;
    virtual QSizeF calcTextSize(const QString &string) const = 0;
};
