#include "report/full_report.h"

#include "core/version.h"
#include "paths/file_info.h"
#include "paths/system_folders.h"
#include "platform/file_replacement.h"
#include "report/inventory_index.h"
#include "report/machine_snapshot.h"
#include "report/report_lists.h"
#include "scan/quick_scan.h"
#include "scan/scan_context.h"
#include "scan/scan_view.h"
#include "scan/startup_process_index.h"
#include "sysinfo/fixed_texts.h"
#include "sysinfo/ini_startup_lines.h"
#include "sysinfo/os_name.h"
#include "sysinfo/registry_roots.h"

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

void WriteHead(ReportLog& log, std::string_view section, const std::string& head, size_t count) {
  log.BeginSection(section);
  log.WriteLine("");
  log.WriteLine(head + std::to_string(count) + ")");
}

// The programs whose file is there, as the task list shows them.
void WriteProcesses(ScanContext& app, const MachineInventory& inventory, ReportLog& log) {
  FileSystem& files = app.GetPlatform().GetFileSystem();
  std::vector<std::string> paths;
  if (inventory.processes) {
    for (const ProcessEntry& process : *inventory.processes) {
      if (!process.text.empty() && IsFilePresent(files, process.text)) paths.push_back(process.text);
    }
  }
  log.BeginSection(report_section::kProcesses);
  log.WriteLine(app.Message(MessageId::kRunningProcesses) + std::to_string(paths.size()) + ")");
  for (const std::string& path : paths) log.WriteLine(path);
  log.WriteLine("");
}

// Without a startup base there is no list of keys, and the part has not even its head.
void WriteStartupValues(const MachineInventory& inventory, ReportLog& log) {
  log.BeginSection(report_section::kStartupValues);
  if (!inventory.startupValues) return;
  log.WriteLine(fixed_text::kStartupSectionHead);
  for (const InventoryStartupValue& value : *inventory.startupValues) {
    log.WriteLine(std::string(RegistryRootName(value.rootNumber)) + "\\" + value.keyPath + "\\" + value.name);
    log.WriteLine("[" + value.data + "]");
  }
}

void WriteStartupFolder(ScanContext& app, const MachineInventory& inventory, ReportLog& log) {
  const std::vector<ReportListRow> rows = StartupFolderRows(inventory);
  WriteHead(log, report_section::kStartupFolder, app.Message(MessageId::kReportStartupFolderHeading), rows.size());
  for (const ReportListRow& row : rows) {
    log.WriteLine(app.Message(MessageId::kReportStartupName) + row.name);
    if (row.detail) log.WriteLine(app.Message(MessageId::kReportCommand) + *row.detail);
  }
}

void WriteIniLines(ScanContext& app, ReportLog& log, std::string_view section, MessageId head,
                   const std::optional<std::vector<IniStartupLine>>& lines) {
  const std::vector<ReportListRow> rows = IniStartupRows(lines);
  WriteHead(log, section, app.Message(head), rows.size());
  for (const ReportListRow& row : rows) log.WriteLine(app.Message(MessageId::kReportPath) + row.name);
}

