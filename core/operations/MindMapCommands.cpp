// Command validation of MindMap: whether each menu and toolbar action is enabled for the
// current selection, decided by one table of rules.

#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/StyleSheet.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"

#include <QHash>

namespace {

// Rows of the validation table; the first row that names an action decides.
enum ValidationRule {
    RuleAlways = 1,
    RuleWritable,
    RuleAddCentralTheme,
    RuleCopy,
    RuleCut,
    RuleDelete,
    RuleTopicFocused,
    RuleCopyImage,
    RuleClearStyleCustomization,
    RuleWritableTopic,
    RuleBorderStyle,
    RuleLineStyle,
    RuleEmbeddedImage,
    RuleTextAlignment,
    RuleRelationPath,
    RuleCrossLinkStyledAsHierarchy,
    RuleAddChild,
    RuleMakeMainCentralTheme,
    RuleAddSibling,
    RuleInsertNode,
    RuleApplyPaletteIndex,
    RulePaste,
    RulePasteAsCentralTheme,
    RulePasteTextAsList,
    RuleChangeLayoutMode,
    RuleCopyStyle,
    RulePasteStyle,
    RuleFolding,
    RuleCollapse,
    RuleExpand,
    RuleHideShow,
    RuleRotateFlip,
    RuleClearHyperlink,
    RuleEditText,
    RuleToggleImagePositionLocked,
    RuleEmbedSelectedImage,
    RuleOrderContainedBackward,
    RuleOrderContainedForward,
    RuleOrderElement,
    RuleOrderUp,
    RuleOrderDown,
    RuleSortChildren,
    RuleAddLabel,
    RuleAddNestedLabel,
};

const QHash<QString, ValidationRule> &validationRules()
{
    static const QHash<QString, ValidationRule> rules = [] {
        const std::initializer_list<std::pair<ValidationRule, const char *>> table = {
            {RuleAlways, "copyAsOutline:"},
            {RuleAlways, "copyAsImage:"},
            {RuleWritable, "editMindMapStyle:"},
            {RuleAddCentralTheme, "addCentralTheme:"},
            {RuleCopy, "copy:"},
            {RuleCut, "cut:"},
            {RuleDelete, "delete:"},
            {RuleTopicFocused, "copySelectionAsOutline:"},
            {RuleTopicFocused, "copySelectionAsImage:"},
            {RuleTopicFocused, "copyAsOpml:"},
            {RuleTopicFocused, "copySelectionAsOpml:"},
            {RuleCopyImage, "copyImage:"},
            {RuleClearStyleCustomization, "clearStyleCustomization:"},
            {RuleWritableTopic, "addContactLink:"},
            {RuleWritableTopic, "showIconPickerPanel:"},
            {RuleWritableTopic, "showDatePickerPanel:"},
            {RuleWritableTopic, "setupCheckboxes:"},
            {RuleWritableTopic, "toggleCheckedState:"},
            {RuleWritableTopic, "resetCheckedState:"},
            {RuleWritableTopic, "addURLLink:"},
            {RuleWritableTopic, "deleteAlt:"},
            {RuleWritableTopic, "toggleShowHull:"},
            {RuleWritableTopic, "addNodeGroup:"},
            {RuleBorderStyle, "changeBorderStyle:"},
            {RuleLineStyle, "changeLineStyle:"},
            {RuleLineStyle, "changeStrokeWidth:"},
            {RuleEmbeddedImage, "clearEmbeddedImage:"},
            {RuleEmbeddedImage, "detachEmbeddedImage:"},
            {RuleTextAlignment, "changeTextAlignment:"},
            {RuleTextAlignment, "applyDefaultWordWrap:"},
            {RuleRelationPath, "changePathStyle:"},
            {RuleRelationPath, "clearPathCustomization:"},
            {RuleRelationPath, "changeSourceArrowStyle:"},
            {RuleRelationPath, "changeTargetArrowStyle:"},
            {RuleCrossLinkStyledAsHierarchy, "toggleCrossLinkStyledAsHierarchy:"},
            {RuleAddChild, "addChildNode:"},
            {RuleMakeMainCentralTheme, "makeMainCentralTheme:"},
            {RuleAddSibling, "addSiblingNode:"},
            {RuleAddSibling, "insertSiblingNode:"},
            {RuleInsertNode, "insertNode:"},
            {RuleApplyPaletteIndex, "applyPaletteIndex:"},
            {RulePaste, "paste:"},
            {RulePasteAsCentralTheme, "pasteAsCentralTheme:"},
            {RulePasteTextAsList, "pasteTextAsList:"},
            {RuleChangeLayoutMode, "changeLayoutMode:"},
            {RuleCopyStyle, "copyStyle:"},
            {RulePasteStyle, "pasteStyle:"},
            {RuleFolding, "toggleCollapsed:"},
            {RuleFolding, "fullExpand:"},
            {RuleFolding, "fullCollapse:"},
            {RuleFolding, "expandChildren:"},
            {RuleFolding, "collapseChildren:"},
            {RuleCollapse, "collapse:"},
            {RuleExpand, "expand:"},
            {RuleHideShow, "hideSelected:"},
            {RuleHideShow, "hideChildren:"},
            {RuleHideShow, "fullHide:"},
            {RuleHideShow, "showSelected:"},
            {RuleHideShow, "showChildren:"},
            {RuleHideShow, "fullShow:"},
            {RuleRotateFlip, "rotate90CW:"},
            {RuleRotateFlip, "rotate90CCW:"},
            {RuleRotateFlip, "rotate180:"},
            {RuleRotateFlip, "flipBranchHorizontal:"},
            {RuleRotateFlip, "flipBranchVertical:"},
            {RuleClearHyperlink, "clearHyperlink:"},
            {RuleEditText, "editText:"},
            {RuleToggleImagePositionLocked, "toggleImagePositionLocked:"},
            {RuleEmbedSelectedImage, "embedSelectedImage:"},
            {RuleOrderContainedBackward, "orderContainedElementBackward:"},
            {RuleOrderContainedForward, "orderContainedElementForward:"},
            {RuleOrderElement, "orderElementForward:"},
            {RuleOrderElement, "orderElementBackward:"},
            {RuleOrderUp, "orderUpSelectedNode:"},
            {RuleOrderDown, "orderDownSelectedNode:"},
            {RuleSortChildren, "sortChildren:"},
            {RuleAddLabel, "addLabel:"},
            {RuleAddNestedLabel, "addNestedLabel:"},
        };
        QHash<QString, ValidationRule> byAction;
        for (const auto &[rule, action] : table)
            byAction.insert(QString::fromLatin1(action), rule);
        return byAction;
    }();
    return rules;
}

bool pasteboardOffersMapOrText()
{
    return !Pasteboard::generalPasteboard()
                .availableTypeFromArray(
                    {QString::fromLatin1(MindMapPasteboardType), PasteboardTypeString})
                .isNull();
}

bool pasteboardOffersText()
{
    return !Pasteboard::generalPasteboard().availableTypeFromArray({PasteboardTypeString}).isNull();
}

} // namespace

