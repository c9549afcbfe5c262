/*
 * Holds the fixed tables behind the style menus and answers every lookup from them. A style value
 * is the row number in its table, so pictures, titles and menu tags agree as long as the rows keep
 * their order. Single lookups pass through a range check first and then hand the row's names to
 * styleMenuImageNamed and localized. The fill functions walk the same tables and store the row
 * number in each item's data, which is how a chosen item is turned back into a style value.
 * Nothing here remembers which style is current.
 */
#include "app/controls/StyleMenus.h"

#include "app/controls/StyleMenuPictures.h"
#include "app/kit/ActionNames.h"
#include "core/support/PictureUtils.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <span>

namespace {

// One row of a style table. The value is not stored in the row: it is the row's position, so
// inserting or moving a row changes the meaning of every value after it.
struct StyleEntry
{
    // Latin-1 picture name, looked up when an image is asked for.
    const char *picture;
    // Key for localized(), not text to show as it stands.
    const char *title;
};

// Values 0 to 11. "None" is the last row here, value 11, while in ImageClippings it is value 0, so
// values must not be carried from one table to another.
constexpr StyleEntry NodeBorderStyles[] = {
    {"border_round_rect_16", "node_border_style_rounded"},
    {"border_half_round_16", "node_border_style_half_round"},
    {"border_drop_rect_16", "node_border_style_drop_round_rect"},
    {"border_ellipse_16", "node_border_style_ellipse"},
    {"border_circle_16", "node_border_style_circle"},
    {"border_rectangle_16", "node_border_style_rectangle"},
    {"border_diamond_16", "node_border_style_diamond"},
    {"border_cloud_16", "node_border_style_cloud"},
    {"border_right_arrow", "node_border_style_right_arrow"},
    {"border_left_arrow", "node_border_style_left_arrow"},
    {"border_parallelogram", "node_border_style_parallelogram"},
    {"border_none_16", "node_border_style_none"},
};

// Numbered independently of the node borders: value 1 is the rectangle here but the half round
// shape in NodeBorderStyles.
constexpr StyleEntry GroupBorderStyles[] = {
    {"border_round_rect_16", "node_border_style_rounded"},
    {"border_rectangle_16", "node_border_style_rectangle"},
    {"border_ellipse_16", "node_border_style_ellipse"},
    {"border_circle_16", "node_border_style_circle"},
    {"border_diamond_16", "node_border_style_diamond"},
    {"border_cloud_16", "node_border_style_cloud"},
    {"hull_16", "group_border_style_hull"},
    {"border_cloud_hull", "group_border_style_rounded_hull"},
};

// The digits in the picture names are not the values: value 0 (solid) uses line_2_16 and value 1
// (small dashes) uses line_1_16.
constexpr StyleEntry LineStyles[] = {
    {"line_2_16", "rel_line_style_solid"},
    {"line_1_16", "line_style_small_dashes"},
    {"line_medium_dash", "line_style_medium_dashes"},
    {"line_large_dash", "line_style_large_dashes"},
};

// Shares some pictures with LineStyles under other values: line_2_16 is value 1 here and value 0
// there.
constexpr StyleEntry RelationLineStyles[] = {
    {"line_1_16", "rel_line_style_cable"},
    {"line_2_16", "rel_line_style_solid"},
    {"line_3_16", "rel_line_style_double"},
    {"line_4_16", "rel_line_style_thin_solid"},
    {"line_5_16", "rel_line_style_wide_dash"},
    {"line_6_16", "rel_line_style_dashed_double"},
    {"line_7_16", "rel_line_style_dashed_thin"},
    {"line_tapered_16", "rel_line_style_tapered"},
    {"line_tapered_reverse_16", "rel_line_style_reverse_tapered"},
    {"line_tapered_auto_16", "rel_line_style_auto_tapered"},
};

constexpr StyleEntry RelationPathStyles[] = {
    {"path_bezier16", "relation_path_style_bezier"},
    {"path_ortho16", "relation_path_style_orthogonal"},
    {"path_ortho_rounded16", "relation_path_style_orthogonal_rounded"},
    {"path_straight16", "relation_path_style_straight"},
};

// Row order is the value order (automatic, centre, left, right), which differs from the order the
// menu lists them in.
constexpr StyleEntry TextAlignments[] = {
    {"a", "node_style_align_auto"},
    {"text.aligncenter", "node_style_align_center"},
    {"text.alignleft", "node_style_align_left"},
    {"text.alignright", "node_style_align_right"},
};

constexpr StyleEntry CalloutStyles[] = {
    {"callout_none_16", "text_style_callout_none"},
    {"callout_tapered_16", "text_style_callout_tapered"},
    {"callout_line_16", "text_style_callout_line"},
};

constexpr StyleEntry ImageClippings[] = {
    {"border_none_16", "node_border_style_none"},
    {"border_circle_16", "node_border_style_circle"},
    {"border_ellipse_16", "node_border_style_ellipse"},
    {"check_box_uncheck", "node_border_style_square"},
    {"border_round_rect_16", "node_border_style_rounded"},
    {"border_half_round_16", "node_border_style_half_round"},
};

struct ArrowEntry
{
    const char *picture;
    // Repeats the normal picture for the empty, circle and diamond ends, which need no separate
    // reversed drawing.
    const char *reversedPicture;
    const char *title;
};

constexpr ArrowEntry ArrowStyles[] = {
    {"arrow_none16", "arrow_none16", "rel_arrow_style_none"},
    {"arrow_single16", "arrow_single_rev16", "rel_arrow_style_single"},
    {"arrow_filled16", "arrow_filled_rev16", "rel_arrow_style_filled"},
    {"arrow_open16", "arrow_open_rev16", "rel_arrow_style_open"},
    {"arrow_inhibit_16", "arrow_inhibit_rev_16", "rel_arrow_style_inhibit"},
    {"circle_open_16", "circle_open_16", "rel_arrow_style_circle_open"},
    {"circle_filled_16", "circle_filled_16", "rel_arrow_style_circle_filled"},
    {"diamond_open_16", "diamond_open_16", "rel_arrow_style_diamond_open"},
    {"diamond_filled_16", "diamond_filled_16", "rel_arrow_style_diamond_filled"},
};

constexpr const char *AutoNumberTitles[] = {
    "auto_number_style_disabled_condensed",
    "auto_number_style_inside_condensed",
    "auto_number_style_below_condensed",
};

constexpr const char *ConnectionTitles[] = {
    "relations_center_connected_condensed",
    "relations_baseline_connected_condensed",
    "relations_left_right_connected_condensed",
};

// Returns the row for a value, or null outside the table. The pointer refers to a constant table
// and is never owned by the caller.
template<typename Entry> const Entry *entryAt(std::span<const Entry> table, qint64 value)
{
    // The test is made on the signed value before the cast; otherwise -1 would become a huge
    // index. A table of 12 rows accepts 0 to 11.
    if (value < 0 || value >= static_cast<qint64>(table.size()))
        return nullptr;
    return &table[static_cast<size_t>(value)];
}

QImage pictureAt(std::span<const StyleEntry> table, qint64 value)
{
    const StyleEntry *entry = entryAt(table, value);
    return entry ? styleMenuImageNamed(QString::fromLatin1(entry->picture)) : QImage();
}

QString titleAt(std::span<const StyleEntry> table, qint64 value)
{
    const StyleEntry *entry = entryAt(table, value);
    return entry ? localized(entry->title) : QString();
}

// For tables that are bare title keys without pictures; with three rows the accepted values are 0
// to 2.
QString condensedTitleAt(std::span<const char *const> table, qint64 value)
{
    if (value < 0 || value >= static_cast<qint64>(table.size()))
        return QStringLiteral("");
    return localized(table[static_cast<size_t>(value)]);
}

// The menu owns the new action. It is returned so that a caller can attach more to it, as the
// clear-path item does.
QAction *addStyleItem(QMenu *menu, const QString &title, qint64 tag, const QImage &picture)
{
    QAction *item = menu->addAction(title);
    item->setData(static_cast<int>(tag));
    // An item without a picture still appears, with its title alone.
    if (!picture.isNull())
        item->setIcon(QIcon(QPixmap::fromImage(picture)));
    // Set per item, so the pictures show even where the application turns menu icons off.
    item->setIconVisibleInMenu(true);
    return item;
}

// Appends one item per row, tagged with the row number, and leaves existing items alone; callers
// that want a fresh menu clear it first.
void fillFromTable(QMenu *menu, std::span<const StyleEntry> table)
{
    for (qint64 value = 0; value < static_cast<qint64>(table.size()); ++value)
        addStyleItem(menu, titleAt(table, value), value, pictureAt(table, value));
}

} // namespace

