/*
 * Maps the data files' root numbers 0 to 4 to RegistryRoot values and to names, and rejects any
 * other number.
 */
#include "sysinfo/registry_roots.h"

namespace sentrel {

namespace {
constexpr std::string_view kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                           "HKEY_CURRENT_CONFIG"};
// Both range checks use this count, so it has to match the length of kRootNames.
constexpr int kRootCount = 5;
}  // namespace

std::optional<RegistryRoot> RegistryRootFromNumber(int number) {
  if (number < 0 || number >= kRootCount) return std::nullopt;
  return static_cast<RegistryRoot>(number);
}

std::string_view RegistryRootName(int number) {
  if (number < 0 || number >= kRootCount) return {};
  return kRootNames[number];
}

// Goes through the number, so a RegistryRoot outside 0 to 4 gives an empty name.
std::string_view RegistryRootName(RegistryRoot root) { return RegistryRootName(static_cast<int>(root)); }

}  // namespace sentrel