void WriteKeyboardDrivers(ScanContext& app, const MachineInventory& inventory, ReportLog& log) {
  const std::vector<ReportListRow> rows = KeyboardDriverRows(inventory);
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

void WriteServices(ScanContext& app, const MachineInventory& inventory, ReportLog& log) {
  const std::vector<ReportListRow> rows = ServiceRows(inventory);
  WriteHead(log, report_section::kServices, app.Message(MessageId::kReportServicesHeading), rows.size());
  for (const ReportListRow& row : rows) {
    log.WriteLine(app.Message(MessageId::kReportServiceName) + row.name + " [" + row.state.value_or("") + "], ");
    log.WriteLine(app.Message(MessageId::kReportPath) + row.detail.value_or(""));
  }
}

// Every autostart entry with the image it starts; an image that is not there is marked.
// The texts are the report's own, in every language.
void WriteAutostart(ScanContext& app, const MachineInventory& inventory, ReportLog& log) {
  if (!inventory.autostart) return;
  WriteHead(log, report_section::kAutostart, "Autostart locations: (", inventory.autostart->size());
  FileSystem& files = app.GetPlatform().GetFileSystem();
  for (const AutostartEntry& entry : *inventory.autostart) {
    log.WriteLine(entry.category + ": " + entry.location + " | " + entry.name + " = " + entry.launch);
    std::string image = "Image: " + entry.image;
    const std::optional<uint32_t> attributes = entry.image.empty() ? std::nullopt : files.Attributes(entry.image);
    if (!attributes || (*attributes & file_attribute::kDirectory) != 0) image += " (missing)";
    log.WriteLine(image);
  }
}

// The header, the scan's findings, the parts read from the inventory and the end line. The
// inventory is read after the scan, which may have ended programs. An abort stops the build
// before its next part; what was written stays.
std::optional<MachineInventory> WriteReport(ScanContext& app, ScanView& scanPage, const ReportOptions& options,
                                            ReportLog& log) {
  SystemInfo& system = app.GetPlatform().GetSystemInfo();
  const LocalTime now = system.Now();
  log.WriteLine(std::string(kProgramVersionString) + app.Message(MessageId::kFullInformationLog));
  log.WriteLine(app.Message(MessageId::kGeneratedAt) + system.FormatShortDate(now) + app.Message(MessageId::kOn) +
                system.FormatLongTime(now));
  log.WriteLine(OsName(system));
  log.WriteLine("");
  if (options.infectedFiles) {
    log.BeginSection(report_section::kInfectedFiles);
    RunQuickScan(app, scanPage, {.reportLog = &log});
  }
  // The one line an aborted build still writes before its end line.
  log.WriteLine("");
  std::optional<MachineInventory> inventory;
  if (!app.abortRequested) inventory = GatherMachineInventory(app);
  if (inventory && !app.abortRequested) {
    if (options.processes) WriteProcesses(app, *inventory, log);
    if (options.startupFiles) WriteStartupValues(*inventory, log);
    WriteFullReport(app, *inventory, scanPage.Sources(), options, log);
  }
  log.BeginSection(report_section::kEnd);
  log.WriteLine(app.Message(MessageId::kFinishedEllipsis));
  return inventory;
}

}  // namespace

// Building the index keeps the windows alive: an abort pressed meanwhile is seen before the
// detail part.
void WriteFullReport(ScanContext& app, const MachineInventory& inventory, IndexSources& progress,
                     const ReportOptions& options, ReportLog& log) {
  SystemFolders folders(app.GetPlatform());
  InventoryIndexSources sources(inventory, &progress);
  BuildStartupAndProcessIndex(app, sources, folders);
  if (app.abortRequested) return;
  WriteHead(log, report_section::kDetail, app.Message(MessageId::kDetailReport), app.startupIndex.Count());
  for (const std::string& line : app.startupIndex.Lines()) log.WriteLine(line);
  if (options.startupFiles) {
    WriteStartupFolder(app, inventory, log);
    WriteIniLines(app, log, report_section::kWinIni, MessageId::kReportWinIniHeading, inventory.winIniLines);
    WriteIniLines(app, log, report_section::kSystemIni, MessageId::kReportSystemIniHeading, inventory.systemIniLines);
  }
  WriteKeyboardDrivers(app, inventory, log);
  if (options.services) WriteServices(app, inventory, log);
  if (options.startupFiles) WriteAutostart(app, inventory, log);
}

ReportBuildStatus BuildFullReport(ScanContext& app, ScanView& scanPage, const ReportOptions& options,
                                  const std::string& path, const ReportLineObserver& observer,
                                  SnapshotWriteStatus* snapshotStatus) {
  if (snapshotStatus != nullptr) *snapshotStatus = SnapshotWriteStatus::kFailed;
  FileSystem& files = app.GetPlatform().GetFileSystem();
  std::unique_ptr<FileReplacement> replacement = FileReplacement::Begin(files, path);
  if (!replacement) return ReportBuildStatus::kFailed;

  FileReportLog log(replacement->Writer(), observer);
  // The flag is left set by whatever stopped last (the main window sets it whenever it is
  // shown, an aborted scan keeps it): a build that began with it set would stop at its first
  // look and write an empty detail part.
  app.abortRequested = false;
  bool written = true;
  std::optional<MachineInventory> inventory;
  try {
    inventory = WriteReport(app, scanPage, options, log);
  } catch (const std::exception&) {
    written = false;
  }
  const bool aborted = app.abortRequested;

  written = log.Finish() && written;
  if (!written || !replacement->Commit()) return ReportBuildStatus::kFailed;
  if (aborted || !inventory) return ReportBuildStatus::kAborted;
  const SnapshotWriteStatus snapshot =
      WriteSnapshotFile(files, SnapshotPathBeside(path), CollectSnapshot(app, *inventory));
  if (snapshotStatus != nullptr) *snapshotStatus = snapshot;
  return ReportBuildStatus::kWritten;
}

std::string ReportLogPath(FileSystem& files) { return files.ProgramFolder() + "Information.txt"; }

}  // namespace sentrel
