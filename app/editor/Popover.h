#pragma once

#include <QWidget>

// A small floating panel beside a part of a view, with one content widget. It closes on a click
// outside it or on Escape (a Qt::Popup), and says so once through didClose().
class Popover : public QWidget
{
    Q_OBJECT

public:
    explicit Popover(QWidget *parent = nullptr);
    ~Popover() override;

    // Takes ownership of the content.
    void setContentWidget(QWidget *content);
    QWidget *contentWidget() const { return m_content; }

    // Shows the popover on the preferred edge of `rect` (in `view` coordinates), or on the
    // opposite edge when the screen has no room there.
    void showRelativeToRect(const QRectF &rect, QWidget *view, Qt::Edge preferredEdge);
    // The edge it was last shown on.
    Qt::Edge shownEdge() const { return m_shownEdge; }

    // The frame of a popover of `size` beside the anchor (global coordinates) on the edge, and
    // the edge used: the opposite one when the preferred one does not fit on the screen. The
    // frame is then moved into the screen as far as it fits.
    static constexpr int AnchorGap = 4;
    static QRect placementRect(const QSize &size, const QRect &anchor, Qt::Edge preferredEdge,
                               const QRect &screen, Qt::Edge *usedEdge = nullptr,
                               int gap = AnchorGap);

Q_SIGNALS:
    void didClose(Popover *popover);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_content = nullptr;
    Qt::Edge m_shownEdge = Qt::BottomEdge;
};
