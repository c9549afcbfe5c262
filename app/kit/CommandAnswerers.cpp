/*
 * Holds the table that says, for commands declared by several objects, which place answers them
 * depending on where the focus is. Each row pairs a selector with a shared list of focus place and
 * answering place, specific places before Anywhere. find turns the table into an index by
 * CommandId on first use, and declarations exposes the raw rows. A new shared command needs one
 * row here, with an existing list if its rule is the same.
 */
#include "app/kit/CommandAnswerers.h"

#include "app/kit/ActionNames.h"

#include <QList>

namespace {

using P = CommandPlace;

// The map view answers the topic commands it declares; elsewhere the document runs the map's.
constexpr CommandAnswerer mapViewFirst[] = {{P::MapView, P::MapView}, {P::Anywhere, P::Document}};
// The map view isn't named here, so with the focus in the map these commands are the document's.
constexpr CommandAnswerer outlineFirst[] = {{P::Outline, P::Outline}, {P::Anywhere, P::Document}};
// The map view and the outline each create topics in their own way; from other places the document
// does it.
constexpr CommandAnswerer newTopic[]
    = {{P::MapView, P::MapView}, {P::Outline, P::Outline}, {P::Anywhere, P::Document}};
// A focused text field keeps the clipboard commands for its own text. A slide's row stands for
// no topics: with the list of slides focused, the Slides page keeps them (and refuses them).
constexpr CommandAnswerer clipboard[] = {{P::TextField, P::TextField},
                                         {P::Outline, P::Outline},
                                         {P::Slides, P::Slides},
                                         {P::Anywhere, P::Document}};
// Differs from the clipboard list in two rows: the map view pastes for itself, and the list of
// slides has no row, so it falls under Anywhere.
constexpr CommandAnswerer paste[] = {{P::TextField, P::TextField},
                                     {P::MapView, P::MapView},
                                     {P::Outline, P::Outline},
                                     {P::Anywhere, P::Document}};
// The explorer has a row of its own here, so that with the focus in it the command isn't declared
// for the document.
constexpr CommandAnswerer remove[]
    = {{P::TextField, P::TextField}, {P::MapView, P::MapView},   {P::Outline, P::Outline},
       {P::Slides, P::Slides},       {P::Explorer, P::Explorer}, {P::Anywhere, P::Document}};
// There is no Anywhere row, so with the focus elsewhere no place is declared to answer these keys.
constexpr CommandAnswerer deleteKeys[] = {{P::MapView, P::MapView}, {P::Outline, P::Outline}};
// The outline and the note undo their own typing; elsewhere the map's steps are undone.
constexpr CommandAnswerer undoRedo[]
    = {{P::Outline, P::Outline}, {P::Note, P::Note}, {P::Anywhere, P::Document}};
constexpr CommandAnswerer viewOrWindow[] = {{P::MapView, P::MapView}, {P::Anywhere, P::Window}};
constexpr CommandAnswerer paneOrWindow[] = {{P::ViewPane, P::ViewPane}, {P::Anywhere, P::Window}};
// Text styles apply to the edited text, else to the selected topics.
constexpr CommandAnswerer textOrDocument[]
    = {{P::TextView, P::TextView}, {P::Anywhere, P::Document}};
// Again without an Anywhere row: outside edited text and the map view, no answerer is declared.
constexpr CommandAnswerer spelling[] = {{P::TextView, P::TextView}, {P::MapView, P::MapView}};
// Declared by two tables of the document: its own and its window style's.
constexpr CommandAnswerer document[] = {{P::Anywhere, P::Document}};
// Both rows apply to any focus, so the window and the document are both declared answerers, the
// window listed first.
constexpr CommandAnswerer windowOrDocument[]
    = {{P::Anywhere, P::Window}, {P::Anywhere, P::Document}};
// The one-window style's window answers it; in the multi-window style the application does.
constexpr CommandAnswerer windowOrApplication[]
    = {{P::Anywhere, P::Window}, {P::Anywhere, P::Application}};
constexpr CommandAnswerer explorerOrApplication[]
    = {{P::Explorer, P::Explorer}, {P::Anywhere, P::Application}};
// Only a focus in the explorer has an answerer, so these commands aren't declared for a document
// or the application.
constexpr CommandAnswerer explorer[] = {{P::Explorer, P::Explorer}};
constexpr CommandAnswerer application[] = {{P::Anywhere, P::Application}};

// One row per command, because find keeps a single entry for each index. The order of the rows has
// no effect on lookup. Pointers returned by find lead into this array, which lasts as long as the
// program.
const CommandAnswerers declared[] = {
    {Action::addChildNode, newTopic},
    {Action::addSiblingNode, newTopic},
    {Action::addLabel, mapViewFirst},
    {Action::addNestedLabel, mapViewFirst},
    {Action::editText, mapViewFirst},
    {Action::insertNode, mapViewFirst},
    {Action::collapse, outlineFirst},
    {Action::collapseChildren, outlineFirst},
    {Action::expand, outlineFirst},
    {Action::expandChildren, outlineFirst},
    {Action::fullCollapse, outlineFirst},
    {Action::fullExpand, outlineFirst},
    {Action::deleteAlt, outlineFirst},
    {Action::insertSiblingNode, outlineFirst},
    {Action::orderDownSelectedNode, outlineFirst},
    {Action::orderUpSelectedNode, outlineFirst},
    {Action::showDatePickerPanel, outlineFirst},
    {Action::copy, clipboard},
    {Action::cut, clipboard},
    {Action::paste, paste},
    {Action::delete_, remove},
    {Action::deleteBackward, deleteKeys},
    {Action::deleteForward, deleteKeys},
    {Action::undo, undoRedo},
    {Action::redo, undoRedo},
    {Action::zoomIn, viewOrWindow},
    {Action::zoomOut, viewOrWindow},
    {Action::zoomActualSize, viewOrWindow},
    {Action::zoomContents, viewOrWindow},
    {Action::scrollMapToCenter, viewOrWindow},
    {Action::scrollSelectedElementToCenter, viewOrWindow},
    {Action::findNext, paneOrWindow},
    {Action::findPrevious, paneOrWindow},
    {Action::showBrainstormBar, paneOrWindow},
    {Action::toggleBoldFontStyle, textOrDocument},
    {Action::toggleItalicFontStyle, textOrDocument},
    {Action::toggleUnderlineFontStyle, textOrDocument},
    {Action::toggleStrikeThroughFontStyle, textOrDocument},
    {Action::toggleContinuousSpellChecking, spelling},
    {Action::toggleAutomaticSpellingCorrection, spelling},
    {Action::closeDocument, document},
    {Action::duplicateDocument, document},
    {Action::navigateBackward, document},
    {Action::revertDocumentToSaved, document},
    {Action::saveDocument, document},
    {Action::showIconPickerPanel, windowOrDocument},
    {Action::openFavorites, windowOrApplication},
    {Action::newDocument, explorerOrApplication},
    {Action::rename, explorer},
    {Action::toggleShowThumbnails, explorer},
    {Action::saveAllDocuments, application},
};

} // namespace

