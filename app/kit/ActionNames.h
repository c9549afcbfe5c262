/*
 * Defines selector strings as compile-time constants in namespace Action, for code such as the
 * table in CommandAnswerers.cpp to name commands by. The constants only carry text: turning one
 * into a CommandId, finding its receiver and running it happen elsewhere. Including this header
 * also brings in the core's own list of action names, so an includer needs just one include for
 * both.
 */
#pragma once

#include "core/support/ActionNames.h"

#include <QLatin1String>

// The actions that the menus, toolbars, action bars and key commands send, by the selector they
// travel under. The main menu definition (resources/menus/mainmenu.json) and stored settings
// keep the string forms; code names the action by a constant, so that a misspelt name does not
// compile. The map's commands are named in core/support/ActionNames.h; a selector that one file
// alone names (mostly a table of commands) is declared in that file.
namespace Action {

// The trailing colon is part of the selector, so text without it is a different string. A constant
// can be renamed freely, but changing its literal also changes what the menu definition and stored
// settings have to contain.
inline constexpr QLatin1String addCloudDocumentLink("addCloudDocumentLink:");
inline constexpr QLatin1String addCrossLink("addCrossLink:");
inline constexpr QLatin1String addCustomImage("addCustomImage:");
inline constexpr QLatin1String addDiagramLink("addDiagramLink:");
inline constexpr QLatin1String addEmbeddedImage("addEmbeddedImage:");
inline constexpr QLatin1String addImageAsTopic("addImageAsTopic:");
inline constexpr QLatin1String addLinkedEmbeddedImage("addLinkedEmbeddedImage:");
inline constexpr QLatin1String addPresetFromSelection("addPresetFromSelection:");
inline constexpr QLatin1String addUnlinkedImage("addUnlinkedImage:");
inline constexpr QLatin1String applyPreset("applyPreset:");
inline constexpr QLatin1String arrangeInFront("arrangeInFront:");
inline constexpr QLatin1String autoFocusBranch("autoFocusBranch:");
inline constexpr QLatin1String autoFocusChildren("autoFocusChildren:");
inline constexpr QLatin1String autoFocusDisabled("autoFocusDisabled:");
inline constexpr QLatin1String autoFocusLockBranch("autoFocusLockBranch:");
inline constexpr QLatin1String autoFocusSelected("autoFocusSelected:");
// Declared for the document wherever the focus is, unlike performClose, which has no row in the
// table of CommandAnswerers.cpp.
inline constexpr QLatin1String closeDocument("closeDocument:");
inline constexpr QLatin1String copyLink("copyLink:");
// Shares its declaration with deleteForward: the map view and the outline answer for themselves,
// and no fallback is declared for a focus elsewhere. The core's delete_ is a separate command with
// more places and the document as its fallback.
inline constexpr QLatin1String deleteBackward("deleteBackward:");
inline constexpr QLatin1String deleteDocument("deleteDocument:");
inline constexpr QLatin1String deleteForward("deleteForward:");
inline constexpr QLatin1String duplicateDocument("duplicateDocument:");
inline constexpr QLatin1String editImage("editImage:");
inline constexpr QLatin1String exportAsWebsite("exportAsWebsite:");
inline constexpr QLatin1String exportDocument("exportDocument:");
inline constexpr QLatin1String exportOutline("exportOutline:");
inline constexpr QLatin1String exportToCalendar("exportToCalendar:");
inline constexpr QLatin1String exportToIcs("exportToIcs:");
inline constexpr QLatin1String exportToReminders("exportToReminders:");
// With the focus in a view pane the pane answers this and findPrevious; from anywhere else they
// are declared for the window.
inline constexpr QLatin1String findNext("findNext:");
inline constexpr QLatin1String findPrevious("findPrevious:");
inline constexpr QLatin1String hideInspector("hideInspector:");
inline constexpr QLatin1String hyperlinkNavigate("hyperlinkNavigate:");
inline constexpr QLatin1String importPdfBookmarks("importPdfBookmarks:");
inline constexpr QLatin1String mergeAllWindows("mergeAllWindows:");
inline constexpr QLatin1String mindMapFromSelection("mindMapFromSelection:");
inline constexpr QLatin1String moveDocument("moveDocument:");
inline constexpr QLatin1String moveTabToNewWindow("moveTabToNewWindow:");
inline constexpr QLatin1String navigateBackward("navigateBackward:");
// The explorer answers this while it has the focus; otherwise the application is declared for it,
// so it can work with no document open.
inline constexpr QLatin1String newDocument("newDocument:");
inline constexpr QLatin1String nextSlide("nextSlide:");
inline constexpr QLatin1String openFavorites("openFavorites:");
inline constexpr QLatin1String pasteLink("pasteLink:");
inline constexpr QLatin1String performClose("performClose:");
inline constexpr QLatin1String performMiniaturize("performMiniaturize:");
inline constexpr QLatin1String performZoom("performZoom:");
inline constexpr QLatin1String previousSlide("previousSlide:");
inline constexpr QLatin1String printDocument("printDocument:");
inline constexpr QLatin1String printOutline("printOutline:");
inline constexpr QLatin1String redo("redo:");
// Declared for the explorer alone. renameDocument below is a separate command without a row in
// that table, so it is looked for in the ordinary order of receivers.
inline constexpr QLatin1String rename("rename:");
inline constexpr QLatin1String renameDocument("renameDocument:");
inline constexpr QLatin1String revertDocumentToSaved("revertDocumentToSaved:");
// Declared for the application, while saveDocument is declared for the document.
inline constexpr QLatin1String saveAllDocuments("saveAllDocuments:");
inline constexpr QLatin1String saveDocument("saveDocument:");
inline constexpr QLatin1String saveDocumentAs("saveDocumentAs:");
inline constexpr QLatin1String scrollMapToCenter("scrollMapToCenter:");
inline constexpr QLatin1String scrollSelectedElementToCenter("scrollSelectedElementToCenter:");
inline constexpr QLatin1String searchInDirectories("searchInDirectories:");
inline constexpr QLatin1String searchMindMap("searchMindMap:");
inline constexpr QLatin1String selectNextTab("selectNextTab:");
inline constexpr QLatin1String selectPreviousTab("selectPreviousTab:");
inline constexpr QLatin1String sendEmailMessage("sendEmailMessage:");
// This spelling, with the capital B, is the one that has a row in CommandAnswerers.cpp. The next
// constant differs in the case of that one letter and is a different string, so the two can't be
// swapped without changing which selector is sent.
inline constexpr QLatin1String showBrainstormBar("showBrainstormBar:");
inline constexpr QLatin1String showBrainstormbar("showBrainstormbar:");
inline constexpr QLatin1String showFAQ("showFAQ:");
inline constexpr QLatin1String showHomePage("showHomePage:");
inline constexpr QLatin1String showMapSearchbar("showMapSearchbar:");
inline constexpr QLatin1String showMindMapInfo("showMindMapInfo:");
inline constexpr QLatin1String showNote("showNote:");
inline constexpr QLatin1String showNotePanel("showNotePanel:");
inline constexpr QLatin1String showOutline("showOutline:");
inline constexpr QLatin1String showPreferencesPanel("showPreferencesPanel:");
inline constexpr QLatin1String showStyle("showStyle:");
inline constexpr QLatin1String startSlideShow("startSlideShow:");
inline constexpr QLatin1String terminate("terminate:");
inline constexpr QLatin1String toggleAFIncludeCrossLinkedNodes("toggleAFIncludeCrossLinkedNodes:");
// Declared together with toggleContinuousSpellChecking for the text view and the map view, with no
// fallback for other places.
inline constexpr QLatin1String
    toggleAutomaticSpellingCorrection("toggleAutomaticSpellingCorrection:");
inline constexpr QLatin1String toggleContinuousSpellChecking("toggleContinuousSpellChecking:");
inline constexpr QLatin1String toggleFullScreen("toggleFullScreen:");
inline constexpr QLatin1String toggleMindMapExplorer("toggleMindMapExplorer:");
// A different selector from toggleReadOnlyMode below; replacing one constant with the other
// changes which command is sent.
inline constexpr QLatin1String toggleReadOnly("toggleReadOnly:");
inline constexpr QLatin1String toggleReadOnlyMode("toggleReadOnlyMode:");
inline constexpr QLatin1String toggleShowThumbnails("toggleShowThumbnails:");
inline constexpr QLatin1String toggleSlideShow("toggleSlideShow:");
// Uses the same declaration as redo, so both steps reach the same receiver: the outline or the
// note while focused, otherwise the document.
inline constexpr QLatin1String undo("undo:");
// The four zoom commands zoomActualSize, zoomContents, zoomIn and zoomOut share one declaration,
// map view first and window otherwise. zoomFactorSelected isn't declared with them.
inline constexpr QLatin1String zoomActualSize("zoomActualSize:");
inline constexpr QLatin1String zoomContents("zoomContents:");
inline constexpr QLatin1String zoomFactorSelected("zoomFactorSelected:");
inline constexpr QLatin1String zoomIn("zoomIn:");
inline constexpr QLatin1String zoomOut("zoomOut:");

} // namespace Action
