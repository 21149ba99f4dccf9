#include "core/tool_dispatch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Echoes its arguments; wants at least one.
int Echo(std::span<const std::string> args, std::ostream& out, std::ostream&) {
  if (args.empty()) return kToolExitUsage;
  for (const std::string& arg : args) out << arg << ';';
  return kToolExitOk;
}

int Fail(std::span<const std::string>, std::ostream&, std::ostream& err) {
  err << "failed\n";
  return kToolExitFailure;
}

int Broken(std::span<const std::string>, std::ostream&, std::ostream& err) {
  err << "cannot read the data\n";
  return kToolExitError;
}

constexpr ToolCommand kCommands[] = {
    {"echo", "<word>...", "write the words", Echo},
    {"fail", "", "always fails", Fail},
    {"broken", "", "cannot read its data", Broken},
};

struct DispatchCase {
  std::vector<std::string> commandLine;
  int code;
  std::string out;
  std::string err;
};

TEST(ToolDispatchTest, RunsTheNamedCommand) {
  const std::string usage =
      "usage: tool <command> [arguments]\n"
      "  echo <word>...  write the words\n"
      "  fail            always fails\n"
      "  broken          cannot read its data\n";
  const DispatchCase kCases[] = {
      {{"echo", "a", "b c"}, kToolExitOk, "a;b c;", ""},
      {{"fail", "x"}, kToolExitFailure, "", "failed\n"},
      // An error that is not about the arguments exits 2 without the usage line.
      {{"broken"}, kToolExitUsage, "", "cannot read the data\n"},
      {{}, kToolExitUsage, "", usage},
      {{"--help"}, kToolExitOk, usage, ""},
      {{"echo"}, kToolExitUsage, "", "usage: tool echo <word>...\n"},
      {{"Echo", "a"}, kToolExitUsage, "", "tool: unknown command \"Echo\" (tool --help lists the commands)\n"},
  };
  for (const DispatchCase& c : kCases) {
    std::ostringstream out, err;
    EXPECT_EQ(DispatchToolCommand("tool", kCommands, c.commandLine, out, err), c.code);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

}  // namespace
}  // namespace sentrel
