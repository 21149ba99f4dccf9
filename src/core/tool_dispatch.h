// The command dispatch of the console tools: a table of commands, each with its
// argument synopsis, one line of help and a handler. A new command is one table row.
#pragma once

#include "core/exit_codes.h"

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace sentrel {

// Gets the arguments after the command name. Returns exit_code::kUsage for arguments it
// cannot use (after writing a one-line error to err, if it has more to say than the
// command's usage line, which the dispatcher writes).
using ToolHandler = int (*)(std::span<const std::string> args, std::ostream& out, std::ostream& err);

struct ToolCommand {
  std::string_view name;
  std::string_view arguments;  // the synopsis after the name, e.g. "<source> <files.dat>"
  std::string_view summary;
  ToolHandler run;
};

// Runs the command named by the first of commandLine (the arguments after the program
// name) and returns the tool's exit code. "--help" writes the usage to out.
int DispatchToolCommand(std::string_view toolName, std::span<const ToolCommand> commands,
                        std::span<const std::string> commandLine, std::ostream& out, std::ostream& err);

void WriteToolUsage(std::string_view toolName, std::span<const ToolCommand> commands, std::ostream& out);

// The tool's exit code once its output is flushed: when standard output cannot be written
// (a full disk, a closed pipe) it says so on err and answers errorCode, the tool's own
// code for an error, whatever the command answered, so that a script never takes a listing
// or a scan it did not get for a result.
int FinishToolOutput(std::string_view toolName, int code, int errorCode, std::ostream& out, std::ostream& err);

}  // namespace sentrel
