#include "report/full_report.h"

#include "core/version.h"
#include "paths/file_info.h"
#include "paths/system_folders.h"
#include "platform/file_replacement.h"
#include "report/machine_snapshot.h"
#include "report/report_lists.h"
#include "scan/quick_scan.h"
#include "scan/scan_context.h"
#include "scan/scan_view.h"
#include "scan/startup_process_index.h"
#include "sysinfo/ini_startup_lines.h"
#include "sysinfo/os_name.h"

#include <exception>
#include <memory>

namespace sentrel {
namespace {

// The report file: lines gathered into pieces of this size before they are written, so a
// detail part of thousands of lines is not written a line at a time.
constexpr size_t kPieceLength = 64 * 1024;

class FileReportLog : public ReportLog {
 public:
  FileReportLog(FileWriter& writer, const ReportLineObserver& observer) : writer_(writer), observer_(observer) {}

  void WriteLine(std::string_view line) override {
    if (observer_) observer_(section_, line);
    pending_.append(line).append("\r\n");
    if (pending_.size() >= kPieceLength) WritePending();
  }
  bool Failed() const override { return failed_; }
  void BeginSection(std::string_view name) override { section_ = name; }

  // Writes what is gathered and pushes it onto the disk; false when any write failed.
  bool Finish() {
    WritePending();
    if (!failed_ && !writer_.Flush()) failed_ = true;
    return !failed_;
  }

 private:
  void WritePending() {
    if (!failed_ && !pending_.empty() && !writer_.Write(pending_)) failed_ = true;
    pending_.clear();
  }

