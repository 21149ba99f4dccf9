// autostart [--json|--csv] [--hide-microsoft] [--verify]: every autostart entry, one row
// each, with the image it starts and that file's facts, for a person or a fleet's collector.
// autostart --disable LOCATION NAME [LAUNCH], --enable ID, --disabled: an entry set aside
// to a place of the program's own, put back, and the list of those set aside.
#pragma once

#include "platform/platform.h"

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

int AutostartListing(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sentrel
