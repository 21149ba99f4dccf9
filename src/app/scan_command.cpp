#include "app/scan_command.h"

#include "app/elevation_hint.h"
#include "core/json_text.h"
#include "core/prompter.h"
#include "core/tool_dispatch.h"
#include "engine/app.h"
#include "engine/scan_remedies.h"
#include "engine/state_lock.h"
#include "journal/fix_journal.h"
#include "remedy/alert_selection.h"
#include "remedy/fix_alerts.h"
#include "remedy/fix_timer.h"
#include "remedy/quarantine_alerts.h"
#include "remedy/quarantine_store.h"
#include "scan/quick_scan.h"
#include "scan/scan_view.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace sentrel {
namespace {

struct ScanArguments {
  bool json = false;
  bool terminate = true;
  bool quarantine = false;  // store every alert file in the quarantine after the scan
  bool fix = false;         // then remove what was found
  std::optional<std::string> database;
};

// What the remedies after the scan did; nothing when they did not run.
struct RemedyCounts {
  std::optional<int> quarantined;
  // The files the quarantine was to store and did not; with a fix they stay where they are.
  std::vector<NotStoredAlert> notStored;
  std::optional<int> cleaned;
  // The items that are still there after the fix: locked hits, which the fix leaves
  // alone by design, files the quarantine could not store, and whatever would not go.
  std::vector<const TFileList*> leftInPlace;
  // Files the fix left because the undo journal could keep no copy of them.
  std::vector<const TFileList*> notCopied;
  // Files the fix left because they changed since the scan.
  std::vector<const TFileList*> changed;

  const NotStoredAlert* NotStored(const TFileList& item) const {
    for (const NotStoredAlert& alert : notStored) {
      if (alert.item == &item) return &alert;
    }
    return nullptr;
  }
  bool Complete() const {
    if (!notStored.empty() || !notCopied.empty() || !changed.empty()) return false;
    return std::all_of(leftInPlace.begin(), leftInPlace.end(),
                       [](const TFileList* item) { return IsLockedAlert(*item); });
  }
  // Ctrl+C stopped the quarantine or the fix between two items.
  bool interrupted = false;
};

std::string NotStoredReason(const NotStoredAlert& alert) {
  if (!alert.reason) return "the run was stopped before it";
  return std::string(DescribeQuarantineResult(*alert.reason));
}

std::optional<ScanArguments> ParseArguments(std::span<const std::string> args) {
  ScanArguments parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      parsed.json = true;
    } else if (args[i] == "--no-terminate") {
      parsed.terminate = false;
    } else if (args[i] == "--quarantine") {
      parsed.quarantine = true;
    } else if (args[i] == "--fix") {
      parsed.fix = true;
    } else if (args[i] == "--database" && i + 1 < args.size()) {
      parsed.database = args[++i];
    } else {
      return std::nullopt;
    }
  }
  // The remedies end the programs of what they touch.
  if (!parsed.terminate && (parsed.fix || parsed.quarantine)) return std::nullopt;
  return parsed;
}

std::string_view KindWord(AlertKind kind) {
  switch (kind) {
    case AlertKind::kFile:
      return "file";
    case AlertKind::kFolder:
      return "folder";
    case AlertKind::kSubFolder:
      return "sub-folder";
    case AlertKind::kFileInFolder:
      return "file in folder";
  }
  return "file";
}

// Where Ctrl+C stopped the scan: the database line it had reached, which a maintainer
// finds in the source by its number.
std::string StoppedAt(const QuickScanOutcome& outcome) {
  if (outcome.lastLineNumber == 0) return "before the first signature line of the database";
  return "at line " + std::to_string(outcome.lastLineNumber) + " of the database: " + outcome.lastLine;
}

