#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// Measures strings in one font without wrapping, through the shared text renderer.
class TextSizeCalculator
{
public:
    static TextSizeCalculator &instance();

    // Width of the widest line and height of all lines; an empty string is one empty line.
    QSizeF sizeForText(const QString &text, const QFont &font) const;
};
