/*
 * Runs the console report command in two modes. Without --diff it loads the signature database
 * when the scan is wanted, takes the state lock, and builds the full report with BuildFullReport,
 * which also writes a snapshot beside it. With --json a SectionCollector records each report line
 * and prints them grouped by section. With --diff it reads an earlier snapshot, takes a fresh one,
 * and prints the differences. In both modes a message pump on the App turns a pending interrupt
 * into abortRequested while the work runs, and is cleared afterwards.
 */
#include "app/report_command.h"

#include "app/elevation_hint.h"
#include "core/json_text.h"
#include "core/tool_dispatch.h"
#include "db/signature_database.h"
#include "engine/app.h"
#include "engine/state_lock.h"
#include "report/full_report.h"
#include "report/machine_snapshot.h"
#include "report/snapshot_diff.h"
#include "scan/scan_view.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace sentrel {
namespace {

struct ReportArguments {
  ReportOptions options;
  std::optional<std::string> output;
  bool json = false;
  bool diff = false;
  // The snapshot --diff compares with, when one is named.
  std::optional<std::string> diffWith;
};

// Flags may come in any order, but a plain word is taken as the snapshot only after --diff:
// "--diff old.snap" parses, "old.snap --diff" does not, and a second plain word is refused.
std::optional<ReportArguments> ParseArguments(std::span<const std::string> args) {
  ReportArguments parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--no-scan") {
      parsed.options.infectedFiles = false;
    } else if (args[i] == "--no-processes") {
      parsed.options.processes = false;
    } else if (args[i] == "--no-startup") {
      parsed.options.startupFiles = false;
    } else if (args[i] == "--no-services") {
      parsed.options.services = false;
    } else if (args[i] == "--json") {
      parsed.json = true;
    } else if (args[i] == "--output" && i + 1 < args.size()) {
      parsed.output = args[++i];
    } else if (args[i] == "--diff") {
      parsed.diff = true;
    } else if (parsed.diff && !parsed.diffWith && !args[i].starts_with("--")) {
      parsed.diffWith = args[i];
    } else {
      return std::nullopt;
    }
  }
  // A comparison writes no report, so the report's choices mean nothing to it.
  const ReportOptions all;
  // A default ReportOptions is the reference, so --output or any --no- flag counts as a report
  // choice: "--diff --no-scan" is a usage error.
  const bool reportChoices = parsed.output || parsed.options.infectedFiles != all.infectedFiles ||
                             parsed.options.processes != all.processes ||
                             parsed.options.startupFiles != all.startupFiles || parsed.options.services != all.services;
  if (parsed.diff && reportChoices) return std::nullopt;
  return parsed;
}

// The parts in file order, each with its lines.
class SectionCollector {
 public:
  void Add(std::string_view section, std::string_view line) {
    // Lines are grouped by consecutive runs of the same section name, keeping the order they came
    // in.
    if (sections_.empty() || sections_.back().first != section) sections_.emplace_back(section, Lines());
    sections_.back().second.emplace_back(line);
  }

  void WriteJson(const std::string& path, ReportBuildStatus status, std::ostream& out) const {
    // aborted is true only for kAborted; a written report gives false.
    out << "{\"file\": " << JsonString(path)
        << ", \"aborted\": " << (status == ReportBuildStatus::kAborted ? "true" : "false") << ",\n \"sections\": {";
    const char* separator = "\n  ";
    for (const auto& [name, lines] : sections_) {
      out << separator << JsonString(name) << ": [";
      const char* lineSeparator = "";
      for (const std::string& line : lines) {
        out << lineSeparator << JsonString(line);
        lineSeparator = ", ";
      }
      out << "]";
      separator = ",\n  ";
    }
    out << "}}\n";
  }

 private:
  using Lines = std::vector<std::string>;
  std::vector<std::pair<std::string, Lines>> sections_;
};

