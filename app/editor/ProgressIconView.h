#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class ProgressIconPainter;

// A checkbox or progress dial as a clickable control. A release inside the control emits
// clicked(); there is no pressed highlight.
class ProgressIconView : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressIconView(QWidget *parent = nullptr);
    ProgressIconView(const QRect &frame, QWidget *parent);
    ~ProgressIconView() override;

    ProgressIconPainter *painter() const { return m_painter.get(); }
    qint64 progress() const { return m_progress; }
    // Clamped to 0..100.
    void setProgress(qint64 progress);
    // 0 none, 1 checkbox, 2 progress dial, 3 dial in a rounded square.
    void setCheckboxMode(qint32 mode);
    void setEnabled(bool enabled);
    QColor enabledTintColor() const { return m_enabledTintColor; }
    QColor disabledTintColor() const { return m_disabledTintColor; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::shared_ptr<ProgressIconPainter> m_painter;
    qint32 m_checkboxMode = 0;
    qint64 m_progress = 0;
    QColor m_enabledTintColor;
    QColor m_disabledTintColor;
};
