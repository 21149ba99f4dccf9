// The folders that section markers and folder macros stand for, asked of the system
// once each and kept: they do not change while the database is walked, and a scan
// would otherwise ask for every one of them twice per signature line.
#pragma once

#include "platform/platform.h"

#include <array>
#include <optional>
#include <string>

namespace sentrel {

class SystemFolders {
 public:
  explicit SystemFolders(Platform& platform) : platform_(platform) {}
  SystemFolders(const SystemFolders&) = delete;
  SystemFolders& operator=(const SystemFolders&) = delete;

  // Without a trailing backslash.
  const std::string& WindowsFolder();
  const std::string& SystemFolder();
  // From the registry; empty when the key or the value cannot be read.
  const std::string& ProgramFilesFolder();
  const std::string& CommonFilesFolder();
  // The system's temporary path without its trailing backslash.
  const std::string& TempFolder();
  // The folder of the running executable, with its trailing backslash.
  const std::string& ProgramFolder();
  // A shell folder by CSIDL number; empty when the shell cannot resolve it.
  const std::string& ShellFolder(int csidl);
  // The name of the user who runs the program; empty when it cannot be read.
  const std::string& UserName();

 private:
  const std::string& CurrentVersionValue(std::optional<std::string>& slot, const char* valueName);

  Platform& platform_;
  std::optional<std::string> windows_, system_, programFiles_, commonFiles_, temp_, program_, userName_;
  static constexpr int kShellFolderSlots = 64;
  std::array<std::optional<std::string>, kShellFolderSlots> shellFolders_;
  std::string unknownShellFolder_;
};

}  // namespace sentrel