// Compares the machine as it stands with a snapshot: 0 when nothing changed, 1 when
// something did, 2 when the snapshot cannot be read.
int DiffCommand(Platform& platform, const ReportArguments& parsed, std::ostream& out, std::ostream& err,
                const InterruptRequested& interrupted) {
  FileSystem& files = platform.GetFileSystem();
  // With no snapshot named, the comparison uses the one beside the default report log path.
  const std::string path = parsed.diffWith.value_or(SnapshotPathBeside(ReportLogPath(files)));
  SnapshotReadResult before = ReadSnapshotFile(files, path);
  if (!before.snapshot) {
    err << "sentrel-cli: " << before.error << '\n';
    return exit_code::kReportedError;
  }
  UnattendedPrompter prompter;
  App app(platform, prompter);
  // The pump turns a pending interrupt into abortRequested while the snapshot is taken, and is
  // removed right after.
  app.SetMessagePump([&app, &interrupted] {
    if (interrupted && interrupted()) app.abortRequested = true;
  });
  const Snapshot now = TakeMachineSnapshot(app);
  app.SetMessagePump(nullptr);
  // The interrupt is checked again afterwards: the snapshot may be partial, so nothing is compared
  // and the exit code is kInterrupted.
  if (interrupted && interrupted()) {
    err << "sentrel-cli: stopped by Ctrl+C before the machine was read whole; nothing compared\n";
    return exit_code::kInterrupted;
  }
  // A snapshot that ForeignSnapshotReason rejects against the current machine is refused with that
  // reason before any comparison.
  if (std::optional<std::string> foreign = ForeignSnapshotReason(*before.snapshot, now)) {
    err << "sentrel-cli: " << path << ": " << *foreign << '\n';
    return exit_code::kReportedError;
  }
  const SnapshotDiff diff = DiffSnapshots(*before.snapshot, now);
  if (parsed.json) {
    WriteDiffJson(diff, path, *before.snapshot, out);
  } else {
    WriteDiffText(diff, path, *before.snapshot, out);
  }
  // A kind that could not be compared may hide any change: the answer is not "unchanged".
  if (!diff.notCompared.empty()) {
    err << "sentrel-cli: not every kind could be compared\n";
    return exit_code::kReportedError;
  }
  // 0 when nothing changed, kFound when at least one change was found.
  return diff.changes.empty() ? exit_code::kOk : exit_code::kFound;
}

}  // namespace

int ReportCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err,
                  const InterruptRequested& interrupted) {
  std::optional<ReportArguments> parsed = ParseArguments(args);
  if (!parsed) return exit_code::kUsage;
  if (parsed->diff) return DiffCommand(platform, *parsed, out, err, interrupted);
  UnattendedPrompter prompter;
  App app(platform, prompter);
  FileSystem& files = platform.GetFileSystem();
  // Only a report with the scan needs the database; a load failure stops before any file is
  // written.
  if (parsed->options.infectedFiles) {
    const std::string database = DatabasePath(files);
    DatabaseLoadResult load = app.Database().Load(files, database);
    if (!load.loaded) {
      err << "sentrel-cli: cannot read the signature database " << database;
      if (!load.error.empty()) err << ": " << load.error;
      err << " (--no-scan builds the report without the scan)\n";
      return exit_code::kReportedError;
    }
  }

  // Ctrl+C does what a second press of "Build log" does: the parts not yet written are
  // left out, and the file still gets its end line.
  app.SetMessagePump([&app, &interrupted] {
    if (interrupted && interrupted()) app.abortRequested = true;
  });
  MemoryScanView scanPage(app);
  const std::string path = parsed->output.value_or(ReportLogPath(files));
  SectionCollector sections;
  // The observer stays empty in text mode, so no lines are collected.
  ReportLineObserver observer;
  if (parsed->json)
    observer = [&sections](std::string_view section, std::string_view line) { sections.Add(section, line); };
  // Starts as kFailed and has meaning only after BuildFullReport fills it through the pointer.
  SnapshotWriteStatus snapshot = SnapshotWriteStatus::kFailed;
  // Taken after the database load and held until return, covering BuildFullReport; when another
  // holder has the lock, nothing is written.
  const std::unique_ptr<FileLock> lock = TakeStateLock(files);
  if (!lock) {
    err << "sentrel-cli: no report was written: " << kStateLockHeldLine << '\n';
    return exit_code::kReportedError;
  }
  const ReportBuildStatus status = BuildFullReport(app, scanPage, parsed->options, path, observer, &snapshot);
  app.SetMessagePump(nullptr);
  if (status == ReportBuildStatus::kFailed) {
    err << "sentrel-cli: cannot write the report " << path << "; a report that was there before is left as it was\n";
    HintElevation(platform, err);
    return exit_code::kReportedError;
  }
  // Two snapshot warnings. A file at the snapshot path that is not a snapshot is left alone; any
  // other unwritten snapshot leaves the earlier one for --diff. Neither changes the exit code.
  if (status == ReportBuildStatus::kWritten && snapshot == SnapshotWriteStatus::kNotASnapshotThere) {
    err << "sentrel-cli: the report is written, but not its snapshot: " << SnapshotPathBeside(path)
        << " is not a snapshot and is left alone\n";
  } else if (status == ReportBuildStatus::kWritten && snapshot != SnapshotWriteStatus::kWritten) {
    err << "sentrel-cli: the report is written, but not its snapshot " << SnapshotPathBeside(path)
        << "; report --diff still compares with the one before\n";
  }
  if (parsed->json) {
    sections.WriteJson(path, status, out);
  } else {
    out << (status == ReportBuildStatus::kAborted ? "Report written, stopped by Ctrl+C before its end: "
                                                  : "Report written: ")
        << path << '\n';
  }
  // An aborted report still counts as written, but exits kInterrupted.
  return status == ReportBuildStatus::kAborted ? exit_code::kInterrupted : exit_code::kOk;
}

}  // namespace sentrel
