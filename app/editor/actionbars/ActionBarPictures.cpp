/*
 * Draws the editor's small toolbar and inspector pictures in code, as icons that follow the
 * application palette. picture() looks a name up in a table of drawing functions and wraps the one
 * found in a DrawnIconEngine, as drawnIcon() does for a function supplied by the caller. When Qt
 * asks the engine for a pixmap, it takes the ink from inkForMode(), paints the 16 x 16 design
 * scaled to the wanted pixel size, and caches the result by size and colour. Because the ink is
 * read at each request, a palette change needs no new icons.
 */
#include "app/editor/actionbars/ActionBarPictures.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <functional>

namespace {

using Drawer = std::function<void(QPainter &, const QColor &)>;

// Many coordinates here end in .5 so that a stroke sits over the middle of a pixel at 16 pixels:
// 1.2 wide and centred on 2.5, it covers 1.9 to 3.1, mostly the single pixel from 2 to 3.
void drawPage(QPainter &p, const QRectF &rect)
{
    p.drawRoundedRect(rect, 1.5, 1.5);
}

void drawArrow(QPainter &p, bool up)
{
    // y grows downwards, so the upward tip is the small value. The head's wings lie 4.5 units
    // behind the tip both ways: 2.5 and 7, or 13.5 and 9.
    const qreal tip = up ? 2.5 : 13.5;
    const qreal base = up ? 7 : 9;
    p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    p.drawPolyline(QPolygonF({QPointF(4, base), QPointF(8, tip), QPointF(12, base)}));
}

// Two stacked squares; the filled one is in front.
void drawStack(QPainter &p, const QColor &color, bool frontOnTop)
{
    const QRectF back(2.5, 2.5, 8, 8);
    const QRectF front(5.5, 5.5, 8, 8);
    const QRectF &lower = frontOnTop ? back : front;
    const QRectF &upper = frontOnTop ? front : back;
    // The squares overlap between 5.5 and 10.5. The outline has to come first, so that the filled
    // square hides its corner and reads as lying above it.
    p.drawRect(lower);
    p.fillRect(upper, color);
}

// The table is built on the first call and kept. A drawer starts with a round 1.2 wide pen in the
// ink colour and no brush, and gets the colour again for its fills. It may change pen and brush
// freely, since the painter is made anew for each drawing.
const QHash<QString, Drawer> &drawers()
{
    static const QHash<QString, Drawer> table {
        {QStringLiteral("copy"),
         [](QPainter &p, const QColor &) {
             drawPage(p, QRectF(2.5, 2.5, 8, 9));
             drawPage(p, QRectF(5.5, 5.5, 8, 9));
         }},
        {QStringLiteral("cut"),
         [](QPainter &p, const QColor &) {
             p.drawEllipse(QPointF(5, 12), 2.2, 2.2);
             p.drawEllipse(QPointF(11, 12), 2.2, 2.2);
             // The blades start on the rims of the finger rings: (6.3, 10.2) is about 2.2 from the
             // centre (5, 12), which is the ring's radius. They mirror each other about x = 8 and
             // cross there.
             p.drawLine(QPointF(6.3, 10.2), QPointF(11.5, 2));
             p.drawLine(QPointF(9.7, 10.2), QPointF(4.5, 2));
         }},
        {QStringLiteral("paste"),
         [](QPainter &p, const QColor &) {
             drawPage(p, QRectF(3.5, 3.5, 9, 11));
             p.drawRect(QRectF(6, 2, 4, 2.5));
         }},
        {QStringLiteral("delete"),
         [](QPainter &p, const QColor &) {
             p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
             p.drawLine(QPointF(6.5, 4), QPointF(6.5, 2.5));
             p.drawLine(QPointF(6.5, 2.5), QPointF(9.5, 2.5));
             p.drawLine(QPointF(9.5, 2.5), QPointF(9.5, 4));
             // The bin's outline is left open at the top, where the lid line at y = 4 closes it.
             p.drawPolyline(
                 QPolygonF({QPointF(4, 4), QPointF(5, 14), QPointF(11, 14), QPointF(12, 4)}));
         }},
        {QStringLiteral("image"),
         [](QPainter &p, const QColor &) {
             p.drawRect(QRectF(1.5, 3.5, 13, 10));
             p.drawPolyline(QPolygonF(
                 {QPointF(2, 12), QPointF(6, 8), QPointF(9, 11), QPointF(11, 9), QPointF(14, 12)}));
             p.drawEllipse(QPointF(11, 6.5), 1.2, 1.2);
         }},
        {QStringLiteral("character.textbox"),
         [](QPainter &p, const QColor &) {
             p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
             p.drawPolyline(QPolygonF({QPointF(5, 11), QPointF(8, 5), QPointF(11, 11)}));
             // At y = 9 the letter's legs stand at x = 6 and x = 10, so the crossbar from 6.2 to
             // 9.8 ends at them without sticking out.
             p.drawLine(QPointF(6.2, 9), QPointF(9.8, 9));
         }},
        {QStringLiteral("link"),
         [](QPainter &p, const QColor &) {
             // A radius of 2.5 is half the height of 5, which makes the ends full half circles.
             // The two links share the strip from 7.5 to 8.5.
             p.drawRoundedRect(QRectF(1.5, 5.5, 7, 5), 2.5, 2.5);
             p.drawRoundedRect(QRectF(7.5, 5.5, 7, 5), 2.5, 2.5);
         }},
        {QStringLiteral("checkbox"),
         [](QPainter &p, const QColor &) {
             p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
             p.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7, 10.5), QPointF(11, 5)}));
         }},
        {QStringLiteral("date"),
         [](QPainter &p, const QColor &color) {
             p.drawRect(QRectF(2.5, 3.5, 11, 10));
             p.fillRect(QRectF(2.5, 3.5, 11, 3), color);
             // A point takes the pen's width and round cap, so these show as small dots.
             p.drawPoint(QPointF(6, 10));
             p.drawPoint(QPointF(10, 10));
         }},
        {QStringLiteral("border"),
         [](QPainter &p, const QColor &) {
             QPen pen = p.pen();
             pen.setStyle(Qt::DashLine);
             p.setPen(pen);
             p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 4, 4);
             // The dashes are for the outer frame; the pen goes back to solid before the inner box
             // is drawn.
             pen.setStyle(Qt::SolidLine);
             p.setPen(pen);
             p.drawRect(QRectF(5.5, 6.5, 5, 3));
         }},
        {QStringLiteral("layout"),
         [](QPainter &p, const QColor &color) {
             p.fillRect(QRectF(1.5, 6.5, 4, 3), color);
             p.drawRect(QRectF(10.5, 2.5, 4, 3));
             p.drawRect(QRectF(10.5, 10.5, 4, 3));
             // The connectors leave the filled box at its middle, y = 8, and reach the other two
             // at theirs: 2.5 + 1.5 = 4 and 10.5 + 1.5 = 12.
             p.drawPolyline(
                 QPolygonF({QPointF(5.5, 8), QPointF(8, 8), QPointF(8, 4), QPointF(10.5, 4)}));
             p.drawPolyline(QPolygonF({QPointF(8, 8), QPointF(8, 12), QPointF(10.5, 12)}));
         }},
        {QStringLiteral("cross_link"),
         [](QPainter &p, const QColor &) {
             QPainterPath path(QPointF(2.5, 12));
             path.cubicTo(QPointF(3, 3), QPointF(10, 2), QPointF(13, 8));
             p.drawPath(path);
             p.drawPolyline(QPolygonF({QPointF(10, 8), QPointF(13, 8.5), QPointF(14, 5.5)}));
         }},
        {QStringLiteral("clear_custom_path"),
         [](QPainter &p, const QColor &) {
             QPainterPath path(QPointF(2, 12));
             path.cubicTo(QPointF(4, 2), QPointF(8, 2), QPointF(9, 7));
             p.drawPath(path);
             p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
             p.drawLine(QPointF(14, 9.5), QPointF(9.5, 14));
         }},
        {QStringLiteral("style_as_hierarchy_16"),
         [](QPainter &p, const QColor &color) {
             p.fillRect(QRectF(1.5, 6.5, 4, 3), color);
             p.drawRect(QRectF(10.5, 6.5, 4, 3));
             // The pen is widened after the box is outlined, so the thick stroke applies to the
             // connecting line alone.
             QPen pen = p.pen();
             pen.setWidthF(2);
             p.setPen(pen);
             p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
         }},
        {QStringLiteral("arrow.up"),
         [](QPainter &p, const QColor &) {
             drawArrow(p, true);
         }},
        {QStringLiteral("arrow.down"),
         [](QPainter &p, const QColor &) {
             drawArrow(p, false);
         }},
        {QStringLiteral("send_to_back"),
         [](QPainter &p, const QColor &color) {
             drawStack(p, color, false);
         }},
        {QStringLiteral("bring_to_front"),
         [](QPainter &p, const QColor &color) {
             drawStack(p, color, true);
         }},
        {QStringLiteral("lock"),
         [](QPainter &p, const QColor &color) {
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock,
             // so 180 * 16 is the upper half. The rectangle's middle is y = 6, where the arc ends
             // and the two short lines carry the shackle down to the body at 7.5.
             p.drawArc(QRectF(4.5, 2, 7, 8), 0, 180 * 16);
             p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
             p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
             p.fillRect(QRectF(3, 7.5, 10, 7), color);
         }},
        {QStringLiteral("embed"),
         [](QPainter &p, const QColor &color) {
             p.drawRoundedRect(QRectF(1.5, 5.5, 13, 9), 2, 2);
             p.fillRect(QRectF(6, 9, 4, 3), color);
             p.drawLine(QPointF(8, 1.5), QPointF(8, 7.5));
             p.drawPolyline(QPolygonF({QPointF(6, 5.5), QPointF(8, 7.5), QPointF(10, 5.5)}));
         }},
        {QStringLiteral("edit_image"),
         [](QPainter &p, const QColor &) {
             p.drawRect(QRectF(1.5, 3.5, 10, 8));
             p.drawPolyline(QPolygonF({QPointF(2, 11), QPointF(5, 8), QPointF(8, 11)}));
             p.drawLine(QPointF(8.5, 14), QPointF(14.5, 8));
             p.drawLine(QPointF(8.5, 14), QPointF(8, 14.5));
         }},
        {QStringLiteral("xmark"),
         [](QPainter &p, const QColor &) {
             p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
             p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
         }},
        // The window pane's buttons: enter and leave full screen, next and previous slide.
        {QStringLiteral("arrow.up.left.and.arrow.down.right"),
         [](QPainter &p, const QColor &) {
             p.drawLine(QPointF(2.5, 2.5), QPointF(6.5, 6.5));
             p.drawPolyline(QPolygonF({QPointF(2.5, 6.5), QPointF(2.5, 2.5), QPointF(6.5, 2.5)}));
             p.drawLine(QPointF(13.5, 13.5), QPointF(9.5, 9.5));
             p.drawPolyline(
                 QPolygonF({QPointF(13.5, 9.5), QPointF(13.5, 13.5), QPointF(9.5, 13.5)}));
         }},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"),
         [](QPainter &p, const QColor &) {
             // The diagonals are those of the picture before; the heads have moved from the outer
             // ends to the inner ones, which turns the arrows inwards.
             p.drawLine(QPointF(2.5, 2.5), QPointF(6.5, 6.5));
             p.drawPolyline(QPolygonF({QPointF(2.5, 6.5), QPointF(6.5, 6.5), QPointF(6.5, 2.5)}));
             p.drawLine(QPointF(13.5, 13.5), QPointF(9.5, 9.5));
             p.drawPolyline(QPolygonF({QPointF(13.5, 9.5), QPointF(9.5, 9.5), QPointF(9.5, 13.5)}));
         }},
        {QStringLiteral("chevron.right"),
         [](QPainter &p, const QColor &) {
             p.drawPolyline(QPolygonF({QPointF(6, 3), QPointF(11, 8), QPointF(6, 13)}));
         }},
        {QStringLiteral("chevron.left"),
         [](QPainter &p, const QColor &) {
             // The mirror image of "chevron.right" about x = 8: 6 becomes 10 and 11 becomes 5.
             p.drawPolyline(QPolygonF({QPointF(10, 3), QPointF(5, 8), QPointF(10, 13)}));
         }},
        // The brainstorm bar's decoration.
        {QStringLiteral("lightbulb"),
         [](QPainter &p, const QColor &) {
             QPainterPath bulb;
             bulb.moveTo(6, 11);
             bulb.cubicTo(6, 9, 3, 8, 3, 5.5);
             // The arc starts at 180 degrees, the point (3, 5.5) where the curve before it ended,
             // and the negative sweep runs clockwise over the top to (13, 5.5). A rectangle that
             // did not meet that point would add a joining line.
             bulb.arcTo(QRectF(3, 1, 10, 9), 180, -180);
             bulb.cubicTo(13, 8, 10, 9, 10, 11);
             bulb.closeSubpath();
             p.drawPath(bulb);
             p.drawLine(QPointF(6.5, 13), QPointF(9.5, 13));
             p.drawLine(QPointF(7, 15), QPointF(9, 15));
         }},
        // The search bar: the field's menu, the advanced mode and the unchecked filter.
        {QStringLiteral("magnifyingglass"),
         [](QPainter &p, const QColor &) {
             p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
             // The handle starts about 4.2 from the lens centre, just outside its radius of 4, so
             // it does not reach into the glass.
             p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
         }},
        {QStringLiteral("slider.horizontal"),
         [](QPainter &p, const QColor &color) {
             p.drawLine(QPointF(2, 5), QPointF(14, 5));
             p.drawLine(QPointF(2, 11), QPointF(14, 11));
             p.setBrush(color);
             p.drawEllipse(QPointF(5, 5), 1.8, 1.8);
             p.drawEllipse(QPointF(11, 11), 1.8, 1.8);
         }},
        {QStringLiteral("checkbox.empty"),
         [](QPainter &p, const QColor &) {
             // The same box as in "checkbox", so the picture does not shift when the tick comes or
             // goes.
             p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
         }},
        // The inspector's pages: outline, note, icon, style sheet, style and slides.
        {QStringLiteral("node_tree_template"),
         [](QPainter &p, const QColor &color) {
             p.fillRect(QRectF(2, 2, 5, 3), color);
             // The trunk at x = 4.5 turns to the lower box at y = 12.5, and the branch below
             // leaves it at y = 8. Both are the middle heights of their boxes, and both stop half
             // a unit short of the box edge at 8.5.
             p.drawPolyline(QPolygonF({QPointF(4.5, 5), QPointF(4.5, 12.5), QPointF(8, 12.5)}));
             p.drawLine(QPointF(4.5, 8), QPointF(8, 8));
             p.drawRect(QRectF(8.5, 6.5, 5, 3));
             p.drawRect(QRectF(8.5, 11, 5, 3));
         }},
        {QStringLiteral("text.bubble"),
         [](QPainter &p, const QColor &) {
             p.drawPolygon(QPolygonF({QPointF(2.5, 2.5), QPointF(13.5, 2.5), QPointF(13.5, 10.5),
                                      QPointF(7, 10.5), QPointF(4, 13.5), QPointF(4.5, 10.5),
                                      QPointF(2.5, 10.5)}));
             p.drawLine(QPointF(5, 5.5), QPointF(11, 5.5));
             p.drawLine(QPointF(5, 8), QPointF(9.5, 8));
         }},
        {QStringLiteral("face.smiling"),
         [](QPainter &p, const QColor &color) {
             p.drawEllipse(QPointF(8, 8), 6, 6);
             p.setBrush(color);
             p.drawEllipse(QPointF(6, 6.5), 0.7, 0.7);
             p.drawEllipse(QPointF(10, 6.5), 0.7, 0.7);
             p.setBrush(Qt::NoBrush);
             // From 200 degrees over 140 to 340, an arc centred on 270, the bottom of the ellipse,
             // which makes the mouth symmetrical.
             p.drawArc(QRectF(5, 6, 6, 5), 200 * 16, 140 * 16);
         }},
        {QStringLiteral("paintpalette"),
         [](QPainter &p, const QColor &color) {
             QPainterPath palette;
             palette.addEllipse(QRectF(1.5, 2.5, 13, 11));
             QPainterPath thumb;
             thumb.addEllipse(QRectF(9, 8.5, 3, 3));
             // Subtracting the thumb hole gives one path with two outlines. It is drawn before the
             // brush is set; otherwise the body would be filled and the spots would vanish in the
             // same colour.
             p.drawPath(palette.subtracted(thumb));
             p.setBrush(color);
             for (const QPointF &spot :
                  {QPointF(5, 6), QPointF(8, 5), QPointF(11, 6), QPointF(5, 9.5)})
                 p.drawEllipse(spot, 0.9, 0.9);
         }},
        {QStringLiteral("paintbrush"),
         [](QPainter &p, const QColor &color) {
             p.drawLine(QPointF(14, 2), QPointF(7.5, 8.5));
             QPainterPath tip;
             tip.moveTo(7.5, 8.5);
             tip.cubicTo(4, 8, 4, 12, 2, 14);
             tip.cubicTo(6, 14, 8.5, 12, 7.5, 8.5);
             p.setBrush(color);
             p.drawPath(tip);
         }},
        {QStringLiteral("presentation"),
         [](QPainter &p, const QColor &) {
             p.drawRect(QRectF(2.5, 2.5, 11, 8));
             p.drawLine(QPointF(8, 10.5), QPointF(8, 13));
             p.drawLine(QPointF(5, 14), QPointF(11, 14));
             p.drawPolyline(
                 QPolygonF({QPointF(4.5, 8), QPointF(7, 5.5), QPointF(9, 7.5), QPointF(11.5, 5)}));
         }},
    };
    return table;
}

} // namespace

