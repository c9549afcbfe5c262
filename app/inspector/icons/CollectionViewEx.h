#pragma once

#include <QListView>

// The grid of every picker: a list view of pictures drawn by a painting delegate.
// Return and Enter belong to the window's default button, not to the grid.
class CollectionViewEx : public QListView
{
    Q_OBJECT

public:
    explicit CollectionViewEx(QWidget *parent = nullptr);

    // The default button of the grid's window (a dialog's, or a push button marked default);
    // null when there is none.
    QWidget *defaultButton() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
