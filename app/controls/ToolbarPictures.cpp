/*
 * Turns a toolbar item's name into an icon through three constant tables. picture() tries the
 * desktop theme first and falls back to drawnPicture(), which borrows an action-bar picture if one
 * is listed and otherwise runs a drawing function from the table here. The drawing functions work
 * in a 16 x 16 space and mostly use the pen and brush the painter arrives with, changing them only
 * for details. Each table is built on first use and never altered afterwards.
 */
#include "app/controls/ToolbarPictures.h"

#include "app/editor/actionbars/ActionBarPictures.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <functional>

namespace {

using Drawer = std::function<void(QPainter &, const QColor &)>;

// The two directions are mirror images about x = 8: every x in one branch is 16 minus its partner
// in the other, so an edit to one needs the same edit in the other.
void drawUTurn(QPainter &p, bool backward)
{
    // A hook: along the top, round the end and back, with the head on the open end.
    QPainterPath path;
    if (backward) {
        path.moveTo(5, 5.5);
        path.lineTo(10, 5.5);
        // The arc starts at the top of its box (90 degrees) at (10, 5.5), just where the line
        // ended, so no joining stroke appears. The negative sweep runs clockwise round the right
        // side to (10, 11.5).
        path.arcTo(QRectF(7, 5.5, 6, 6), 90, -180);
        path.lineTo(4, 11.5);
        p.drawPath(path);
        p.drawPolyline(QPolygonF({QPointF(7.5, 2.5), QPointF(4.5, 5.5), QPointF(7.5, 8.5)}));
    } else {
        path.moveTo(11, 5.5);
        path.lineTo(6, 5.5);
        // The positive sweep runs counterclockwise, round the left side this time, from (6, 5.5)
        // to (6, 11.5).
        path.arcTo(QRectF(3, 5.5, 6, 6), 90, 180);
        path.lineTo(12, 11.5);
        p.drawPath(path);
        p.drawPolyline(QPolygonF({QPointF(8.5, 2.5), QPointF(11.5, 5.5), QPointF(8.5, 8.5)}));
    }
}

// A tray with an arrow into it (down) or out of it (up).
void drawTrayArrow(QPainter &p, bool up)
{
    // The rim stays open between x = 4.5 and 11.5 to leave room for the arrow, whose head spans 5
    // to 11.
    p.drawPolyline(QPolygonF({QPointF(4.5, 7), QPointF(2.5, 7), QPointF(2.5, 14.5),
                              QPointF(13.5, 14.5), QPointF(13.5, 7), QPointF(11.5, 7)}));
    // The shaft ends exactly at the tip of the head drawn next: y = 1.5 going up, y = 10.5 going
    // down.
    p.drawLine(QPointF(8, up ? 1.5 : 2), QPointF(8, up ? 10 : 10.5));
    if (up)
        p.drawPolyline(QPolygonF({QPointF(5, 4.5), QPointF(8, 1.5), QPointF(11, 4.5)}));
    else
        p.drawPolyline(QPolygonF({QPointF(5, 7.5), QPointF(8, 10.5), QPointF(11, 7.5)}));
}

// Maps each name to its drawing function. The colour is passed along for functions that fill
// shapes or set a pen of their own; the others ignore it.
const QHash<QString, Drawer> &drawers()
{
    static const QHash<QString, Drawer> table {
        {QStringLiteral("sidebar.left"),
         [](QPainter &p, const QColor &color) {
             p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
             p.drawLine(QPointF(6, 2.5), QPointF(6, 13.5));
             // The new pen stays in force, so the frame and divider must be drawn before it.
             p.setPen(QPen(color, 1));
             p.drawLine(QPointF(3, 5), QPointF(4.5, 5));
             p.drawLine(QPointF(3, 7), QPointF(4.5, 7));
             p.drawLine(QPointF(3, 9), QPointF(4.5, 9));
         }},
        {QStringLiteral("square.and.pencil"),
         [](QPainter &p, const QColor &) {
             // The sheet's outline leaves its top right corner open, between (8, 3.5) and (12.5,
             // 8), where the pencil crosses it.
             p.drawPolyline(QPolygonF({QPointF(8, 3.5), QPointF(2.5, 3.5), QPointF(2.5, 13.5),
                                       QPointF(12.5, 13.5), QPointF(12.5, 8)}));
             p.drawPolygon(QPolygonF({QPointF(6.5, 9.5), QPointF(7, 7.5), QPointF(12.5, 2),
                                      QPointF(14, 3.5), QPointF(8.5, 9)}));
         }},
        {QStringLiteral("square.and.arrow.down"),
         [](QPainter &p, const QColor &) {
             drawTrayArrow(p, false);
         }},
        {QStringLiteral("square.and.arrow.up"),
         [](QPainter &p, const QColor &) {
             drawTrayArrow(p, true);
         }},
        {QStringLiteral("go_back"),
         [](QPainter &p, const QColor &) {
             p.drawPolyline(QPolygonF({QPointF(10.5, 2.5), QPointF(5, 8), QPointF(10.5, 13.5)}));
         }},
        {QStringLiteral("arrow.uturn.backward"),
         [](QPainter &p, const QColor &) {
             drawUTurn(p, true);
         }},
        {QStringLiteral("arrow.uturn.forward"),
         [](QPainter &p, const QColor &) {
             drawUTurn(p, false);
         }},
        {QStringLiteral("plus"),
         [](QPainter &p, const QColor &) {
             p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
             p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
         }},
        {QStringLiteral("hull_16"),
         [](QPainter &p, const QColor &color) {
             // A branch of three topics inside the rounded outline that a hull draws.
             p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 5, 5);
             // Filled with the colour directly, so the topics depend on neither pen nor brush.
             p.fillRect(QRectF(4, 7, 3, 2), color);
             p.fillRect(QRectF(9.5, 4.5, 3, 2), color);
             p.fillRect(QRectF(9.5, 9.5, 3, 2), color);
             // A thin pen for the connectors, set last so that the outline keeps the original one.
             p.setPen(QPen(color, 0.8));
             // The bracket meets the two right-hand topics at their middles, y = 5.5 and 10.5; the
             // stub below joins it at y = 8, the middle of the left topic.
             p.drawPolyline(QPolygonF(
                 {QPointF(9.5, 5.5), QPointF(8, 5.5), QPointF(8, 10.5), QPointF(9.5, 10.5)}));
             p.drawLine(QPointF(7, 8), QPointF(8, 8));
         }},
        {QStringLiteral("sort"),
         [](QPainter &p, const QColor &) {
             // Bars of falling length next to a downward arrow.
             p.drawLine(QPointF(2, 3.5), QPointF(9, 3.5));
             // The bars all start at x = 2 and are 7, 5 and 3 long.
             p.drawLine(QPointF(2, 7), QPointF(7, 7));
             p.drawLine(QPointF(2, 10.5), QPointF(5, 10.5));
             p.drawLine(QPointF(12, 2.5), QPointF(12, 13.5));
             p.drawPolyline(QPolygonF({QPointF(10, 11.5), QPointF(12, 13.5), QPointF(14, 11.5)}));
         }},
        {QStringLiteral("target"),
         [](QPainter &p, const QColor &color) {
             p.drawEllipse(QPointF(8, 8), 6, 6);
             p.drawEllipse(QPointF(8, 8), 3.3, 3.3);
             // Set after the two rings, so only the centre dot gets this fill.
             p.setBrush(color);
             p.drawEllipse(QPointF(8, 8), 1, 1);
         }},
    };
    return table;
}

