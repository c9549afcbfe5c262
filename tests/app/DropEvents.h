#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <utility>

// Sends a whole drag with the data over the widget (a view's viewport) to the point, as a user's
// drag arrives: enter, move, drop. Answers whether the drop was offered (the move accepted) and
// whether it was taken.
inline std::pair<bool, bool> sendDrop(QWidget *target, const QMimeData &data, const QPoint &point,
                                      Qt::DropAction action = Qt::MoveAction)
{
    QDragEnterEvent enter(point, action, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, action, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    const bool offered = move.isAccepted();
    QDropEvent drop(point, action, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return {offered, drop.isAccepted()};
}
