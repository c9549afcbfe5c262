#include "app/inspector/icons/CollectionViewEx.h"

#include <QKeyEvent>
#include <QPushButton>

CollectionViewEx::CollectionViewEx(QWidget *parent)
    : QListView(parent)
{
    // Items stay where the layout puts them: moving one is the model's business.
    setMovement(QListView::Static);
}

QWidget *CollectionViewEx::defaultButton() const
{
    QWidget *top = window();
    if (!top)
        return nullptr;
    const QList<QPushButton *> buttons = top->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->isDefault() && button->isVisibleTo(top) && button->isEnabled())
            return button;
    }
    return nullptr;
}

void CollectionViewEx::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(defaultButton())) {
            button->click();
            event->accept();
            return;
        }
        // No default button: the window decides (a dialog accepts).
        event->ignore();
        return;
    }
    QListView::keyPressEvent(event);
}
