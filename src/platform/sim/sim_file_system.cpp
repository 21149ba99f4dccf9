/*
 * Simulates the Windows file system inside a host folder: each drive letter is a subfolder of
 * root_, and HostPath maps a Windows path onto the host, resolving every name without regard to
 * case. The host lacks several things Windows has: the read-only, hidden and system bits, files
 * held locked, folders that refuse reads or changes, unreadable files and written data not yet
 * flushed. These are kept as tables keyed by the lowered host path and guarded by stateMutex_.
 * Operations map their paths through HostPath first and consult these tables before touching the
 * host. Extra calls outside the FileSystem interface, such as PutFile, LockFile, MakeFolderLink
 * and CutPower, set up or change that state.
 */
#include "platform/sim/sim_file_system.h"

#include "core/text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sentrel::sim {
namespace fs = std::filesystem;
namespace {

// The longest path the system's wide functions take (in the "\\?\" form that the Windows
// build gives a long path) and the longest name of one file or folder. Windows refuses longer
// ones with an error; the host would throw on a name too long for it.
constexpr size_t kMaxPathLength = 32767;
constexpr size_t kMaxNameLength = 255;

// A letter of either case followed by a colon; "C:" alone counts.
bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// Windows takes "x.exe " and "x.exe." for "x.exe": the blanks and dots that end a path's last
// name are dropped, and one dot that ends a folder's name on the way ("Windows.\\x.exe").
void DropTrailingBlanksAndDots(std::string& name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
}

// Splits at either separator, drops empty and "." parts, and lets ".." remove the part before it
// (none above the root: "\..\x" gives {"x"}). A folder name ending in one dot loses it, and the
// last name loses trailing blanks and dots, so "Windows.\x.exe " gives {"Windows", "x.exe"}.
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  auto flush = [&] {
    if (current == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!current.empty() && current != ".") {
      parts.push_back(current);
    }
    current.clear();
  };
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (current.size() > 1 && current.back() == '.' && current != "..") current.pop_back();
      flush();
    } else {
      current.push_back(c);
    }
  }
  if (current != "." && current != "..") DropTrailingBlanksAndDots(current);
  flush();
  return parts;
}

// The host file's modification time as a Windows file time; 0 when it cannot be read.
uint64_t WindowsFileTime(const fs::path& host) {
  struct stat status {};
  if (::stat(host.c_str(), &status) != 0) return 0;
  // Example: a host time of 0 seconds since 1970 gives 11644473600 × 10,000,000 intervals; a time
  // before 1601 gives 0.
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
  const int64_t seconds = static_cast<int64_t>(status.st_mtim.tv_sec) + kSecondsFrom1601To1970;
  if (seconds < 0) return 0;
  return static_cast<uint64_t>(seconds) * 10000000 + static_cast<uint64_t>(status.st_mtim.tv_nsec) / 100;
}

// The entry of the host folder whose name equals the given one without regard to case.
std::optional<fs::path> FindChildNoCase(const fs::path& folder, const std::string& name) {
  // The exact spelling is tried first, with symlink_status so a link that leads nowhere still
  // counts. Otherwise the first listed entry that matches is taken, so of two host names that
  // differ only in case, the listing order decides.
  std::error_code error;
  fs::path exact = folder / name;
  if (fs::exists(fs::symlink_status(exact, error))) return exact;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (EqualsNoCase(entry.path().filename().string(), name)) return entry.path();
  }
  return std::nullopt;
}

// Owns a mapping made by mmap and unmaps it when destroyed; an empty file has a null pointer and
// nothing to unmap.
class SimMappedFile : public MappedFile {
 public:
  SimMappedFile(void* data, uint64_t length) : data_(data), length_(length) {}
  ~SimMappedFile() override {
    if (data_ != nullptr) munmap(data_, length_);
  }
  const unsigned char* Data() const override { return static_cast<const unsigned char*>(data_); }
  uint64_t Length() const override { return length_; }

