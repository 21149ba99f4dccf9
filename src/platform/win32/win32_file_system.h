// The file system part of the platform over the Win32 file functions.
#pragma once

#include "platform/file_system.h"

namespace sentrel::win32 {

// Each override answers one FileSystem call, with the Win32 functions beneath; a result that can
// be absent comes back as an empty optional or a null pointer, and the other calls report success
// as a bool.
class Win32FileSystem final : public FileSystem {
 public:
  FindResult Search(const std::string& pattern) override;
  std::optional<uint32_t> Attributes(const std::string& path) override;
  bool SetAttributes(const std::string& path, uint32_t attributes) override;

  std::optional<uint64_t> FileLength(const std::string& path) override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  std::unique_ptr<MappedFile> MapFile(const std::string& path) override;
  std::unique_ptr<FileReader> OpenForReading(const std::string& path) override;

  std::unique_ptr<FileWriter> CreateFile(const std::string& path) override;
  std::unique_ptr<FileWriter> CreateNewFile(const std::string& path) override;
  // The flag decides the outcome when the target file is already there.
  bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) override;
  bool DeleteFile(const std::string& path) override;
  // The flag decides whether an existing target is replaced.
  bool MoveFile(const std::string& from, const std::string& to, bool replaceExisting) override;
  bool CreateFolder(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  std::unique_ptr<FileLock> TakeLock(const std::string& lockPath, std::chrono::milliseconds wait) override;
  std::optional<uint64_t> FreeSpace(const std::string& folder) override;

  std::string WindowsFolder() override;
  std::string SystemFolder() override;
  std::string TempFolder() override;
  std::string ProgramFolder() override;
  std::string ProgramPath() override;
  bool SetCurrentFolder(const std::string& path) override;
  // Reports the flag Note keeps, so a caller can tell a refused access apart from other failures.
  bool AccessWasDenied() const override { return accessDenied_; }

 private:
  // Passes ok through; a failure that the system gave as "access denied" is remembered.
  bool Note(bool ok);

  // Starts false and is set through Note when a failed call was an access denial.
  bool accessDenied_ = false;
};

}  // namespace sentrel::win32