QImage nodeBorderStyleImage(qint64 style)
{
    return pictureAt(NodeBorderStyles, style);
}

QString nodeBorderStyleTitle(qint64 style)
{
    return titleAt(NodeBorderStyles, style);
}

void fillNodeBorderStyleMenu(QMenu *menu)
{
    // Without this, each refill would add the whole list again.
    menu->clear();
    fillFromTable(menu, NodeBorderStyles);
}

QImage groupBorderStyleImage(qint64 style)
{
    return pictureAt(GroupBorderStyles, style);
}

QString groupBorderStyleTitle(qint64 style)
{
    return titleAt(GroupBorderStyles, style);
}

void fillGroupBorderStyleMenu(QMenu *menu)
{
    menu->clear();
    fillFromTable(menu, GroupBorderStyles);
}

QImage lineStyleImage(qint64 style)
{
    return pictureAt(LineStyles, style);
}

QString lineStyleTitle(qint64 style)
{
    return titleAt(LineStyles, style);
}

void fillLineStyleMenu(QMenu *menu)
{
    // Items already in the menu stay above these four, and a second call adds the four again.
    fillFromTable(menu, LineStyles);
}

QImage relationLineStyleImage(qint64 style)
{
    return pictureAt(RelationLineStyles, style);
}

QString relationLineStyleTitle(qint64 style)
{
    return titleAt(RelationLineStyles, style);
}

