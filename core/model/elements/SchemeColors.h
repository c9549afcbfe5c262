#pragma once

#include <QColor>

// The colours a colour scheme hands a topic, each invalid, in RGB or in extended RGB (the forms a
// topic keeps them in) and given back exactly as stored: 16-bit parts and two bits for the form,
// 25 bytes for what three QColors hold in 48.
class SchemeColors
{
public:
    enum Role : quint8 { Fill = 0, Stroke = 1, Text = 2 };

    QColor color(Role role) const;
    // A colour in another form is kept in RGB.
    void setColor(Role role, const QColor &color);

private:
    enum Form : quint8 { FormInvalid = 0, FormRgb = 1, FormExtendedRgb = 2 };

    Form form(Role role) const { return Form((m_forms >> (2 * role)) & 0x3); }

    quint16 m_parts[3][4] = {};
    quint8 m_forms = 0;
};
