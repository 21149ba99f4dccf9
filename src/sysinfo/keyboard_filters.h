// The upper filter drivers of the keyboard device class. The value "UpperFilters" names
// them, each name ended by NUL and the list by one more; its first name is the class's
// own driver and is never listed or removed.
#pragma once

#include "platform/platform.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

inline constexpr std::string_view kKeyboardClassKeyPath =
    "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96B-E325-11CE-BFC1-08002BE10318}";
inline constexpr std::string_view kUpperFiltersValueName = "UpperFilters";
inline constexpr std::string_view kRemovedDriverExtension = ".del";

// The names of the value's data as stored, the first one included: each ends at its NUL,
// and an empty name (two NULs in a row) or the end of the data ends the list.
std::vector<std::string> SplitFilterNames(std::string_view data);

// The value's bytes, whatever its type; nothing when the key (opened for all access) or
// the value is missing.
std::optional<std::string> ReadUpperFiltersData(Registry& registry);
// Writes the value as a multi-string; false when the key cannot be opened or written.
bool WriteUpperFiltersData(Registry& registry, const std::string& data);

struct KeyboardFilter {
  std::string name;        // trimmed
  std::string driverFile;  // or fixed_text::kDriverFileNotFound
};

// The filters after the first, whatever the length of the value; nothing when the key
// or the value is missing.
std::vector<KeyboardFilter> ListKeyboardFilters(Platform& platform);

// The driver file of a filter: in the system folder's "Drivers" folder, else in the
// system folder itself, else fixed_text::kDriverFileNotFound.
std::string DriverFileOf(FileSystem& files, std::string_view name);

// The value's data without every later name that is, trimmed, exactly name: the first
// name and every other name are kept byte for byte, each ended by NUL, and one NUL more.
std::string UpperFiltersWithout(std::string_view data, std::string_view name);

}  // namespace sentrel
