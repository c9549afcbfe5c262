/*
 * Adapts a Qt list view to a one-column list whose owner answers part of its input. Unmodified
 * Left and Right presses, Enter and context clicks go to m_controller, and each of these paths
 * copes with a null one. The empty text is drawn from a stored flag, so updateEmptyText has to run
 * after the row count changes. Drags are limited to moves, and drops are taken only from this same
 * list.
 */
#include "app/explorer/CloudTableView.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

CloudTableView::CloudTableView(QWidget *parent)
    : QListView(parent)
{
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(true);
}

void CloudTableView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    updateEmptyText();
}

void CloudTableView::updateEmptyText()
{
    // A missing model counts as an empty list, so a text set before the model arrives is shown. An
    // empty text turns the band off whatever the row count.
    const bool show = !m_emptyText.isEmpty() && (!model() || model()->rowCount() == 0);
    if (show != m_showsEmptyText) {
        m_showsEmptyText = show;
        viewport()->update();
    }
}

void CloudTableView::abortEditing()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void CloudTableView::keyPressEvent(QKeyEvent *event)
{
    if (m_controller && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Left && m_controller->tableViewMoveLeft())
            return;
        if (event->key() == Qt::Key_Right && m_controller->tableViewMoveRight())
            return;
    }
    // The list gets the key first, so the state() test below sees an editor that this very press
    // has opened, and such an Enter is not handed to the controller as well.
    QListView::keyPressEvent(event);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is not a modifier the user holds.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (m_controller && enter && held == Qt::NoModifier && state() != EditingState)
        m_controller->tableViewEnterKeyDown();
}

void CloudTableView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = m_controller ? m_controller->menuForEvent(event) : nullptr;
    if (menu)
        menu->popup(event->globalPos());
}

void CloudTableView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!m_showsEmptyText)
        return;
    // In place of a header over an empty list.
    QPainter painter(viewport());
    // With a viewport 200 wide the text starts at x 8 and has 184 pixels, the same 200 - 16 that
    // the elision is given.
    const QRect band(0, 0, viewport()->width(), fontMetrics().height() + 8);
    painter.fillRect(band, palette().button());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(m_emptyText, Qt::ElideRight, band.width() - 16));
}

bool CloudTableView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A context click never starts renaming.
    if (event
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)) {
        // The cast is valid only because one of the three mouse types was matched above; event is
        // null when editing starts from code.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            return false;
    }
    return QListView::edit(index, trigger, event);
}

void CloudTableView::startDrag(Qt::DropActions supportedActions)
{
    // Moves are carried out by the explorer on the disk; the list itself removes nothing.
    QListView::startDrag(supportedActions & Qt::MoveAction);
}

void CloudTableView::dragMoveEvent(QDragMoveEvent *event)
{
    // source() is null for a drag from another application, so that is refused together with drags
    // from other widgets. dropEvent repeats the test.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QListView::dragMoveEvent(event);
}

void CloudTableView::dropEvent(QDropEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QListView::dropEvent(event);
}
