// The full report log, Information.txt: the machine described for the person who helps
// the user. The Log Optimizer and the console's "report" build it with the same function.
// It is written by the build alone: it reads the machine's inventory once, after the quick
// scan (which writes its findings into the log it is handed), and renders every part from
// that inventory, so nothing a person does in the windows meanwhile can add to it.
#pragma once

#include "core/report_log.h"
#include "platform/file_system.h"
#include "report/snapshot.h"
#include "sysinfo/machine_inventory.h"

#include <functional>
#include <string>
#include <string_view>

namespace sentrel {

class IndexSources;
class ScanContext;
class ScanView;

// The optional parts; all on at program start.
struct ReportOptions {
  bool infectedFiles = true;
  bool processes = true;
  bool startupFiles = true;
  bool services = true;
};

// The names the build gives its parts (ReportLog::BeginSection), in file order.
namespace report_section {
inline constexpr std::string_view kHeader = "header";
inline constexpr std::string_view kInfectedFiles = "infectedFiles";
inline constexpr std::string_view kProcesses = "processes";
inline constexpr std::string_view kStartupValues = "startupValues";
inline constexpr std::string_view kDetail = "detail";
inline constexpr std::string_view kStartupFolder = "startupFolder";
inline constexpr std::string_view kWinIni = "winIni";
inline constexpr std::string_view kSystemIni = "systemIni";
inline constexpr std::string_view kKeyboardDrivers = "keyboardDrivers";
inline constexpr std::string_view kServices = "services";
inline constexpr std::string_view kAutostart = "autostart";
inline constexpr std::string_view kEnd = "end";
}  // namespace report_section

// The parts after the startup values: the startup and process index (built here over the
// inventory; progress hears of each file), the Startup folder, the two INI files, the
// keyboard filter drivers, the services and the autostart locations. An abort seen while the index is built stops it
// before the detail part.
void WriteFullReport(ScanContext& app, const MachineInventory& inventory, IndexSources& progress,
                     const ReportOptions& options, ReportLog& log);

enum class ReportBuildStatus {
  kWritten,
  // Aborted part-way: the file holds what was written before the abort, then its end line.
  kAborted,
  // The file could not be written: the report that was there before is left whole.
  kFailed,
};

// Called with each line as it goes into the file, and the part it belongs to.
using ReportLineObserver = std::function<void(std::string_view section, std::string_view line)>;

// Writes the whole report to path, the quick scan running over scanPage. It is written
// beside path first and moved over it at the end, so a build that fails leaves the previous
// report as it was. The abort flag is cleared as the build starts; set meanwhile (a second
// "Build log" press, Ctrl+C) it stops the build before its next part, and the file still gets
// its end line. A report written whole also leaves the machine's snapshot beside it
// (SnapshotPathBeside), the snapshot before it kept as the previous one; snapshotStatus,
// when given, tells how that went (kFailed also when no snapshot was taken). An aborted or failed build leaves the
// snapshots as they were, as they would no longer match the report.
ReportBuildStatus BuildFullReport(ScanContext& app, ScanView& scanPage, const ReportOptions& options,
                                  const std::string& path, const ReportLineObserver& observer = {},
                                  SnapshotWriteStatus* snapshotStatus = nullptr);

// Information.txt in the program folder.
std::string ReportLogPath(FileSystem& files);

}  // namespace sentrel
