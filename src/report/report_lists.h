// The inspection lists that the full report writes, rendered from the machine's inventory
// as the windows fill them: the Startup folder items, the startup lines of the two INI
// files, the keyboard filter drivers and the services. A list with nothing to show holds
// the one row a window shows then, and that row is counted and written as an item, as a
// person sees it.
#pragma once

#include "sysinfo/machine_inventory.h"

#include <optional>
#include <string>
#include <vector>

namespace sentrel {

struct ReportListRow {
  std::string name;
  // The second column: a startup item's command, a driver's file, a service's path;
  // nothing where the row has none (a placeholder row).
  std::optional<std::string> detail;
  // A service's state text; nothing where the row has none.
  std::optional<std::string> state;
};

// The user's and the common Startup folder, in that order.
std::vector<ReportListRow> StartupFolderRows(const MachineInventory& inventory);
// The startup lines of one INI file; nothing at all when the file's folder is not known.
std::vector<ReportListRow> IniStartupRows(const std::optional<std::vector<IniStartupLine>>& lines);
std::vector<ReportListRow> KeyboardDriverRows(const MachineInventory& inventory);
// One row per Win32 service.
std::vector<ReportListRow> ServiceRows(const MachineInventory& inventory);

}  // namespace sentrel
