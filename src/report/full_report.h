// The full report log, Information.txt: the machine described for the person who helps
// the user. The Log Optimizer and the console's "report" build it with the same function;
// the parts that other modules own (the quick scan's findings, the task list's processes,
// the startup list's values) are written by those parts themselves while the report is in
// progress, reached through the ReportHost.
#pragma once

#include "core/report_log.h"
#include "platform/file_system.h"

#include <functional>
#include <string>
#include <string_view>

namespace sentrel {

class ScanContext;
class ScanView;

// The optional parts; all on at program start.
struct ReportOptions {
  bool infectedFiles = true;
  bool processes = true;
  bool startupFiles = true;
  bool services = true;
};

// What the build asks of the program around it: the windows, or the console's stand-ins.
class ReportHost {
 public:
  virtual ~ReportHost() = default;
  // The scan page that the report's quick scan runs over; its index sources feed the
  // detail part.
  virtual ScanView& ScanPage() = 0;
  // The task list refresh, which writes the process part while the report is in progress.
  virtual void RefreshTaskList() = 0;
  // The startup list refresh, which writes the startup values while the report is in progress.
  virtual void RefreshStartupList() = 0;
  // The main window's service refresh, which rebuilds the inspection windows' lists; a
  // run without windows has none to rebuild.
  virtual void RefreshServices() {}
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
inline constexpr std::string_view kEnd = "end";
}  // namespace report_section

// The parts after the startup values: the startup and process index, the Startup folder,
// the two INI files, the keyboard filter drivers and the services. Nothing unless a report
// is in progress; a report aborted meanwhile stops before its next part.
void WriteFullReport(ScanContext& app, ReportHost& host, const ReportOptions& options);

enum class ReportBuildStatus {
  kWritten,
  // Aborted part-way: the file holds what was written before the abort, then its end line.
  kAborted,
  // The file could not be written: the report that was there before is left whole.
  kFailed,
};

// Called with each line as it goes into the file, and the part it belongs to.
using ReportLineObserver = std::function<void(std::string_view section, std::string_view line)>;

// Writes the whole report to path. It is written beside path first and moved over it at the
// end, so a build that fails leaves the previous report as it was. The report-in-progress
// flag is set while the file is written and clear afterwards, and the App's report log is
// the file meanwhile. A report written whole also leaves the machine's snapshot beside it
// (SnapshotPathBeside), the snapshot before it kept as the previous one; snapshotWritten,
// when given, tells whether that worked. An aborted or failed build leaves the snapshots
// as they were, as they would no longer match the report.
ReportBuildStatus BuildFullReport(ScanContext& app, ReportHost& host, const ReportOptions& options,
                                  const std::string& path, const ReportLineObserver& observer = {},
                                  bool* snapshotWritten = nullptr);

// Information.txt in the program folder.
std::string ReportLogPath(FileSystem& files);

}  // namespace sentrel
