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
    void setFillColor(const QColor &color);
    void setStrokeColor(const QColor &color);
    void setScale(double scale);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fillColor = Qt::white;
    QColor m_strokeColor = Qt::darkGray;
    double m_scale = 1.0;
};
