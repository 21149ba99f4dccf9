// The line a console user gets when an operation failed because Windows refused it for
// lack of rights: sentrel-cli runs with the rights of its console, and only an elevated
// one may change Program Files, machine-wide startup entries and services.
#pragma once

#include "platform/platform.h"

#include <ostream>

namespace sentrel {

// Writes the hint to err when the platform saw a change refused for lack of rights; says
// whether it did.
bool HintElevation(Platform& platform, std::ostream& err);

}  // namespace sentrel
