#include "app/host_file_output.h"

#include "core/exit_codes.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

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

// An open file descriptor of the host, closed when it goes.
class HostFile {
 public:
  explicit HostFile(int descriptor) : descriptor_(descriptor) {}
  ~HostFile() { Close(); }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  bool IsOpen() const { return descriptor_ >= 0; }

  bool Write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const size_t piece = std::min<size_t>(bytes.size() - done, size_t{1} << 30);
#ifdef _WIN32
      const int written = ::_write(descriptor_, bytes.data() + done, static_cast<unsigned>(piece));
#else
      const ssize_t written = ::write(descriptor_, bytes.data() + done, piece);
      if (written < 0 && errno == EINTR) continue;
#endif
      if (written <= 0) return false;
      done += static_cast<size_t>(written);
    }
    return true;
  }

  // Pushes the file's data onto the disk, so that a power cut after the rename cannot leave an empty
  // file under the target's name.
  bool Flush() {
#ifdef _WIN32
    return ::_commit(descriptor_) == 0;
#else
    return ::fsync(descriptor_) == 0;
#endif
  }

  bool Close() {
    if (descriptor_ < 0) return true;
#ifdef _WIN32
    const bool closed = ::_close(descriptor_) == 0;
#else
    const bool closed = ::close(descriptor_) == 0;
#endif
    descriptor_ = -1;
    return closed;
  }

 private:
  int descriptor_;
};

// Creates the file only when nothing has the name, so that the scratch never stands on a file of the
// user nor writes through a link planted at its name; the descriptor that made it is the one written.
int CreateNew(const fs::path& path) {
#ifdef _WIN32
  return ::_wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  return ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
}

// target.1.partial, target.2.partial, ...: the first that can be made new; not open when none can.
std::pair<fs::path, int> MakeScratch(const fs::path& target) {
  for (int n = 1; n <= kMaxScratchTries; ++n) {
    fs::path scratch = target;
    scratch += "." + std::to_string(n) + ".partial";
    const int descriptor = CreateNew(scratch);
    if (descriptor >= 0) return {scratch, descriptor};
    std::error_code error;
    // A name that is free but cannot be made (a missing folder, no right to write) stays so.
    if (!fs::exists(fs::symlink_status(scratch, error))) break;
  }
  return {fs::path(), -1};
}

}  // namespace

std::optional<std::string> ReadHostFile(const std::string& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The rename replaces the target in one step (the runtime's rename on Windows is a move with replace);
// when it fails the target stays as it was: it is never deleted to make room.
HostWrite WriteHostFileWhole(const std::string& target, const std::function<bool(std::ostream&)>& fill) {
  const fs::path targetPath(target);
  std::error_code error;
  if (fs::is_directory(targetPath, error)) return HostWrite::kTargetIsFolder;
  std::ostringstream content(std::ios::binary);
  if (!fill(content) || !content) return HostWrite::kFailed;
  auto [scratch, descriptor] = MakeScratch(targetPath);
  HostFile file(descriptor);
  if (!file.IsOpen()) return HostWrite::kFailed;
  bool written = file.Write(content.str()) && file.Flush();
  written = file.Close() && written;
  if (written) {
    fs::rename(scratch, targetPath, error);
    if (!error) return HostWrite::kDone;
  }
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
