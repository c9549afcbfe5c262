#pragma once

#include "core/support/ActionNames.h"

#include <QLatin1String>

// Every action that the menus, toolbars, action bars and key commands send, by the selector it
// travels under. The main menu definition (resources/menus/mainmenu.json) and stored settings
// keep the string forms; code names the action here, so that a misspelt name does not compile. The
// map's commands are named in core/support/ActionNames.h.
namespace Action {

inline constexpr QLatin1String addCloudDocumentLink("addCloudDocumentLink:");
inline constexpr QLatin1String addCrossLink("addCrossLink:");
inline constexpr QLatin1String addCustomImage("addCustomImage:");
inline constexpr QLatin1String addDiagramLink("addDiagramLink:");
inline constexpr QLatin1String addEmbeddedImage("addEmbeddedImage:");
inline constexpr QLatin1String addImageAsTopic("addImageAsTopic:");
inline constexpr QLatin1String addLinkedEmbeddedImage("addLinkedEmbeddedImage:");
inline constexpr QLatin1String addPresetFromSelection("addPresetFromSelection:");
inline constexpr QLatin1String addToFavorites("addToFavorites:");
inline constexpr QLatin1String addToTemplates("addToTemplates:");
inline constexpr QLatin1String addUnlinkedImage("addUnlinkedImage:");
inline constexpr QLatin1String applyPreset("applyPreset:");
inline constexpr QLatin1String arrangeInFront("arrangeInFront:");
inline constexpr QLatin1String autoFocusBranch("autoFocusBranch:");
inline constexpr QLatin1String autoFocusChildren("autoFocusChildren:");
inline constexpr QLatin1String autoFocusDisabled("autoFocusDisabled:");
inline constexpr QLatin1String autoFocusLockBranch("autoFocusLockBranch:");
inline constexpr QLatin1String autoFocusSelected("autoFocusSelected:");
inline constexpr QLatin1String changeColor("changeColor:");
inline constexpr QLatin1String changeGlobalFonts("changeGlobalFonts:");
inline constexpr QLatin1String changeSpelling("changeSpelling:");
inline constexpr QLatin1String checkForUpdates("checkForUpdates:");
inline constexpr QLatin1String checkSpelling("checkSpelling:");
inline constexpr QLatin1String closeDocument("closeDocument:");
inline constexpr QLatin1String copyLink("copyLink:");
inline constexpr QLatin1String deleteBackward("deleteBackward:");
inline constexpr QLatin1String deleteDocument("deleteDocument:");
inline constexpr QLatin1String deleteForward("deleteForward:");
inline constexpr QLatin1String deleteWordBackward("deleteWordBackward:");
inline constexpr QLatin1String duplicateDocument("duplicateDocument:");
inline constexpr QLatin1String editImage("editImage:");
inline constexpr QLatin1String exportAsWebsite("exportAsWebsite:");
inline constexpr QLatin1String exportDocument("exportDocument:");
inline constexpr QLatin1String exportLocalStore("exportLocalStore:");
inline constexpr QLatin1String exportOutline("exportOutline:");
inline constexpr QLatin1String exportToCalendar("exportToCalendar:");
inline constexpr QLatin1String exportToIcs("exportToIcs:");
inline constexpr QLatin1String exportToReminders("exportToReminders:");
inline constexpr QLatin1String extractText("extractText:");
inline constexpr QLatin1String findNext("findNext:");
inline constexpr QLatin1String findPrevious("findPrevious:");
inline constexpr QLatin1String focusEditor("focusEditor:");
inline constexpr QLatin1String gotoYouTubeChannel("gotoYouTubeChannel:");
inline constexpr QLatin1String hideInspector("hideInspector:");
inline constexpr QLatin1String hideInspectorPanel("hideInspectorPanel:");
inline constexpr QLatin1String hyperlinkNavigate("hyperlinkNavigate:");
inline constexpr QLatin1String ignoreSpelling("ignoreSpelling:");
inline constexpr QLatin1String importDocument("importDocument:");
inline constexpr QLatin1String importPdfBookmarks("importPdfBookmarks:");
inline constexpr QLatin1String insertLineBreak("insertLineBreak:");
inline constexpr QLatin1String insertNewline("insertNewline:");
inline constexpr QLatin1String insertTab("insertTab:");
inline constexpr QLatin1String invokeElementActionBar("invokeElementActionBar:");
inline constexpr QLatin1String invokeMindMapStyle("invokeMindMapStyle:");
inline constexpr QLatin1String makeNumbersSubscript("makeNumbersSubscript:");
inline constexpr QLatin1String makeNumbersSuperscript("makeNumbersSuperscript:");
inline constexpr QLatin1String makeScreenshotSize("makeScreenshotSize:");
inline constexpr QLatin1String mindMapFromSelection("mindMapFromSelection:");
inline constexpr QLatin1String moveDocument("moveDocument:");
inline constexpr QLatin1String navigateBackward("navigateBackward:");
inline constexpr QLatin1String newDocument("newDocument:");
inline constexpr QLatin1String nextSlide("nextSlide:");
inline constexpr QLatin1String openDocument("openDocument:");
inline constexpr QLatin1String openFavorites("openFavorites:");
inline constexpr QLatin1String pasteLink("pasteLink:");
inline constexpr QLatin1String performClose("performClose:");
inline constexpr QLatin1String performMiniaturize("performMiniaturize:");
inline constexpr QLatin1String performZoom("performZoom:");
inline constexpr QLatin1String previousSlide("previousSlide:");
inline constexpr QLatin1String printDocument("printDocument:");
inline constexpr QLatin1String printOutline("printOutline:");
inline constexpr QLatin1String redo("redo:");
inline constexpr QLatin1String removeFormatting("removeFormatting:");
inline constexpr QLatin1String renameDocument("renameDocument:");
inline constexpr QLatin1String revertDocumentToSaved("revertDocumentToSaved:");
inline constexpr QLatin1String runToolbarCustomizationPalette("runToolbarCustomizationPalette:");
inline constexpr QLatin1String saveAllDocuments("saveAllDocuments:");
inline constexpr QLatin1String saveDocument("saveDocument:");
inline constexpr QLatin1String saveDocumentAs("saveDocumentAs:");
inline constexpr QLatin1String scrollMapToCenter("scrollMapToCenter:");
inline constexpr QLatin1String scrollSelectedElementToCenter("scrollSelectedElementToCenter:");
inline constexpr QLatin1String searchInDirectories("searchInDirectories:");
inline constexpr QLatin1String searchMindMap("searchMindMap:");
inline constexpr QLatin1String selectAll("selectAll:");
inline constexpr QLatin1String selectStyleSheet("selectStyleSheet:");
inline constexpr QLatin1String sendEmailMessage("sendEmailMessage:");
inline constexpr QLatin1String sendFeedback("sendFeedback:");
inline constexpr QLatin1String setAutoFocusMode("setAutoFocusMode:");
inline constexpr QLatin1String showAboutPanel("showAboutPanel:");
inline constexpr QLatin1String showBrainstormBar("showBrainstormBar:");
inline constexpr QLatin1String showBrainstormbar("showBrainstormbar:");
inline constexpr QLatin1String showElementStyle("showElementStyle:");
inline constexpr QLatin1String showFAQ("showFAQ:");
inline constexpr QLatin1String showGuessPanel("showGuessPanel:");
inline constexpr QLatin1String showHelp("showHelp:");
inline constexpr QLatin1String showHomePage("showHomePage:");
inline constexpr QLatin1String showIcons("showIcons:");
inline constexpr QLatin1String showMapSearchbar("showMapSearchbar:");
inline constexpr QLatin1String showMindMapInfo("showMindMapInfo:");
inline constexpr QLatin1String showNote("showNote:");
inline constexpr QLatin1String showNotePanel("showNotePanel:");
inline constexpr QLatin1String showOutline("showOutline:");
inline constexpr QLatin1String showPreferencesPanel("showPreferencesPanel:");
inline constexpr QLatin1String showSlides("showSlides:");
inline constexpr QLatin1String showStyle("showStyle:");
inline constexpr QLatin1String showStyleInspectorPanel("showStyleInspectorPanel:");
inline constexpr QLatin1String showStyleSelectorPanel("showStyleSelectorPanel:");
inline constexpr QLatin1String showStyleSheets("showStyleSheets:");
inline constexpr QLatin1String splitAsSibling("splitAsSibling:");
inline constexpr QLatin1String startSlideShow("startSlideShow:");
inline constexpr QLatin1String terminate("terminate:");
inline constexpr QLatin1String toggleAFIncludeCrossLinkedNodes("toggleAFIncludeCrossLinkedNodes:");
inline constexpr QLatin1String toggleAutoFocusCrossLinks("toggleAutoFocusCrossLinks:");
inline constexpr QLatin1String toggleAutoFocusLock("toggleAutoFocusLock:");
inline constexpr QLatin1String
    toggleAutomaticSpellingCorrection("toggleAutomaticSpellingCorrection:");
inline constexpr QLatin1String toggleContinuousSpellChecking("toggleContinuousSpellChecking:");
inline constexpr QLatin1String toggleFullScreen("toggleFullScreen:");
inline constexpr QLatin1String toggleGrammarChecking("toggleGrammarChecking:");
inline constexpr QLatin1String toggleIconPickerPanel("toggleIconPickerPanel:");
inline constexpr QLatin1String toggleMindMapExplorer("toggleMindMapExplorer:");
inline constexpr QLatin1String toggleNotePanel("toggleNotePanel:");
inline constexpr QLatin1String toggleOutlinerPanel("toggleOutlinerPanel:");
inline constexpr QLatin1String toggleReadOnly("toggleReadOnly:");
inline constexpr QLatin1String toggleReadOnlyMode("toggleReadOnlyMode:");
inline constexpr QLatin1String toggleSlideShow("toggleSlideShow:");
inline constexpr QLatin1String toggleSlidesPanel("toggleSlidesPanel:");
inline constexpr QLatin1String toggleStyleInspectorPanel("toggleStyleInspectorPanel:");
inline constexpr QLatin1String toggleStyleSelectorPanel("toggleStyleSelectorPanel:");
inline constexpr QLatin1String toggleSubscriptFontStyle("toggleSubscriptFontStyle:");
inline constexpr QLatin1String toggleSuperscriptFontStyle("toggleSuperscriptFontStyle:");
inline constexpr QLatin1String toggleToolbarShown("toggleToolbarShown:");
inline constexpr QLatin1String undo("undo:");
inline constexpr QLatin1String viewDocument("viewDocument:");
inline constexpr QLatin1String zoomActualSize("zoomActualSize:");
inline constexpr QLatin1String zoomContents("zoomContents:");
inline constexpr QLatin1String zoomFactorSelected("zoomFactorSelected:");
inline constexpr QLatin1String zoomIn("zoomIn:");
inline constexpr QLatin1String zoomOut("zoomOut:");

} // namespace Action
