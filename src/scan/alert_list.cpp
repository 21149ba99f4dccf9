/*
 * Keeps alert items in the order added, with a set of their lower-cased paths that refuses a
 * second item for the same path. It also builds the names alerts are shown and generated under.
 */
#include "scan/alert_list.h"

#include "core/text.h"

namespace sentrel {

bool AlertList::Add(TFileList item) {
  // The insert itself is the duplicate check, so a refused path leaves items_ untouched.
  if (!lowerPaths_.insert(ToLower1252(item.path)).second) return false;
  items_.push_back(std::move(item));
  return true;
}

bool AlertList::Listed(std::string_view path) const { return lowerPaths_.count(ToLower1252(path)) != 0; }

void AlertList::Clear() {
  items_.clear();
  lowerPaths_.clear();
}

std::string DisplayName(std::string_view name) {
  std::string shown(name);
  const size_t mark = shown.find(kLockMark);
  if (mark != std::string::npos) shown.erase(mark, kLockMark.size());
  return shown;
}

std::string GeneratedAlertName(std::string_view path, bool locked) {
  const std::string_view fileName = FileNamePart(path);
  // For "C:\\x\\setup.tar.exe" the stem is "setup"; for ".hidden" the stem is empty, so the whole
  // file name is used.
  std::string_view stem = fileName.substr(0, fileName.find('.'));
  if (stem.empty()) stem = fileName;
  std::string name = locked ? std::string(kLockMark) : std::string();
  name += "Sys32.";
  name += stem;
  return name;
}

}  // namespace sentrel