 private:
  void* data_;
  uint64_t length_;
};

// Owns the descriptor and closes it when destroyed; a read interrupted by a signal is retried.
class SimFileReader : public FileReader {
 public:
  explicit SimFileReader(int descriptor) : descriptor_(descriptor) {}
  ~SimFileReader() override { ::close(descriptor_); }
  SimFileReader(const SimFileReader&) = delete;
  SimFileReader& operator=(const SimFileReader&) = delete;
  std::optional<size_t> Read(unsigned char* buffer, size_t length) override {
    for (;;) {
      const ssize_t count = ::read(descriptor_, buffer, length);
      if (count >= 0) return static_cast<size_t>(count);
      if (errno != EINTR) return std::nullopt;
    }
  }

 private:
  int descriptor_;
};

// failed_ sticks: after one failed write, Flush and Close report failure even when their own steps
// succeed. onFlushed_ runs only after both fflush and fsync succeeded.
class SimFileWriter : public FileWriter {
 public:
  // Callers write in small pieces (a download's 4 KB); a larger buffer than the C
  // library's makes them one host write in sixteen.
  static constexpr size_t kBufferLength = 64 * 1024;
  SimFileWriter(std::FILE* file, std::function<void()> onFlushed, const std::atomic<bool>& diskFull)
      : buffer_(std::make_unique<char[]>(kBufferLength)),
        file_(file),
        onFlushed_(std::move(onFlushed)),
        diskFull_(diskFull) {
    // The C library takes the size only with a buffer of the caller's.
    std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferLength);
  }
  ~SimFileWriter() override { Close(); }
  bool Write(std::string_view bytes) override {
    if (file_ == nullptr) return false;
    // While the simulated disk is full, any non-empty write fails; an empty one still succeeds.
    if (diskFull_.load() && !bytes.empty()) {
      failed_ = true;
      return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
    failed_ = true;
    return false;
  }
  bool Flush() override {
    if (file_ == nullptr || failed_) return false;
    if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) {
      failed_ = true;
      return false;
    }
    onFlushed_();
    return true;
  }
  bool Close() override {
    // A second Close, such as the destructor's after an explicit one, reports the first result
    // again.
    if (file_ == nullptr) return !failed_;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    failed_ = failed_ || !closed;
    return !failed_;
  }

 private:
  // The stream's buffer; the destructor closes the stream in its body, before this member is
  // freed.
  std::unique_ptr<char[]> buffer_;
  std::FILE* file_;
  std::function<void()> onFlushed_;
  // A reference to the file system's flag, so the writer must not outlive the file system that
  // made it.
  const std::atomic<bool>& diskFull_;
  bool failed_ = false;
};

// The lock is the host's flock on the lock file, which holds between programs and between two takers in
// one program alike.
class SimFileLock : public FileLock {
 public:
  SimFileLock(int descriptor, fs::path host) : descriptor_(descriptor), host_(std::move(host)) {}
  // The file goes while the lock is still held, so a taker that opened it meanwhile finds that its name
  // now stands for no file or for a new one, and tries again.
  ~SimFileLock() override {
    ::unlink(host_.c_str());
    ::close(descriptor_);
  }
  SimFileLock(const SimFileLock&) = delete;
  SimFileLock& operator=(const SimFileLock&) = delete;

 private:
  int descriptor_;
  fs::path host_;
};

