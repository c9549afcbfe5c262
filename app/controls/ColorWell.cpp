/*
 * Keeps one pointer to the active well and one colour dialog for the whole process, and sends the
 * dialog's picks wherever the pointer leads. A click toggles the well: activate() takes the
 * pointer from its previous holder, loads the well's colour into the dialog and shows it, while
 * deactivate() gives the pointer up and leaves the dialog open. Picks arrive in
 * panelColorChanged(), which stores the colour before it emits colorSelected(), so a slot can read
 * color() at once. setColor() emits nothing and does not touch the dialog, even for the active
 * well.
 */
#include "app/controls/ColorWell.h"

#include "core/support/NamedColors.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

QPointer<ColorWell> &activeWellPointer()
{
    static QPointer<ColorWell> active;
    return active;
}

// Set while a well puts its own colour into the dialog, so the dialog's echo is not taken for
// the user's choice.
bool &panelLoading()
{
    static bool loading = false;
    return loading;
}

// Two clear colours are equal whatever their components. Other pairs go by QColor's ==, which also
// compares the colour model, so an HSV and an RGB form of one colour differ.
bool sameColor(const QColor &a, const QColor &b)
{
    if (isNormalizedClearColor(a) || isNormalizedClearColor(b))
        return isNormalizedClearColor(a) == isNormalizedClearColor(b);
    return a == b;
}

} // namespace

ColorWell::ColorWell(QWidget *parent)
    : QToolButton(parent)
    , m_color(Qt::white)
{
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setFixedSize(44, 22);
    // The button has already flipped its checked state when clicked arrives; activate() and
    // deactivate() then set it outright, so it ends up matching isActive().
    connect(this, &QToolButton::clicked, this, [this] {
        if (isActive())
            deactivate();
        else
            activate();
    });
}

ColorWell::~ColorWell()
{
    if (isActive())
        deactivate();
}

bool ColorWell::setColor(const QColor &color)
{
    if (sameColor(color, m_color))
        return false;
    m_color = color;
    update();
    return true;
}

bool ColorWell::isActive() const
{
    return activeWellPointer() == this;
}

ColorWell *ColorWell::activeWell()
{
    return activeWellPointer();
}

QColorDialog *ColorWell::sharedColorPanel()
{
    static QPointer<QColorDialog> shared;
    if (!shared) {
        shared = new QColorDialog;
        shared->setObjectName(QStringLiteral("sharedColorPanel"));
        shared->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        shared->setAttribute(Qt::WA_QuitOnClose, false);
        shared->setModal(false);
        // The well is looked up at each signal, so the connection serves whichever well is active,
        // and a pick made with none active is dropped.
        QObject::connect(shared, &QColorDialog::currentColorChanged, shared, [](const QColor &c) {
            if (ColorWell *well = activeWellPointer())
                well->panelColorChanged(c);
        });
        QObject::connect(shared, &QDialog::finished, shared, [] {
            if (ColorWell *well = activeWellPointer())
                well->deactivate();
        });
    }
    return shared;
}

void ColorWell::activate()
{
    if (isActive())
        return;
    // Must come before the pointer is overwritten, as the pointer is the only record of which well
    // has to be unchecked.
    if (ColorWell *other = activeWellPointer())
        other->deactivate();
    activeWellPointer() = this;
    setChecked(true);
    QColorDialog *panel = sharedColorPanel();
    // setCurrentColor() emits synchronously, so the flag has to span the call. Without it, opening
    // the dialog on a clear colour would store white and emit colorSelected().
    panelLoading() = true;
    panel->setOption(QColorDialog::ShowAlphaChannel, m_supportsAlpha);
    // No colour opens as opaque white: the dialog keeps its alpha for the colours picked next,
    // and a fill picked for a topic without one must show.
    const QColor shown = isNormalizedClearColor(m_color) ? QColor(Qt::white) : m_color.toRgb();
    panel->setCurrentColor(shown);
    panelLoading() = false;
    panel->show();
    panel->raise();
}

void ColorWell::deactivate()
{
    // Only the holder clears the pointer, so a call on an inactive well leaves the active one
    // alone.
    if (isActive())
        activeWellPointer() = nullptr;
    setChecked(false);
}

void ColorWell::panelColorChanged(const QColor &color)
{
    if (panelLoading())
        return;
    QColor picked = color;
    if (!m_supportsAlpha)
        picked.setAlpha(255);
    m_color = picked;
    update();
    Q_EMIT colorSelected();
}

void ColorWell::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    // The 44 by 22 button leaves a swatch of 34 by 12.
    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (isNormalizedClearColor(m_color) || m_color.alpha() < 255) {
        // White goes under a translucent colour so that it blends with a known ground, not with
        // the button's.
        painter.fillRect(swatch, Qt::white);
        if (!isNormalizedClearColor(m_color))
            painter.fillRect(swatch, m_color);
        if (isNormalizedClearColor(m_color) || m_color.alpha() == 0) {
            painter.setPen(QPen(QColor(220, 40, 40), 1.5));
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.drawLine(swatch.bottomLeft(), swatch.topRight());
        }
    } else {
        painter.fillRect(swatch, m_color);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(isEnabled() ? QColor(0, 0, 0, 110) : QColor(0, 0, 0, 50));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the rectangle's size, so taking 1 off keeps the
    // frame inside the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