QIcon ActionBarPictures::picture(const QString &name)
{
    // Names are matched exactly, letter case included. An unknown name gives a null icon, so
    // callers can test isNull().
    const auto found = drawers().constFind(name);
    if (found == drawers().constEnd())
        return {};
    return drawnIcon(*found);
}

namespace {

// Draws the picture when it is asked for, in the colour of the palette at that moment and of the
// mode asked for: a change of appearance during a session gives the pictures a restart would, and
// a disabled picture takes the palette's disabled text colour rather than a tint of the enabled
// one (which in the dark stayed as bright as the enabled picture).
class DrawnIconEngine : public QIconEngine
{
public:
    explicit DrawnIconEngine(std::function<void(QPainter &, const QColor &)> draw)
        : m_draw(std::move(draw))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap picture = scaledPixmap(rect.size(), mode, state, ratio);
        // The pixmap is measured in device pixels and the rectangle in logical ones, hence the
        // division. In a 24 x 24 rectangle at ratio 2 the picture has 32 pixels, is shown as 16 x
        // 16 and gets a margin of 4 on each side.
        const QSize shown = picture.size() / ratio;
        painter->drawPixmap(QRect(rect.topLeft()
                                      + QPoint((rect.width() - shown.width()) / 2,
                                               (rect.height() - shown.height()) / 2),
                                  shown),
                            picture);
    }
    // As the 16 and 32 pixel pictures made before: a larger request gets the 32 pixel one (the
    // second pixel ratio's), a request between them the 16 pixel one, never one drawn larger.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // The shorter side decides: 40 gives 32, 24 gives 16, and 12 gives 12. The lower bound of
        // 1 keeps an empty size from making a null pixmap, on which no painter can start.
        const int side = qMin(size.width(), size.height());
        return draw(side >= 32 ? 32 : side >= 16 ? 16 : qMax(side, 1), mode);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // The limit of 16 applies before scaling, so 20 x 18 at scale 1.5 gives a side of 16 and a
        // pixmap of 24 pixels. Here a pixmap may take sizes between 16 and 32, unlike in pixmap().
        const int side = qMin(qMin(size.width(), size.height()), 16);
        QPixmap result = draw(qMax(qRound(side * scale), 1), mode);
        result.setDevicePixelRatio(scale); // a copy: the cached picture keeps its own ratio
        return result;
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // The same limit as in scaledPixmap(), so the size reported to layouts agrees with what
        // paint() shows.
        const int side = qMin(qMin(size.width(), size.height()), 16);
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(32, 32)};
    }
    // The clone gets its own copy of the drawing function and starts with an empty cache.
    QIconEngine *clone() const override { return new DrawnIconEngine(m_draw); }
    QString key() const override { return QStringLiteral("DrawnIconEngine"); }

