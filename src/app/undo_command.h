// The console undo: list the journal of fixes, or put back what the last (or a named) fix
// removed. Exit 0 when everything came back (and for the list), 1 when something could not,
// 2 on an error (no such entry, one undone before, one that does not read).
#pragma once

#include "platform/platform.h"

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// undo --list | undo [ID]
int UndoCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sentrel
