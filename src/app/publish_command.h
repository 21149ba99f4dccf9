// sentrel-db publish: the update server's tree from a series of database sources.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// publish [--program <senxt.exe>] [--program-version <text>] [--upload-offer] <source.txt>... <folder>:
// writes folder/updr2/list.htm, files2.htm, upd/N.htm and, with --program, senxt.htm. The
// sources go oldest first; --program-version is the list's program version (the built-in
// one by default).
int PublishCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sentrel
