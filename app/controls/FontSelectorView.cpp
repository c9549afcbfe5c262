/*
 * Draws a centred sample text in the well's font and edits that font through one dialog for the
 * whole process. The focus picks the receiver: focusInEvent() records the well and loads its font
 * into the dialog, and a later pick passes through receivingWell() to changeFont(), which stores
 * the font and then tells the delegate. setSelectorFont() stores and repaints without the
 * delegate, so code can set a font and have nothing reported.
 */
#include "app/controls/FontSelectorView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>

namespace {

// Stays set when the focus leaves; receivingWell() checks the focus at the moment of a pick
// instead.
QPointer<FontSelectorView> g_receivingWell;
QPointer<QFontDialog> g_fontPanel;

QFont systemFontOfSize12()
{
    QFont font = QApplication::font();
    font.setPointSizeF(12);
    return font;
}

} // namespace

FontSelectorView::FontSelectorView(QWidget *parent)
    : QWidget(parent)
    , m_font(systemFontOfSize12())
    , m_text(QStringLiteral("Text"))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

FontSelectorView::~FontSelectorView() = default;

void FontSelectorView::setSelectorFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    // sizeHint() depends on the font, so the layout has to be told as well as the widget
    // repainted.
    updateGeometry();
    update();
}

void FontSelectorView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void FontSelectorView::changeFont(const QFont &font)
{
    // setSelectorFont() has the same test, but this one also keeps the delegate from hearing of a
    // font that did not change.
    if (font == m_font)
        return;
    setSelectorFont(font);
    if (m_delegate)
        m_delegate->fontSelectorView(this, font);
}

QFontDialog *FontSelectorView::sharedFontPanel()
{
    QPointer<QFontDialog> &panel = g_fontPanel;
    // Null before the first use and again once the dialog has been deleted; either way a new one
    // is made.
    if (!panel) {
        panel = new QFontDialog;
        panel->setAttribute(Qt::WA_QuitOnClose, false);
        panel->setOption(QFontDialog::NoButtons);
        panel->setModal(false);
        QObject::connect(panel, &QFontDialog::currentFontChanged, [](const QFont &font) {
            if (FontSelectorView *well = receivingWell())
                well->changeFont(font);
        });
        // The dialog has no parent to delete it, so its end is tied to the application's.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, panel, &QObject::deleteLater);
    }
    return panel;
}

void FontSelectorView::orderFrontFontPanel()
{
    QFontDialog *panel = sharedFontPanel();
    // A dialog already on screen is only raised, which keeps the place the user gave it.
    if (!panel->isVisible()) {
        // Beside the window it serves, not over the wells it edits.
        if (QWidget *window = QApplication::activeWindow(); window && window != panel) {
            const QRect frame = window->frameGeometry();
            const QSize size = panel->sizeHint();
            const QScreen *screen = window->screen();
            const QRect room = screen ? screen->availableGeometry() : QRect();
            QPoint at(frame.right() + 12, frame.top());
            // With the window's frame from 600 to 1500, the dialog starts at 1512. If it is 500
            // wide and the screen's room ends at 1919, it would reach 2012, so it moves to 600 -
            // 12 - 500 = 88, left of the window. The room's left edge is the limit.
            if (room.isValid() && at.x() + size.width() > room.right())
                at.setX(std::max(room.left(), frame.left() - 12 - size.width()));
            panel->move(at);
        }
    }
    panel->show();
    panel->raise();
}

void FontSelectorView::closeFontPanel()
{
    if (QFontDialog *panel = sharedFontPanel(); panel->isVisible())
        panel->hide();
}

FontSelectorView *FontSelectorView::receivingWell()
{
    FontSelectorView *well = g_receivingWell;
    // Clicking into the dialog takes the focus from the well's window, not its focus widget.
    if (well && well->window()->focusWidget() == well)
        return well;
    return nullptr;
}

QSize FontSelectorView::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // A text 200.3 wide gives 201 + 16 = 217; one 100 wide gives 116, which the minimum raises to
    // 160.
    return QSize(qMax(160, qCeil(metrics.horizontalAdvance(m_text)) + 16),
                 qMax(28, qCeil(metrics.height()) + 10));
}

void FontSelectorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    // With WA_OpaquePaintEvent Qt does not clear the background first, so this fill has to cover
    // the whole widget.
    painter.fillRect(bounds, palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(bounds.adjusted(1, 1, -1, -1));
    }
    painter.setFont(m_font);
    painter.setPen(palette().color(QPalette::Text));
    const QFontMetricsF metrics(m_font);
    const qreal x = std::round((bounds.width() - metrics.horizontalAdvance(m_text)) / 2);
    const qreal y = std::round((bounds.height() - metrics.height()) / 2);
    painter.drawText(QPointF(x, y + metrics.ascent()), m_text);
}

void FontSelectorView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    // Only a click brings the dialog: a page or window that opens puts the focus into its first
    // well by itself. An open dialog follows the focus to another well; a window coming back
    // keeps it as it is.
    const bool clicked = event->reason() == Qt::MouseFocusReason;
    // Tests g_fontPanel itself, since sharedFontPanel() would create the dialog just because the
    // focus moved by keyboard.
    if (!clicked && (g_receivingWell == this || !g_fontPanel || !g_fontPanel->isVisible()))
        return;
    g_receivingWell = this;
    QFontDialog *panel = sharedFontPanel();
    // Showing the well's font must not come back as a pick.
    panel->blockSignals(true);
    panel->setCurrentFont(m_font);
    panel->blockSignals(false);
    if (clicked)
        orderFrontFontPanel();
}

void FontSelectorView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void FontSelectorView::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // setFocus() brings the dialog by way of focusInEvent(); a well that already has the focus
    // gets no such event, so the dialog is raised directly.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    else
        orderFrontFontPanel();
}