namespace CommandAnswering {

std::span<const CommandAnswerers> declarations()
{
    return declared;
}

// Returns null for an invalid command and for one without a row. The index is filled during the
// first call, and later calls are a plain list access.
const CommandAnswerers *find(CommandId command)
{
    // By the command's index, built once.
    static const QList<const CommandAnswerers *> byId = [] {
        QList<const CommandAnswerers *> index;
        for (const CommandAnswerers &answerers : declared) {
            const CommandId id(answerers.selector);
            // Rows don't come in index order, so the list grows as needed and gaps stay null.
            // Indexes 3 and then 7 give sizes 4 and 8, with null at the six other positions.
            if (id.index() >= index.size())
                index.resize(id.index() + 1, nullptr);
            // Checked only in builds with assertions enabled; elsewhere a second row for the same
            // command would replace the first.
            Q_ASSERT_X(!index.at(id.index()), "CommandAnswering", "a command declared twice");
            index[id.index()] = &answerers;
        }
        return index;
    }();
    // The size check is needed because the list ends at the highest declared index, while other
    // commands may lie beyond it: with size 8, index 9 gives null.
    return command.isValid() && command.index() < byId.size() ? byId.at(command.index()) : nullptr;
}

const char *placeName(CommandPlace place)
{
    // Without a default case, a compiler can warn when a new place has no name here. The empty
    // string after the switch covers a value outside the enumeration.
    switch (place) {
    case P::Other:
        return "Other";
    case P::TextField:
        return "TextField";
    case P::TextView:
        return "TextView";
    case P::MapView:
        return "MapView";
    case P::Outline:
        return "Outline";
    case P::Slides:
        return "Slides";
    case P::Note:
        return "Note";
    case P::ViewPane:
        return "ViewPane";
    case P::Window:
        return "Window";
    case P::Document:
        return "Document";
    case P::Application:
        return "Application";
    case P::Explorer:
        return "Explorer";
    case P::Anywhere:
        return "Anywhere";
    }
    return "";
}

} // namespace CommandAnswering
