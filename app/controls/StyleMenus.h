#pragma once

#include <QImage>
#include <QString>

class QMenu;
class QWidget;

// The pictures, titles and menus of the visual style choices. A menu item's tag (the style
// value) is its QAction::data() as an int. Values outside a kind's range give a null picture
// and a null title.

// The dynamic property naming an item's own command (e.g. "clearPathCustomization:"); items
// without it leave the command to the menu that holds them.
inline constexpr char StyleMenuItemActionProperty[] = "styleAction";

QImage nodeBorderStyleImage(qint64 style);
QString nodeBorderStyleTitle(qint64 style);
void fillNodeBorderStyleMenu(QMenu *menu);

QImage groupBorderStyleImage(qint64 style);
QString groupBorderStyleTitle(qint64 style);
void fillGroupBorderStyleMenu(QMenu *menu);

// Dash styles of topic and group borders. The filler appends without emptying the menu.
QImage lineStyleImage(qint64 style);
QString lineStyleTitle(qint64 style);
void fillLineStyleMenu(QMenu *menu);

QImage relationLineStyleImage(qint64 style);
QString relationLineStyleTitle(qint64 style);
void fillRelationLineStyleMenu(QMenu *menu);

// The four path styles, then a separator and the clear-path item (tag 3, own command).
QImage relationPathStyleImage(qint64 style);
QString relationPathStyleTitle(qint64 style);
void fillRelationPathStyleMenu(QMenu *menu);

// Listed automatic, left, centre, right (values 0, 2, 1, 3).
QImage textAlignmentImage(qint64 alignment);
QString textAlignmentTitle(qint64 alignment);
void fillTextAlignmentMenu(QMenu *menu);

QImage calloutStyleImage(qint64 style);
void fillCalloutStyleMenu(QMenu *menu);

QImage imageClippingImage(qint64 shape);
QString imageClippingTitle(qint64 shape);

// Reversed pictures are those of an arrow at the start of a line.
QImage arrowStyleImage(qint64 style, bool reversed);
QString arrowStyleTitle(qint64 style);
// Target arrows show the normal pictures, source arrows the reversed ones.
void fillArrowStyleMenu(QMenu *menu, bool targetArrow);

// Short titles; the empty string outside 0..2.
QString autoNumberStyleTitle(qint64 style);
QString relationConnectionStyleTitle(qint64 style);

// Puts the view at its fitting size in the container: 20 points clear of the sides and the
// bottom, centred, and 12 points below the top when asked.
void embedViewInContainer(QWidget *view, QWidget *container, bool topMargin);
// The unlocalised title of the buttons that switch a colour to automatic.
QString autoButtonTitle();
// White with a black triangle over the top-left half: the "no colour" swatch.
QImage transparentColorButtonImage(double width, double height);
