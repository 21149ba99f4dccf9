// The numbering of the registry roots that every data file of the program uses
// (0 HKEY_CLASSES_ROOT ... 4 HKEY_CURRENT_CONFIG) and the names texts write them by.
#pragma once

#include "platform/registry.h"

#include <optional>
#include <string_view>

namespace sentrel {

// Nothing for a number outside 0 to 4: such a number names no root.
std::optional<RegistryRoot> RegistryRootFromNumber(int number);
// The root's name, "HKEY_CLASSES_ROOT" ... "HKEY_CURRENT_CONFIG"; empty outside 0 to 4.
std::string_view RegistryRootName(int number);
std::string_view RegistryRootName(RegistryRoot root);

}  // namespace sentrel
