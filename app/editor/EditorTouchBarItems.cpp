/*
 * Maps the type of the selected element to the quick actions offered for it, and an action's
 * identifier to its full item. Only the identifier strings link the two functions, so a new
 * identifier in the first needs a row in the table of the second.
 */
#include "app/editor/EditorTouchBarItems.h"

#include "core/model/elements/ElementTypes.h"

QStringList editorQuickItemIdentifiers(int selectedElementType)
{
    switch (selectedElementType) {
    case ElementTypeNode:
        return {QStringLiteral("add-child"), QStringLiteral("add-sibling"),
                QStringLiteral("add-text"), QStringLiteral("delete")};
    case ElementTypeCrossLink:
    case ElementTypeParentRelation:
        return {QStringLiteral("add-text"), QStringLiteral("delete")};
    case ElementTypeImage:
    case ElementTypeText:
        return {QStringLiteral("delete")};
    default:
        return {};
    }
}

EditorQuickItem editorQuickItem(const QString &identifier)
{
    // Built on the first call and then reused; callers receive a copy of the matching row, or a
    // value-initialized item when no row matches.
    static const EditorQuickItem items[] = {
        {QStringLiteral("add-child"), QStringLiteral("addChildNode:"),
         QStringLiteral("node_editor_add_child_topic")},
        {QStringLiteral("add-sibling"), QStringLiteral("addSiblingNode:"),
         QStringLiteral("action_add_sibling_topic")},
        {QStringLiteral("add-text"), QStringLiteral("addLabel:"),
         QStringLiteral("topic_menu_add_label")},
        {QStringLiteral("delete"), QStringLiteral("delete:"), QStringLiteral("action_delete")},
    };
    for (const EditorQuickItem &item : items) {
        if (item.identifier == identifier)
            return item;
    }
    return {};
}
