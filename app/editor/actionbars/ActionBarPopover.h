#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

// A frameless pop-up that floats next to an anchor rectangle and holds one content view. Like
// any Qt::Popup it closes when the user clicks outside it; Escape closes it too.
class ActionBarPopover : public QWidget
{
    Q_OBJECT

public:
    explicit ActionBarPopover(QWidget *parent = nullptr);
    ~ActionBarPopover() override;

    // Takes the view as the popover's only child; a previous content view is deleted.
    void setContentView(QWidget *view);
    QWidget *contentView() const { return m_contentView; }
    void setContentSize(const QSize &size);

    // Shows the popover at the preferred edge of `rect` (in `view`'s coordinates). It moves to
    // the opposite edge when the screen has no room there, and stays inside the screen. Keys
    // other than Escape typed while it is open go on to `view`, which keeps the keyboard.
    void showRelativeToRect(const QRect &rect, QWidget *view, Qt::Edge preferredEdge);
    // The top-left corner, in global coordinates, for a popover of `size` next to `anchor`
    // (global) on a screen whose usable area is `screen` (ignored when empty).
    static QPoint placement(const QRect &anchor, const QSize &size, Qt::Edge preferredEdge,
                            const QRect &screen);
    // The edge at which the popover was last shown.
    Qt::Edge shownEdge() const { return m_shownEdge; }

Q_SIGNALS:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // True when the key went on to the anchor view.
    bool forwardKey(QKeyEvent *event);

    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_anchorView;
    Qt::Edge m_shownEdge = Qt::TopEdge;
};
