// The files registered at the fixed class registration points where programs hook into
// Windows: shell service objects, logon notifications, shared task schedulers, browser
// helper objects, shell execute hooks, AppInit DLLs and uninstall commands.
#pragma once

#include "paths/system_folders.h"
#include "platform/file_system.h"
#include "platform/registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// File paths without duplicates (compared without regard to case), in the order found.
class ClassRegistrationList {
 public:
  // Appends the path unless it is there already; false then.
  bool Add(std::string path);
  void Clear() { paths_.clear(); }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

// Empties the list and fills it from the registration points, in their fixed order.
void CollectClassRegistrationFiles(Registry& registry, SystemFolders& folders, FileSystem& files,
                                   ClassRegistrationList& list);

}  // namespace sentrel
