// The command dispatch of the console tools: a table of commands, each with its
// argument synopsis, one line of help and a handler. A new command is one table row.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace sentrel {

inline constexpr int kToolExitOk = 0;
inline constexpr int kToolExitFailure = 1;
inline constexpr int kToolExitUsage = 2;
// What a handler returns for an error it has already reported that is not about its
// arguments (a file it cannot read): the tool exits with kToolExitUsage's code, 2,
// without the usage line.
inline constexpr int kToolExitError = -2;

// Gets the arguments after the command name. Returns kToolExitUsage for arguments it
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

}  // namespace sentrel