void WriteText(App& app, const QuickScanOutcome& outcome, const std::string& databaseDate, bool terminate,
               const RemedyCounts& remedies, std::ostream& out) {
  for (const TFileList& item : app.alerts.Items()) {
    out << DisplayName(item.name) << '\t' << item.path << '\t' << KindWord(item.kind) << '\n';
  }
  out << "Database: " << databaseDate << '\n';
  if (outcome.aborted) out << "Interrupted: Ctrl+C stopped the scan " << StoppedAt(outcome) << '\n';
  if (!outcome.found) {
    out << (outcome.aborted ? "Result: nothing found before the scan stopped\n" : "Result: clean\n");
    return;
  }
  // The items are the lines above; the count of dangerous files is the one the alert box
  // gives, which takes flagged folders but not their sub-folders.
  out << "Result: " << app.alerts.Count() << (app.alerts.Count() == 1 ? " item" : " items") << " found (listed above), "
      << outcome.alertCount << " dangerous " << (outcome.alertCount == 1 ? "file" : "files") << " counted"
      << (terminate ? "" : "; no process was ended (--no-terminate)") << '\n';
  if (remedies.quarantined) out << "Quarantined: " << *remedies.quarantined << '\n';
  if (remedies.interrupted) out << "Interrupted: Ctrl+C stopped the remedies before their end\n";
  if (!remedies.cleaned) {
    for (const NotStoredAlert& alert : remedies.notStored) {
      out << "Not stored in the quarantine: " << alert.item->path << " (" << NotStoredReason(alert) << ")\n";
    }
    return;
  }
  out << "Cleaned: " << *remedies.cleaned << '\n';
  for (const TFileList* item : remedies.leftInPlace) {
    out << "Left in place: " << item->path;
    if (IsLockedAlert(*item)) {
      out << " (locked: found through a wildcard or a name pattern, left for a person to judge)\n";
    } else if (const NotStoredAlert* alert = remedies.NotStored(*item)) {
      out << " (not fixed: its copy could not be stored in the quarantine: " << NotStoredReason(*alert) << ")\n";
    } else if (std::find(remedies.notCopied.begin(), remedies.notCopied.end(), item) != remedies.notCopied.end()) {
      out << " (not fixed: no copy of it could be kept in the undo journal)\n";
    } else if (std::find(remedies.changed.begin(), remedies.changed.end(), item) != remedies.changed.end()) {
      out << " (not fixed: changed since the scan)\n";
    } else {
      out << " (it could not be removed)\n";
    }
  }
}

void WriteJson(App& app, const MemoryScanView& view, const QuickScanOutcome& outcome, const std::string& databaseDate,
               bool terminate, const RemedyCounts& remedies, std::ostream& out) {
  out << "{\"database\": " << JsonString(databaseDate) << ", \"found\": " << (outcome.found ? "true" : "false")
      << ", \"alertCount\": " << outcome.alertCount << ", \"processesEnded\": " << (terminate ? "true" : "false");
  if (outcome.aborted || remedies.interrupted) {
    out << ", \"interrupted\": true";
    if (outcome.aborted) {
      out << ", \"stoppedAtLine\": " << outcome.lastLineNumber << ", \"stoppedLine\": " << JsonString(outcome.lastLine);
    }
  }
  if (remedies.quarantined) {
    out << ", \"quarantined\": " << *remedies.quarantined << ", \"notStored\": [";
    const char* separator = "";
    for (const NotStoredAlert& alert : remedies.notStored) {
      out << separator << "{\"path\": " << JsonString(alert.item->path)
          << ", \"reason\": " << JsonString(NotStoredReason(alert)) << "}";
      separator = ", ";
    }
    out << "]";
  }
  if (remedies.cleaned) {
    out << ", \"cleaned\": " << *remedies.cleaned << ", \"leftInPlace\": [";
    const char* separator = "";
    for (const TFileList* item : remedies.leftInPlace) {
      out << separator << JsonString(item->path);
      separator = ", ";
    }
    out << "]";
  }
  out << ",\n \"alerts\": [";
  const char* separator = "\n  ";
  for (const TFileList& item : app.alerts.Items()) {
    const bool hasLine = item.lineIndex >= 0 && item.lineIndex < static_cast<int>(view.alertLines.size());
    out << separator << "{\"name\": " << JsonString(DisplayName(item.name))
        << ", \"signature\": " << JsonString(item.name) << ", \"path\": " << JsonString(item.path)
        << ", \"kind\": " << JsonString(KindWord(item.kind))
        << ", \"locked\": " << (item.name.find(kLockMark) != std::string::npos ? "true" : "false")
        << ", \"digest\": " << JsonString(item.digest)
        << ", \"line\": " << JsonString(hasLine ? view.alertLines[item.lineIndex].text : std::string()) << "}";
    separator = ",\n  ";
  }
  out << "],\n \"log\": [";
  separator = "\n  ";
  for (const std::string& line : view.log) {
    out << separator << JsonString(line);
    separator = ",\n  ";
  }
  out << "]}\n";
}

}  // namespace

// Nobody is at a console run to answer the scan's closing boxes: they are passed over,
// and the log upload it offers is declined.
MessageAnswer UnattendedPrompter::Show(const MessageRequest& request) {
  return request.buttons == MessageButtons::kOk ? MessageAnswer::kOk : MessageAnswer::kNo;
}

std::optional<std::string> UnattendedPrompter::ChooseFile(const FileDialogRequest&) { return std::nullopt; }

int ScanCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const InterruptRequested& interrupted) {
  std::optional<ScanArguments> parsed = ParseArguments(args);
  if (!parsed) return exit_code::kUsage;
  UnattendedPrompter prompter;
  App app(platform, prompter);
  FileSystem& files = platform.GetFileSystem();
  const std::string path = parsed->database.value_or(DatabasePath(files));
  DatabaseLoadResult load = app.Database().Load(files, path);
  if (!load.loaded) {
    err << "sentrel-cli: cannot read the signature database " << path;
    if (!load.error.empty()) err << ": " << load.error;
    err << '\n';
    return exit_code::kReportedError;
  }

  // Ctrl+C is taken at the pumps the scan and the remedies make between their items,
  // through the abort flag that the Abort button sets in the window.
  auto stopAsked = [&interrupted] { return interrupted && interrupted(); };
  auto takeInterrupt = [&app, &stopAsked] {
    if (stopAsked()) app.abortRequested = true;
  };
  MemoryScanView view(app);
  app.SetMessagePump(takeInterrupt);
  const QuickScanOutcome outcome =
      RunQuickScan(app, view, {.terminateProcesses = parsed->terminate, .refreshIndex = false});
  RemedyCounts remedies;
  bool journalRefused = false;
  bool lockHeld = false;
  // After Ctrl+C nothing more is removed: a stopped scan has not looked at everything,
  // and a stopped quarantine has not stored everything that the fix would delete.
  if (outcome.found && !outcome.aborted && (parsed->quarantine || parsed->fix)) {
    // Between attempts on a file an ended program needs a moment to let go of it; a file that goes at
    // once is not kept waiting.
    app.SetReleaseWait([] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
    // A long copy takes Ctrl+C between its chunks; the file being copied is still stored whole.
    // A refused journal is an error, not an unfinished fix: nothing at all was removed.
    QuarantineStore store(files, platform.GetSystemInfo(), takeInterrupt);
    // Another program holding the list is said at once; the file it keeps from being stored stays.
    store.SetLockWait(std::chrono::milliseconds(0));
    ClockFixTimer timer;
    RemedyOutcome done = RunScanRemedies(app, view, timer, parsed->quarantine ? &store : nullptr,
                                         {.quarantine = parsed->quarantine,
                                          .fix = parsed->fix,
                                          .stopRequested = stopAsked,
                                          .journalSource = "sentrel-cli scan --fix"});
    journalRefused = done.journalRefused;
    lockHeld = done.lockHeld;
    remedies.quarantined = done.quarantined;
    remedies.notStored = std::move(done.notStored);
    remedies.notCopied = std::move(done.notCopied);
    remedies.changed = std::move(done.changed);
    remedies.cleaned = done.cleaned;
    remedies.interrupted = done.interrupted;
    if (remedies.cleaned) {
      for (const TFileList& item : app.alerts.Items()) {
        if (!IsGone(files, item.path)) remedies.leftInPlace.push_back(&item);
      }
    }
    // A remedy that Ctrl+C kept from starting was stopped as well.
    // (A held lock or a refused journal kept them from starting, and says so itself.)
    const bool refused = lockHeld || journalRefused;
    if (!refused && ((parsed->quarantine && !remedies.quarantined) || (parsed->fix && !remedies.cleaned))) {
      remedies.interrupted = true;
    }
  }
  app.SetMessagePump(nullptr);
  app.SetReleaseWait(nullptr);
  const std::string databaseDate = app.Database().ReadDatabaseDate();
  if (parsed->json) {
    WriteJson(app, view, outcome, databaseDate, parsed->terminate, remedies, out);
  } else {
    WriteText(app, outcome, databaseDate, parsed->terminate, remedies, out);
  }
  if (lockHeld) {
    err << "sentrel-cli: nothing was stored or removed: " << kStateLockHeldLine << '\n';
    return exit_code::kReportedError;
  }
  if (journalRefused) {
    err << "sentrel-cli: nothing was removed: the undo journal " << JournalFolder(files)
        << " cannot be written, and the fix removes nothing without a copy\n";
    HintElevation(platform, err);
    return exit_code::kReportedError;
  }
  if (outcome.aborted || remedies.interrupted) return exit_code::kInterrupted;
  if (!outcome.found) return exit_code::kClean;
  if (remedies.Complete()) return exit_code::kFound;
  HintElevation(platform, err);
  return exit_code::kIncomplete;
}

int FixCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err,
               const InterruptRequested& interrupted) {
  std::vector<std::string> scanArgs(args.begin(), args.end());
  scanArgs.push_back("--fix");
  return ScanCommand(platform, scanArgs, out, err, interrupted);
}

}  // namespace sentrel
