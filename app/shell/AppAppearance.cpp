/*
 * Puts the application on the Fusion style and switches its palette between the platform's own, a
 * fixed light one and a fixed dark one. The constructor installs the style and an event filter on
 * the application, so the QApplication has to exist before this object is made. A choice goes from
 * setAppAppearance to apply, which sets the palette and then runs the change callback. While the
 * system is followed, the event filter runs the same callback when the platform's palette or theme
 * changes. The style wrapper also puts off loading two toolbar overflow icons until they are
 * needed.
 */
#include "app/shell/AppAppearance.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <optional>

namespace {

AppAppearance *current = nullptr;

// A style icon read from its files only when first drawn. Qt's first picture file read loads
// every image format plugin; the menu bar's overflow button would otherwise pay that before the
// first window shows, though the button is seldom seen.
class DeferredStyleIcon : public QIconEngine
{
public:
    DeferredStyleIcon(QStyle *style, QStyle::StandardPixmap which, const QStyleOption *option,
                      const QWidget *widget)
        : m_style(style)
        , m_which(which)
        , m_widget(widget)
    {
        // Only the option's general part (the layout direction) picks the picture.
        if (option)
            m_option = *option;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    // The copy takes the request but not the loaded icon, so it asks the style again at its own
    // first use.
    QIconEngine *clone() const override
    {
        return new DeferredStyleIcon(m_style, m_which, m_option ? &*m_option : nullptr, m_widget);
    }
    QString key() const override { return QStringLiteral("DeferredStyleIcon"); }

private:
    // Asks the style once and keeps the answer. If the style is gone by then, an empty icon is
    // kept instead.
    const QIcon &icon()
    {
        if (!m_icon)
            m_icon = m_style
                ? m_style->standardIcon(m_which, m_option ? &*m_option : nullptr, m_widget)
                : QIcon();
        return *m_icon;
    }

    // Guarded pointers, because an icon can outlive both the style and the widget it was requested
    // for.
    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    // Held by value, since the caller's option need not live until the first draw.
    std::optional<QStyleOption> m_option;
    QPointer<const QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

class AppStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        // The base style is handed over rather than this one: asking this style again from icon()
        // would return another deferred icon and recurse without end.
        if (which == SP_ToolBarHorizontalExtensionButton
            || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStyleIcon(baseStyle(), which, option, widget));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

AppAppearance::AppAppearance()
{
    current = this;
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // QApplication takes ownership of the wrapper, and the wrapper takes ownership of the
        // Fusion style.
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(new AppStyle(fusion));
        application->installEventFilter(this);
    }
}

AppAppearance::~AppAppearance()
{
    // With two objects, A made before B, destroying A must leave the pointer to B in place.
    if (current == this)
        current = nullptr;
}

AppAppearance *AppAppearance::instance()
{
    return current;
}

void AppAppearance::setAppAppearance(qint64 appearance)
{
    if (appearance < FollowSystem || appearance > Dark)
        appearance = FollowSystem;
    // The stored value starts at -1, so the first call gets past this test even for 0. After that,
    // a 7 is first turned into 0 and stops here if the system is already followed.
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    apply();
}

bool AppAppearance::isDarkPalette(const QPalette &palette)
{
    // Lightness runs from 0 to 255: the dark palette's window grey of 45 counts as dark, the light
    // palette's 239 as light.
    return palette.color(QPalette::Window).lightness() < 128;
}

bool AppAppearance::isDark() const
{
    switch (m_appearance) {
    case Light:
        return false;
    case Dark:
        return true;
    // Also reached before any choice was made, while the value is still -1.
    default:
        return isDarkPalette(QGuiApplication::palette());
    }
}

QPalette AppAppearance::lightPalette()
{
    // Qt derives the roles not set below from this one button colour, which also becomes the
    // window colour.
    QPalette palette(QColor(239, 239, 239));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

QPalette AppAppearance::darkPalette()
{
    QPalette palette(QColor(53, 53, 53), QColor(45, 45, 45));
    palette.setColor(QPalette::Window, QColor(45, 45, 45));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::ToolTipBase, QColor(60, 60, 60));
    palette.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    palette.setColor(QPalette::Link, QColor(90, 160, 230));
    palette.setColor(QPalette::Highlight, QColor(42, 110, 170));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Disabled text stays near the background, so disabled menu items read as such; its etched
    // copy takes the window's colour instead of a light grey that would brighten it again.
    const QColor disabledText(100, 100, 100);
    // setColor without a group writes all the colour groups, so the disabled text colours must
    // come after the general ones above or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Light, QColor(45, 45, 45));
    return palette;
}

void AppAppearance::apply()
{
    // Makes eventFilter ignore a palette event delivered while setPalette runs; otherwise
    // switching to the system's colours could run the callback twice.
    m_applying = true;
    switch (m_appearance) {
    case Light:
        QGuiApplication::setPalette(lightPalette());
        break;
    case Dark:
        QGuiApplication::setPalette(darkPalette());
        break;
    default:
        // A palette that sets no role resolves every role from the platform's, and keeps
        // following it when the platform's colours change.
        QGuiApplication::setPalette(QPalette());
        break;
    }
    m_applying = false;
    // Runs last, so that a callback asking isDark() sees the new palette.
    if (m_changed)
        m_changed();
}

bool AppAppearance::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object sees the events of its other objects too, hence the test
    // of the receiver. With a fixed light or dark choice, platform changes do not matter.
    if (watched == QCoreApplication::instance() && !m_applying && m_appearance == FollowSystem
        && (event->type() == QEvent::ApplicationPaletteChange
            || event->type() == QEvent::ThemeChange)) {
        if (m_changed)
            m_changed();
    }
    // The event is passed on, not consumed, so widgets still react to it.
    return QObject::eventFilter(watched, event);
}
