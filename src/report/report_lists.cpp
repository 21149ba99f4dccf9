#include "report/report_lists.h"

#include "sysinfo/fixed_texts.h"

namespace sentrel {

std::vector<ReportListRow> StartupFolderRows(const MachineInventory& inventory) {
  std::vector<ReportListRow> rows;
  if (inventory.startupFolder) {
    for (const StartupProgram& program : *inventory.startupFolder) rows.push_back({program.name, program.command, {}});
  }
  if (rows.empty()) rows.push_back({std::string(fixed_text::kNoStartupProgram), std::nullopt, std::nullopt});
  return rows;
}

// Without a Windows folder the window keeps its list as it was, which at the first fill is
// empty: no placeholder row either.
std::vector<ReportListRow> IniStartupRows(const std::optional<std::vector<IniStartupLine>>& lines) {
  std::vector<ReportListRow> rows;
  if (!lines) return rows;
  for (const IniStartupLine& line : *lines) rows.push_back({line.text, std::nullopt, std::nullopt});
  if (rows.empty()) rows.push_back({std::string(fixed_text::kNoIniLine), std::nullopt, std::nullopt});
  return rows;
}

std::vector<ReportListRow> KeyboardDriverRows(const MachineInventory& inventory) {
  std::vector<ReportListRow> rows;
  if (inventory.filterDrivers) {
    for (const KeyboardFilter& filter : *inventory.filterDrivers) rows.push_back({filter.name, filter.driverFile, {}});
  }
  if (rows.empty()) rows.push_back({std::string(fixed_text::kNoKeyboardFilter), std::nullopt, std::nullopt});
  return rows;
}

// A service whose path or state could not be read still has its row, with the texts the
// list shows in their place.
std::vector<ReportListRow> ServiceRows(const MachineInventory& inventory) {
  std::vector<ReportListRow> rows;
  if (!inventory.services) {
    rows.push_back({"", std::string(fixed_text::kServiceListFailure), std::nullopt});
    return rows;
  }
  for (const InventoryService& service : *inventory.services) {
    const ServiceRow& row = service.row;
    auto column = [&row](int index) -> std::optional<std::string> {
      if (static_cast<int>(row.subItems.size()) <= index) return std::nullopt;
      return row.subItems[index];
    };
    rows.push_back({row.caption, column(kServicePathColumn), column(kServiceStateColumn)});
  }
  return rows;
}

}  // namespace sentrel
