// sentrel-db publish: the update server's tree from a series of database sources.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// publish <folder> <source.txt>... [--program <senxt.exe>] [--version <text>] [--upload-offer]:
// writes folder/updr2/list.htm, files2.htm, upd/N.htm and, with --program, senxt.htm. The
// sources go oldest first; --version is the list's program version (the built-in one by
// default).
int PublishCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sentrel