private:
    QPixmap draw(int pixels, QIcon::Mode mode)
    {
        const QColor color = ActionBarPictures::inkForMode(mode);
        // The pixel size fills the upper 32 bits and the colour with its alpha the lower 32, so
        // two different pairs cannot share a key. Opaque black at 16 pixels is 0x00000010FF000000.
        // A changed palette gives another key, and no outdated picture is found.
        const quint64 key = (quint64(pixels) << 32) | color.rgba();
        const auto cached = m_cache.constFind(key);
        if (cached != m_cache.constEnd())
            return *cached;
        QPixmap pixmap(pixels, pixels);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The drawings are made for a 16 x 16 box.
        painter.scale(pixels / 16.0, pixels / 16.0);
        // The pen is scaled with the drawing: 1.2 units become 2.4 pixels in a 32 pixel picture,
        // so the proportions hold at every size.
        QPen pen(color, 1.2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        m_draw(painter, color);
        // Painting has to end before the pixmap is copied into the cache and returned, because the
        // copies share its data.
        painter.end();
        // A few sizes and modes are asked for; a change of appearance starts afresh.
        if (m_cache.size() >= 8)
            m_cache.clear();
        m_cache.insert(key, pixmap);
        return pixmap;
    }

    std::function<void(QPainter &, const QColor &)> m_draw;
    // Keyed by pixel size and ink, and limited to eight entries; emptying it costs a redraw and
    // nothing else.
    QHash<quint64, QPixmap> m_cache;
};

} // namespace