// Names of the action-bar pictures that serve the toolbar as well.
const QHash<QString, QString> &sharedPictures()
{
    // Key is the toolbar's name, value the action bar's: "scissors" is drawn there as "cut".
    static const QHash<QString, QString> table {
        {QStringLiteral("trash"), QStringLiteral("delete")},
        {QStringLiteral("scissors"), QStringLiteral("cut")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("copy")},
        {QStringLiteral("doc.on.clipboard"), QStringLiteral("paste")},
        {QStringLiteral("photo"), QStringLiteral("image")},
        {QStringLiteral("character.textbox"), QStringLiteral("character.textbox")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("checkmark.square"), QStringLiteral("checkbox")},
        {QStringLiteral("calendar"), QStringLiteral("date")},
        {QStringLiteral("layout"), QStringLiteral("layout")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("magnifyingglass")},
        {QStringLiteral("lightbulb"), QStringLiteral("lightbulb")},
    };
    return table;
}

// The freedesktop icon names that mean the same as ours.
const QHash<QString, QString> &themeNames()
{
    // Names missing here, such as "hull_16", "sort" and "target", go straight to our own drawing.
    static const QHash<QString, QString> table {
        {QStringLiteral("square.and.pencil"), QStringLiteral("document-new")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("document-save")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-send")},
        {QStringLiteral("go_back"), QStringLiteral("go-previous")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo")},
        {QStringLiteral("arrow.uturn.forward"), QStringLiteral("edit-redo")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
        {QStringLiteral("scissors"), QStringLiteral("edit-cut")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy")},
        {QStringLiteral("doc.on.clipboard"), QStringLiteral("edit-paste")},
        {QStringLiteral("photo"), QStringLiteral("insert-image")},
        {QStringLiteral("link"), QStringLiteral("insert-link")},
        {QStringLiteral("calendar"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
    };
    return table;
}

} // namespace

QIcon ToolbarPictures::drawnPicture(const QString &name)
{
    // The shared table is asked first, so a name entered in both tables would never reach its
    // drawing function here.
    const auto shared = sharedPictures().constFind(name);
    if (shared != sharedPictures().constEnd())
        return ActionBarPictures::picture(*shared);
    const auto found = drawers().constFind(name);
    if (found == drawers().constEnd())
        return {};
    // Hands over the function, not a finished image; drawnIcon makes the icon from it.
    return ActionBarPictures::drawnIcon(*found);
}

// For "scissors" this gives the theme's "edit-cut" if there is one, otherwise the action bar's
// "cut" picture.
QIcon ToolbarPictures::picture(const QString &name)
{
    const QString themeName = themeNames().value(name);
    // Asking first matters: fromTheme can return a null icon, and the drawing would then not be
    // reached.
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return drawnPicture(name);
}
