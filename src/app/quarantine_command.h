// The console quarantine: list the stored files, add one by hand, restore one to the
// folder it came from, forget one, or empty the quarantine. Text or, with "--json", one
// JSON object. Exit 0 when done, 2 when the store refuses or fails.
#pragma once

#include "platform/platform.h"

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// quarantine list|add <file>|restore <source path>|remove <source path>|clear [--json]
int QuarantineCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sentrel
