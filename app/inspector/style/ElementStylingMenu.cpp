/*
 * Provides the style menus, each of which turns a picked item into an action name and a value.
 * setupMenuItems() fills a menu and marks the items that use the menu's own action; a click then
 * emits actionSent() with that action and the item's data. Constructors only connect signals, so a
 * menu has no items until its setup has run. Menus that depend on the selection compare it with
 * what they last listed, just before they show, and refill on a change.
 */
#include "app/inspector/style/ElementStylingMenu.h"

#include "app/controls/StyleMenus.h"
#include "app/kit/ActionNames.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "platform/foundation/Localized.h"

#include <QAction>

#include <charconv>

namespace {

// Set on the items whose command is the menu's own.
constexpr char HookedProperty[] = "stylingMenuHooked";

// Formats with two decimals and a point whatever the locale: 1.5 becomes 1.50 and 0.25 stays 0.25.
// Zero gets a word instead of a number.
QString widthTitle(float width)
{
    if (width == 0)
        return localized("border_width_no_border");
    // to_chars writes no terminating null, so the length is taken from the returned pointer. The
    // longest width listed here, 12.00, needs five of the 32 bytes.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(width),
                                      std::chars_format::fixed, 2);
    // The mark keeps the number's digits left to right in a right-to-left menu.
    return QString(QChar(0x200E)) + QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

ElementStylingMenu::ElementStylingMenu(const QString &action, QWidget *parent)
    : QMenu(parent)
    , m_action(action)
{
    connect(this, &QMenu::triggered, this, &ElementStylingMenu::menuItemClicked);
    connect(this, &QMenu::aboutToShow, this, &ElementStylingMenu::menuNeedsUpdate);
}

void ElementStylingMenu::defineItems() { }

void ElementStylingMenu::setupMenuItems()
{
    defineItems();
    hookActionToItems();
}

// Skips separators and items that carry their own command. The value is stored as an int, which
// suits style constants but would lose a width such as 0.25, so StrokeWidthMenu calls hookItem()
// itself.
void ElementStylingMenu::hookActionToItems()
{
    for (QAction *item : actions()) {
        if (item->isSeparator() || item->property(StyleMenuItemActionProperty).isValid())
            continue;
        hookItem(item, item->data().toInt());
    }
}

void ElementStylingMenu::hookItem(QAction *item, const QVariant &value)
{
    item->setProperty(HookedProperty, true);
    item->setData(value);
}

void ElementStylingMenu::menuItemClicked(QAction *item)
{
    // QMenu also emits triggered for actions in its submenus. Those are not in this menu's own
    // list and are ignored here.
    if (!item || !actions().contains(item))
        return;
    if (item->property(HookedProperty).toBool()) {
        Q_EMIT actionSent(m_action, item->data());
        return;
    }
    // An item with its own command goes to the first responder by itself.
    const QVariant own = item->property(StyleMenuItemActionProperty);
    if (own.isValid())
        Q_EMIT actionSent(own.toString(), QVariant());
}

void ElementStylingMenu::menuNeedsUpdate() { }

// The map is reached through a callable that runs each time the menu is about to show, so the menu
// stores no map pointer that could go stale.
StrokeWidthMenu::StrokeWidthMenu(StylingMenuMapSource document, QWidget *parent)
    : ElementStylingMenu(Action::changeStrokeWidth, parent)
    , m_document(std::move(document))
{ }

StrokeWidthMenu *StrokeWidthMenu::create(StylingMenuMapSource document, QWidget *parent)
{
    return build<StrokeWidthMenu>(std::move(document), parent);
}

// Type 0 is used for topics, 1 for groups and 2 for relations. The list for type 2 starts at 1, so
// a relation is not offered the entry for no border. An unknown type gives an empty list.
QList<float> StrokeWidthMenu::strokeWidths(quint64 type)
{
    switch (type) {
    case 0:
        return {0, 0.25f, 0.5f, 1, 1.5f, 2, 2.5f, 3, 4, 5, 6, 7};
    case 1:
        return {0, 1, 1.5f, 2, 2.5f, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    case 2:
        return {1, 1.5f, 2, 2.5f, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    default:
        return {};
    }
}

// Replaces the general setup so that the widths keep their float values, and starts with the topic
// list.
void StrokeWidthMenu::setupMenuItems()
{
    loadWidths(0);
}

void StrokeWidthMenu::loadWidths(quint64 type)
{
    m_strokeWidthType = type;
    clear();
    for (float width : strokeWidths(type))
        hookItem(addAction(widthTitle(width)), QVariant(width));
}

void StrokeWidthMenu::menuNeedsUpdate()
{
    MindMap *map = m_document ? m_document() : nullptr;
    if (!map)
        return;
    // Starting from the present type means that a selection of another kind keeps the list as it
    // is. Going from a topic to a cross link changes 0 to 2 and reloads.
    quint64 type = m_strokeWidthType;
    switch (map->selectedElementType()) {
    case ElementTypeNode:
        type = 0;
        break;
    case ElementTypeCrossLink:
    case ElementTypeParentRelation:
        type = 2;
        break;
    case ElementTypeNodeGroup:
        type = 1;
        break;
    default:
        break;
    }
    if (type != m_strokeWidthType)
        loadWidths(type);
}

LineStyleMenu::LineStyleMenu(StylingMenuMapSource document, QWidget *parent)
    : ElementStylingMenu(Action::changeLineStyle, parent)
    , m_document(std::move(document))
{ }

LineStyleMenu *LineStyleMenu::create(StylingMenuMapSource document, QWidget *parent)
{
    return build<LineStyleMenu>(std::move(document), parent);
}

// The flag must match the list filled here, since menuNeedsUpdate() relies on it to decide whether
// to refill.
void LineStyleMenu::defineItems()
{
    fillRelationLineStyleMenu(this);
    m_isRelation = true;
}

void LineStyleMenu::menuNeedsUpdate()
{
    MindMap *map = m_document ? m_document() : nullptr;
    const bool relationSelected = map && map->selectedRelation();
    if (relationSelected == m_isRelation)
        return;
    m_isRelation = relationSelected;
    if (relationSelected) {
        fillRelationLineStyleMenu(this);
    } else {
        clear();
        fillLineStyleMenu(this);
    }
    // Refilled items are new and carry no mark yet. Without this pass a click on them would not
    // send the menu's action.
    hookActionToItems();
}

BorderStyleMenu::BorderStyleMenu(StylingMenuMapSource document, QWidget *parent)
    : ElementStylingMenu(Action::changeBorderStyle, parent)
    , m_document(std::move(document))
{ }

BorderStyleMenu *BorderStyleMenu::create(StylingMenuMapSource document, QWidget *parent)
{
    return build<BorderStyleMenu>(std::move(document), parent);
}

void BorderStyleMenu::defineItems()
{
    fillNodeBorderStyleMenu(this);
    m_isNodeBorder = true;
}

void BorderStyleMenu::menuNeedsUpdate()
{
    MindMap *map = m_document ? m_document() : nullptr;
    // Also true when there is no map, so the topic borders are the fallback list.
    const bool noGroup = !(map && map->selectedNodeGroup());
    if (m_isNodeBorder == noGroup)
        return;
    m_isNodeBorder = noGroup;
    if (noGroup)
        fillNodeBorderStyleMenu(this);
    else
        fillGroupBorderStyleMenu(this);
    hookActionToItems();
}

TextAlignmentMenu::TextAlignmentMenu(QWidget *parent)
    : ElementStylingMenu(Action::changeTextAlignment, parent)
{ }

TextAlignmentMenu *TextAlignmentMenu::create(QWidget *parent)
{
    return build<TextAlignmentMenu>(parent);
}

// The list does not depend on the selection, so this menu needs no update before it shows.
void TextAlignmentMenu::defineItems()
{
    fillTextAlignmentMenu(this);
}

SourceArrowStyleMenu::SourceArrowStyleMenu(QWidget *parent)
    : ElementStylingMenu(Action::changeSourceArrowStyle, parent)
{ }

SourceArrowStyleMenu *SourceArrowStyleMenu::create(QWidget *parent)
{
    return build<SourceArrowStyleMenu>(parent);
}

// The source menu passes false and the target menu true to the same filler; their different
// actions tell the receiver which end to change.
void SourceArrowStyleMenu::defineItems()
{
    fillArrowStyleMenu(this, false);
}

TargetArrowStyleMenu::TargetArrowStyleMenu(QWidget *parent)
    : ElementStylingMenu(Action::changeTargetArrowStyle, parent)
{ }

TargetArrowStyleMenu *TargetArrowStyleMenu::create(QWidget *parent)
{
    return build<TargetArrowStyleMenu>(parent);
}

void TargetArrowStyleMenu::defineItems()
{
    fillArrowStyleMenu(this, true);
}

RelationPathStyleMenu::RelationPathStyleMenu(QWidget *parent)
    : ElementStylingMenu(Action::changePathStyle, parent)
{ }

RelationPathStyleMenu *RelationPathStyleMenu::create(QWidget *parent)
{
    return build<RelationPathStyleMenu>(parent);
}

void RelationPathStyleMenu::defineItems()
{
    fillRelationPathStyleMenu(this);
}
