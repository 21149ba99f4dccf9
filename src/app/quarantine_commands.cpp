#include "app/quarantine_commands.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/host_file.h"
#include "core/tool_dispatch.h"
#include "remedy/quarantine_cipher.h"

namespace sentrel {
namespace {

int Fail(std::ostream& err, const std::string& file, const std::string& message) {
  err << "sentrel-db: " << file << ": " << message << '\n';
  return kToolExitFailure;
}

}  // namespace

int UnquarantineCommand(std::span<const std::string> args, std::ostream&, std::ostream& err) {
  if (args.size() != 2) return kToolExitUsage;
  std::ifstream in(std::filesystem::path(args[0]), std::ios::binary);
  if (!in) return Fail(err, args[0], "cannot read the file");

  // Decoded beside the target and moved into place when whole, so a failure leaves no part of it.
  const std::filesystem::path target(args[1]);
  std::filesystem::path scratch = target;
  scratch += ".partial";
  std::error_code error;
  bool decoded = false;
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(err, args[1], "cannot write the file");
    decoded = TransformQuarantineStream(in, out, QuarantineDirection::kRestore);
    out.close();
    decoded = decoded && !out.fail() && FlushHostFile(scratch);
  }
  if (!decoded) {
    std::filesystem::remove(scratch, error);
    return Fail(err, in.bad() ? args[0] : args[1], in.bad() ? "cannot read the file" : "cannot write the file");
  }
  std::filesystem::rename(scratch, target, error);
  if (error) {
    // Some runtimes will not rename over an existing file.
    std::error_code removeError;
    std::filesystem::remove(target, removeError);
    error.clear();
    std::filesystem::rename(scratch, target, error);
  }
  if (error) {
    std::filesystem::remove(scratch, error);
    return Fail(err, args[1], "cannot write the file");
  }
  return kToolExitOk;
}

}  // namespace sentrel
