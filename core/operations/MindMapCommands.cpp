// The map's commands: what runs each menu and toolbar command, and whether it is enabled for the
// current selection, one row per command.

#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/operations/MindMapCommandTable.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/StyleSheet.h"
#include "core/support/ActionNames.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"

#include <numbers>

// What a rule of the table sees: the map, the item asked about, and the selection, read once.
struct MindMapCommandState
{
    // The parameter shares its name with the member, so the initialisers read the map through the
    // parameter. Everything is read at construction and not refreshed: a state serves one question
    // about one item and must not be kept across a change of selection.
    MindMapCommandState(MindMap &map, const UserInterfaceItem &item)
        : map(map)
        , item(item)
        , writable(!map.readOnly())
        , focused(map.isEditorFocused())
        , type(map.selectedElementType())
        , node(map.selectedNode())
        , selected(map.selectedElement())
        , multiple(map.hasMultipleSelection())
    { }

    // The same three kinds that MindMap::internalCopy() accepts, so Copy and Cut are not offered
    // for something the command would refuse.
    bool topicOrImageOrLabel() const
    {
        return type == ElementTypeNode || type == ElementTypeImage || type == ElementTypeText;
    }
    // labelRule() relies on this test when it casts the selected element to MindMapRelation.
    bool relation() const { return isLinkElementType(type); }
    // Guards the casts of the selected element to ContainedElement in orderContainedRule() and
    // labelRule(); widening it would make those casts wrong.
    bool containedFocused() const { return type == ElementTypeText || type == ElementTypeImage; }

    // References and bare pointers: the state owns nothing and must not outlive the map or the
    // item.
    MindMap &map;
    const UserInterfaceItem &item;
    const bool writable;
    const bool focused;
    const int type;
    // Null when no topic is selected. The rules use it as their topic test and check it before
    // they follow it.
    MindMapNode *const node;
    MindMapElement *const selected;
    const bool multiple;
};