  FileWriter& writer_;
  const ReportLineObserver& observer_;
  std::string section_{report_section::kHeader};
  std::string pending_;
  bool failed_ = false;
};

// The log while the report is in progress; nothing once it ended or was aborted.
ReportLog* OpenLog(ScanContext& app) { return app.reportInProgress ? app.reportLog : nullptr; }

void WriteHead(ReportLog& log, std::string_view section, const std::string& head, size_t count) {
  log.BeginSection(section);
  log.WriteLine("");
  log.WriteLine(head + std::to_string(count) + ")");
}

void WriteStartupFolder(ScanContext& app, ReportLog& log) {
  const std::vector<ReportListRow> rows = StartupFolderRows(app.GetPlatform());
  WriteHead(log, report_section::kStartupFolder, app.Message(MessageId::kReportStartupFolderHeading), rows.size());
  for (const ReportListRow& row : rows) {
    log.WriteLine(app.Message(MessageId::kReportStartupName) + row.name);
    if (row.detail) log.WriteLine(app.Message(MessageId::kReportCommand) + *row.detail);
  }
}

void WriteIniLines(ScanContext& app, ReportLog& log, std::string_view section, MessageId head,
                   std::string_view fileName) {
  const std::vector<ReportListRow> rows = IniStartupRows(app.GetPlatform().GetFileSystem(), fileName);
  WriteHead(log, section, app.Message(head), rows.size());
  for (const ReportListRow& row : rows) log.WriteLine(app.Message(MessageId::kReportPath) + row.name);
}

void WriteKeyboardDrivers(ScanContext& app, ReportLog& log) {
  const std::vector<ReportListRow> rows = KeyboardDriverRows(app.GetPlatform());
  WriteHead(log, report_section::kKeyboardDrivers, app.Message(MessageId::kReportKeyboardDriversHeading), rows.size());
  FileSystem& files = app.GetPlatform().GetFileSystem();
  for (const ReportListRow& row : rows) {
    log.WriteLine(app.Message(MessageId::kReportDriverName) + row.name);
    if (!row.detail) continue;
    std::string line = app.Message(MessageId::kReportPath) + *row.detail;
    if (!IsFilePresent(files, *row.detail)) line += app.Message(MessageId::kReportNoFile);
    log.WriteLine(line);
  }
}

void WriteServices(ScanContext& app, ReportLog& log) {
  const std::vector<ReportListRow> rows = ServiceRows(app);
  WriteHead(log, report_section::kServices, app.Message(MessageId::kReportServicesHeading), rows.size());
  for (const ReportListRow& row : rows) {
    log.WriteLine(app.Message(MessageId::kReportServiceName) + row.name + " [" + row.state.value_or("") + "], ");
    log.WriteLine(app.Message(MessageId::kReportPath) + row.detail.value_or(""));
  }
}

// The header, the parts of the other modules, the full report's own parts and the end line.
void WriteReport(ScanContext& app, ReportHost& host, const ReportOptions& options, ReportLog& log) {
  SystemInfo& system = app.GetPlatform().GetSystemInfo();
  const LocalTime now = system.Now();
  log.WriteLine(std::string(kProgramVersionString) + app.Message(MessageId::kFullInformationLog));
  log.WriteLine(app.Message(MessageId::kGeneratedAt) + system.FormatShortDate(now) + app.Message(MessageId::kOn) +
                system.FormatLongTime(now));
  log.WriteLine(OsName(system));
  log.WriteLine("");
  if (options.infectedFiles) {
    log.BeginSection(report_section::kInfectedFiles);
    RunQuickScan(app, host.ScanPage());
  }
  // The one line an aborted build still writes before its end line.
  log.WriteLine("");
  if (options.processes) {
    log.BeginSection(report_section::kProcesses);
    host.RefreshTaskList();
  }
  if (options.startupFiles) {
    log.BeginSection(report_section::kStartupValues);
    host.RefreshStartupList();
  }
  WriteFullReport(app, host, options);
  log.BeginSection(report_section::kEnd);
  log.WriteLine(app.Message(MessageId::kFinishedEllipsis));
}

}  // namespace

// Refreshing the lists and building the index keep the windows alive: an abort pressed
// meanwhile is seen before the next part.
void WriteFullReport(ScanContext& app, ReportHost& host, const ReportOptions& options) {
  if (OpenLog(app) == nullptr) return;
  host.RefreshServices();
  SystemFolders folders(app.GetPlatform());
  BuildStartupAndProcessIndex(app, host.ScanPage().Sources(), folders);

  ReportLog* log = OpenLog(app);
  if (log == nullptr) return;
  WriteHead(*log, report_section::kDetail, app.Message(MessageId::kDetailReport), app.startupIndex.Count());
  for (const std::string& line : app.startupIndex.Lines()) log->WriteLine(line);
  if (options.startupFiles) {
    WriteStartupFolder(app, *log);
    WriteIniLines(app, *log, report_section::kWinIni, MessageId::kReportWinIniHeading, kWinIniName);
    WriteIniLines(app, *log, report_section::kSystemIni, MessageId::kReportSystemIniHeading, kSystemIniName);
  }
  WriteKeyboardDrivers(app, *log);
  if (options.services) WriteServices(app, *log);
}

ReportBuildStatus BuildFullReport(ScanContext& app, ReportHost& host, const ReportOptions& options,
                                  const std::string& path, const ReportLineObserver& observer, bool* snapshotWritten) {
  if (snapshotWritten != nullptr) *snapshotWritten = false;
  FileSystem& files = app.GetPlatform().GetFileSystem();
  std::unique_ptr<FileReplacement> replacement = FileReplacement::Begin(files, path);
  if (!replacement) return ReportBuildStatus::kFailed;

  FileReportLog log(replacement->Writer(), observer);
  app.reportLog = &log;
  app.reportInProgress = true;
  bool written = true;
  try {
    WriteReport(app, host, options, log);
  } catch (const std::exception&) {
    written = false;
  }
  // Cleared by the abort already when the build was aborted.
  const bool aborted = !app.reportInProgress;
  app.reportInProgress = false;
  app.reportLog = nullptr;

  written = log.Finish() && written;
  if (!written || !replacement->Commit()) return ReportBuildStatus::kFailed;
  if (aborted) return ReportBuildStatus::kAborted;
  const bool snapshot = WriteSnapshotFile(files, SnapshotPathBeside(path), CollectSnapshot(app));
  if (snapshotWritten != nullptr) *snapshotWritten = snapshot;
  return ReportBuildStatus::kWritten;
}

std::string ReportLogPath(FileSystem& files) { return files.ProgramFolder() + "Information.txt"; }

}  // namespace sentrel
