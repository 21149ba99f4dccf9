#include "app/db_file_commands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "app/host_file_output.h"
#include "core/tool_dispatch.h"
#include "db/database_source.h"
#include "db/scrambler.h"
#include "db/signature_lint.h"

namespace sentrel {
namespace {

constexpr const char* kTool = "sentrel-db";

int Fail(std::ostream& err, const std::string& file, const std::string& message) {
  err << kTool << ": " << file << ": " << message << '\n';
  return exit_code::kFailure;
}

std::optional<std::string> ReadInput(const std::string& path, std::ostream& err) {
  auto bytes = ReadHostFile(path);
  if (!bytes) Fail(err, path, "cannot read the file");
  return bytes;
}

int WriteOutput(const std::string& path, const std::string& bytes, std::ostream& err) {
  const HostWrite written = WriteHostFileWhole(path, [&bytes](std::ostream& out) {
    return static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
  });
  if (written == HostWrite::kTargetIsFolder) return Fail(err, path, "is a folder; give the path of the file to write");
  if (written != HostWrite::kDone) return Fail(err, path, "cannot write the file");
  return exit_code::kOk;
}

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
  if (!packed.fileBytes) return Fail(err, args[0], packed.error);
  return WriteOutput(args[1], *packed.fileBytes, err);
}

int UnpackCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args.size() > 2) return exit_code::kUsage;
  auto file = ReadInput(args[0], err);
  if (!file) return exit_code::kFailure;
  UnpackResult unpacked = UnpackDatabaseFile(*file);
  if (!unpacked.text) return Fail(err, args[0], unpacked.error);
  if (args.size() == 2) return WriteOutput(args[1], *unpacked.text, err);
#ifdef _WIN32
  // The text carries its own CR LF pairs; the console runtime must not add more.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  out.write(unpacked.text->data(), static_cast<std::streamsize>(unpacked.text->size()));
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
    if (problem.lineNumber) out << problem.lineNumber << ':';
    out << ' ' << problem.message << '\n';
  }
  if (problems.empty()) return exit_code::kOk;
  err << kTool << ": " << args[0] << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
      << '\n';
  return exit_code::kFailure;
}

}  // namespace sentrel