namespace {

using State = MindMapCommandState;

// Asks for the same two types that MindMap::internalPaste() reads. A null string means that
// neither is offered.
bool pasteboardOffersMapOrText()
{
    return !Pasteboard::generalPasteboard()
                .availableTypeFromArray(
                    {QString::fromLatin1(MindMapPasteboardType), PasteboardTypeString})
                .isNull();
}

// Narrower than the check above: map data alone does not count, because a list is made from text.
bool pasteboardOffersText()
{
    return !Pasteboard::generalPasteboard().availableTypeFromArray({PasteboardTypeString}).isNull();
}

// Follows the pointer without a check, so callers test the element or its type first.
bool notEditing(const MindMapElement *element)
{
    return !element->isEditing();
}

// ---------------------------------------------------------------- rules

bool always(State &)
{
    // Holds without focus and for a read-only map. It serves the commands that copy the whole map
    // as a picture or outline, which neither need a selection nor change anything.
    return true;
}

// Also used on its own, without whenFocused, for editing the map style, which stays available
// while the focus is outside the editor.
bool writable(State &s)
{
    return s.writable;
}

// The rules below hold only while the map's editor has the focus.
template<bool (*Rule)(State &)> bool whenFocused(State &s)
{
    // The rule is a template argument, so each combination is a plain function that fits the
    // table's column of rule pointers. Without focus the inner rule is not called at all.
    return s.focused && Rule(s);
}

// Does not ask for a writable map: copying works in a read-only one.
bool copyRule(State &s)
{
    return s.topicOrImageOrLabel();
}

// Cutting is a copy followed by a deletion, so it needs what copyRule() asks and a writable map as
// well.
bool cutRule(State &s)
{
    return s.writable && s.topicOrImageOrLabel();
}

// Wider than cutRule(): relations and groups can be deleted although they cannot be cut.
bool deleteRule(State &s)
{
    return s.writable && s.type != ElementTypeNone;
}

bool topicSelected(State &s)
{
    return s.type == ElementTypeNode;
}

// A picture can be copied by itself or from inside a topic that embeds one; a read-only map allows
// both.
bool copyImageRule(State &s)
{
    return s.type == ElementTypeImage || (s.node && s.node->hasEmbeddedImage());
}

// Leaves out free pictures and groups, for which this command is not offered.
bool clearStyleCustomizationRule(State &s)
{
    return s.writable && (s.type == ElementTypeNode || s.relation() || s.type == ElementTypeText);
}

bool writableTopic(State &s)
{
    return s.writable && s.node;
}

// Borders belong to topics and groups. lineStyleRule() below accepts these and relations too.
bool borderStyleRule(State &s)
{
    return s.writable && (s.node || s.type == ElementTypeNodeGroup);
}

bool lineStyleRule(State &s)
{
    return s.writable
        && (s.type == ElementTypeNode || s.relation() || s.type == ElementTypeNodeGroup);
}

bool embeddedImageRule(State &s)
{
    return s.writable && s.node && s.node->hasEmbeddedImage();
}

bool textAlignmentRule(State &s)
{
    return s.writable && (s.type == ElementTypeNode || s.type == ElementTypeText);
}

bool relationPathRule(State &s)
{
    return s.writable && s.relation();
}

// In a multiple selection the focused element may be something else, say a topic chosen together
// with two cross links, so the whole selection is searched as well.
bool crossLinkStyledAsHierarchyRule(State &s)
{
    return s.writable
        && (s.type == ElementTypeCrossLink
            || (s.multiple && s.map.selectionContains(ElementTypeCrossLink)));
}

// A collapsed topic is refused and has to be unfolded before it can take a child.
bool addChildRule(State &s)
{
    return s.writable && s.node && !s.node->collapsed();
}

// Offered for one parentless topic that is not the main central theme already; for the present
// main theme the command would change nothing.
bool makeMainCentralThemeRule(State &s)
{
    return s.writable && s.node && !s.multiple && !s.node->parent()
        && s.node != s.map.mainCentralTheme();
}

// A sibling needs a common parent, which a central theme does not have.
bool addSiblingRule(State &s)
{
    return s.writable && s.node && s.node->parent();
}

// The new topic goes between a parent and its child, so the command needs either a child or the
// relation that joins the two. A central theme has no such place, and a multiple selection would
// not say which place is meant.
bool insertNodeRule(State &s)
{
    return s.writable && !s.multiple
        && ((s.node && s.node->parent()) || s.type == ElementTypeParentRelation);
}

// A missing style sheet or colour scheme does not stand in the way; a level-based scheme does.
// With no scheme the bracket is false and its negation true, which leaves the decision to the
// writable and topic tests.
bool applyPaletteIndexRule(State &s)
{
    const StyleSheet *sheet = s.map.styleSheet().get();
    const KDColorScheme *scheme = sheet ? sheet->colorScheme().get() : nullptr;
    return s.writable && s.node && !(scheme && scheme->isLevelBased());
}

// Does not look at the pasteboard. What to do without a map or text there is settled by
// pasteLeftToView(), which the paste row carries in its last column.
bool pasteRule(State &s)
{
    return s.writable;
}

// Without a map or text on the pasteboard the view may still paste a picture.
bool pasteLeftToView(State &)
{
    return !pasteboardOffersMapOrText();
}

// Unlike pasteRule() this one does need a map or text, because the paste as a central theme reads
// nothing else.
bool pasteAsCentralThemeRule(State &s)
{
    return s.writable && pasteboardOffersMapOrText();
}

bool pasteTextAsListRule(State &s)
{
    return s.writable && s.node && pasteboardOffersText();
}

// Pictures are the one selected kind whose style cannot be copied. The map may be read-only, since
// copying changes nothing in it.
bool copyStyleRule(State &s)
{
    return s.type != ElementTypeNone && s.type != ElementTypeImage;
}

// The copied style is asked of the class and not of this map. The target must be a kind whose
// style could itself be copied.
bool pasteStyleRule(State &s)
{
    return s.writable && MindMap::styleClipboard() && copyStyleRule(s);
}

// Does not test for a writable map, so branches can be folded in a read-only one. With several
// topics selected the child count is skipped: the focused topic may have no children while another
// one has.
bool foldingRule(State &s)
{
    return s.node && notEditing(s.node) && (s.multiple || s.node->childCount() > 0);
}

// For a single topic this and expandRule() exclude each other. One with three visible children
// offers Collapse, the same topic once collapsed offers Expand, and one without children offers
// neither. With several topics selected both are offered, as their states may differ.
bool collapseRule(State &s)
{
    return s.node && notEditing(s.node)
        && (s.multiple || (s.node->childCount() > 0 && !s.node->collapsed()));
}

bool expandRule(State &s)
{
    return s.node && notEditing(s.node)
        && (s.multiple || (s.node->childCount() > 0 && s.node->collapsed()));
}

bool hideShowRule(State &s)
{
    return s.type == ElementTypeNode || s.type == ElementTypeParentRelation;
}

// Works on one unfolded topic with children, so that the branch being turned is visible. Under
// automatic layout it is further limited to layout mode 1; a topic laid out by hand passes in
// whatever mode it is.
bool rotateFlipRule(State &s)
{
    return s.writable && s.node && !s.multiple && s.node->childCount() > 0 && !s.node->collapsed()
        && (!s.node->isAutoLayout() || s.node->layoutMode() == 1);
}

// With several topics selected the focused one may have no link while others do, so its own link
// is not examined then.
bool clearHyperlinkRule(State &s)
{
    return s.writable && s.node && (s.multiple || s.node->diagramLink());
}

// Refuses a topic or label whose text is being edited already. A label is not a topic, so it is
// reached through the selected element and not through node.
bool editTextRule(State &s)
{
    return s.writable
        && ((s.node && notEditing(s.node))
            || (s.type == ElementTypeText && notEditing(s.selected)));
}

bool toggleImagePositionLockedRule(State &s)
{
    return s.writable && s.map.selectedImage();
}

// The item offers what the command would do: unlock a locked picture, else lock.
CommandItemState imagePositionLockedTitle(State &s)
{
    const MindMapImage *image = s.map.selectedImage();
    return {.title = !image || image->positionLocked() ? 1 : 0};
}

// The order matters: imagePositionLockedTitle() answers with an index into this array, 0 for
// locking and 1 for unlocking.
constexpr CommandTitle imagePositionLockedTitles[]
    = {{.key = "action_lock_position"}, {.key = "action_unlock_position"}};

bool imageSelected(State &s)
{
    return s.writable && s.map.selectedImage();
}

// The kind is tested before the cast, which is valid just for pictures and labels. NotFound means
// that there is no neighbour to pass in that direction: the backmost element cannot go backward,
// though it can still go forward if another lies in front of it.
bool orderContainedRule(State &s, bool backward)
{
    if (!s.writable || s.multiple || !s.containedFocused())
        return false;
    const auto *contained = static_cast<const ContainedElement *>(s.selected);
    return (backward ? contained->previousOrderedIndex() : contained->nextOrderedIndex())
        != NotFound;
}

bool orderContainedBackwardRule(State &s)
{
    return orderContainedRule(s, true);
}

bool orderContainedForwardRule(State &s)
{
    return orderContainedRule(s, false);
}

// Takes several selected elements and does not ask whether there is room to move, unlike
// orderContainedRule().
bool orderElementRule(State &s)
{
    return s.writable && (s.node || s.containedFocused() || s.type == ElementTypeNodeGroup);
}

// A topic without a parent has no level above it to move to, and several topics cannot be moved at
// once.
bool orderUpRule(State &s)
{
    return s.writable && s.node && !s.multiple && s.node->parent();
}

// Needs a previous sibling, so the first of a topic's children is refused even when others follow
// it.
bool orderDownRule(State &s)
{
    return s.writable && s.node && !s.multiple && s.node->previousSibling();
}

// Fewer than two children leave nothing to sort. With several topics selected the count is
// skipped, since it would speak for the focused topic alone.
bool sortChildrenRule(State &s)
{
    return s.writable && s.node && (s.multiple || s.node->childCount() >= 2);
}

// Shared by the two label commands; nested asks for a label inside a topic. A selected topic
// allows both. A relation allows just the plain one, and needs a visible target topic. A picture
// or label allows the plain one, and the nested one if its container is a topic: for a label on a
// cross link, nested gives false.
bool labelRule(State &s, bool nested)
{
    if (!s.writable)
        return false;
    if (s.type == ElementTypeNode)
        return true;
    if (s.relation()) {
        MindMapNode *target = static_cast<MindMapRelation *>(s.selected)->targetNode();
        return !nested && target && target->isVisible();
    }
    if (s.containedFocused()) {
        // The container may be null, which rules out a nested label but not a plain one.
        CompositeElement *container = static_cast<ContainedElement *>(s.selected)->container();
        return !nested || (container && container->asNode());
    }
    return false;
}

bool addLabelRule(State &s)
{
    return labelRule(s, false);
}

bool addNestedLabelRule(State &s)
{
    return labelRule(s, true);
}

// ---------------------------------------------------------------- handlers with a value

constexpr qreal QuarterTurn = std::numbers::pi / 2;

// The handlers in this group match the table's handler column, which passes the sender's tag;
// those that have their value fixed ignore it. Angles are in radians, and a clockwise turn is
// positive.
void rotate90CW(MindMap &map, qint64)
{
    map.rotateBranchBy(QuarterTurn);
}

void rotate90CCW(MindMap &map, qint64)
{
    map.rotateBranchBy(-QuarterTurn);
}

// A half turn ends in the same position either way round, so one command covers both directions.
void rotate180(MindMap &map, qint64)
{
    map.rotateBranchBy(std::numbers::pi);
}

void flipHorizontal(MindMap &map, qint64)
{
    map.flipBranch(true);
}

void flipVertical(MindMap &map, qint64)
{
    map.flipBranch(false);
}

// Here the tag is the value itself: the index chosen in the palette is passed on unchanged.
void applyPaletteIndex(MindMap &map, qint64 tag)
{
    map.applyPaletteIndex(tag);
}

// Without an edit running (whose text view takes these first) they style the topics and labels
// as a whole.
template<quint64 Aspect> void toggleFontStyleAspect(MindMap &map, qint64)
{
    // The value is a template argument, so each row gets a function of its own without needing a
    // tag. The rows pass 1, 2, 4 and 8 for bold, italic, strike-through and underline, each a
    // separate bit.
    map.toggleFontStyleAspect(Aspect);
}

template<int ElementTypeMask> void selectAllOf(MindMap &map, qint64)
{
    // The rows give the mask as plain numbers: 1 for topics, 2 for cross links, 4 for relations, 8
    // for pictures and 16 for labels. A change to the element type values has to be carried over
    // to those rows.
    map.selectAll(ElementTypeMask);
}

using M = MindMap;

// The rows, grouped as the menus group the commands.
constexpr MindMapCommand commandRows[] = {
    // Adding.
    {Action::addCentralTheme,
     &M::addCentralTheme,
     {},
     whenFocused<writable>,
     {.key = "action_add_central_theme"}},
    {Action::addChildNode,
     &M::addChildNode,
     {},
     whenFocused<addChildRule>,
     {.key = "node_editor_add_child_topic", .viewKey = "Tab"}},
    {Action::addSiblingNode,
     &M::addSiblingNode,
     {},
     whenFocused<addSiblingRule>,
     {.key = "action_add_sibling_topic", .viewKey = "Return", .moreViewKeys = "Enter"}},
    {Action::insertSiblingNode,
     &M::insertSiblingNode,
     {},
     whenFocused<addSiblingRule>,
     {.key = "insert_sibling_topic"}},
    {Action::insertNode,
     &M::insertNode,
     {},
     whenFocused<insertNodeRule>,
     {.key = "action_insert_parent_topic", .moreViewKeys = "Meta+Return, Meta+Enter"}},
    {Action::addLabel,
     &M::addLabel,
     {},
     whenFocused<addLabelRule>,
     {.key = "topic_menu_add_label", .shortKey = "label_dialog_title"}},
    {Action::addNestedLabel,
     &M::addNestedLabel,
     {},
     whenFocused<addNestedLabelRule>,
     {.key = "action_add_label_in_topic"}},
    {Action::addNodeGroup,
     &M::addNodeGroup,
     {},
     whenFocused<writableTopic>,
     {.key = "action_add_group_border"}},
    {Action::makeMainCentralTheme,
     &M::makeMainCentralTheme,
     {},
     whenFocused<makeMainCentralThemeRule>,
     {.key = "action_set_main_central_theme"}},
    {Action::editText,
     &M::editText,
     {},
     whenFocused<editTextRule>,
     {.key = "undoable_op_edit_text", .viewKey = "F2"}},
    // Deleting and the clipboard.
    {Action::delete_,
     &M::deleteSelection,
     {},
     whenFocused<deleteRule>,
     {.key = "action_delete", .shortcut = "Del", .moreViewKeys = "Del, Backspace"}},
    {Action::deleteAlt,
     &M::deleteAlt,
     {},
     whenFocused<writableTopic>,
     {.key = "editor_menu_delete_single_topic", .shortcut = "Shift+Del"}},
    {Action::cut,
     &M::cut,
     {},
     whenFocused<cutRule>,
     {.key = "topic_menu_cut", .shortcut = "Ctrl+X"}},
    {Action::copy,
     &M::copy,
     {},
     whenFocused<copyRule>,
     {.key = "action_copy", .shortcut = "Ctrl+C"}},
    {Action::paste,
     &M::paste,
     {},
     whenFocused<pasteRule>,
     {.key = "action_paste", .shortcut = "Ctrl+V"},
     {},
     {},
     nullptr,
     {},
     whenFocused<pasteLeftToView>},
    {Action::pasteAsCentralTheme,
     &M::pasteAsCentralTheme,
     {},
     whenFocused<pasteAsCentralThemeRule>,
     {.key = "topic_menu_paste_as_central_theme"}},
    {Action::pasteTextAsList,
     &M::pasteTextAsList,
     {},
     whenFocused<pasteTextAsListRule>,
     {.key = "action_paste_text_as_list"}},
    {Action::copyImage,
     &M::copyImage,
     {},
     whenFocused<copyImageRule>,
     {.key = "action_copy_image"}},
    {Action::copyAsImage, &M::copyAsImage, {}, always, {.key = "action_copy_as_image"}},
    {Action::copySelectionAsImage,
     &M::copySelectionAsImage,
     {},
     whenFocused<topicSelected>,
     {.key = "action_copy_branch_as_image"}},
    {Action::copyAsOutline, &M::copyAsOutline, {}, always, {.key = "editor_menu_copy_outline"}},
    {Action::copySelectionAsOutline,
     &M::copySelectionAsOutline,
     {},
     whenFocused<topicSelected>,
     {.key = "action_copy_branch_as_outline"}},
    {Action::copyAsOpml,
     &M::copyAsOpml,
     {},
     whenFocused<topicSelected>,
     {.key = "action_copy_as_opml"}},
    {Action::copySelectionAsOpml,
     &M::copySelectionAsOpml,
     {},
     whenFocused<topicSelected>,
     {.key = "action_copy_selection_as_opml"}},
    // Branches.
    {Action::changeLayoutMode,
     &M::changeLayoutMode,
     {},
     whenFocused<writableTopic>,
     {.key = "action_layout"}},
    {Action::expand, &M::expand, {}, whenFocused<expandRule>, {.key = "undoable_op_expand"}},
    {Action::collapse,
     &M::collapse,
     {},
     whenFocused<collapseRule>,
     {.key = "undoable_op_collapse"}},
    {Action::expandChildren,
     &M::expandChildren,
     {},
     whenFocused<foldingRule>,
     {.key = "expand_children"}},
    {Action::collapseChildren,
     &M::collapseChildren,
     {},
     whenFocused<foldingRule>,
     {.key = "collapse_children"}},
    {Action::toggleCollapsed, &M::toggleCollapsed, {}, whenFocused<foldingRule>},
    {Action::fullExpand, &M::fullExpand, {}, whenFocused<foldingRule>, {.key = "expand_full"}},
    {Action::fullCollapse,
     &M::fullCollapse,
     {},
     whenFocused<foldingRule>,
     {.key = "collapse_full"}},
    {Action::hideSelected, &M::hideSelected, {}, whenFocused<hideShowRule>, {.key = "action_hide"}},
    {Action::hideChildren,
     &M::hideChildren,
     {},
     whenFocused<hideShowRule>,
     {.key = "hide_children"}},
    {Action::fullHide, &M::fullHide, {}, whenFocused<hideShowRule>, {.key = "hide_full"}},
    {Action::showSelected, &M::showSelected, {}, whenFocused<hideShowRule>, {.key = "action_show"}},
    {Action::showChildren,
     &M::showChildren,
     {},
     whenFocused<hideShowRule>,
     {.key = "show_children"}},
    {Action::fullShow, &M::fullShow, {}, whenFocused<hideShowRule>, {.key = "show_full"}},
    {Action::sortChildren,
     &M::sortChildren,
     {},
     whenFocused<sortChildrenRule>,
     {.key = "action_sort_children", .shortKey = "action_sort_children_compact"}},
    {Action::rotate90CW, {}, rotate90CW, whenFocused<rotateFlipRule>, {.key = "rotate_90_right"}},
    {Action::rotate90CCW, {}, rotate90CCW, whenFocused<rotateFlipRule>, {.key = "rotate_90_left"}},
    {Action::rotate180, {}, rotate180, whenFocused<rotateFlipRule>, {.key = "rotate_180"}},
    {Action::flipBranchHorizontal,
     {},
     flipHorizontal,
     whenFocused<rotateFlipRule>,
     {.key = "flip_horizontal"}},
    {Action::flipBranchVertical,
     {},
     flipVertical,
     whenFocused<rotateFlipRule>,
     {.key = "flip_vertical"}},
    {Action::orderUpSelectedNode,
     &M::orderUpSelectedNode,
     {},
     whenFocused<orderUpRule>,
     {.key = "action_order_up_in_hierarchy"}},
    {Action::orderDownSelectedNode,
     &M::orderDownSelectedNode,
     {},
     whenFocused<orderDownRule>,
     {.key = "action_order_down_in_hierarchy"}},
    {Action::orderElementForward,
     &M::orderElementForward,
     {},
     whenFocused<orderElementRule>,
     {.key = "topic_menu_order_image_forward"}},
    {Action::orderElementBackward,
     &M::orderElementBackward,
     {},
     whenFocused<orderElementRule>,
     {.key = "topic_menu_order_image_backward"}},
    {Action::orderContainedElementForward,
     &M::orderContainedElementForward,
     {},
     whenFocused<orderContainedForwardRule>,
     {.key = "topic_menu_order_image_forward"}},
    {Action::orderContainedElementBackward,
     &M::orderContainedElementBackward,
     {},
     whenFocused<orderContainedBackwardRule>,
     {.key = "topic_menu_order_image_backward"}},
    // Topic adornments and links.
    {Action::clearHyperlink,
     &M::clearHyperlink,
     {},
     whenFocused<clearHyperlinkRule>,
     {.key = "action_remove_link"}},
    {Action::showIconPickerPanel,
     &M::showIconPickerPanel,
     {},
     whenFocused<writableTopic>,
     {.key = "action_select_icon", .ellipsis = true}},
    {Action::showDatePickerPanel,
     &M::showDatePickerPanel,
     {},
     whenFocused<writableTopic>,
     {.key = "action_set_date", .ellipsis = true, .shortKey = "topic_date"}},
    {Action::toggleCheckedState,
     &M::toggleCheckedState,
     {},
     whenFocused<writableTopic>,
     {.key = "action_toggle_checked_state"}},
    {Action::resetCheckedState, &M::resetCheckedState, {}, whenFocused<writableTopic>},
    // The check-box item opens the check-box menu, which does the work.
    {Action::setupCheckboxes,
     {},
     {},
     whenFocused<writableTopic>,
     {.key = "topic_menu_topic_checkboxes"}},
    {Action::toggleShowHull,
     &M::toggleShowHull,
     {},
     whenFocused<writableTopic>,
     {.key = "action_show_branch_border", .shortKey = "group_border_style_hull"}},
    {Action::addContactLink, {}, {}, whenFocused<writableTopic>},
    {Action::addURLLink,
     {},
     {},
     whenFocused<writableTopic>,
     {.key = "action_link_to_webpage", .ellipsis = true}},
    // Pictures.
    {Action::toggleImagePositionLocked,
     &M::toggleImagePositionLocked,
     {},
     whenFocused<toggleImagePositionLockedRule>,
     {.key = "action_lock_position"},
     {},
     {},
     imagePositionLockedTitle,
     imagePositionLockedTitles},
    {Action::detachEmbeddedImage,
     &M::detachEmbeddedImage,
     {},
     whenFocused<embeddedImageRule>,
     {.key = "action_move_image_outside_topic"}},
    {Action::clearEmbeddedImage,
     &M::clearEmbeddedImage,
     {},
     whenFocused<embeddedImageRule>,
     {.key = "action_clear_image_in_topic"}},
    {Action::embedSelectedImage,
     &M::embedSelectedImage,
     {},
     whenFocused<imageSelected>,
     {.key = "action_move_image_inside_topic"}},
    // Style. The inspector and the action bars run the commands that take a chosen value.
    {Action::editMindMapStyle,
     &M::editMindMapStyle,
     {},
     writable,
     {.key = "map_style_dialog_title"}},
    {Action::applyDefaultWordWrap,
     &M::applyDefaultWordWrap,
     {},
     whenFocused<textAlignmentRule>,
     {.key = "action_default_word_wrap"}},
    {Action::changeTextAlignment, {}, {}, whenFocused<textAlignmentRule>},
    {Action::clearStyleCustomization,
     &M::clearStyleCustomization,
     {},
     whenFocused<clearStyleCustomizationRule>,
     {.key = "undoable_op_clear_customization"}},
    {Action::changeBorderStyle, {}, {}, whenFocused<borderStyleRule>},
    {Action::changeLineStyle, {}, {}, whenFocused<lineStyleRule>},
    {Action::changeStrokeWidth, {}, {}, whenFocused<lineStyleRule>},
    {Action::changePathStyle, {}, {}, whenFocused<relationPathRule>},
    {Action::changeSourceArrowStyle, {}, {}, whenFocused<relationPathRule>},
    {Action::changeTargetArrowStyle, {}, {}, whenFocused<relationPathRule>},
    {Action::clearPathCustomization,
     &M::clearPathCustomization,
     {},
     whenFocused<relationPathRule>,
     {.key = "undoable_op_clear_path_customization"}},
    {Action::toggleCrossLinkStyledAsHierarchy,
     &M::toggleCrossLinkStyledAsHierarchy,
     {},
     whenFocused<crossLinkStyledAsHierarchyRule>,
     {.key = "action_toggle_cross_link_styled_as_hierarchy_relation"}},
    {Action::applyPaletteIndex, {}, applyPaletteIndex, whenFocused<applyPaletteIndexRule>},
    {Action::copyStyle,
     &M::copyStyle,
     {},
     whenFocused<copyStyleRule>,
     {.key = "editor_menu_copy_style"}},
    {Action::pasteStyle,
     &M::pasteStyle,
     {},
     whenFocused<pasteStyleRule>,
     {.key = "editor_menu_paste_style", .shortcut = "Ctrl+Alt+V"}},
    {Action::toggleBoldFontStyle,
     {},
     toggleFontStyleAspect<1>,
     {},
     {.key = "node_style_dialog_bold", .shortcut = "Ctrl+B"}},
    {Action::toggleItalicFontStyle,
     {},
     toggleFontStyleAspect<2>,
     {},
     {.key = "node_style_dialog_italic", .shortcut = "Ctrl+I"}},
    {Action::toggleStrikeThroughFontStyle,
     {},
     toggleFontStyleAspect<4>,
     {},
     {.key = "node_style_dialog_strike_through"}},
    {Action::toggleUnderlineFontStyle,
     {},
     toggleFontStyleAspect<8>,
     {},
     {.key = "node_style_dialog_underline", .shortcut = "Ctrl+U"}},
    // Selecting; the document enables these.
    {Action::selectAllNodes,
     {},
     selectAllOf<1>,
     {},
     {.key = "action_select_all_topics", .shortcut = "Ctrl+A"}},
    {Action::selectAllRelations, {}, selectAllOf<4>, {}, {.key = "action_select_all_relations"}},
    {Action::selectAllCrossLinks, {}, selectAllOf<2>, {}, {.key = "action_select_all_cross_links"}},
    {Action::selectAllTexts, {}, selectAllOf<16>, {}, {.key = "action_select_all_labels"}},
    {Action::selectAllImages, {}, selectAllOf<8>, {}, {.key = "action_select_all_images"}},
    {Action::selectSearchMatches,
     &M::selectSearchMatches,
     {},
     {},
     {.key = "action_select_search_matches"}},
};

} // namespace

