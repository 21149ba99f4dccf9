#include "report/report_lists.h"

#include "sysinfo/fixed_texts.h"
#include "sysinfo/ini_startup_lines.h"
#include "sysinfo/keyboard_filters.h"
#include "sysinfo/service_control.h"
#include "sysinfo/startup_programs.h"
#include "sysinfo/system_context.h"

namespace sentrel {

std::vector<ReportListRow> StartupFolderRows(Platform& platform) {
  std::vector<ReportListRow> rows;
  for (std::string_view code : kFolderStartupCodes) {
    for (StartupProgram& program : LoadFolderStartupPrograms(platform, code)) {
      rows.push_back({std::move(program.name), std::move(program.command), std::nullopt});
    }
  }
  if (rows.empty()) rows.push_back({std::string(fixed_text::kNoStartupProgram), std::nullopt, std::nullopt});
  return rows;
}

// Without a Windows folder the window keeps its list as it was, which at the first fill is
// empty: no placeholder row either.
std::vector<ReportListRow> IniStartupRows(FileSystem& files, std::string_view fileName) {
  std::vector<ReportListRow> rows;
  std::optional<std::vector<IniStartupLine>> lines = ReadIniStartupLines(files, fileName);
  if (!lines) return rows;
  for (IniStartupLine& line : *lines) rows.push_back({std::move(line.text), std::nullopt, std::nullopt});
  if (rows.empty()) rows.push_back({std::string(fixed_text::kNoIniLine), std::nullopt, std::nullopt});
  return rows;
}

std::vector<ReportListRow> KeyboardDriverRows(Platform& platform) {
  std::vector<ReportListRow> rows;
  for (KeyboardFilter& filter : ListKeyboardFilters(platform)) {
    rows.push_back({std::move(filter.name), std::move(filter.driverFile), std::nullopt});
  }
  if (rows.empty()) rows.push_back({std::string(fixed_text::kNoKeyboardFilter), std::nullopt, std::nullopt});
  return rows;
}

// A service whose path or state could not be read still has its row, with the texts the
// list shows in their place.
std::vector<ReportListRow> ServiceRows(SystemContext& app) {
  std::vector<ReportListRow> rows;
  const bool listed = ListServiceRows(app, [&rows](ServiceRow row) {
    auto column = [&row](int index) -> std::optional<std::string> {
      if (static_cast<int>(row.subItems.size()) <= index) return std::nullopt;
      return row.subItems[index];
    };
    rows.push_back({row.caption, column(kServicePathColumn), column(kServiceStateColumn)});
  });
  if (!listed) rows.push_back({"", std::string(fixed_text::kServiceListFailure), std::nullopt});
  return rows;
}

}  // namespace sentrel
