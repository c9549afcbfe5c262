#pragma once

#include <QColor>
#include <QFont>

// How an element's text looks while it is edited in place: its font at zoom 1, effects,
// alignment code and the colours of the text and of the frame behind it.
class InplaceEditingData
{
public:
    qint32 alignment() const { return m_alignment; }
    void setAlignment(qint32 alignment) { m_alignment = alignment; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    quint64 fontStyle() const { return m_fontStyle; }
    void setFontStyle(quint64 fontStyle) { m_fontStyle = fontStyle; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }

private:
    qint32 m_alignment = 1;
    QFont m_font;
    quint64 m_fontStyle = 0;
    QColor m_textColor;
    QColor m_fillColor;
    QColor m_strokeColor;
};
