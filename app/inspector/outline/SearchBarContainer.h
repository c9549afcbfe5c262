#pragma once

#include <QWidget>

// The translucent background of the search and brainstorm bars: it takes the focus when clicked
// and announces Escape that reaches it (from itself or a child without its own use for it) with
// SearchBarContainerCancelledNotification, the container as object.
class SearchBarContainer : public QWidget
{
    Q_OBJECT

public:
    static const QString CancelledNotification;

    explicit SearchBarContainer(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