void fillRelationLineStyleMenu(QMenu *menu)
{
    menu->clear();
    fillFromTable(menu, RelationLineStyles);
}

QImage relationPathStyleImage(qint64 style)
{
    return pictureAt(RelationPathStyles, style);
}

QString relationPathStyleTitle(qint64 style)
{
    return titleAt(RelationPathStyles, style);
}

void fillRelationPathStyleMenu(QMenu *menu)
{
    menu->clear();
    fillFromTable(menu, RelationPathStyles);
    menu->addSeparator();
    // Tag 3 is also the value of the straight path style, so the tag alone does not identify this
    // item.
    QAction *clear = addStyleItem(menu, localized("undoable_op_clear_path_customization"), 3,
                                  styleMenuImageNamed(QStringLiteral("clear_custom_path")));
    // Handlers must look at this property before the tag, or clearing would be taken for choosing
    // the straight style.
    clear->setProperty(StyleMenuItemActionProperty, Action::clearPathCustomization);
}

QImage textAlignmentImage(qint64 alignment)
{
    // The row type is spelt out because a plain array cannot be matched to the span parameter by
    // deduction.
    const StyleEntry *entry = entryAt<StyleEntry>(TextAlignments, alignment);
    if (!entry)
        return {};
    const QString symbol = QString::fromLatin1(entry->picture);
    const QImage themed = systemImageNamed(symbol);
    // The system picture wins; the one drawn in code stands in when the system has none of that
    // name.
    return themed.isNull() ? styleMenuImageNamed(symbol) : themed;
}

QString textAlignmentTitle(qint64 alignment)
{
    return titleAt(TextAlignments, alignment);
}

void fillTextAlignmentMenu(QMenu *menu)
{
    menu->clear();
    // Display order only: each item keeps its own value as tag, so the second item, left, carries
    // 2.
    for (qint64 value : {0, 2, 1, 3})
        addStyleItem(menu, textAlignmentTitle(value), value, textAlignmentImage(value));
}

QImage calloutStyleImage(qint64 style)
{
    return pictureAt(CalloutStyles, style);
}

void fillCalloutStyleMenu(QMenu *menu)
{
    menu->clear();
    fillFromTable(menu, CalloutStyles);
}

QImage imageClippingImage(qint64 shape)
{
    return pictureAt(ImageClippings, shape);
}

QString imageClippingTitle(qint64 shape)
{
    return titleAt(ImageClippings, shape);
}

QImage arrowStyleImage(qint64 style, bool reversed)
{
    const ArrowEntry *entry = entryAt<ArrowEntry>(ArrowStyles, style);
    if (!entry)
        return {};
    return styleMenuImageNamed(
        QString::fromLatin1(reversed ? entry->reversedPicture : entry->picture));
}

QString arrowStyleTitle(qint64 style)
{
    const ArrowEntry *entry = entryAt<ArrowEntry>(ArrowStyles, style);
    return entry ? localized(entry->title) : QString();
}

void fillArrowStyleMenu(QMenu *menu, bool targetArrow)
{
    menu->clear();
    // A target arrow asks for reversed = false, a source arrow for true; titles and tags are the
    // same in both menus.
    for (qint64 value = 0; value < static_cast<qint64>(std::size(ArrowStyles)); ++value)
        addStyleItem(menu, arrowStyleTitle(value), value, arrowStyleImage(value, !targetArrow));
}

QString autoNumberStyleTitle(qint64 style)
{
    return condensedTitleAt(AutoNumberTitles, style);
}

QString relationConnectionStyleTitle(qint64 style)
{
    return condensedTitleAt(ConnectionTitles, style);
}

// Moves the view into the container and replaces the container's layout. With a 200 x 100 view and
// a top margin, the layout asks for 240 x 132: 20 on each side, 12 above and 20 below.
void embedViewInContainer(QWidget *view, QWidget *container, bool topMargin)
{
    if (!view || !container)
        return;
    view->setParent(container);
    view->setGeometry(QRect(QPoint(0, 0), view->sizeHint()));
    // Keeps the layout from stretching the view beyond its fitting size.
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(20, topMargin ? 12 : 0, 20, 20);
    layout->addWidget(view, 0, Qt::AlignHCenter | Qt::AlignTop);
    // A widget accepts a new layout only once the old one is gone. Deleting a layout leaves its
    // widgets alive, and deleting null does nothing.
    delete container->layout();
    container->setLayout(layout);
    // Applies the geometry now instead of waiting for the event loop.
    layout->activate();
    // Needed because setParent hides a widget.
    view->show();
}

QString autoButtonTitle()
{
    return QStringLiteral("Auto");
}

QImage transparentColorButtonImage(double width, double height)
{
    return unscaledImageWithDrawingBlock(
        [width, height](QPainter &painter) {
            // The white goes first, as the triangle is painted over it.
            painter.fillRect(QRectF(0, 0, width, height), Qt::white);
            QPolygonF triangle({{0, 0}, {width, 0}, {0, height}});
            // No outline, so the slanted edge runs exactly from the top right corner to the bottom
            // left one.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawPolygon(triangle);
        },
        width, height);
}
