// The rows of the report manager: every file that the full report describes, from six
// sources, each with its size, for ending, stopping and deleting from one list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

class ScanContext;
struct Snapshot;

// The row IDs, which choose the commands a row offers.
namespace report_row {
inline constexpr std::string_view kProcess = "Proc";
inline constexpr std::string_view kClassRegistration = "Clsid";
inline constexpr std::string_view kRegistryStartup = "RegStartup";
inline constexpr std::string_view kStartupFolder = "Startup";
inline constexpr std::string_view kService = "Service";
inline constexpr std::string_view kSystemIni = "System.ini";
}  // namespace report_row

struct ReportManagerRow {
  std::string id;
  std::string fileName;
  // The file's length in decimal, "0" when it cannot be opened.
  std::string size;
  // The registry key a startup value is under, ended by a backslash; empty for the others.
  std::string key;
  // Not in the snapshot the last full report left (MarkRowsNewSince).
  bool newSinceSnapshot = false;
};

// In source order: running processes whose file is there, class registration files, the
// string values under the keys of the startup base (the data as stored, sized only when it
// names a file exactly), and the resolved files of the Startup folder items, the services
// and the System.ini lines. The App's class registration list is collected again on the
// way, and its windows kept alive. An error ends the source it happened in; the rows of the
// others are still there.
std::vector<ReportManagerRow> CollectReportManagerRows(ScanContext& app);

// Marks each row whose item the snapshot does not hold: a process not running then, a
// startup value (key and data) not set then, a file of the other kinds not among its files.
// A kind the snapshot does not hold marks nothing.
void MarkRowsNewSince(const Snapshot& snapshot, std::vector<ReportManagerRow>& rows);

}  // namespace sentrel
