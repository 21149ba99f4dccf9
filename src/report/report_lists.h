// The inspection lists that the full report writes, read from the machine as the windows
// fill them: the Startup folder items, the startup lines of the two INI files, the
// keyboard filter drivers and the services. A list with nothing to show holds the one row
// a window shows then, and that row is counted and written as an item, as a person sees it.
#pragma once

#include "platform/platform.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

class SystemContext;

struct ReportListRow {
  std::string name;
  // The second column: a startup item's command, a driver's file, a service's path;
  // nothing where the row has none (a placeholder row).
  std::optional<std::string> detail;
  // A service's state text; nothing where the row has none.
  std::optional<std::string> state;
};

// The user's and the common Startup folder, in that order.
std::vector<ReportListRow> StartupFolderRows(Platform& platform);
// The startup lines of the INI file of that name in the Windows folder; nothing at all
// when the Windows folder is not known.
std::vector<ReportListRow> IniStartupRows(FileSystem& files, std::string_view fileName);
std::vector<ReportListRow> KeyboardDriverRows(Platform& platform);
// One row per Win32 service; the windows are kept alive meanwhile.
std::vector<ReportListRow> ServiceRows(SystemContext& app);

}  // namespace sentrel