// Whether the locked descriptor is still the file the path names now. After a holder's release
// unlinks it, the path names no file or a new one, and a lock on the old file guards nothing.
bool NamesSameFile(int descriptor, const fs::path& host) {
  struct stat held {};
  struct stat named {};
  return ::fstat(descriptor, &held) == 0 && ::stat(host.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

// Drive C always exists; an error creating it is ignored.
SimFileSystem::SimFileSystem(fs::path root) : root_(std::move(root)) {
  std::error_code error;
  fs::create_directories(root_ / "C", error);
}

// Resolves against currentFolder_: "\x" keeps only the current drive ("C:\x"), and "x" is appended
// after a backslash. A path with a drive is returned unchanged, so "C:x" later means the drive's
// root.
std::string SimFileSystem::Absolute(const std::string& path) const {
  if (HasDrive(path)) return path;
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return currentFolder_.substr(0, 2) + path;
  return currentFolder_ + "\\" + path;
}

// Returns nothing for a path that has no drive after Absolute, is longer than kMaxPathLength,
// holds a NUL, or has a name over 255 characters. Otherwise it returns a host path even for names
// that do not exist: existing parts take their host spelling, and from the first missing part on,
// the given spelling is appended.
std::optional<fs::path> SimFileSystem::HostPath(const std::string& windowsPath) const {
  std::string absolute = Absolute(windowsPath);
  if (!HasDrive(absolute) || absolute.size() > kMaxPathLength || HoldsNul(absolute)) return std::nullopt;
  // The drive letter is upper-cased, so "c:\x" and "C:\x" meet under root_/C.
  const fs::path drive = root_ / std::string(1, UpperChar1252(absolute[0]));
  const std::vector<std::string> parts = SplitComponents(std::string_view(absolute).substr(2));
  fs::path exact = drive;
  for (const auto& part : parts) {
    if (part.size() > kMaxNameLength) return std::nullopt;
    exact /= part;
  }
  // Most paths are spelled as their files are named: one look at the whole path then
  // stands for the look at each part below.
  std::error_code error;
  if (fs::exists(fs::symlink_status(exact, error))) return exact;
  fs::path host = drive;
  // Once a part is missing or is not a folder, no later part is looked up on the host.
  bool parentExists = fs::is_directory(host);
  for (const auto& part : parts) {
    if (parentExists) {
      if (auto found = FindChildNoCase(host, part)) {
        host = *found;
        parentExists = fs::is_directory(host);
        continue;
      }
    }
    host /= part;
    parentExists = false;
  }
  return host;
}

// The lowered host path: two spellings of one missing name, which HostPath leaves as given, still
// share a key.
std::string SimFileSystem::AttributeKey(const fs::path& host) const { return ToLower1252(host.string()); }

// Only paths strictly below a denied folder are denied, not the folder itself: "/r/c/a/b" is below
// "/r/c/a" because the next character is '/', while "/r/c/ab" is not. A hit also sets
// accessDenied_.
bool SimFileSystem::Denied(const fs::path& host) {
  const std::string key = AttributeKey(host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  for (const std::string& folder : deniedFolders_) {
    if (key.size() > folder.size() && key.starts_with(folder) && key[folder.size()] == '/') {
      accessDenied_ = true;
      return true;
    }
  }
  return false;
}

// The same test as Denied, but a hit leaves no record.
bool SimFileSystem::ReadDenied(const fs::path& host) const {
  const std::string key = AttributeKey(host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  for (const std::string& folder : readDeniedFolders_) {
    if (key.size() > folder.size() && key.starts_with(folder) && key[folder.size()] == '/') return true;
  }
  return false;
}

// Trailing backslashes are cut while more than three characters remain, so "C:\" stays the root; a
// folder HostPath cannot map is ignored.
void SimFileSystem::DenyReadsUnder(const std::string& folder) {
  std::string trimmed = folder;
  while (trimmed.size() > 3 && trimmed.back() == '\\') trimmed.pop_back();
  if (auto host = HostPath(trimmed)) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    readDeniedFolders_.push_back(AttributeKey(*host));
  }
}

void SimFileSystem::DenyChangesUnder(const std::string& folder) {
  std::string trimmed = folder;
  while (trimmed.size() > 3 && trimmed.back() == '\\') trimmed.pop_back();
  if (auto host = HostPath(trimmed)) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    deniedFolders_.push_back(AttributeKey(*host));
  }
}

// Marks one file so that FileLength, ReadFile, MapFile, OpenForReading and CopyFile refuse it.
void SimFileSystem::MakeUnreadable(const std::string& path) {
  auto host = HostPath(path);
  if (!host) return;
  const std::string key = AttributeKey(*host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  unreadable_.insert(key);
}

bool SimFileSystem::IsUnreadable(const fs::path& host) const {
  const std::string key = AttributeKey(host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  return unreadable_.count(key) != 0;
}

// locks_ counts the holds that LockFile and UnlockFile add and remove; any count makes the file
// locked.
bool SimFileSystem::IsLocked(const fs::path& host) const {
  const std::string key = AttributeKey(host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  return locks_.count(key) != 0;
}

std::optional<uint32_t> SimFileSystem::ExtraAttributes(const fs::path& host) const {
  const std::string key = AttributeKey(host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  auto found = extraAttributes_.find(key);
  if (found == extraAttributes_.end()) return std::nullopt;
  return found->second;
}

bool SimFileSystem::IsReadOnly(const fs::path& host) const {
  return (ExtraAttributes(host).value_or(0) & file_attribute::kReadOnly) != 0;
}

// A symbolic link reads as a folder reparse point whatever it leads to, and a folder as kDirectory
// plus its stored bits. A file with no stored bits reads as kArchive; one stored as 0
// (SetAttributes with 0) reads as kNormal.
uint32_t SimFileSystem::AttributesOf(const fs::path& host) const {
  const std::optional<uint32_t> extra = ExtraAttributes(host);
  if (fs::is_symlink(host)) return file_attribute::kDirectory | file_attribute::kReparsePoint | extra.value_or(0);
  if (fs::is_directory(host)) return file_attribute::kDirectory | extra.value_or(0);
  if (!extra) return file_attribute::kArchive;
  return *extra == 0 ? file_attribute::kNormal : *extra;
}

// Records a file whose data CutPower would empty, until a flush or a delete clears the mark.
void SimFileSystem::MarkUnflushed(const fs::path& host) {
  const std::string key = AttributeKey(host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  unflushed_[key] = host;
}

void SimFileSystem::MarkFlushed(const fs::path& host) {
  const std::string key = AttributeKey(host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  unflushed_.erase(key);
}

// Returns an empty result that is not failed for a NUL, a pattern with no folder part, one ending
// in a separator, or a last part made only of blanks and dots.
FindResult SimFileSystem::Search(const std::string& pattern) {
  std::string absolute = Absolute(pattern);
  if (HoldsNul(absolute)) return {};
  size_t cut = absolute.find_last_of("\\/");
  if (cut == std::string::npos || cut + 1 == absolute.size() || absolute.size() > kMaxPathLength) return {};
  std::string namePattern = absolute.substr(cut + 1);
  DropTrailingBlanksAndDots(namePattern);
  if (namePattern.empty()) return {};
  auto folder = HostPath(absolute.substr(0, cut + 1));
  FindResult found;
  // Read denial covers only what lies below the denied folder, so a name inside the searched
  // folder is tested.
  if (folder && ReadDenied(*folder / "x")) {
    found.failed = true;
    return found;
  }
  // A missing folder gives an empty result that is not failed, as "path not found" does.
  if (!folder || !fs::is_directory(*folder)) return found;
  auto addEntry = [&](const fs::path& host) {
    FileEntry entry;
    entry.name = host.filename().string();
    // A host name may hold what Windows takes for a separator or a wildcard; joined to its folder it
    // would name another place, so the walk leaves it out as Windows never gives one.
    if (entry.name.find_first_of("\\/:*?\"<>|") != std::string::npos) return;
    entry.attributes = AttributesOf(host);
    std::error_code error;
    if (!entry.IsFolder()) entry.size = fs::file_size(host, error);
    if (error) entry.size = 0;
    entry.lastWriteTime = WindowsFileTime(host);
    found.entries.push_back(std::move(entry));
  };
  // Without wildcards the name is looked up once, without regard to case.
  if (!HasWildcard(namePattern)) {
    if (auto child = FindChildNoCase(*folder, namePattern)) addEntry(*child);
    found.firstIsFolder = !found.entries.empty() && found.entries.front().IsFolder();
    return found;
  }
  // Every folder but a drive's root holds "." and "..", and a search meets them before the rest.
  const bool isDriveRoot = SplitComponents(std::string_view(absolute).substr(2, cut - 1)).empty();
  // The dot entries are never added to entries; they only make firstIsFolder true.
  const bool meetsDots = !isDriveRoot && (MatchesWildcard(".", namePattern) || MatchesWildcard("..", namePattern));
  std::error_code error;
  for (const auto& child : fs::directory_iterator(*folder, error)) {
    // Entries come in the host listing's order.
    if (MatchesWildcard(child.path().filename().string(), namePattern)) addEntry(child.path());
  }
  found.firstIsFolder = meetsDots || (!found.entries.empty() && found.entries.front().IsFolder());
  return found;
}

std::optional<uint32_t> SimFileSystem::Attributes(const std::string& path) {
  auto host = HostPath(path);
  // symlink_status lets a link that leads nowhere still report attributes.
  if (!host || ReadDenied(*host) || !fs::exists(fs::symlink_status(*host))) return std::nullopt;
  return AttributesOf(*host);
}

bool SimFileSystem::SetAttributes(const std::string& path, uint32_t attributes) {
  auto host = HostPath(path);
  // fs::exists follows links, so a link that leads nowhere is refused here.
  if (!host || !fs::exists(*host) || Denied(*host)) return false;
  constexpr uint32_t kSettable =
      file_attribute::kReadOnly | file_attribute::kHidden | file_attribute::kSystem | file_attribute::kArchive;
  const std::string key = AttributeKey(*host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  // Only the read-only, hidden, system and archive bits are stored; a directory or reparse bit
  // passed in is dropped.
  extraAttributes_[key] = attributes & kSettable;
  return true;
}

std::optional<uint64_t> SimFileSystem::FileLength(const std::string& path) {
  auto host = HostPath(path);
  // is_regular_file follows links, so only a file or a link to one has a length.
  if (!host || ReadDenied(*host) || !fs::is_regular_file(*host)) return std::nullopt;
  if (IsUnreadable(*host)) return std::nullopt;
  std::error_code error;
  auto length = fs::file_size(*host, error);
  if (error) return std::nullopt;
  return length;
}

std::optional<std::string> SimFileSystem::ReadFile(const std::string& path) {
  auto host = HostPath(path);
  if (!host || ReadDenied(*host) || !fs::is_regular_file(*host)) return std::nullopt;
  if (IsUnreadable(*host)) return std::nullopt;
  const int descriptor = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  // Read at the size the file has, in one block: growing the text as it comes would
  // allocate and copy it several times over, which a download of many small files pays
  // for each one.
  struct stat info {};
  std::string bytes;
  // The buffer is sized to the measured length; an empty file leaves it empty, and the loop below
  // reads whatever is there.
  if (::fstat(descriptor, &info) == 0 && info.st_size > 0) bytes.resize(static_cast<size_t>(info.st_size));
  size_t filled = 0;
  bool failed = false;
  auto readInto = [&](char* buffer, size_t length) -> size_t {
    for (;;) {
      const ssize_t count = ::read(descriptor, buffer, length);
      if (count >= 0) return static_cast<size_t>(count);
      if (errno == EINTR) continue;
      failed = true;
      return 0;
    }
  };
  while (filled < bytes.size()) {
    const size_t count = readInto(bytes.data() + filled, bytes.size() - filled);
    if (count == 0) break;
    filled += count;
  }
  // Shrinks the text when the file got shorter or a read failed.
  bytes.resize(filled);
  // A file that grew since it was measured is read to its end.
  char more[4096];
  // Skipped once a read has failed; the whole call then returns nothing.
  while (!failed) {
    const size_t count = readInto(more, sizeof more);
    if (count == 0) break;
    bytes.append(more, count);
  }
  ::close(descriptor);
  if (failed) return std::nullopt;
  return bytes;
}

std::unique_ptr<MappedFile> SimFileSystem::MapFile(const std::string& path) {
  auto host = HostPath(path);
  if (!host || ReadDenied(*host) || !fs::is_regular_file(*host)) return nullptr;
  if (IsUnreadable(*host)) return nullptr;
  int descriptor = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) {
    ::close(descriptor);
    return nullptr;
  }
  auto length = static_cast<uint64_t>(info.st_size);
  void* data = nullptr;
  // mmap refuses a length of 0, so an empty file keeps a null pointer; the mapping stays valid
  // after the descriptor is closed.
  if (length > 0) {
    data = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (data == MAP_FAILED) {
      ::close(descriptor);
      return nullptr;
    }
    ::madvise(data, length, MADV_SEQUENTIAL);
  }
  ::close(descriptor);
  return std::make_unique<SimMappedFile>(data, length);
}

std::unique_ptr<FileReader> SimFileSystem::OpenForReading(const std::string& path) {
  auto host = HostPath(path);
  if (!host || ReadDenied(*host) || !fs::is_regular_file(*host)) return nullptr;
  if (IsUnreadable(*host)) return nullptr;
  int descriptor = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  return std::make_unique<SimFileReader>(descriptor);
}

std::unique_ptr<FileWriter> SimFileSystem::CreateFile(const std::string& path) {
  auto host = HostPath(path);
  // Refuses a folder at the name, a missing parent, a denied, locked or read-only file. "wb"
  // truncates an existing file, whose stored attribute bits stay.
  if (!host || fs::is_directory(*host) || !fs::is_directory(host->parent_path())) return nullptr;
  if (Denied(*host) || IsLocked(*host) || IsReadOnly(*host)) return nullptr;
  std::FILE* file = std::fopen(host->c_str(), "wb");
  if (file == nullptr) return nullptr;
  // The file counts as unflushed until its writer's Flush succeeds.
  MarkUnflushed(*host);
  return std::make_unique<SimFileWriter>(
      file,
      [this, flushed = *host] {
        ++flushes_;
        MarkFlushed(flushed);
      },
      diskFull_);
}

// O_EXCL makes the host refuse any entry at the name, a symbolic link among them, whatever it leads to.
std::unique_ptr<FileWriter> SimFileSystem::CreateNewFile(const std::string& path) {
  auto host = HostPath(path);
  if (!host || !fs::is_directory(host->parent_path()) || Denied(*host)) return nullptr;
  const int descriptor = ::open(host->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) return nullptr;
  std::FILE* file = ::fdopen(descriptor, "wb");
  // The file just created is removed again, so a failure leaves nothing at the name.
  if (file == nullptr) {
    ::close(descriptor);
    ::unlink(host->c_str());
    return nullptr;
  }
  MarkUnflushed(*host);
  return std::make_unique<SimFileWriter>(
      file,
      [this, flushed = *host] {
        ++flushes_;
        MarkFlushed(flushed);
      },
      diskFull_);
}

bool SimFileSystem::CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
  auto source = HostPath(from);
  auto target = HostPath(to);
  if (!source || !target || !fs::is_regular_file(*source) || IsUnreadable(*source) || Denied(*target)) return false;
  if (fs::exists(*target)) {
    if (failIfExists || fs::is_directory(*target) || IsLocked(*target) || IsReadOnly(*target)) return false;
  }
  if (!fs::is_directory(target->parent_path())) return false;
  // While the disk is full, only an empty file can be copied.
  if (diskFull_.load() && fs::file_size(*source) > 0) return false;
  std::error_code error;
  fs::copy_file(*source, *target, fs::copy_options::overwrite_existing, error);
  if (error) return false;
  MarkUnflushed(*target);
  return true;
}

bool SimFileSystem::DeleteFile(const std::string& path) {
  auto host = HostPath(path);
  // Folders are refused here; RemoveFolder takes those.
  if (!host || !fs::is_regular_file(*host)) return false;
  if (Denied(*host) || IsLocked(*host) || IsReadOnly(*host)) return false;
  std::error_code error;
  if (!fs::remove(*host, error)) return false;
  const std::string key = AttributeKey(*host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  extraAttributes_.erase(key);
  unflushed_.erase(key);
  // Once the count set in deletionsBeforeStop_ runs out, the deletion that empties it throws
  // RunStopped after the file is already gone.
  if (deletionsBeforeStop_ > 0 && --deletionsBeforeStop_ == 0) throw RunStopped();
  return true;
}

bool SimFileSystem::MoveFile(const std::string& from, const std::string& to, bool replaceExisting) {
  auto source = HostPath(from);
  auto target = HostPath(to);
  if (!source || !target || !fs::exists(*source)) return false;
  if (!fs::is_directory(target->parent_path()) || Denied(*source) || Denied(*target)) return false;
  // The same key means a change of case only ("a.txt" to "A.TXT"), which goes through although the
  // target name already exists.
  bool renameOnly = AttributeKey(*source) == AttributeKey(*target);
  if (fs::exists(*target) && !renameOnly) {
    if (!replaceExisting || fs::is_directory(*target) || fs::is_directory(*source)) return false;
    if (IsLocked(*target) || IsReadOnly(*target)) return false;
  }
  std::error_code error;
  fs::rename(*source, *target, error);
  if (error) return false;
  const std::string sourceKey = AttributeKey(*source);
  const std::string targetKey = AttributeKey(*target);
  std::lock_guard<std::mutex> lock(stateMutex_);
  // Stored bits move with the file; a replaced target's bits are dropped when the source had none.
  auto attributes = extraAttributes_.find(sourceKey);
  if (attributes != extraAttributes_.end()) {
    uint32_t bits = attributes->second;
    extraAttributes_.erase(attributes);
    extraAttributes_[targetKey] = bits;
  } else {
    extraAttributes_.erase(targetKey);
  }
  // The target's old unflushed mark goes, and it takes the source's mark if the source had one.
  const bool sourceUnflushed = unflushed_.erase(sourceKey) != 0;
  unflushed_.erase(targetKey);
  if (sourceUnflushed) unflushed_[targetKey] = *target;
  return true;
}

bool SimFileSystem::CreateFolder(const std::string& path) {
  auto host = HostPath(path);
  // Anything at the name, even a file, makes it fail, as does a missing parent.
  if (!host || fs::exists(*host) || !fs::is_directory(host->parent_path()) || Denied(*host)) return false;
  std::error_code error;
  return fs::create_directory(*host, error);
}

bool SimFileSystem::RemoveFolder(const std::string& path) {
  auto host = HostPath(path);
  if (!host || Denied(*host)) return false;
  std::error_code error;
  // A link goes whatever its target holds; the target is untouched.
  if (fs::is_symlink(*host)) {
    if (!fs::remove(*host, error)) return false;
    ForgetAttributes(*host);
    return true;
  }
  if (!fs::is_directory(*host) || !fs::is_empty(*host)) return false;
  if (!fs::remove(*host, error)) return false;
  ForgetAttributes(*host);
  return true;
}

std::optional<uint64_t> SimFileSystem::FreeSpace(const std::string& folder) {
  const std::optional<fs::path> host = HostPath(folder);
  std::error_code error;
  // A full disk reads as 0. A freeSpace_ set to anything but kHostFreeSpace comes next; otherwise
  // the host's available bytes.
  if (!host || ReadDenied(*host) || !fs::is_directory(*host, error)) return std::nullopt;
  if (diskFull_.load()) return 0;
  if (freeSpace_.load() != kHostFreeSpace) return freeSpace_.load();
  const fs::space_info space = fs::space(*host, error);
  if (error) return std::nullopt;
  return space.available;
}

std::unique_ptr<FileLock> SimFileSystem::TakeLock(const std::string& lockPath, std::chrono::milliseconds wait) {
  auto host = HostPath(lockPath);
  if (!host || !fs::is_directory(host->parent_path())) return nullptr;
  // Two takers that spell a missing name in different cases must still meet on one host file.
  if (!fs::exists(fs::symlink_status(*host))) host = host->parent_path() / ToLower1252(host->filename().string());
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Opening creates the file when it is missing; each try opens it anew, since a holder's
    // release may have replaced it.
    const int descriptor = ::open(host->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) return nullptr;
    // Not blocking: a held lock answers EWOULDBLOCK and the loop waits; any other error fails at
    // once.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
      // A lock won on a file that was unlinked meanwhile is dropped, and the loop tries again.
      if (NamesSameFile(descriptor, *host)) return std::make_unique<SimFileLock>(descriptor, *host);
    } else if (errno != EWOULDBLOCK) {
      ::close(descriptor);
      return nullptr;
    }
    ::close(descriptor);
    // A wait of zero makes exactly one try; otherwise tries repeat every 2 ms until the deadline
    // passes.
    if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string SimFileSystem::ProgramFolder() { return std::string(FolderPart(programPath_)) + "\\"; }

bool SimFileSystem::SetCurrentFolder(const std::string& path) {
  auto host = HostPath(path);
  if (!host || !fs::is_directory(*host)) return false;
  // Kept in the given spelling, with trailing separators cut down to three characters so "C:\"
  // stays whole.
  std::string absolute = Absolute(path);
  while (absolute.size() > 3 && (absolute.back() == '\\' || absolute.back() == '/')) absolute.pop_back();
  currentFolder_ = absolute;
  return true;
}

// Writes a whole file directly, creating missing folders and skipping every denial, lock and
// attribute check; the file counts as flushed.
bool SimFileSystem::PutFile(const std::string& path, std::string_view bytes) {
  auto host = HostPath(path);
  if (!host) return false;
  std::error_code error;
  fs::create_directories(host->parent_path(), error);
  // Creating the folders may have made an earlier-missing part exist under another case; look again.
  host = HostPath(path);
  std::ofstream out(*host, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  MarkFlushed(*host);
  return static_cast<bool>(out);
}

bool SimFileSystem::MakeFolderLink(const std::string& link, const std::string& target) {
  auto host = HostPath(link);
  auto targetHost = HostPath(target);
  // The target need not exist; the link is made to its absolute host path.
  if (!host || !targetHost || fs::exists(fs::symlink_status(*host)) || !fs::is_directory(host->parent_path())) {
    return false;
  }
  std::error_code error;
  fs::create_directory_symlink(fs::absolute(*targetHost, error), *host, error);
  return !error;
}

// A file system that allocates late has the names and renames of such files on the disk but
// none of their data: they come back empty.
void SimFileSystem::CutPower() {
  std::map<std::string, fs::path> lost;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    // The table is taken whole under the lock, and the files are truncated after it is released.
    lost.swap(unflushed_);
  }
  for (const auto& [key, host] : lost) {
    std::error_code error;
    if (fs::is_regular_file(host, error)) fs::resize_file(host, 0, error);
  }
}

void SimFileSystem::ForgetAttributes(const fs::path& host) {
  const std::string key = AttributeKey(host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  extraAttributes_.erase(key);
}

void SimFileSystem::LockFile(const std::string& path) {
  auto host = HostPath(path);
  if (!host) return;
  const std::string key = AttributeKey(*host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  // Holds count, so a file locked twice needs two UnlockFile calls before it counts as unlocked.
  ++locks_[key];
}

void SimFileSystem::UnlockFile(const std::string& path) {
  auto host = HostPath(path);
  if (!host) return;
  const std::string key = AttributeKey(*host);
  std::lock_guard<std::mutex> lock(stateMutex_);
  auto found = locks_.find(key);
  if (found != locks_.end() && --found->second == 0) locks_.erase(found);
}

}  // namespace sentrel::sim
