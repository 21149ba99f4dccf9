// The console listings of the running processes, the startup entries and the services,
// as text for a person or, with "--json", as JSON for scripts.
#pragma once

#include "platform/platform.h"

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// processes [--json]: every running process with its id and the path of its program (the
// window's task list shows only those whose file is there: ListRunningPrograms says why).
int ProcessesListing(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err);
// startup [--json]: the string values under the keys of the startup base, then the items
// of the user's and the common Startup folders.
int StartupListing(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err);
// services [--json]: every Win32 service with its state, start type, key name and path.
// An error (exit 2) when the services cannot be listed.
int ServicesListing(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sentrel