// The table is built from the rows on the first call and kept until the program ends, so callers
// may hold on to the reference and to the rows found through it.
const CommandTable<MindMapCommand> &mindMapCommands()
{
    static const CommandTable<MindMapCommand> commands(commandRows);
    return commands;
}

// A map without an editor counts as unfocused, which turns off the commands whose rule is wrapped
// in whenFocused.
bool MindMap::isEditorFocused() const
{
    return m_nodeEditor && m_nodeEditor->isFocused();
}

// Answers two questions: the return value says whether the item is enabled, and handled whether
// the map has decided that itself. When handled is false, the caller has to look elsewhere for the
// decision.
bool MindMap::validateUserInterfaceItem(UserInterfaceItem &item, bool *handled)
{
    // Gives the reference below something to refer to when the caller passes no pointer, so the
    // rest can write to it without checking.
    bool unused = false;
    bool &isHandled = handled ? *handled : unused;
    isHandled = true;
    // A disabled map still claims the item, so that its refusal stands and nobody else is asked to
    // enable it.
    if (!m_enabled)
        return false;
    const MindMapCommand *command = mindMapCommands().find(item.resolvedCommand());
    // Covers commands that the table does not know and rows without a rule, such as Select All
    // Topics or Bold. Returning true here does not enable them by itself, as the item is reported
    // as not handled.
    if (!command || !command->validate) {
        isHandled = false;
        return true;
    }
    // Built after the early returns, so the selection is not read for items that no rule will
    // judge.
    MindMapCommandState state(*this, item);
    const CommandAnswer answer = command->answer(state);
    // The answer can replace the true set above: a row may have a rule and still leave the item to
    // someone else.
    isHandled = answer.handled;
    // Most rows have no alternative titles, so the pointer may be null. The text changes for menu
    // items alone; a toolbar button keeps the title it has.
    if (const CommandTitle *title = command->stateTitle(answer.item); title && item.isMenuItem)
        item.title = localized(title->key);
    return answer.enabled;
}
