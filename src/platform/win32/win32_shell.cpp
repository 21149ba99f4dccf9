#include "platform/win32/win32_shell.h"

#include "platform/win32/windows_api.h"

#include <shlobj.h>

namespace sentrel::win32 {

// SHGetFolderPathA knows every folder the program asks for on the systems that have
// it; SHGetSpecialFolderPathA is the older call, kept for the folders some shells
// only resolve that way. Neither creates a missing folder.
std::optional<std::string> Win32Shell::SpecialFolder(int csidl) {
  char path[MAX_PATH + 1] = {};
  if (SUCCEEDED(::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) && path[0] != '\0') {
    return std::string(path);
  }
  path[0] = '\0';
  if (::SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE) && path[0] != '\0') return std::string(path);
  return std::nullopt;
}

// Not written yet: reading shell links, "open" and the Properties dialog come with
// their own change. Until then each reports failure, as a call the shell refused would.
std::optional<std::string> Win32Shell::ShortcutTarget(const std::string& /*linkPath*/) { return std::nullopt; }

bool Win32Shell::Open(const std::string& /*target*/, const std::string& /*parameters*/) { return false; }

bool Win32Shell::ShowProperties(const std::string& /*path*/) { return false; }

}  // namespace sentrel::win32
