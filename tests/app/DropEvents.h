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

// As sendDrop, from a source that offers a copy or a move and would rather move (Shift held, as
// a file manager or a text editor does); answers the action reported back to the source, which
// deletes its data on a move.
inline Qt::DropAction sendMovableDrop(QWidget *target, const QMimeData &data, const QPoint &point)
{
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(point, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    if (drop.proposedAction() != Qt::MoveAction)
        return Qt::IgnoreAction;
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}
