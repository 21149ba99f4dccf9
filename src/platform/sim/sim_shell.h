// The simulated machine's shell: folders by CSIDL number, shortcut targets, and a
// record of what was opened.
#pragma once

#include "platform/shell.h"

#include <map>
#include <string>
#include <vector>

namespace sentrel::sim {

class SimFileSystem;

class SimShell : public Shell {
 public:
  // The folders of a Windows 7 machine for the user "user"; files are looked up in files.
  explicit SimShell(SimFileSystem& files);

  std::optional<std::string> SpecialFolder(int csidl) override;
  std::optional<std::string> ShortcutTarget(const std::string& linkPath) override;
  bool Open(const std::string& target, const std::string& parameters) override;
  bool ShowProperties(const std::string& path) override;

  void SetSpecialFolder(int csidl, std::string path) { folders_[csidl] = std::move(path); }
  void RemoveSpecialFolder(int csidl) { folders_.erase(csidl); }
  const std::map<int, std::string>& SpecialFolders() const { return folders_; }
  void SetShortcut(const std::string& linkPath, std::string target);
  // Every "open" as target and parameters, and every Properties dialog asked for, in order.
  const std::vector<std::pair<std::string, std::string>>& Opened() const { return opened_; }
  const std::vector<std::string>& PropertiesShown() const { return properties_; }
  // How many SpecialFolder calls were made: lets tests see that a caller asks once, not per line.
  int SpecialFolderCalls() const { return specialFolderCalls_; }

 private:
  SimFileSystem& files_;
  std::map<int, std::string> folders_;
  std::map<std::string, std::string> shortcuts_;
  std::vector<std::pair<std::string, std::string>> opened_;
  std::vector<std::string> properties_;
  int specialFolderCalls_ = 0;
};

}  // namespace sentrel::sim
