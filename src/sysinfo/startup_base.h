// The registry startup base, RegBase.rgk in the program folder: the registry keys under
// which programs are registered to start. Every reader of it (the startup list, the
// removal of a file's startup values, the report manager) goes through ReadStartupBase.
//
// Layout: line 1 the entry count N; then N entries of three lines each: the root number
// (0 to 4), the key path below that root (a leading backslash is ignored), and a line of
// free text that is never interpreted. Lines end with CR LF or LF.
#pragma once

#include "platform/file_system.h"
#include "platform/registry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

inline constexpr std::string_view kStartupBaseFileName = "RegBase.rgk";

struct StartupBaseEntry {
  int rootNumber = 0;
  RegistryRoot root = RegistryRoot::CurrentUser;
  std::string keyPath;  // as the file writes it, without a leading backslash
};

struct StartupBase {
  // Nothing when the first line is not a number: the file then lists nothing.
  std::optional<int> count;
  // The entries that can be used, in file order; repeats stay.
  std::vector<StartupBaseEntry> entries;
};

// Reading stops at the first root number that is not a number and at the end of the
// text, whatever the count says. An entry whose root number names no root, or whose
// key path is empty, is passed over.
StartupBase ParseStartupBase(std::string_view text);

// A decimal integer with an optional sign, blanks around it allowed; nothing for any
// other text or a number outside the int range.
std::optional<int> ParseDecimalInteger(std::string_view text);

// A value as the startup readers take it: the text of a string or expandable string
// value, cut at its first NUL, and an empty text for a value without data, whatever its
// type; nothing for a value of another type or one that cannot be read.
std::optional<std::string> ReadStartupValueText(RegistryKey& key, const std::string& name);

using StartupCountHandler = std::function<void(int count)>;
// A string value under a listed key, in the order the registry lists the key's values.
// The key is open with all access, so the handler may delete the value.
using StartupValueHandler = std::function<void(const StartupBaseEntry& entry, RegistryKey& key,
                                               const std::string& valueName, const std::string& valueData)>;

// Reads the startup base of the program folder and visits every string value under
// every listed key that opens. onCount runs once, after the count is read and before
// any entry. A missing file or a first line that is not a number visits nothing.
void ReadStartupBase(FileSystem& files, Registry& registry, const StartupCountHandler& onCount,
                     const StartupValueHandler& onValue);

}  // namespace sentrel
