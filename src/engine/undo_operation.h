// The undo of a fix, for the window and the console alike: under the program's state lock, the
// entry is found (the newest when no id is given), the front end may ask about it, and it is put back.
#pragma once

#include "journal/fix_journal.h"

#include <functional>
#include <optional>

namespace sentrel {

struct UndoRun {
  bool lockHeld = false;  // nothing was done: another process of the program is changing its state
  bool declined = false;  // confirm said no
  UndoOutcome outcome;    // what the undo did, or why it did not begin
};

// confirm, when given, is asked about an entry that can be undone before anything is put back.
UndoRun RunUndo(Platform& platform, std::optional<int> id,
                const std::function<bool(const UndoTarget&)>& confirm = nullptr);

}  // namespace sentrel
