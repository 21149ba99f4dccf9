/*
 * Reads a file's version strings once, at construction, through SystemInfo::FileVersionStrings for
 * the fixed list of names, and keeps the name-value pairs it returns for Pairs and Value.
 */
#include "sysinfo/version_info.h"

#include "core/text.h"

namespace sentrel {

const std::vector<std::string>& TGetVersionInfoFromFile::Names() {
  static const std::vector<std::string> names = {"CompanyName",    "FileDescription",  "FileVersion", "InternalName",
                                                 "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion"};
  return names;
}

TGetVersionInfoFromFile::TGetVersionInfoFromFile(SystemInfo& system, const std::string& path)
    : pairs_(system.FileVersionStrings(path, Names())) {}

// Linear scan; the first key equal to name, ignoring case, wins.
std::string TGetVersionInfoFromFile::Value(std::string_view name) const {
  for (const auto& [key, value] : pairs_) {
    if (EqualsNoCase(key, name)) return value;
  }
  return {};
}

}  // namespace sentrel
