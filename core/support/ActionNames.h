/*
 * Gives each command selector one compile-time constant, so that senders and the command table
 * share a single spelling. Each constant is named like its text without the closing colon, apart
 * from delete_. The colon belongs to the selector and must be there when one is compared or looked
 * up. The constants are inline, so including the header in many sources still yields one object
 * for each.
 */
#pragma once

#include <QLatin1String>

// The selectors of the map's commands (core/operations/MindMapCommandTable.h), named here for
// both the core, which validates and runs them, and the application, whose menus, toolbars and
// action bars send them. The remaining selectors are in app/kit/ActionNames.h.
namespace Action {

// The list is in alphabetical order; put a new selector in its place so that a duplicate is easy
// to spot.
inline constexpr QLatin1String addCentralTheme("addCentralTheme:");
inline constexpr QLatin1String addChildNode("addChildNode:");
inline constexpr QLatin1String addContactLink("addContactLink:");
inline constexpr QLatin1String addLabel("addLabel:");
inline constexpr QLatin1String addNestedLabel("addNestedLabel:");
inline constexpr QLatin1String addNodeGroup("addNodeGroup:");
inline constexpr QLatin1String addSiblingNode("addSiblingNode:");
// Comparison is case-sensitive by default, so the capitals in URL matter: "addUrlLink:" would be a
// different selector.
inline constexpr QLatin1String addURLLink("addURLLink:");
inline constexpr QLatin1String applyDefaultWordWrap("applyDefaultWordWrap:");
// The selector names no index; like the change selectors below, it says what is altered but not
// the new value.
inline constexpr QLatin1String applyPaletteIndex("applyPaletteIndex:");
inline constexpr QLatin1String changeBorderStyle("changeBorderStyle:");
inline constexpr QLatin1String changeLayoutMode("changeLayoutMode:");
inline constexpr QLatin1String changeLineStyle("changeLineStyle:");
inline constexpr QLatin1String changePathStyle("changePathStyle:");
inline constexpr QLatin1String changeSourceArrowStyle("changeSourceArrowStyle:");
inline constexpr QLatin1String changeStrokeWidth("changeStrokeWidth:");
inline constexpr QLatin1String changeTargetArrowStyle("changeTargetArrowStyle:");
inline constexpr QLatin1String changeTextAlignment("changeTextAlignment:");
inline constexpr QLatin1String clearEmbeddedImage("clearEmbeddedImage:");
inline constexpr QLatin1String clearHyperlink("clearHyperlink:");
inline constexpr QLatin1String clearPathCustomization("clearPathCustomization:");
inline constexpr QLatin1String clearStyleCustomization("clearStyleCustomization:");
// The closing colon keeps this from being a prefix of "collapseChildren:", so even a prefix test
// tells the two apart.
inline constexpr QLatin1String collapse("collapse:");
inline constexpr QLatin1String collapseChildren("collapseChildren:");
// Shares its first letters with the other copy selectors, so compare the whole text including the
// colon, not just its start.
inline constexpr QLatin1String copy("copy:");
inline constexpr QLatin1String copyAsImage("copyAsImage:");
inline constexpr QLatin1String copyAsOpml("copyAsOpml:");
inline constexpr QLatin1String copyAsOutline("copyAsOutline:");
inline constexpr QLatin1String copyImage("copyImage:");
// The selection variants are selectors of their own, not the copyAs ones with an argument, so a
// change to one family does not reach the other.
inline constexpr QLatin1String copySelectionAsImage("copySelectionAsImage:");
inline constexpr QLatin1String copySelectionAsOpml("copySelectionAsOpml:");
inline constexpr QLatin1String copySelectionAsOutline("copySelectionAsOutline:");
inline constexpr QLatin1String copyStyle("copyStyle:");
inline constexpr QLatin1String cut("cut:");
// The underscore is needed because delete is a C++ keyword. The text itself has none, so the
// selector cannot be built from the identifier here.
inline constexpr QLatin1String delete_("delete:");
inline constexpr QLatin1String deleteAlt("deleteAlt:");
inline constexpr QLatin1String detachEmbeddedImage("detachEmbeddedImage:");
inline constexpr QLatin1String editMindMapStyle("editMindMapStyle:");
inline constexpr QLatin1String editText("editText:");
inline constexpr QLatin1String embedSelectedImage("embedSelectedImage:");
// Expanding and collapsing have separate selectors with the direction in the name, unlike
// toggleCollapsed, which names no target state.
inline constexpr QLatin1String expand("expand:");
inline constexpr QLatin1String expandChildren("expandChildren:");
inline constexpr QLatin1String flipBranchHorizontal("flipBranchHorizontal:");
inline constexpr QLatin1String flipBranchVertical("flipBranchVertical:");
inline constexpr QLatin1String fullCollapse("fullCollapse:");
inline constexpr QLatin1String fullExpand("fullExpand:");
inline constexpr QLatin1String fullHide("fullHide:");
inline constexpr QLatin1String fullShow("fullShow:");
inline constexpr QLatin1String hideChildren("hideChildren:");
inline constexpr QLatin1String hideSelected("hideSelected:");
inline constexpr QLatin1String insertNode("insertNode:");
inline constexpr QLatin1String insertSiblingNode("insertSiblingNode:");
inline constexpr QLatin1String makeMainCentralTheme("makeMainCentralTheme:");
// The contained-element pair differs from orderElementBackward and orderElementForward only by the
// word Contained; mixing them up still compiles.
inline constexpr QLatin1String orderContainedElementBackward("orderContainedElementBackward:");
inline constexpr QLatin1String orderContainedElementForward("orderContainedElementForward:");
inline constexpr QLatin1String orderDownSelectedNode("orderDownSelectedNode:");
inline constexpr QLatin1String orderElementBackward("orderElementBackward:");
inline constexpr QLatin1String orderElementForward("orderElementForward:");
inline constexpr QLatin1String orderUpSelectedNode("orderUpSelectedNode:");
inline constexpr QLatin1String paste("paste:");
inline constexpr QLatin1String pasteAsCentralTheme("pasteAsCentralTheme:");
inline constexpr QLatin1String pasteStyle("pasteStyle:");
inline constexpr QLatin1String pasteTextAsList("pasteTextAsList:");
inline constexpr QLatin1String resetCheckedState("resetCheckedState:");
// The angle is part of the name, so each rotation is a separate selector and another angle would
// need a new constant.
inline constexpr QLatin1String rotate180("rotate180:");
// Only one letter separates this from rotate90CW, and both compile anywhere, so check the
// direction when editing.
inline constexpr QLatin1String rotate90CCW("rotate90CCW:");
inline constexpr QLatin1String rotate90CW("rotate90CW:");
inline constexpr QLatin1String selectAllCrossLinks("selectAllCrossLinks:");
inline constexpr QLatin1String selectAllImages("selectAllImages:");
inline constexpr QLatin1String selectAllNodes("selectAllNodes:");
inline constexpr QLatin1String selectAllRelations("selectAllRelations:");
inline constexpr QLatin1String selectAllTexts("selectAllTexts:");
inline constexpr QLatin1String selectSearchMatches("selectSearchMatches:");
inline constexpr QLatin1String setupCheckboxes("setupCheckboxes:");
inline constexpr QLatin1String showChildren("showChildren:");
inline constexpr QLatin1String showDatePickerPanel("showDatePickerPanel:");
inline constexpr QLatin1String showIconPickerPanel("showIconPickerPanel:");
inline constexpr QLatin1String showSelected("showSelected:");
inline constexpr QLatin1String sortChildren("sortChildren:");
// The toggles carry no on or off state in their text; a sender cannot ask for a certain state
// through the selector alone.
inline constexpr QLatin1String toggleBoldFontStyle("toggleBoldFontStyle:");
inline constexpr QLatin1String toggleCheckedState("toggleCheckedState:");
inline constexpr QLatin1String toggleCollapsed("toggleCollapsed:");
// Wrapped only for its length; name and text follow the same pattern as the rest.
inline constexpr QLatin1String
    toggleCrossLinkStyledAsHierarchy("toggleCrossLinkStyledAsHierarchy:");
inline constexpr QLatin1String toggleImagePositionLocked("toggleImagePositionLocked:");
inline constexpr QLatin1String toggleItalicFontStyle("toggleItalicFontStyle:");
inline constexpr QLatin1String toggleShowHull("toggleShowHull:");
inline constexpr QLatin1String toggleStrikeThroughFontStyle("toggleStrikeThroughFontStyle:");
inline constexpr QLatin1String toggleUnderlineFontStyle("toggleUnderlineFontStyle:");

} // namespace Action
