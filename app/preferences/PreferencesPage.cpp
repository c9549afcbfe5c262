/*
 * Draws the tab pictures of the preferences window from simple shapes and gives the pages two
 * shared services: check boxes tied to a user defaults key, and the restart alert. toolbarPicture
 * finds the drawing function by name and runs it once for each scale, with pen and brush already
 * set. bindCheckBox keeps the token of each callback it registers, and the destructor hands the
 * tokens back.
 */
#include "app/preferences/PreferencesPage.h"

#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/Presenters.h"
#include "app/kit/StandardMenuBuilder.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QPointer>

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QtMath>

namespace {

// The drawing functions use fixed coordinates in a square of 24 by 24. Changing this number alone
// would crop the pictures or leave a margin, not scale them.
constexpr int PictureSize = 24;

void drawGears(QPainter &painter)
{
    // The outline alternates between the full radius and 0.78 of it. With 8 teeth and radius 8
    // that makes 16 points, 22.5 degrees apart, at distances 8 and 6.24 in turn.
    const auto gear = [&painter](QPointF centre, qreal radius, int teeth) {
        QPainterPath path;
        for (int i = 0; i < teeth * 2; ++i) {
            const qreal angle = M_PI * i / teeth;
            const qreal r = (i % 2 == 0) ? radius : radius * 0.78;
            const QPointF point = centre + QPointF(std::cos(angle) * r, std::sin(angle) * r);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        path.closeSubpath();
        path.addEllipse(centre, radius * 0.32, radius * 0.32);
        // Odd-even filling turns the inner circle into a hole in the filled wheel.
        path.setFillRule(Qt::OddEvenFill);
        painter.drawPath(path);
    };
    gear(QPointF(9, 10), 8, 8);
    gear(QPointF(18, 18), 5.5, 6);
}

void drawGrid(QPainter &painter)
{
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        // The lines fall at 3, 9, 15 and 21, which gives three cells each way and an equal margin
        // of 3 on both sides.
        const qreal at = 3 + i * 6;
        painter.drawLine(QPointF(at, 3), QPointF(at, 21));
        painter.drawLine(QPointF(3, at), QPointF(21, at));
    }
}

void drawTextSize(QPainter &painter)
{
    QFont font = painter.font();
    font.setBold(true);
    // Pixel sizes tie the letters to the 24-unit square; a point size would vary with the screen's
    // resolution and could outgrow the rectangles.
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(QRectF(0, 2, 14, 20), Qt::AlignCenter, QStringLiteral("A"));
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(QRectF(12, 8, 12, 14), Qt::AlignCenter, QStringLiteral("A"));
}

void drawPhoto(QPainter &painter)
{
    // Without a brush the open line of the hills stays a line; a brush would fill the area under
    // it.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(2.5, 4.5, 19, 15), 2, 2);
    QPainterPath hills(QPointF(3, 18));
    hills.lineTo(9, 11);
    hills.lineTo(13, 15);
    hills.lineTo(16, 12);
    hills.lineTo(21, 18);
    painter.drawPath(hills);
    painter.drawEllipse(QPointF(16, 8.5), 1.6, 1.6);
}

// The two pages mirror each other about x = 12: 2.5 answers to 21.5 and 9 to 15. A change on one
// side needs its mirror on the other.
void drawBook(QPainter &painter)
{
    painter.setBrush(Qt::NoBrush);
    QPainterPath left(QPointF(12, 6));
    left.cubicTo(9, 4, 5, 4, 2.5, 5);
    left.lineTo(2.5, 19);
    left.cubicTo(5, 18, 9, 18, 12, 20);
    QPainterPath right(QPointF(12, 6));
    right.cubicTo(15, 4, 19, 4, 21.5, 5);
    right.lineTo(21.5, 19);
    right.cubicTo(19, 18, 15, 18, 12, 20);
    painter.drawPath(left);
    painter.drawPath(right);
    painter.drawLine(QPointF(12, 6), QPointF(12, 20));
}

} // namespace

QIcon PreferencesPage::toolbarPicture(const QString &name, const QPalette &palette)
{
    using Drawing = void (*)(QPainter &);
    // The names must equal what the pages return from toolbarImageName; a page with a new name
    // needs a row here or its tab has no picture. The flag decides whether shapes are filled with
    // the ink or only outlined.
    static const struct
    {
        const char *name;
        Drawing drawing;
        bool filled;
    } pictures[] = {
        {"gearshape.2", drawGears, true},
        {"grid", drawGrid, false},
        {"textformat.size", drawTextSize, true},
        {"photo.on.rectangle", drawPhoto, false},
        {"book", drawBook, false},
    };
    for (const auto &picture : pictures) {
        if (name != QLatin1String(picture.name))
            continue;
        QIcon icon;
        // Two pixmaps go into the icon, 24 and 48 pixels wide, so that it stays sharp on
        // high-density screens. The device pixel ratio lets the same drawing coordinates serve
        // both.
        for (const qreal scale : {1.0, 2.0}) {
            QPixmap pixmap(QSize(PictureSize, PictureSize) * scale);
            pixmap.setDevicePixelRatio(scale);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor ink = palette.color(QPalette::ButtonText);
            painter.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(picture.filled ? QBrush(ink) : QBrush());
            picture.drawing(painter);
            // The painter must let go of the pixmap before it is added to the icon.
            painter.end();
            icon.addPixmap(pixmap);
        }
        return icon;
    }
    return QIcon();
}

PreferencesPage::~PreferencesPage()
{
    // The defaults object is shared and outlives the page, so callbacks left behind would pile up
    // there.
    for (int token : m_defaultsCallbacks)
        UserDefaults::standardUserDefaults().removeChangeCallback(token);
}

void PreferencesPage::bindCheckBox(QCheckBox *box, const QString &key)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    box->setChecked(defaults.boolForKey(key));
    // Uses clicked and not toggled: the callback below moves the box with setChecked, which sends
    // no clicked signal, so a change from elsewhere is not written back again.
    connect(box, &QCheckBox::clicked, this,
            [key](bool checked) { UserDefaults::standardUserDefaults().setBool(checked, key); });
    // The callback stays registered until the page is destroyed, but the box may be deleted
    // earlier; the guarded pointer is then null and the callback does nothing.
    QPointer<QCheckBox> guarded(box);
    m_defaultsCallbacks.append(defaults.addChangeCallback(key, [guarded](const QString &key) {
        if (guarded)
            guarded->setChecked(UserDefaults::standardUserDefaults().boolForKey(key));
    }));
}

void PreferencesPage::runRestartAlert(const QString &informativeKey)
{
    AlertRequest alert;
    alert.style = AlertRequest::Informational;
    alert.messageText = localized("information_caption");
    alert.informativeText = localized(informativeKey);
    // The order of the buttons gives their index: OK comes first as 0, and the quit button
    // appended after it answers 1, the value tested below.
    addOKButton(alert);
    alert.buttons.append(localized("menu_quit_orvella"));
    // Escape keeps the application running.
    alert.escapeButton = 0;
    if (AlertPresenter::presenter()->runAlert(alert, window()).button == 1) {
        // Quitting is sent as an action instead of ending the application here, so whoever handles
        // the terminate action decides what happens.
        static const CommandId terminate(Action::terminate);
        ActionDispatch::sendAction(terminate);
    }
}
