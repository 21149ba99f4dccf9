/*
 * Decodes a stored quarantine copy into a host file for sentrel-db unquarantine: the input is
 * opened in binary and streamed through TransformQuarantineStream in the restore direction into
 * WriteHostFileWhole.
 */
#include "app/quarantine_commands.h"

#include "app/host_file_output.h"
#include "core/tool_dispatch.h"
#include "remedy/quarantine_cipher.h"

#include <filesystem>
#include <fstream>

namespace sentrel {
namespace {

int Fail(std::ostream& err, const std::string& file, const std::string& message) {
  err << "sentrel-db: " << file << ": " << message << '\n';
  return exit_code::kFailure;
}

}  // namespace

int UnquarantineCommand(std::span<const std::string> args, std::ostream&, std::ostream& err) {
  // Exactly two arguments, the stored copy then the output path.
  if (args.size() != 2) return exit_code::kUsage;
  std::ifstream in(std::filesystem::path(args[0]), std::ios::binary);
  if (!in) return Fail(err, args[0], "cannot read the file");

  const HostWrite written = WriteHostFileWhole(
      args[1], [&in](std::ostream& out) { return TransformQuarantineStream(in, out, QuarantineDirection::kRestore); });
  switch (written) {
    case HostWrite::kDone:
      return exit_code::kOk;
    case HostWrite::kTargetIsFolder:
      return Fail(err, args[1], "is a folder; give the path of the file to write");
    case HostWrite::kFailed:
      break;
  }
  // A failed write is blamed on the input when its stream went bad, otherwise on the output file.
  return Fail(err, in.bad() ? args[0] : args[1], in.bad() ? "cannot read the file" : "cannot write the file");
}

}  // namespace sentrel
