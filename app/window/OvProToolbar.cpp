/*
 * Supplies the two window styles of the editor toolbar with their identifiers and item lists, and
 * loads the arrangement to show. The static lists depend on the style alone; the overrides pick
 * one through isSingleWindowStyle(), and the base class asks them while it reads a saved
 * arrangement. Building and laying out the items is inherited.
 */
#include "app/window/OvProToolbar.h"

// The identifier is also the defaults key, so each style keeps its own arrangement, and a changed
// string would lose the saved ones.
const QString OvProToolbar::MultiWindowIdentifier
    = QStringLiteral("com.brindlecraft.oveditor.pro.mw.toolbar1");
const QString OvProToolbar::SingleWindowIdentifier
    = QStringLiteral("com.brindlecraft.oveditor.pro.sw.toolbar1");

OvProToolbar::OvProToolbar(OvToolbarHost *controller, bool singleWindow, QWidget *parent)
    : OvToolbar(controller, singleWindow ? SingleWindowIdentifier : MultiWindowIdentifier,
                singleWindow, parent)
{
    // Called here and not in the base constructor, where the virtual calls would still reach the
    // base's empty lists.
    loadConfiguration();
}

QStringList OvProToolbar::defaultItemIdentifiers(bool singleWindow)
{
    QStringList identifiers {
        QStringLiteral("Save"),
        QStringLiteral("Share"),
        QStringLiteral("Navigate"),
        SpaceItemIdentifier,
        QStringLiteral("Undo Commands"),
        QStringLiteral("Add Commands"),
        QStringLiteral("Delete"),
        QStringLiteral("Layout"),
        SpaceItemIdentifier,
        ZoomItemIdentifier,
        QStringLiteral("Search"),
        QStringLiteral("AutoFocus"),
        QStringLiteral("Brainstorm"),
        InspectorTrackerItemIdentifier,
        FlexibleSpaceItemIdentifier,
        InspectorTabBarItemIdentifier,
    };
    // The result starts with flexible space, MindMaps, sidebar separator, flexible space, Save.
    // Each space pushes the items after it against the next divider. The indices count the items
    // just inserted, so these lines must keep their order.
    if (singleWindow) {
        identifiers.insert(0, FlexibleSpaceItemIdentifier);
        identifiers.insert(1, QStringLiteral("MindMaps"));
        identifiers.insert(2, SidebarTrackingSeparatorItemIdentifier);
        identifiers.insert(3, FlexibleSpaceItemIdentifier);
    }
    return identifiers;
}

QStringList OvProToolbar::allowedItemIdentifiers(bool singleWindow)
{
    // A stored item that is missing here is dropped on loading, so every default item has to be
    // listed too.
    QStringList identifiers {
        QStringLiteral("Add MindMap"),   QStringLiteral("Save"),
        QStringLiteral("Share"),         QStringLiteral("Navigate"),
        QStringLiteral("Undo Commands"), QStringLiteral("Add Commands"),
        QStringLiteral("Delete"),        QStringLiteral("Cut"),
        QStringLiteral("Copy"),          QStringLiteral("Paste"),
        QStringLiteral("Image"),         QStringLiteral("Label"),
        QStringLiteral("Link"),          QStringLiteral("Checkbox"),
        QStringLiteral("Date"),          QStringLiteral("Hull"),
        QStringLiteral("Layout"),        QStringLiteral("Sort"),
        QStringLiteral("Search"),        QStringLiteral("AutoFocus"),
        QStringLiteral("Brainstorm"),    ZoomItemIdentifier,
        FlexibleSpaceItemIdentifier,     SpaceItemIdentifier,
        InspectorTrackerItemIdentifier,  InspectorTabBarItemIdentifier,
    };
    if (singleWindow)
        identifiers << QStringLiteral("MindMaps") << SidebarTrackingSeparatorItemIdentifier;
    return identifiers;
}

QStringList OvProToolbar::toolbarDefaultItemIdentifiers() const
{
    return defaultItemIdentifiers(isSingleWindowStyle());
}

QStringList OvProToolbar::toolbarAllowedItemIdentifiers() const
{
    return allowedItemIdentifiers(isSingleWindowStyle());
}
