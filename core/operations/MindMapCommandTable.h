#pragma once

#include "core/support/CommandTable.h"

class MindMap;
struct MindMapCommandState;

// The map's commands: each row declares the selector (core/support/ActionNames.h), the map's
// member function that runs it (or a small function where the sender's tag chooses a value)
// and the rule that enables it (MindMap::validateUserInterfaceItem). Rows without a rule leave
// the enabling to the document; rows without a handler are enabled here and run elsewhere, by
// the inspector or action bar that holds the chosen value, or open a menu of their own.
using MindMapCommand = Command<MindMap, qint64, MindMapCommandState>;

const CommandTable<MindMapCommand> &mindMapCommands();
