#include "platform/sim/sim_shell.h"

#include "core/text.h"

namespace sentrel::sim {

SimShell::SimShell() {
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
  ++specialFolderCalls_;
  auto found = folders_.find(csidl);
  if (found == folders_.end()) return std::nullopt;
  return found->second;
}

void SimShell::SetShortcut(const std::string& linkPath, std::string target) {
  shortcuts_[ToLower1252(linkPath)] = std::move(target);
}

std::optional<std::string> SimShell::ShortcutTarget(const std::string& linkPath) {
  auto found = shortcuts_.find(ToLower1252(linkPath));
  if (found == shortcuts_.end()) return std::nullopt;
  return found->second;
}

bool SimShell::Open(const std::string& target, const std::string& parameters) {
  opened_.emplace_back(target, parameters);
  return true;
}

bool SimShell::ShowProperties(const std::string& path) {
  properties_.push_back(path);
  return true;
}

}  // namespace sentrel::sim
