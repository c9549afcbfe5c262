#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Draws short single-style strings such as automatic numbers and dates.
class SimpleTextPainter
{
public:
    static SimpleTextPainter &instance();

    // Lays the string out into the rectangle (wrapping at its width, dropping lines below its
    // height) and draws it at the rectangle's top left. An invalid colour leaves the painter's
    // pen colour.
    void paintText(QPainter &painter, const QString &text, const QFont &font, const QColor &color,
                   const QRectF &rect) const;
};
