/*
 * Decides which quick items suit the selected element and what each one does.
 * editorQuickItemIdentifiers turns the element type into an ordered list of identifiers, and
 * editorQuickItem resolves one of them to its action and title key. The two share only the
 * identifier strings, so a new identifier must be added to both.
 */
#include "app/editor/actionbars/EditorTouchBarItems.h"

#include "app/kit/ActionNames.h"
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
    // Other types, or no selection, offer no items.
    default:
        return {};
    }
}

EditorQuickItem editorQuickItem(const QString &identifier)
{
    // Built once, on the first call, and then searched in order.
    static const EditorQuickItem items[] = {
        {QStringLiteral("add-child"), Action::addChildNode,
         QStringLiteral("node_editor_add_child_topic")},
        {QStringLiteral("add-sibling"), Action::addSiblingNode,
         QStringLiteral("action_add_sibling_topic")},
        {QStringLiteral("add-text"), Action::addLabel, QStringLiteral("topic_menu_add_label")},
        {QStringLiteral("delete"), Action::delete_, QStringLiteral("action_delete")},
    };
    for (const EditorQuickItem &item : items) {
        if (item.identifier == identifier)
            return item;
    }
    // An unknown identifier gives a default item, so callers have to allow for one without an
    // identifier.
    return {};
}
