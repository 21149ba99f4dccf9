// The one lock across the program's processes for everything that changes its state: the
// quarantine, the undo journal, a fix, an undo, a removal from a list, an update, a report and
// its snapshot. Two windows, or a window and a console, never change them at once: the second is
// told at once and does nothing, rather than wait.
#pragma once

#include "platform/platform.h"

#include <memory>
#include <string>
#include <string_view>

namespace sentrel {

// The lock file beside the program.
std::string StateLockPath(FileSystem& files);

// The lock, or nothing when another process of the program holds it (or its file cannot be made).
std::unique_ptr<FileLock> TakeStateLock(FileSystem& files);

// The console's line, after what was not done, when the lock is held.
inline constexpr std::string_view kStateLockHeldLine =
    "another Sentrel Pro window or console is changing the quarantine, the undo journal or the database now; try "
    "again when it has finished";

}  // namespace sentrel
