/*
 * Implements the sentrel-db commands that convert between a database source, its packed file and
 * its scrambled form, and that lint a source. Each command checks its argument count first,
 * returning kUsage, then reads through ReadCommandInput and writes through WriteCommandOutput,
 * which print their own failure lines on err. A pack or unpack failure is printed by Fail with the
 * input's name and the reason.
 */
#include "app/db_file_commands.h"

#include "app/host_file_output.h"
#include "core/tool_dispatch.h"
#include "db/database_source.h"
#include "db/scrambler.h"
#include "db/signature_lint.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

namespace sentrel {
namespace {

constexpr const char* kTool = "sentrel-db";

int Fail(std::ostream& err, const std::string& file, const std::string& message) {
  err << kTool << ": " << file << ": " << message << '\n';
  return exit_code::kFailure;
}

std::optional<std::string> ReadInput(const std::string& path, std::ostream& err) {
  return ReadCommandInput(kTool, path, err);
}

int WriteOutput(const std::string& path, const std::string& bytes, std::ostream& err) {
  return WriteCommandOutput(kTool, path, bytes, err);
}

// Encode and decode differ only in the transform; a failed read has already printed its line, so
// only kFailure is returned.
int Scramble(std::span<const std::string> args, std::ostream& err, bool encode) {
  if (args.size() != 2) return exit_code::kUsage;
  auto input = ReadInput(args[0], err);
  if (!input) return exit_code::kFailure;
  return WriteOutput(args[1], encode ? Encode(*input) : Decode(*input), err);
}

}  // namespace

int PackCommand(std::span<const std::string> args, std::ostream&, std::ostream& err) {
  if (args.size() != 2) return exit_code::kUsage;
  auto source = ReadInput(args[0], err);
  if (!source) return exit_code::kFailure;
  PackResult packed = PackDatabaseSource(*source);
  // fileBytes is empty on failure and error then holds the reason, printed as "sentrel-db: source:
  // reason".
  if (!packed.fileBytes) return Fail(err, args[0], packed.error);
  return WriteOutput(args[1], *packed.fileBytes, err);
}

int UnpackCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args.size() > 2) return exit_code::kUsage;
  auto file = ReadInput(args[0], err);
  if (!file) return exit_code::kFailure;
  UnpackResult unpacked = UnpackDatabaseFile(*file);
  if (!unpacked.text) return Fail(err, args[0], unpacked.error);
  // Without a target the text goes to standard output byte for byte, keeping its own CR LF pairs.
  if (args.size() == 2) return WriteOutput(args[1], *unpacked.text, err);
  WriteBinaryToStandardOutput(*unpacked.text, out);
  return exit_code::kOk;
}

int EncodeCommand(std::span<const std::string> args, std::ostream&, std::ostream& err) {
  return Scramble(args, err, /*encode=*/true);
}

int DecodeCommand(std::span<const std::string> args, std::ostream&, std::ostream& err) {
  return Scramble(args, err, /*encode=*/false);
}

int LintCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return exit_code::kUsage;
  auto source = ReadInput(args[0], err);
  if (!source) return exit_code::kFailure;
  const auto problems = LintDatabaseSource(*source);
  for (const SourceProblem& problem : problems) {
    out << args[0] << ':';
    // A lineNumber of 0 prints no line part, giving "file: message".
    if (problem.lineNumber) out << problem.lineNumber << ':';
    out << ' ' << problem.message << '\n';
  }
  // Problems go to out, their count to err; any problem gives kFailure.
  if (problems.empty()) return exit_code::kOk;
  err << kTool << ": " << args[0] << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
      << '\n';
  return exit_code::kFailure;
}

}  // namespace sentrel
