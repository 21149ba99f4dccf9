// sentrel-cli: the console front end for administrators and scripts. Its commands
// (scan, fix, quarantine, report, update, startup, services, processes) take one row
// each in the table below as the engine grows them.
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "core/tool_dispatch.h"
#include "core/version.h"

namespace {

using sentrel::kToolExitOk;
using sentrel::kToolExitUsage;

int PrintVersion(std::span<const std::string> args, std::ostream& out, std::ostream&) {
  if (!args.empty()) return kToolExitUsage;
  out << "sentrel-cli " << sentrel::kToolVersion << '\n';
  return kToolExitOk;
}

constexpr sentrel::ToolCommand kCommands[] = {
    {"--version", "", "print the program's version", PrintVersion},
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> commandLine(argv + 1, argv + argc);
  int code = sentrel::DispatchToolCommand("sentrel-cli", kCommands, commandLine, std::cout, std::cerr);
  if (!std::cout.flush()) {
    std::cerr << "sentrel-cli: cannot write the output\n";
    return sentrel::kToolExitFailure;
  }
  return code;
}
