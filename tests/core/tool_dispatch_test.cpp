/*
 * Tests the command dispatcher shared by the command-line tools, and FinishToolOutput, which turns
 * an unwritable standard output into the tool's error exit. Three small commands, Echo, Fail and
 * Broken, are dispatched through DispatchToolCommand with string streams, and each case compares
 * the exit code and both streams.
 */
#include "core/tool_dispatch.h"

#include <gtest/gtest.h>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Echoes its arguments; wants at least one.
int Echo(std::span<const std::string> args, std::ostream& out, std::ostream&) {
  // Returning the usage code makes the dispatcher print this command's own usage line, as the
  // "echo" case with no words shows.
  if (args.empty()) return exit_code::kUsage;
  for (const std::string& arg : args) out << arg << ';';
  return exit_code::kOk;
}

int Fail(std::span<const std::string>, std::ostream&, std::ostream& err) {
  err << "failed\n";
  return exit_code::kFailure;
}

int Broken(std::span<const std::string>, std::ostream&, std::ostream& err) {
  err << "cannot read the data\n";
  // The dispatcher answers kReportedError with the usage exit code, but it leaves err holding only
  // the command's own message.
  return exit_code::kReportedError;
}

// The rows' order is the order of the help listing. The expected usage text pads name and
// arguments to one 16-character column, so "fail" is followed by twelve spaces.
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
  // With no command, the full usage goes to err with the usage code. "--help" writes it to out and
  // succeeds. Names match case-sensitively, so "Echo" is unknown.
  const DispatchCase kCases[] = {
      {{"echo", "a", "b c"}, exit_code::kOk, "a;b c;", ""},
      {{"fail", "x"}, exit_code::kFailure, "", "failed\n"},
      // An error that is not about the arguments exits 2 without the usage line.
      {{"broken"}, exit_code::kUsage, "", "cannot read the data\n"},
      {{}, exit_code::kUsage, "", usage},
      {{"--help"}, exit_code::kOk, usage, ""},
      {{"echo"}, exit_code::kUsage, "", "usage: tool echo <word>...\n"},
      {{"Echo", "a"}, exit_code::kUsage, "", "tool: unknown command \"Echo\" (tool --help lists the commands)\n"},
  };
  for (const DispatchCase& c : kCases) {
    std::ostringstream out, err;
    EXPECT_EQ(DispatchToolCommand("tool", kCommands, c.commandLine, out, err), c.code);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

// A standard output that takes nothing, as a full disk or a closed pipe leaves it.
class RefusingBuffer : public std::streambuf {
 protected:
  // Returning eof from overflow makes every write fail and sets badbit on the stream. Returning -1
  // from sync makes a flush fail as well.
  int_type overflow(int_type) override { return traits_type::eof(); }
  int sync() override { return -1; }
};

TEST(ToolDispatchTest, AnOutputThatCannotBeWrittenIsTheToolsErrorNeverAResult) {
  struct Case {
    int code;       // what the command answered
    int errorCode;  // the tool's code for an error
    bool writable;
    int exitCode;
  };
  // When out cannot be written, a success from the command, whether found, clean or ok, is
  // replaced by the tool's error code, and the message goes to err, which still works.
  const Case cases[] = {
      {exit_code::kFound, exit_code::kError, false, exit_code::kError},   // sentrel-cli: not "found"
      {exit_code::kClean, exit_code::kError, false, exit_code::kError},   // nor "clean"
      {exit_code::kOk, exit_code::kFailure, false, exit_code::kFailure},  // sentrel-db
      {exit_code::kFound, exit_code::kError, true, exit_code::kFound},
      {exit_code::kOk, exit_code::kFailure, true, exit_code::kOk},
  };
  for (const Case& c : cases) {
    RefusingBuffer refusing;
    std::ostringstream written;
    // The stream writes either into a string or into the refusing buffer. For the refusing buffer,
    // writing "listing" leaves the stream failed, and FinishToolOutput must report that.
    std::ostream out(c.writable ? static_cast<std::streambuf*>(written.rdbuf()) : &refusing);
    std::ostringstream err;
    out << "listing\n";
    EXPECT_EQ(FinishToolOutput("sentrel-cli", c.code, c.errorCode, out, err), c.exitCode);
    EXPECT_EQ(err.str(), c.writable ? "" : "sentrel-cli: cannot write the output\n");
  }
}

}  // namespace
}  // namespace sentrel