bool MindMap::isEditorFocused() const
{
    return m_nodeEditor && m_nodeEditor->isFocused();
}

bool MindMap::validateUserInterfaceItem(UserInterfaceItem &item, bool *handled)
{
    bool unused = false;
    bool &isHandled = handled ? *handled : unused;
    isHandled = true;
    if (!m_enabled)
        return false;
    const auto found = validationRules().constFind(item.action);
    if (found == validationRules().constEnd()) {
        isHandled = false;
        return true;
    }
    const ValidationRule rule = found.value();
    const bool writable = !m_readOnly;
    if (rule == RuleAlways)
        return true;
    if (rule == RuleWritable)
        return writable;
    if (!isEditorFocused())
        return false;

    const int type = selectedElementType();
    MindMapNode *node = selectedNode();
    MindMapElement *focused = selectedElement();
    const bool multiple = hasMultipleSelection();
    const bool topicOrImageOrLabel
        = type == ElementTypeNode || type == ElementTypeImage || type == ElementTypeText;
    const bool relation = isLinkElementType(type);
    const bool containedFocused = type == ElementTypeText || type == ElementTypeImage;
    const auto notEditing = [](const MindMapElement *element) {
        return !element->isEditing();
    };

    switch (rule) {
    case RuleAlways:
    case RuleWritable:
        break;
    case RuleAddCentralTheme:
        return writable;
    case RuleCopy:
        return topicOrImageOrLabel;
    case RuleCut:
        return writable && topicOrImageOrLabel;
    case RuleDelete:
        return writable && type != ElementTypeNone;
    case RuleTopicFocused:
        return type == ElementTypeNode;
    case RuleCopyImage:
        return type == ElementTypeImage || (node && node->hasEmbeddedImage());
    case RuleClearStyleCustomization:
        return writable && (type == ElementTypeNode || relation || type == ElementTypeText);
    case RuleWritableTopic:
        return writable && node;
    case RuleBorderStyle:
        return writable && (node || type == ElementTypeNodeGroup);
    case RuleLineStyle:
        return writable && (type == ElementTypeNode || relation || type == ElementTypeNodeGroup);
    case RuleEmbeddedImage:
        return writable && node && node->hasEmbeddedImage();
    case RuleTextAlignment:
        return writable && (type == ElementTypeNode || type == ElementTypeText);
    case RuleRelationPath:
        return writable && relation;
    case RuleCrossLinkStyledAsHierarchy:
        return writable
            && (type == ElementTypeCrossLink
                || (multiple && selectionContains(ElementTypeCrossLink)));
    case RuleAddChild:
        return writable && node && !node->collapsed();
    case RuleMakeMainCentralTheme:
        return writable && node && !multiple && !node->parent() && node != mainCentralTheme();
    case RuleAddSibling:
        return writable && node && node->parent();
    case RuleInsertNode:
        return writable && !multiple
            && ((node && node->parent()) || type == ElementTypeParentRelation);
    case RuleApplyPaletteIndex: {
        const KDColorScheme *scheme = m_styleSheet ? m_styleSheet->colorScheme().get() : nullptr;
        return writable && node && !(scheme && scheme->isLevelBased());
    }
    case RulePaste:
        if (!pasteboardOffersMapOrText()) {
            isHandled = false;
            return false;
        }
        return writable;
    case RulePasteAsCentralTheme:
        return writable && pasteboardOffersMapOrText();
    case RulePasteTextAsList:
        return writable && node && pasteboardOffersText();
    case RuleChangeLayoutMode:
        return writable && node;
    case RuleCopyStyle:
        return type != ElementTypeNone && type != ElementTypeImage;
    case RulePasteStyle:
        return writable && styleClipboard() && type != ElementTypeNone && type != ElementTypeImage;
    case RuleFolding:
        return node && notEditing(node) && (multiple || node->childCount() > 0);
    case RuleCollapse:
        return node && notEditing(node)
            && (multiple || (node->childCount() > 0 && !node->collapsed()));
    case RuleExpand:
        return node && notEditing(node)
            && (multiple || (node->childCount() > 0 && node->collapsed()));
    case RuleHideShow:
        return type == ElementTypeNode || type == ElementTypeParentRelation;
    case RuleRotateFlip:
        return writable && node && !multiple && node->childCount() > 0 && !node->collapsed()
            && (!node->isAutoLayout() || node->layoutMode() == 1);
    case RuleClearHyperlink:
        return writable && node && (multiple || node->diagramLink());
    case RuleEditText:
        return writable
            && ((node && notEditing(node)) || (type == ElementTypeText && notEditing(focused)));
    case RuleToggleImagePositionLocked: {
        MindMapImage *image = selectedImage();
        if (item.isMenuItem)
            item.title = localized(!image || image->positionLocked() ? "action_unlock_position"
                                                                     : "action_lock_position");
        return writable && image;
    }
    case RuleEmbedSelectedImage:
        return writable && selectedImage();
    case RuleOrderContainedBackward:
    case RuleOrderContainedForward: {
        if (!writable || multiple || !containedFocused)
            return false;
        const auto *contained = static_cast<const ContainedElement *>(focused);
        return (rule == RuleOrderContainedBackward ? contained->previousOrderedIndex()
                                                   : contained->nextOrderedIndex())
            != NotFound;
    }
    case RuleOrderElement:
        return writable && (node || containedFocused || type == ElementTypeNodeGroup);
    case RuleOrderUp:
        return writable && node && !multiple && node->parent();
    case RuleOrderDown:
        return writable && node && !multiple && node->previousSibling();
    case RuleSortChildren:
        return writable && node && (multiple || node->childCount() >= 2);
    case RuleAddLabel:
    case RuleAddNestedLabel:
        if (!writable)
            return false;
        if (type == ElementTypeNode)
            return true;
        if (relation) {
            MindMapNode *target = static_cast<MindMapRelation *>(focused)->targetNode();
            return rule == RuleAddLabel && target && target->isVisible();
        }
        if (containedFocused) {
            CompositeElement *container = static_cast<ContainedElement *>(focused)->container();
            return rule == RuleAddLabel || (container && container->asNode());
        }
        return false;
    }
    return false;
}
