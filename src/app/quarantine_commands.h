// The sentrel-db command for quarantined copies: decode a stored copy on the host, so a quarantined file
// can be recovered without the program.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// unquarantine <stored> <out>: the output appears whole or not at all.
int UnquarantineCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sentrel
