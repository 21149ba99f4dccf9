#include "platform/win32/win32_file_system.h"

#include "core/text.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <cwchar>
#include <limits>

namespace sentrel::win32 {
namespace {

// Reading a file must not stand in the way of the program that writes, renames or
// deletes it, nor fail because that program holds it open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The most one ReadFile or WriteFile call moves; the calls count bytes in a DWORD.
constexpr DWORD kMaxTransfer = 1u << 30;

// A path that holds a NUL fails as a name that no file has, with the error Windows gives for one.
bool RefusedAsNul(std::string_view path) {
  if (!HoldsNul(path)) return false;
  ::SetLastError(ERROR_INVALID_NAME);
  return true;
}

// From this length on a path goes to the system as "\\?\C:\..." (or "\\?\UNC\server\..."), the form in
// which its wide functions take up to 32,767 characters; below it (the 248 that CreateDirectory allows,
// with a margin) the path goes as written. The long form skips the system's own tidying of the path, so
// the path is made full first ("/" to "\", "." and ".." resolved, trailing dots and blanks dropped), as
// the system does to a short one.
constexpr size_t kLongPathFrom = 240;

std::wstring SystemPath(const std::string& path) {
  std::wstring wide = WideFromAnsi(path);
  if (wide.size() < kLongPathFrom || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  if (full.rfind(L"\\\\", 0) == 0 && full.size() > 2 && full[2] != L'?' && full[2] != L'.') {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return wide;
}

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(SystemPath(path).c_str()); }

UniqueFileHandle OpenSharedForReading(const std::string& path) {
  if (RefusedAsNul(path)) return UniqueFileHandle();
  return UniqueFileHandle(::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::optional<uint64_t> LengthOf(HANDLE file) {
  LARGE_INTEGER length;
  if (!::GetFileSizeEx(file, &length) || length.QuadPart < 0) return std::nullopt;
  return static_cast<uint64_t>(length.QuadPart);
}

// Calls one of the GetXxxDirectoryA-style functions, which answer the length written
// without the NUL, or the length needed with it when the buffer is too small, or 0.
template <typename Query>
std::string QueryFolder(DWORD firstGuess, Query query) {
  std::string buffer(firstGuess, '\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD length = query(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return buffer.substr(0, length);
    buffer.resize(length + 1);
  }
  return {};
}

uint64_t EntrySize(const WIN32_FIND_DATAW& data) {
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Windows refuses to overwrite a read-only file, and CREATE_ALWAYS and CopyFile also
// refuse a hidden one (and CREATE_ALWAYS a system one). Wine does not always: run by
// root it writes over any file, and its rename replaces read-only files for everyone.
// The program must protect such files wherever it runs, so the refusal is made here
// too, with the error Windows gives.
bool RefusesOverwrite(const std::string& path, DWORD refusingAttributes) {
  DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (!(attributes & refusingAttributes)) return false;
  ::SetLastError(ERROR_ACCESS_DENIED);
  return true;
}

// Only these answers say that no file has the name; any other failure (access denied, a sharing
// violation, a name too long, a device error) says nothing about the file.
bool MeansNoSuchFile(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES;
}

// A name that a folder's walk gives is joined to the folder and then acted on, so it must name an entry of
// that folder and nothing else. A name the 8-bit code page cannot hold would come back with '?', a
// wildcard that reaches other files, or with a look-alike (a full-width backslash or colon) turned into a
// separator that climbs out of the folder: such an entry is taken under its short name, which the code page
// holds, or left out when it has none.
bool IsPlainEntryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:*?\"<>|") == std::string_view::npos;
}

std::optional<std::string> UsableEntryName(const WIN32_FIND_DATAW& data) {
  for (const wchar_t* candidate : {data.cFileName, data.cAlternateFileName}) {
    std::optional<std::string> name = AnsiFromWide(candidate);
    if (name && IsPlainEntryName(*name)) return name;
  }
  return std::nullopt;
}

bool IsDotEntry(const wchar_t* name) { return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0; }

class Win32MappedFile final : public MappedFile {
 public:
  Win32MappedFile(UniqueKernelHandle mapping, UniqueMappedView view, uint64_t length)
      : mapping_(std::move(mapping)), view_(std::move(view)), length_(length) {}

  // An empty file cannot be mapped; it gets a view of no bytes that still points somewhere.
  const unsigned char* Data() const override {
    static const unsigned char kNothing = 0;
    return view_ ? static_cast<const unsigned char*>(view_.Get()) : &kNothing;
  }
  uint64_t Length() const override { return length_; }

 private:
  UniqueKernelHandle mapping_;
  UniqueMappedView view_;
  uint64_t length_;
};

class Win32FileReader final : public FileReader {
 public:
  explicit Win32FileReader(UniqueFileHandle file) : file_(std::move(file)) {}
  std::optional<size_t> Read(unsigned char* buffer, size_t length) override {
    DWORD chunk = length < kMaxTransfer ? static_cast<DWORD>(length) : kMaxTransfer;
    DWORD read = 0;
    if (!::ReadFile(file_.Get(), buffer, chunk, &read, nullptr)) return std::nullopt;
    return read;
  }

 private:
  UniqueFileHandle file_;
};

class Win32FileWriter final : public FileWriter {
 public:
  explicit Win32FileWriter(UniqueFileHandle file) : file_(std::move(file)) {}

  bool Write(std::string_view bytes) override {
    if (!file_) return false;
    while (!bytes.empty()) {
      DWORD chunk = bytes.size() < kMaxTransfer ? static_cast<DWORD>(bytes.size()) : kMaxTransfer;
      DWORD written = 0;
      if (!::WriteFile(file_.Get(), bytes.data(), chunk, &written, nullptr) || written == 0) {
        failed_ = true;
        return false;
      }
      bytes.remove_prefix(written);
    }
    return true;
  }

  bool Flush() override {
    if (!file_ || failed_) return false;
    if (::FlushFileBuffers(file_.Get())) return true;
    failed_ = true;
    return false;
  }

  // Closing can itself fail (a network share flushing late), and counts like a failed write.
  bool Close() override {
    if (!file_) return false;
    bool closed = file_.Reset();
    return closed && !failed_;
  }

 private:
  UniqueFileHandle file_;
  bool failed_ = false;
};

// The lock is the lock file opened without sharing: no second opening, from this program or another,
// succeeds while it is held. The system deletes the file when the handle closes, also when the holder dies.
class Win32FileLock final : public FileLock {
 public:
  explicit Win32FileLock(UniqueFileHandle file) : file_(std::move(file)) {}

 private:
  UniqueFileHandle file_;
};

// How long a taker waits between tries for a lock that another holds.
constexpr DWORD kLockRetryMilliseconds = 10;

}  // namespace

FindResult Win32FileSystem::Search(const std::string& pattern) {
  FindResult found;
  if (RefusedAsNul(pattern)) return found;
  WIN32_FIND_DATAW data;
  UniqueFindHandle search(::FindFirstFileW(SystemPath(pattern).c_str(), &data));
  if (!search) {
    found.failed = !MeansNoSuchFile(::GetLastError());
    return found;
  }
  found.firstIsFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  do {
    if (IsDotEntry(data.cFileName)) continue;
    const std::optional<std::string> name = UsableEntryName(data);
    if (!name) continue;
    const uint64_t lastWrite =
        (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    found.entries.push_back({*name, data.dwFileAttributes, EntrySize(data), lastWrite});
  } while (::FindNextFileW(search.Get(), &data));
  return found;
}

std::optional<uint32_t> Win32FileSystem::Attributes(const std::string& path) {
  if (RefusedAsNul(path)) return std::nullopt;
  DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

bool Win32FileSystem::Note(bool ok) {
  if (!ok && ::GetLastError() == ERROR_ACCESS_DENIED) accessDenied_ = true;
  return ok;
}

bool Win32FileSystem::SetAttributes(const std::string& path, uint32_t attributes) {
  if (RefusedAsNul(path)) return false;
  return Note(::SetFileAttributesW(SystemPath(path).c_str(), attributes) != FALSE);
}

std::optional<uint64_t> Win32FileSystem::FileLength(const std::string& path) {
  UniqueFileHandle file = OpenSharedForReading(path);
  if (!file) return std::nullopt;
  return LengthOf(file.Get());
}

// The length is only the first guess of the buffer: the file may grow or shrink
// while it is read, and what counts is what the reads deliver up to the end.
std::optional<std::string> Win32FileSystem::ReadFile(const std::string& path) {
  UniqueFileHandle file = OpenSharedForReading(path);
  if (!file) return std::nullopt;
  std::optional<uint64_t> length = LengthOf(file.Get());
  if (!length) return std::nullopt;
  std::string bytes;
  if (*length >= bytes.max_size()) return std::nullopt;
  bytes.resize(static_cast<size_t>(*length) + 1);
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > bytes.max_size() / 2) return std::nullopt;
      bytes.resize(bytes.size() * 2);
    }
    size_t room = bytes.size() - filled;
    DWORD chunk = room < kMaxTransfer ? static_cast<DWORD>(room) : kMaxTransfer;
    DWORD received = 0;
    if (!::ReadFile(file.Get(), bytes.data() + filled, chunk, &received, nullptr)) return std::nullopt;
    if (received == 0) break;
    filled += received;
  }
  bytes.resize(filled);
  return bytes;
}

std::unique_ptr<MappedFile> Win32FileSystem::MapFile(const std::string& path) {
  UniqueFileHandle file = OpenSharedForReading(path);
  if (!file) return nullptr;
  std::optional<uint64_t> length = LengthOf(file.Get());
  if (!length) return nullptr;
  if (*length == 0) return std::make_unique<Win32MappedFile>(UniqueKernelHandle(), UniqueMappedView(), 0);
  if (*length > std::numeric_limits<SIZE_T>::max()) return nullptr;  // more than a 32-bit process can see
  UniqueKernelHandle mapping(::CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping) return nullptr;
  UniqueMappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  if (!view) return nullptr;
  return std::make_unique<Win32MappedFile>(std::move(mapping), std::move(view), *length);
}

std::unique_ptr<FileReader> Win32FileSystem::OpenForReading(const std::string& path) {
  UniqueFileHandle file = OpenSharedForReading(path);
  if (!file) return nullptr;
  return std::make_unique<Win32FileReader>(std::move(file));
}

std::unique_ptr<FileWriter> Win32FileSystem::CreateFile(const std::string& path) {
  if (RefusedAsNul(path)) return nullptr;
  if (RefusesOverwrite(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) return nullptr;
  UniqueFileHandle file(::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!Note(static_cast<bool>(file))) return nullptr;
  return std::make_unique<Win32FileWriter>(std::move(file));
}

// CREATE_NEW fails on any entry at the name, a link that leads nowhere among them; a hard link to
// another file is an entry like any other.
std::unique_ptr<FileWriter> Win32FileSystem::CreateNewFile(const std::string& path) {
  if (RefusedAsNul(path)) return nullptr;
  UniqueFileHandle file(::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!Note(static_cast<bool>(file))) return nullptr;
  return std::make_unique<Win32FileWriter>(std::move(file));
}

bool Win32FileSystem::CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
  if (RefusedAsNul(from) || RefusedAsNul(to)) return false;
  if (RefusesOverwrite(to, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) return false;
  return Note(::CopyFileW(SystemPath(from).c_str(), SystemPath(to).c_str(), failIfExists ? TRUE : FALSE) != FALSE);
}

bool Win32FileSystem::DeleteFile(const std::string& path) {
  if (RefusedAsNul(path)) return false;
  return Note(::DeleteFileW(SystemPath(path).c_str()) != FALSE);
}

// Replacing goes through the file system's own rename over an existing file, so the
// target is never missing or half written; write-through makes the rename reach the
// disk before the call returns.
bool Win32FileSystem::MoveFile(const std::string& from, const std::string& to, bool replaceExisting) {
  if (RefusedAsNul(from) || RefusedAsNul(to)) return false;
  if (replaceExisting) {
    if (RefusesOverwrite(to, FILE_ATTRIBUTE_READONLY)) return false;
    return Note(::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE);
  }
  return Note(::MoveFileW(SystemPath(from).c_str(), SystemPath(to).c_str()) != FALSE);
}

bool Win32FileSystem::CreateFolder(const std::string& path) {
  if (RefusedAsNul(path)) return false;
  return Note(::CreateDirectoryW(SystemPath(path).c_str(), nullptr) != FALSE);
}

// RemoveDirectory takes a junction or a symbolic link to a folder away alone, whatever the folder
// holds. Wine 8 refuses such a link when its folder holds files, which leaves both in place.
bool Win32FileSystem::RemoveFolder(const std::string& path) {
  if (RefusedAsNul(path)) return false;
  return Note(::RemoveDirectoryW(SystemPath(path).c_str()) != FALSE);
}

// A held lock file answers "sharing violation"; one that its last holder is deleting answers "access
// denied" for a moment: both are waited for. A folder where the file cannot be made also answers "access
// denied", but then no file is there, and there is nothing to wait for.
std::unique_ptr<FileLock> Win32FileSystem::TakeLock(const std::string& lockPath, std::chrono::milliseconds wait) {
  if (RefusedAsNul(lockPath)) return nullptr;
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  for (;;) {
    UniqueFileHandle file(::CreateFileW(SystemPath(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file) return std::make_unique<Win32FileLock>(std::move(file));
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return nullptr;
    if (error == ERROR_ACCESS_DENIED && AttributesOf(lockPath) == INVALID_FILE_ATTRIBUTES &&
        ::GetLastError() == ERROR_FILE_NOT_FOUND) {
      return nullptr;
    }
    if (::GetTickCount64() >= deadline) return nullptr;
    ::Sleep(kLockRetryMilliseconds);
  }
}

std::string Win32FileSystem::WindowsFolder() {
  return QueryFolder(2048, [](char* buffer, DWORD size) { return ::GetWindowsDirectoryA(buffer, size); });
}

std::string Win32FileSystem::SystemFolder() {
  return QueryFolder(MAX_PATH + 1, [](char* buffer, DWORD size) { return ::GetSystemDirectoryA(buffer, size); });
}

// The temporary folder lies in the user's profile, whose name may hold letters the code page lacks.
std::string Win32FileSystem::TempFolder() {
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH + 1) return {};
  return AnsiPathFromWide(std::wstring(buffer, length));
}

// GetModuleFileNameW does not report the length it would need: a result that fills
// the whole buffer may have been cut, so the buffer grows until the path fits.
std::string Win32FileSystem::ProgramPath() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  while (buffer.size() <= 0x8000) {
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return AnsiPathFromWide(buffer.substr(0, length));
    buffer.resize(buffer.size() * 2);
  }
  return {};
}

// The call takes a folder, named with a final backslash.
std::optional<uint64_t> Win32FileSystem::FreeSpace(const std::string& folder) {
  if (RefusedAsNul(folder)) return std::nullopt;
  std::wstring path = SystemPath(folder);
  if (path.empty()) return std::nullopt;
  if (path.back() != L'\\') path += L'\\';
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

std::string Win32FileSystem::ProgramFolder() {
  std::string path = ProgramPath();
  if (path.empty()) return {};
  return std::string(FolderPart(path)) + '\\';
}

bool Win32FileSystem::SetCurrentFolder(const std::string& path) {
  if (RefusedAsNul(path)) return false;
  return ::SetCurrentDirectoryA(path.c_str()) != FALSE;
}

}  // namespace sentrel::win32
