#include "platform/sim/sim_shell.h"

#include "core/text.h"
#include "platform/sim/sim_file_system.h"

namespace sentrel::sim {
namespace {

// A path with a drive, or a network path: anything else (an address, a program found
// along the search path) the shell hands on without looking for a file first.
bool IsFilePath(const std::string& target) {
  // The drive form needs three characters, so "C:\x" passes on indexes 1 and 2 while "C:file" does
  // not; a network path passes on its two leading backslashes.
  return (target.size() >= 3 && target[1] == ':' && target[2] == '\\') || target.rfind("\\\\", 0) == 0;
}

}  // namespace

SimShell::SimShell(SimFileSystem& files) : files_(files) {
  const std::string profile = "C:\\Users\\user";
  const std::string roaming = profile + "\\AppData\\Roaming";
  const std::string local = profile + "\\AppData\\Local";
  const std::string common = "C:\\ProgramData";
  folders_ = {
      {csidl::kPersonal, profile + "\\Documents"},
      {csidl::kFavorites, profile + "\\Favorites"},
      {csidl::kStartup, roaming + "\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
      {csidl::kStartMenu, roaming + "\\Microsoft\\Windows\\Start Menu"},
      {csidl::kDesktopDirectory, profile + "\\Desktop"},
      {csidl::kTemplates, roaming + "\\Microsoft\\Windows\\Templates"},
      {csidl::kCommonStartMenu, common + "\\Microsoft\\Windows\\Start Menu"},
      {csidl::kCommonPrograms, common + "\\Microsoft\\Windows\\Start Menu\\Programs"},
      {csidl::kCommonStartup, common + "\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
      {csidl::kCommonDesktopDirectory, "C:\\Users\\Public\\Desktop"},
      {csidl::kAppData, roaming},
      {csidl::kInternetCache, local + "\\Microsoft\\Windows\\Temporary Internet Files"},
      {csidl::kCookies, roaming + "\\Microsoft\\Windows\\Cookies"},
      {csidl::kHistory, local + "\\Microsoft\\Windows\\History"},
      {csidl::kCommonAppData, common},
      {csidl::kProfile, profile},
  };
}

std::optional<std::string> SimShell::SpecialFolder(int csidl) {
  // Counted before the lookup, so asking for an unknown number counts too.
  ++specialFolderCalls_;
  auto found = folders_.find(csidl);
  if (found == folders_.end()) return std::nullopt;
  return found->second;
}

void SimShell::SetShortcut(const std::string& linkPath, std::string target) {
  // Lowercased keys make "C:\A.LNK" and "c:\a.lnk" one shortcut; setting it again replaces the
  // target.
  shortcuts_[ToLower1252(linkPath)] = std::move(target);
}

std::optional<std::string> SimShell::ShortcutTarget(const std::string& linkPath) {
  auto found = shortcuts_.find(ToLower1252(linkPath));
  if (found == shortcuts_.end()) return std::nullopt;
  return found->second;
}

// Every request is recorded; as on Windows, one for a file that is not there fails.
bool SimShell::Open(const std::string& target, const std::string& parameters) {
  opened_.emplace_back(target, parameters);
  // A target that is not a file path always succeeds; a file path succeeds only when the file
  // system has attributes for it.
  return !IsFilePath(target) || files_.Attributes(target).has_value();
}

bool SimShell::ShowProperties(const std::string& path) {
  properties_.push_back(path);
  return files_.Attributes(path).has_value();
}

}  // namespace sentrel::sim
