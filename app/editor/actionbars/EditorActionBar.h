#pragma once

#include <QWidget>

class ActionBarPopover;

// The background of an action bar: a rounded panel in the window colour that never takes the
// keyboard focus, so that the editor keeps it while the bar is open.
class EditorActionBar : public QWidget
{
    Q_OBJECT

public:
    explicit EditorActionBar(QWidget *parent = nullptr);

    bool acceptsFirstResponder() const { return false; }
    // The popover that holds the bar, found along the parents; null when not in one.
    ActionBarPopover *getPopover() const;
    // Escape: closes the popover.
    void cancelOperation();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
