// The sentrel-db commands for the signature database file and the scrambled
// container: pack, unpack, encode, decode and lint. They work on the host's files.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// pack <source.txt> <files.dat>
int PackCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
// unpack <files.dat> [<source.txt>]: the text goes to standard output without a target.
int UnpackCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
// encode <in> <out>, decode <in> <out>: the scrambler alone, for any data file.
int EncodeCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int DecodeCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
// lint <source.txt>: one line per problem as "file:line: message"; exit 1 when any.
int LintCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sentrel
