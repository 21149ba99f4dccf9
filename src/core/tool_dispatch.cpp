/*
 * Finds a command by exact name in a table, runs its handler and turns the handler's answer into
 * the exit code, adding the usage line for a usage error. FinishToolOutput runs after the command
 * to catch output that could not be written.
 */
#include "core/tool_dispatch.h"

#include <algorithm>

namespace sentrel {
namespace {

const ToolCommand* FindCommand(std::span<const ToolCommand> commands, std::string_view name) {
  // Names are compared case-sensitively and the first matching row wins, so a later row with the
  // same name is never reached.
  auto found = std::find_if(commands.begin(), commands.end(), [&](const ToolCommand& c) { return c.name == name; });
  return found == commands.end() ? nullptr : &*found;
}

std::string Synopsis(const ToolCommand& command) {
  std::string synopsis(command.name);
  if (!command.arguments.empty()) synopsis.append(" ").append(command.arguments);
  return synopsis;
}

}  // namespace

void WriteToolUsage(std::string_view toolName, std::span<const ToolCommand> commands, std::ostream& out) {
  size_t width = 0;
  for (const ToolCommand& command : commands) width = std::max(width, Synopsis(command).size());
  out << "usage: " << toolName << " <command> [arguments]\n";
  for (const ToolCommand& command : commands) {
    std::string synopsis = Synopsis(command);
    // Each summary starts two spaces past the longest synopsis. With "scan" and "list <x>" the
    // width is 8, so "scan" is followed by 6 spaces.
    out << "  " << synopsis << std::string(width - synopsis.size() + 2, ' ') << command.summary << '\n';
  }
}

int DispatchToolCommand(std::string_view toolName, std::span<const ToolCommand> commands,
                        std::span<const std::string> commandLine, std::ostream& out, std::ostream& err) {
  if (commandLine.empty()) {
    WriteToolUsage(toolName, commands, err);
    return exit_code::kUsage;
  }
  const std::string& name = commandLine.front();
  // Help is recognized only as the first argument; after a command name it goes to the handler.
  if (name == "--help" || name == "-h") {
    WriteToolUsage(toolName, commands, out);
    return exit_code::kOk;
  }
  const ToolCommand* command = FindCommand(commands, name);
  if (command == nullptr) {
    err << toolName << ": unknown command \"" << name << "\" (" << toolName << " --help lists the commands)\n";
    return exit_code::kUsage;
  }
  int code = command->run(commandLine.subspan(1), out, err);
  // A handler that answers kReportedError has already written its error, so the answer becomes
  // kError without a usage line.
  if (code == exit_code::kReportedError) return exit_code::kError;
  if (code == exit_code::kUsage) err << "usage: " << toolName << ' ' << Synopsis(*command) << '\n';
  return code;
}

int FinishToolOutput(std::string_view toolName, int code, int errorCode, std::ostream& out, std::ostream& err) {
  // An earlier failed write leaves the stream failed, so the flush's result catches that as well
  // as a failure of the flush itself.
  if (out.flush()) return code;
  err << toolName << ": cannot write the output\n";
  return errorCode;
}

}  // namespace sentrel
