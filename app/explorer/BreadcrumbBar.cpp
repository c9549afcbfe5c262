/*
 * Lays out, paints and hit-tests a row of path buttons and reports the chosen path to a listener.
 * setPathItems() measures the captions, updateVisibleButtons() picks the buttons that fit, and
 * painting and buttonAtX() both walk that same list. The visible list holds plain pointers into
 * m_pathButtons and to the root and back arrow members, so it must be rebuilt whenever the path
 * buttons change. A left click acts on release: it navigates, or opens the menu of hidden folders.
 */
#include "app/explorer/BreadcrumbBar.h"

#include "app/kit/ModelessPanelController.h"
#include "core/support/NamedColors.h"

#include <QAction>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace {

constexpr double ArrowSide = 6;
// With margins of 2, the root image spans 2 to 16 and its chevron 18 to 24, which fills RootWidth
// of 26. The back arrow likewise needs 2 + 6 + 2 = 10, its BackArrowWidth.
constexpr double RootImageSide = 14;

// A small chevron; mirrored for the back arrow.
void drawChevron(QPainter &painter, const QRectF &rect, bool back, const QColor &color)
{
    QPainterPath path;
    if (back) {
        path.moveTo(rect.right() - 1, rect.top());
        path.lineTo(rect.left() + 1, rect.center().y());
        path.lineTo(rect.right() - 1, rect.bottom());
    } else {
        path.moveTo(rect.left() + 1, rect.top());
        path.lineTo(rect.right() - 1, rect.center().y());
        path.lineTo(rect.left() + 1, rect.bottom());
    }
    // The saved state keeps this pen and the antialiasing from leaking into the frames and text
    // that paintEvent() draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace

BreadcrumbBar::BreadcrumbBar(QWidget *parent)
    : QWidget(parent)
{
    // Read once, from the parent if there is one. Painting, hit testing and the menu's corner all
    // follow this flag.
    m_rtl = hasRtlLayout(parent ? parent : this);
    m_rootButton.kind = Root;
    m_rootButton.width = RootWidth;
    m_backArrowButton.kind = BackArrow;
    m_backArrowButton.width = BackArrowWidth;
    setFont(QFont(font().family(), font().pointSize()));
    // The sample has a tall letter and descenders, so every caption gets the same text box height
    // and sits at the same level.
    m_textHeight = QFontMetricsF(font()).boundingRect(QStringLiteral("Wyg")).height();
    setFocusPolicy(Qt::NoFocus);
    updateColors();
}

BreadcrumbBar::~BreadcrumbBar() = default;

// Painting uses only these cached colours, so changeEvent() calls this again when the palette or
// style changes.
void BreadcrumbBar::updateColors()
{
    const QPalette palette = this->palette();
    const bool dark = isAppInDarkMode();
    m_buttonColor = dark ? QColor(94, 98, 101) : palette.color(QPalette::Button);
    m_buttonTextColor = palette.color(QPalette::ButtonText);
    m_pressedButtonColor = dark ? palette.color(QPalette::Highlight) : QColor(160, 160, 160);
    QColor frame = palette.color(QPalette::WindowText);
    frame.setAlphaF(0.26);
    m_buttonFrameColor = frame;
}

void BreadcrumbBar::setRootImage(const QImage &image)
{
    m_rootImage = image;
    update();
}

double BreadcrumbBar::measureWidth(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    return QFontMetricsF(font()).horizontalAdvance(text);
}

void BreadcrumbBar::setPathItems(const QList<BreadcrumbBarPathItem> &items)
{
    m_pathButtons.clear();
    for (const BreadcrumbBarPathItem &item : items) {
        Button button;
        button.kind = Path;
        button.caption = item.caption;
        button.path = item.path;
        button.textWidth = measureWidth(item.caption);
        // A caption 40 wide gives a button of 52: text from 2 to 42, chevron from 44 to 50, then a
        // margin of 2. Very short captions are widened to 16.
        button.width = std::max(16.0, button.textWidth + 6 + 6);
        m_pathButtons.append(button);
    }
    if (!m_pathButtons.isEmpty()) {
        Button &last = m_pathButtons.last();
        last.kind = LastPath;
        // The last folder draws no chevron and needs only the text margins: 40 becomes 44 instead
        // of 52.
        last.width = std::max(16.0, last.textWidth + 4);
    }
    updateVisibleButtons();
}

// The bar starts disabled and ignores clicks until this is called with true. If it is disabled
// during a press, the release clears the press without navigating.
void BreadcrumbBar::setBarEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    update();
}

void BreadcrumbBar::updateVisibleButtons()
{
    m_visibleButtons.clear();
    m_visibleButtons.append(&m_rootButton);
    for (const Button &button : m_pathButtons)
        m_visibleButtons.append(&button);
    double sum = 0;
    for (const Button *button : m_visibleButtons)
        sum += button->width;
    // Buttons are dropped from the root end until the rest fit beside the back arrow. Widths 26,
    // 52, 52 and 44 sum to 174; in a bar of 120 the room is 110, so the sum falls to 148, then 96,
    // and the arrow plus two buttons take 106. The last button stays even if it is too wide by
    // itself.
    if (width() < sum) {
        const double room = width() - BackArrowWidth;
        while (m_visibleButtons.size() > 1 && sum > room) {
            sum -= m_visibleButtons.first()->width;
            m_visibleButtons.removeFirst();
        }
        m_visibleButtons.prepend(&m_backArrowButton);
    }
    update();
}

