#pragma once

#include <QWidget>

// The sidebar-coloured background of the cross-link bar. A press takes the keyboard focus.
class CrossLinkBarContainer : public QWidget
{
    Q_OBJECT

public:
    explicit CrossLinkBarContainer(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
