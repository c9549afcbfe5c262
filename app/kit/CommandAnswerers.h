#pragma once

#include "core/support/CommandId.h"

#include <QLatin1String>

#include <span>

// The objects of the responder chain that declare commands, by where they sit.
enum class CommandPlace {
    Other, // a receiver of no declared place: asked in chain order
    TextField, // the focused text field's own cut, copy, paste and delete
    TextView, // a rich text view (the topic being edited, the note's text)
    MapView, // the map view
    Outline, // the Outline page
    Slides, // the Slides page (its list of slides)
    Note, // the note page around its text
    ViewPane, // the pane around the map view
    Window, // the map window
    Document, // the map window's document (with the map's own commands)
    Application, // the document controller
    Explorer, // the sidebar's folder and recent-maps pages (their context menus)
    Anywhere, // as a context: wherever the focus is
};

// While the focus is inside `context` (a place of the focus chain, or Anywhere), `answerer`
// answers the command, where it is there and declares it.
struct CommandAnswerer
{
    CommandPlace context;
    CommandPlace answerer;
};

// Who answers a command that several objects declare, in which context; the first rule whose
// context holds and whose answerer is there and declares the command decides.
struct CommandAnswerers
{
    QLatin1String selector;
    std::span<const CommandAnswerer> rules;
};

namespace CommandAnswering {

// Every command that several objects declare, each once.
std::span<const CommandAnswerers> declarations();
// The declaration of the command, or null for a command that one object alone declares.
const CommandAnswerers *find(CommandId command);
// The place's name in messages ("MapView").
const char *placeName(CommandPlace place);

} // namespace CommandAnswering
