#pragma once

#include <QColor>
#include <QWidget>

// The rounded frame drawn behind the in-place editor's text; its line grows with the zoom.
class InplaceEditorBorder : public QWidget
{
    Q_OBJECT

public:
    explicit InplaceEditorBorder(QWidget *parent = nullptr);

    qreal strokeWidth() const { return 3.0 * m_scale; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    double scale() const { return m_scale; }
    void setScale(double scale);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fillColor = Qt::white;
    QColor m_strokeColor = Qt::darkGray;
    double m_scale = 1.0;
};
