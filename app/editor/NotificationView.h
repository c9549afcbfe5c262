/*
 * Declares a widget that fills its rounded outline with one colour, white until
 * setBackgroundColor() changes it; painting and mask share the same corner radius.
 */
#pragma once

#include <QColor>
#include <QWidget>

// The rounded background of the editor's notification banner.
class NotificationView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal CornerRadius = 7;

    explicit NotificationView(QWidget *parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_backgroundColor = Qt::white;
};
