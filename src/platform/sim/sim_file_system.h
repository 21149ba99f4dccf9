// The simulated machine's file system: Windows paths over host folders.
#pragma once

#include "platform/file_system.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sentrel::sim {

// Thrown where a test stops a run, as the end of the program would stop it.
struct RunStopped : std::exception {
  const char* what() const noexcept override { return "the run was stopped"; }
};

class SimFileSystem : public FileSystem {
 public:
  explicit SimFileSystem(std::filesystem::path root);

  FindResult Search(const std::string& pattern) override;
  std::optional<uint32_t> Attributes(const std::string& path) override;
  bool SetAttributes(const std::string& path, uint32_t attributes) override;
  std::optional<uint64_t> FileLength(const std::string& path) override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  std::unique_ptr<MappedFile> MapFile(const std::string& path) override;
  std::unique_ptr<FileReader> OpenForReading(const std::string& path) override;
  std::unique_ptr<FileWriter> CreateFile(const std::string& path) override;
  std::unique_ptr<FileWriter> CreateNewFile(const std::string& path) override;
  bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) override;
  bool DeleteFile(const std::string& path) override;
  bool MoveFile(const std::string& from, const std::string& to, bool replaceExisting) override;
  bool CreateFolder(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  std::unique_ptr<FileLock> TakeLock(const std::string& lockPath, std::chrono::milliseconds wait) override;
  std::optional<uint64_t> FreeSpace(const std::string& folder) override;
  std::string WindowsFolder() override { return windowsFolder_; }
  std::string SystemFolder() override { return windowsFolder_ + "\\system32"; }
  std::string TempFolder() override { return tempFolder_; }
  std::string ProgramFolder() override;
  std::string ProgramPath() override { return programPath_; }
  bool SetCurrentFolder(const std::string& path) override;

  // Set-up for tests.
  const std::filesystem::path& Root() const { return root_; }
  void SetProgramPath(const std::string& path) { programPath_ = path; }
  void SetTempFolder(const std::string& path) { tempFolder_ = path; }
  const std::string& CurrentFolder() const { return currentFolder_; }
  // The host path a Windows path lives at: existing parts are found without regard
  // to case, missing parts are taken as written, and names lose the trailing blanks and
  // dots that Windows drops. Nothing for a path without a drive, or one longer than
  // Windows takes.
  std::optional<std::filesystem::path> HostPath(const std::string& windowsPath) const;
  // Creates the file with its folders; for fixtures.
  bool PutFile(const std::string& path, std::string_view bytes);
  // Makes a junction at link (whose folder must exist) that leads to the folder target, as a
  // host symbolic link; the file system lists it with the reparse-point mark.
  bool MakeFolderLink(const std::string& link, const std::string& target);
  // Holds the file open as a running program holds its image: it can be read but not
  // written, deleted or replaced until released.
  void LockFile(const std::string& path);
  void UnlockFile(const std::string& path);
  // Every change below the folder is refused as Windows refuses a user without
  // administrator rights in Program Files: reading still works.
  void DenyChangesUnder(const std::string& folder);
  // Every search, look and opening below the folder fails as Windows fails them for a user
  // without the right to list or read it: with "access denied", not "file not found".
  void DenyReadsUnder(const std::string& folder);
  bool AccessWasDenied() const override { return accessDenied_.load(); }
  // The file cannot be opened for reading (another program holds it without sharing): it is there,
  // and nothing reads it.
  void MakeUnreadable(const std::string& path);
  // Every write of a byte fails, as on a full disk.
  void SetDiskFull(bool full) { diskFull_.store(full); }
  // The free space the machine reports (0 while the disk is full); without one, the host's.
  void SetFreeSpace(uint64_t bytes) { freeSpace_.store(bytes); }
  // The run is stopped right after this many more files were deleted, as if the program were killed
  // there: the deletion throws RunStopped, which nothing in the program catches.
  void StopRunAfterDeletions(int count) { deletionsBeforeStop_ = count; }
  // What a power cut does: files written since they were last flushed (or copied, and not
  // flushed since) lose their data, whatever name they have by now.
  void CutPower();
  // The flushes of written files so far.
  long Flushes() const { return flushes_.load(); }

 private:
  std::string Absolute(const std::string& path) const;
  std::string AttributeKey(const std::filesystem::path& host) const;
  uint32_t AttributesOf(const std::filesystem::path& host) const;
  bool IsLocked(const std::filesystem::path& host) const;
  bool IsUnreadable(const std::filesystem::path& host) const;
  bool IsReadOnly(const std::filesystem::path& host) const;
  // The attribute bits kept for host, if any.
  std::optional<uint32_t> ExtraAttributes(const std::filesystem::path& host) const;
  void ForgetAttributes(const std::filesystem::path& host);
  void MarkUnflushed(const std::filesystem::path& host);
  void MarkFlushed(const std::filesystem::path& host);
  // Records the refusal of a change at host when it lies in a denied folder.
  bool Denied(const std::filesystem::path& host);
  bool ReadDenied(const std::filesystem::path& host) const;

  std::filesystem::path root_;
  std::string windowsFolder_ = "C:\\Windows";
  std::string tempFolder_ = "C:\\Users\\user\\AppData\\Local\\Temp\\";
  std::string programPath_ = "C:\\Program Files\\Sentrel Pro\\sentrel.exe";
  std::string currentFolder_ = "C:\\";
  // Guards the bookkeeping below: a download writes its file on a thread of its own while
  // the user-interface thread works on others.
  mutable std::mutex stateMutex_;
  // Attribute bits that a host file cannot carry (hidden, system, read-only), by lower-cased host path.
  std::map<std::string, uint32_t> extraAttributes_;
  std::map<std::string, int> locks_;
  std::set<std::string> unreadable_;
  // Lower-cased host folders in which changes are refused.
  std::vector<std::string> deniedFolders_;
  std::vector<std::string> readDeniedFolders_;
  std::atomic<bool> accessDenied_{false};
  std::atomic<bool> diskFull_{false};
  std::atomic<long> flushes_{0};
  static constexpr uint64_t kHostFreeSpace = ~uint64_t{0};
  std::atomic<uint64_t> freeSpace_{kHostFreeSpace};
  int deletionsBeforeStop_ = 0;
  // Files whose data a power cut would lose, by lower-cased host path.
  std::map<std::string, std::filesystem::path> unflushed_;
};

}  // namespace sentrel::sim
