// The file system part of the platform. Paths are Windows paths in code page 1252
// ("C:\Windows\notepad.exe"); names match without regard to case.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// File attribute bits, valued as Windows values them.
namespace file_attribute {
constexpr uint32_t kReadOnly = 0x01;
constexpr uint32_t kHidden = 0x02;
constexpr uint32_t kSystem = 0x04;
constexpr uint32_t kDirectory = 0x10;
constexpr uint32_t kArchive = 0x20;
constexpr uint32_t kNormal = 0x80;
// A junction or a symbolic link: the entry leads elsewhere.
constexpr uint32_t kReparsePoint = 0x400;
}  // namespace file_attribute

struct FileEntry {
  std::string name;  // the name alone, without its folder
  uint32_t attributes = 0;
  uint64_t size = 0;
  // The last write as Windows counts file times: 100-nanosecond intervals since 1601-01-01 UTC.
  uint64_t lastWriteTime = 0;
  bool IsFolder() const { return (attributes & file_attribute::kDirectory) != 0; }
  bool IsReparsePoint() const { return (attributes & file_attribute::kReparsePoint) != 0; }
};

// What a search for a pattern met.
struct FindResult {
  // The entries found, "." and ".." left out.
  std::vector<FileEntry> entries;
  // Whether the first entry the search met was a folder: a real one, or the "." that a folder
  // other than a drive's root yields first to a pattern that matches it ("*", "*.*").
  bool firstIsFolder = false;
  // Whether the search failed for another reason than "file not found" or "path not found" (access
  // denied, a name too long, a device error): then nothing is known about the names it was asked for.
  bool failed = false;
};

// A read-only view of a whole file. An empty file maps to an empty view.
class MappedFile {
 public:
  virtual ~MappedFile() = default;
  virtual const unsigned char* Data() const = 0;
  virtual uint64_t Length() const = 0;
};

// A file opened for reading from its start.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Fills up to length bytes: the number read, 0 at the end of the file, nothing when a read fails.
  virtual std::optional<size_t> Read(unsigned char* buffer, size_t length) = 0;
};

// A file opened for writing from its start; Close reports whether every byte reached it.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  virtual bool Write(std::string_view bytes) = 0;
  // Pushes what was written through the system's caches onto the disk, where a power cut
  // cannot take it back.
  virtual bool Flush() = 0;
  virtual bool Close() = 0;
};

// Held by a program while it reads, changes and writes a file that other programs change too; released
// when destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// The system takes a path as a string that ends at its first NUL, so a path holding one
// (a database line, a startup value) would reach the file or folder its first part names
// ("C:\Windows" for "C:\Windows\<NUL>x"), which a walk would enter again and again and a fix
// would delete. Every operation refuses such a path as a name that no file has.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // What a search for the pattern finds: the pattern's last part may hold the wildcards
  // * and ?, matched as Windows matches long names.
  virtual FindResult Search(const std::string& pattern) = 0;
  // The entries of Search alone, "." and ".." left out.
  std::vector<FileEntry> Find(const std::string& pattern) { return Search(pattern).entries; }
  virtual std::optional<uint32_t> Attributes(const std::string& path) = 0;
  virtual bool SetAttributes(const std::string& path, uint32_t attributes) = 0;

  // The length of the file opened read-only; nothing when it cannot be opened.
  virtual std::optional<uint64_t> FileLength(const std::string& path) = 0;
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  virtual std::unique_ptr<MappedFile> MapFile(const std::string& path) = 0;
  // The file opened for reading piece by piece, shared with readers and writers; nothing when it
  // cannot be opened. The plain implementation reads through MapFile.
  virtual std::unique_ptr<FileReader> OpenForReading(const std::string& path);

  // Creates the file or truncates it.
  virtual std::unique_ptr<FileWriter> CreateFile(const std::string& path) = 0;
  // Creates the file only when nothing has its name: a file, a folder or a link already there (even one
  // that leads nowhere) makes it fail and stays as it was.
  virtual std::unique_ptr<FileWriter> CreateNewFile(const std::string& path) = 0;
  virtual bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) = 0;
  virtual bool DeleteFile(const std::string& path) = 0;
  // Renames a file or folder; with replaceExisting an existing target file is replaced
  // in one step, so a reader sees either the old or the new file, never a mix.
  virtual bool MoveFile(const std::string& from, const std::string& to, bool replaceExisting) = 0;
  virtual bool CreateFolder(const std::string& path) = 0;
  // Removes an empty folder, or a junction or link to a folder, whatever that folder holds:
  // the link goes, never what it leads to.
  virtual bool RemoveFolder(const std::string& path) = 0;

  // Takes the exclusive lock that the file at lockPath stands for. The file is made and held open so that
  // no other taker, in this program or another, gets the lock until it is released; it is deleted at the
  // release. Waits up to the given time for another holder to let go; nothing when the lock is still held
  // then or the file cannot be made.
  virtual std::unique_ptr<FileLock> TakeLock(const std::string& lockPath, std::chrono::milliseconds wait) = 0;

  // The bytes this program may still write on the volume that holds the folder (a user's quota
  // counts); nothing when the system cannot tell.
  virtual std::optional<uint64_t> FreeSpace(const std::string& folder) = 0;

  // Folders as the system reports them: the Windows and system folders without a
  // trailing backslash, the temporary folder with one.
  virtual std::string WindowsFolder() = 0;
  virtual std::string SystemFolder() = 0;
  virtual std::string TempFolder() = 0;
  // The folder of the running executable, with a trailing backslash.
  virtual std::string ProgramFolder() = 0;
  // The full path of the running executable.
  virtual std::string ProgramPath() = 0;
  virtual bool SetCurrentFolder(const std::string& path) = 0;

  // Whether a change to the disk (create, copy, delete, move, folder, attributes) has been
  // refused for lack of rights since this object was made: the hint a console user needs
  // to start the tool again from an elevated console.
  virtual bool AccessWasDenied() const { return false; }

  // Writes the file whole as ReplaceFileAtomically does; a read-only, hidden or system file
  // there is refused as the system refuses to overwrite one.
  bool WriteFile(const std::string& path, std::string_view bytes);
  // Writes beside the file under a scratch name of its own, flushes it, then moves the new
  // file over it (FileReplacement): a failure half-way (a full disk, the process killed, a
  // power cut) leaves the old file whole.
  bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);
  // Creates the folder (with or without a trailing backslash) and every missing folder above
  // it; true when it is a folder at the end, also when another program made it meanwhile.
  // A file where a folder belongs fails.
  bool CreateFolderChain(const std::string& folder);
};

// Windows wildcard matching of one name against one pattern: '*' any run of
// characters, '?' one character, letters compared without regard to case. As Windows
// does for long names, a pattern "*.*" matches every name and trailing '?'s may match nothing.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace sentrel