QColor ActionBarPictures::inkForMode(QIcon::Mode mode)
{
    // Modes other than Disabled share the active text colour, so hovered and selected icons look
    // like normal ones.
    const QPalette palette = QGuiApplication::palette();
    const QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
    if (mode != QIcon::Disabled)
        return ink;
    const QColor disabled = palette.color(QPalette::Disabled, QPalette::WindowText);
    if (disabled != ink)
        return disabled;
    // A palette whose disabled text is its text (the light one sets both at once): two thirds of
    // the way to the window's colour.
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    // The mean counts the window twice, channel by channel: black text on a white window gives (0
    // + 2 * 255) / 3 = 170, a light grey. The same sum lightens or darkens as the palette
    // requires.
    return QColor((ink.red() + 2 * window.red()) / 3, (ink.green() + 2 * window.green()) / 3,
                  (ink.blue() + 2 * window.blue()) / 3);
}

// The function is kept in the icon and run later, on a request that finds no cached picture, so
// whatever it captures must live as long as the icon and its copies. It should draw within the 16
// x 16 box. QIcon takes ownership of the engine.
QIcon ActionBarPictures::drawnIcon(const std::function<void(QPainter &, const QColor &)> &draw)
{
    return QIcon(new DrawnIconEngine(draw));
}
