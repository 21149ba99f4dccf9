// The shell part of the platform over the Win32 shell functions.
#pragma once

#include "platform/shell.h"

namespace sentrel::win32 {

class Win32Shell final : public Shell {
 public:
  std::optional<std::string> SpecialFolder(int csidl) override;
  std::optional<std::string> ShortcutTarget(const std::string& linkPath) override;
  bool Open(const std::string& target, const std::string& parameters = "") override;
  bool ShowProperties(const std::string& path) override;
};

}  // namespace sentrel::win32
