// Disabling an autostart entry without losing it, and enabling it again: the entry moves to
// a place of the program's own (a numbered subkey of kDisabledAutostartKey holding where it
// was and what it held; a task file moves into the program's "Disabled Tasks" folder), and
// back. The window and the console both switch entries through these operations.
#pragma once

#include "platform/platform.h"
#include "sysinfo/autostart_locations.h"

#include <optional>
#include <string_view>
#include <vector>

namespace sentrel {

// Under HKEY_LOCAL_MACHINE, beside the program's options: only administrators write there.
inline constexpr std::string_view kDisabledAutostartKey =
    "Software\\Valdane Solutions\\Sentrel Pro\\Disabled Autostart";
inline constexpr std::string_view kDisabledTasksFolder = "Disabled Tasks";

enum class AutostartSwitch {
  kDone,
  kNotSupported,  // a service, Startup folder item or browser helper: switched elsewhere
  kGone,          // the entry (or the disabled one) is no longer there
  kTaken,         // enabling: something else now stands where the entry was
  kFailed,        // the registry or the disk refused
};

struct DisabledAutostartEntry {
  int id = 0;
  AutostartEntry entry;  // as it was listed when it was disabled
};

// Keeps the entry under a new number, then takes it off its location; the number is given
// back through id. Nothing changes when the entry cannot be kept.
AutostartSwitch DisableAutostartEntry(Platform& platform, const AutostartEntry& entry, int* id = nullptr);
// Puts the disabled entry back where it was and forgets it: a value with its type and data,
// a program at the end of its list, a task file to its place.
AutostartSwitch EnableAutostartEntry(Platform& platform, int id);
// The disabled entries, by number.
std::vector<DisabledAutostartEntry> ListDisabledAutostart(Platform& platform);

}  // namespace sentrel