const BreadcrumbBar::Button *BreadcrumbBar::buttonAtX(double x) const
{
    if (!m_rtl) {
        double right = 0;
        for (const Button *button : m_visibleButtons) {
            right += button->width;
            // An x exactly on a shared edge belongs to the earlier button: with the root alone
            // before it, 26 still gives the root and 26.5 the next one.
            if (right >= x)
                return button;
        }
        return nullptr;
    }
    // The same walk from the right edge: in a bar of 200 the root covers 174 to 200.
    double left = width();
    for (const Button *button : m_visibleButtons) {
        left -= button->width;
        if (left <= x)
            return button;
    }
    return nullptr;
}

void BreadcrumbBar::paintEvent(QPaintEvent *)
{
    if (m_visibleButtons.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    const QRectF bounds = rect();
    double x = m_rtl ? std::floor(bounds.right() + 1) - 0.5 : std::ceil(bounds.left()) + 0.5;
    const double y = std::ceil(bounds.top()) + 0.5;
    const double height = std::floor(bounds.height()) - 1;
    const QColor arrowColor = m_buttonTextColor;
    for (const Button *button : m_visibleButtons) {
        // x must be the left edge of the box in both directions, so right-to-left steps before
        // drawing and left-to-right steps after it.
        if (m_rtl)
            x -= button->width;
        const QRectF box(x, y, button->width, height);
        if (m_enabled) {
            // Follows the pointer while the button is held, so the pressed look moves or vanishes
            // as the pointer leaves a box.
            const bool pressed = m_mouseDown && box.contains(m_mousePoint);
            painter.fillRect(box, pressed ? m_pressedButtonColor : m_buttonColor);
        }
        painter.setPen(QPen(m_buttonFrameColor, 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        const double middle = y + height / 2;
        if ((button->kind == LastPath || button->kind == Path) && !button->caption.isEmpty()) {
            QColor text = m_buttonTextColor;
            if (!m_enabled)
                text.setAlphaF(0.6);
            painter.setPen(text);
            const double textX = m_rtl ? box.right() - 2 - button->textWidth : x + 2;
            const double textY = y + (height - m_textHeight) / 2;
            painter.drawText(QRectF(textX, textY, button->textWidth + 1, m_textHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             button->caption);
        }
        if (button->kind == Root && !m_rootImage.isNull()) {
            const double imageX = m_rtl ? box.right() - 2 - RootImageSide : x + 2;
            painter.drawImage(QRectF(imageX, middle - RootImageSide / 2, RootImageSide,
                                     RootImageSide),
                              m_rootImage);
        } else if (button->kind == BackArrow) {
            // The back chevron points to the side where the hidden folders would be: left
            // normally, right in right-to-left layout.
            drawChevron(painter, QRectF(x + 2, middle - ArrowSide / 2, ArrowSide, ArrowSide),
                        !m_rtl, arrowColor);
        }
        // The last folder gets no chevron because nothing follows it.
        if (button->kind == Root || button->kind == Path) {
            const double arrowX = m_rtl ? x + 2 : box.right() - 8;
            drawChevron(painter, QRectF(arrowX, middle - ArrowSide / 2, ArrowSide, ArrowSide),
                        m_rtl, arrowColor);
        }
        if (!m_rtl)
            x += button->width;
    }
}

void BreadcrumbBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateVisibleButtons();
}

void BreadcrumbBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_mousePoint = event->position();
    // A press on a disabled bar is not armed, so its release does nothing.
    m_mouseDown = m_enabled;
    update();
}

void BreadcrumbBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_enabled)
        return;
    m_mousePoint = event->position();
    update();
}

void BreadcrumbBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_enabled && m_mouseDown) {
        // Cleared before acting, because the menu runs its own event loop and the bar would
        // otherwise be painted as pressed while it is open.
        m_mouseDown = false;
        update();
        // The button under the release point counts, not the one where the press began.
        if (const Button *button = buttonAtX(event->position().x())) {
            if (button->kind == BackArrow)
                invokeBackArrowMenu();
            else
                navigate(button->path);
        }
        return;
    }
    m_mouseDown = false;
    update();
}

void BreadcrumbBar::keyPressEvent(QKeyEvent *event)
{
    // Escape disarms the press, so the release that follows navigates nowhere.
    if (event->key() == Qt::Key_Escape && m_mouseDown) {
        m_mouseDown = false;
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BreadcrumbBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateColors();
}

std::unique_ptr<QMenu> BreadcrumbBar::makeBackArrowMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    QList<const Button *> hidden;
    for (const Button &button : m_pathButtons) {
        if (!m_visibleButtons.contains(&button))
            hidden.append(&button);
    }
    // Path order is reversed to put the nearest hidden folder on top: with A and B hidden before
    // C, the menu reads B, A, root.
    std::reverse(hidden.begin(), hidden.end());
    hidden.append(&m_rootButton);
    for (const Button *button : hidden) {
        QAction *item = menu->addAction(button->caption);
        item->setData(button->path);
        if (button->kind == Root && !m_rootImage.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(m_rootImage)));
        // Each action keeps its own copy of the path, so it does not depend on a button that
        // setPathItems() would free.
        const QString path = button->path;
        connect(item, &QAction::triggered, this, [this, path] { navigate(path); });
    }
    return menu;
}

void BreadcrumbBar::invokeBackArrowMenu()
{
    std::unique_ptr<QMenu> menu = makeBackArrowMenu();
    m_backArrowMenu = menu.get();
    const QPoint corner(m_rtl ? width() : 0, height());
    // Blocks until the menu closes, and a chosen action calls navigate() from inside this call.
    // The menu is deleted when the function returns, hence the pointer is cleared below.
    menu->exec(mapToGlobal(corner));
    m_backArrowMenu = nullptr;
}

void BreadcrumbBar::navigate(const QString &path)
{
    if (m_listener)
        m_listener->navigateToBreadcrumbPath(path);
}
