#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// Draws a topic's checkbox (mode 1) or progress dial (mode 2, mode 3 inside a rounded square) into
// a square. The icon is designed on a 16-point grid and scaled to the square.
class ProgressIconPainter
{
public:
    ProgressIconPainter();

    qint64 progress() const { return m_progress; }
    void setProgress(qint64 progress) { m_progress = progress; }
    qint32 checkboxMode() const { return m_checkboxMode; }
    void setCheckboxMode(qint32 mode) { m_checkboxMode = mode; }
    void setGrayScale(bool grayScale) { m_grayScale = grayScale; }
    void setTintColor(const QColor &color) { m_tintColor = color; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    void setTinted(bool tinted) { m_tinted = tinted; }
    void setDimmed(bool dimmed) { m_dimmed = dimmed; }
    void setDarkBackground(bool dark) { m_darkBackground = dark; }

    bool checked() const { return m_progress == 100; }
    QRectF bounds() const { return m_bounds; }
    double scale() const { return m_scale; }

    // Draws into the square of side min(width, height) at the rectangle's origin.
    void draw(QPainter &painter, const QRectF &rect);
    // Not dimmed: the colour itself, or the background colour for an invalid one.
    QColor getDimmedColor(const QColor &color) const;

    void drawCheckBox(QPainter &painter);
    void drawCheckboxTick(QPainter &painter, const QColor &color);
    void drawProgressBar(QPainter &painter);

private:
    QRectF m_bounds;
    double m_size = 0;
    double m_scale = 0;
    bool m_grayScale = false;
    bool m_tinted = true;
    bool m_dimmed = false;
    bool m_darkBackground = false;
    qint32 m_checkboxMode = 0;
    qint64 m_progress = 0;
    QColor m_tintColor;
    QColor m_backgroundColor;
};
