#include "app/host_file_output.h"

#include "core/exit_codes.h"

#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace sentrel {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxScratchTries = 1000;

// Creates the file only when no file has the name, so that the scratch never stands on a file of the user.
bool CreateNew(const fs::path& path) {
#ifdef _WIN32
  const int descriptor = ::_wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) return false;
  ::_close(descriptor);
#else
  const int descriptor = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  ::close(descriptor);
#endif
  return true;
}

// target.1.partial, target.2.partial, ...: the first that can be made new; empty when none can.
fs::path MakeScratch(const fs::path& target) {
  for (int n = 1; n <= kMaxScratchTries; ++n) {
    fs::path scratch = target;
    scratch += "." + std::to_string(n) + ".partial";
    if (CreateNew(scratch)) return scratch;
    std::error_code error;
    // A name that is free but cannot be made (a missing folder, no right to write) stays so.
    if (!fs::exists(fs::symlink_status(scratch, error))) return {};
  }
  return {};
}

// The streams the tool writes with give no way to their descriptor, so the file is opened once more:
// the flush pushes the file's data onto the disk, whichever descriptor wrote it, so that a power cut
// after the rename cannot leave an empty file under the target's name.
bool FlushToDisk(const fs::path& path) {
#ifdef _WIN32
  const int descriptor = ::_wopen(path.c_str(), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) return false;
  const bool flushed = ::_commit(descriptor) == 0;
  return ::_close(descriptor) == 0 && flushed;
#else
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = ::fsync(descriptor) == 0;
  return ::close(descriptor) == 0 && flushed;
#endif
}

bool MoveIntoPlace(const fs::path& scratch, const fs::path& target) {
  std::error_code error;
  fs::rename(scratch, target, error);
  if (!error) return true;
  // Some runtimes will not rename over an existing file; a folder that appeared meanwhile stays.
  if (fs::is_directory(target, error)) return false;
  std::error_code removeError;
  fs::remove(target, removeError);
  error.clear();
  fs::rename(scratch, target, error);
  return !error;
}

}  // namespace

std::optional<std::string> ReadHostFile(const std::string& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

HostWrite WriteHostFileWhole(const std::string& target, const std::function<bool(std::ostream&)>& fill) {
  const fs::path targetPath(target);
  std::error_code error;
  if (fs::is_directory(targetPath, error)) return HostWrite::kTargetIsFolder;
  const fs::path scratch = MakeScratch(targetPath);
  if (scratch.empty()) return HostWrite::kFailed;
  bool written = false;
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    written = out && fill(out);
    out.close();
    written = written && !out.fail();
  }
  written = written && FlushToDisk(scratch);
  if (written && MoveIntoPlace(scratch, targetPath)) return HostWrite::kDone;
  fs::remove(scratch, error);
  return HostWrite::kFailed;
}

std::optional<std::string> ReadCommandInput(const char* tool, const std::string& path, std::ostream& err) {
  auto bytes = ReadHostFile(path);
  if (!bytes) err << tool << ": " << path << ": cannot read the file\n";
  return bytes;
}

int WriteCommandOutput(const char* tool, const std::string& path, const std::string& bytes, std::ostream& err) {
  const HostWrite written = WriteHostFileWhole(path, [&bytes](std::ostream& out) {
    return static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
  });
  if (written == HostWrite::kDone) return exit_code::kOk;
  err << tool << ": " << path << ": "
      << (written == HostWrite::kTargetIsFolder ? "is a folder; give the path of the file to write"
                                                : "cannot write the file")
      << '\n';
  return exit_code::kFailure;
}

void WriteBinaryToStandardOutput(const std::string& bytes, std::ostream& out) {
#ifdef _WIN32
  // The console runtime must not add a CR before each LF of a text that has its own.
  out.flush();
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sentrel
