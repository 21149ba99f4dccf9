/*
 * Reads, lists and rewrites the keyboard class's UpperFilters value. ReadUpperFiltersData fetches
 * its raw bytes and SplitFilterNames cuts them at NULs. ListKeyboardFilters pairs every name after
 * the first with the driver file DriverFileOf finds. UpperFiltersWithout rebuilds the bytes
 * without one name, for WriteUpperFiltersData to store. Both the lister and the remover skip index
 * 0.
 */
#include "sysinfo/keyboard_filters.h"

#include "sysinfo/fixed_texts.h"
#include "sysinfo/plain_text.h"

namespace sentrel {

std::vector<std::string> SplitFilterNames(std::string_view data) {
  std::vector<std::string> names;
  size_t start = 0;
  bool first = true;
  // Example: "a\0b\0\0" gives "a" and "b", since the empty name at offset 4 stops the loop;
  // "\0b\0\0" gives "" and "b", since the first name may be empty.
  while (start < data.size()) {
    size_t end = data.find('\0', start);
    if (end == std::string_view::npos) end = data.size();
    // The first name may be empty; after it an empty name is the list's end.
    if (end == start && !first) break;
    names.emplace_back(data.substr(start, end - start));
    first = false;
    // Past the NUL; data that ends without one lets its last name run to the end.
    start = end + 1;
  }
  return names;
}

namespace {

bool IsFile(FileSystem& files, const std::string& path) {
  std::optional<uint32_t> attributes = files.Attributes(path);
  // No attributes (no such path) or a directory of that name both count as no file.
  return attributes && (*attributes & file_attribute::kDirectory) == 0;
}

}  // namespace

// Read whole, however long: a value cut short would drop filters from the list and,
// written back, from the machine.
std::optional<std::string> ReadUpperFiltersData(Registry& registry) {
  std::unique_ptr<RegistryKey> key = registry.OpenKey(RegistryRoot::LocalMachine, std::string(kKeyboardClassKeyPath));
  if (!key) return std::nullopt;
  std::optional<RegistryValue> value = key->ReadValue(std::string(kUpperFiltersValueName));
  if (!value) return std::nullopt;
  return value->data;
}

bool WriteUpperFiltersData(Registry& registry, const std::string& data) {
  std::unique_ptr<RegistryKey> key = registry.OpenKey(RegistryRoot::LocalMachine, std::string(kKeyboardClassKeyPath));
  if (!key) return false;
  return key->WriteValue(std::string(kUpperFiltersValueName), {RegistryValueType::MultiString, data});
}

std::string DriverFileOf(FileSystem& files, std::string_view name) {
  const std::string system = files.SystemFolder();
  const std::string inDrivers = system + "\\Drivers\\" + std::string(name) + ".sys";
  // The Drivers folder is tried first, so when both files exist that one is returned.
  if (IsFile(files, inDrivers)) return inDrivers;
  const std::string inSystem = system + "\\" + std::string(name) + ".sys";
  if (IsFile(files, inSystem)) return inSystem;
  return std::string(fixed_text::kDriverFileNotFound);
}

std::vector<KeyboardFilter> ListKeyboardFilters(Platform& platform) {
  std::vector<KeyboardFilter> filters;
  std::optional<std::string> data = ReadUpperFiltersData(platform.GetRegistry());
  if (!data) return filters;
  std::vector<std::string> names = SplitFilterNames(*data);
  for (size_t i = 1; i < names.size(); ++i) {
    // Trimmed before the lookup, so a stored " x " is looked up as "x.sys".
    std::string name(TrimBlanks(names[i]));
    filters.push_back({name, DriverFileOf(platform.GetFileSystem(), name)});
  }
  return filters;
}

std::string UpperFiltersWithout(std::string_view data, std::string_view name) {
  std::vector<std::string> names = SplitFilterNames(data);
  std::string kept;
  for (size_t i = 0; i < names.size(); ++i) {
    // An exact, case-sensitive comparison of the trimmed name; every later match is dropped, and
    // index 0 is kept even when it matches.
    if (i > 0 && TrimBlanks(names[i]) == name) continue;
    kept += names[i];
    kept += '\0';
  }
  // Ends the list: removing "b" from "a\0b\0c\0\0" gives "a\0c\0\0".
  kept += '\0';
  return kept;
}

}  // namespace sentrel
